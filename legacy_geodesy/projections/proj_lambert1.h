// ProjLambert1: the Lambert conic conformal with one standard parallel
// (type 5) and its west-orientated form (type 20, eastings increasing to the
// west). Base of the two-parallel class, which shares its forward, inverse
// and convergence.
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjLambert1 : public CProjection {
public:
    static constexpr int kOneParallel = 1;
    static constexpr int kWestOrientated = 2;

    // Works on `spheroid` (not owned, never null); every constant 0 until
    // Init.
    explicit ProjLambert1(CSpheroid* spheroid);

    // The west-orientated form negates the stored false easting (it prints
    // negated); then the cone constant n (1 when |n| < 1e-8), C and r0.
    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    // A grid point within one grid unit of the apex gives the pole on the
    // side of the standard parallel.
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    // γ = n·Δλ − γ0 (Δλ in [−π, π]), the angle of the meridian against grid
    // north as the numeric convergence measures it; negated for the
    // west-orientated grid, whose eastings run the other way.
    double GetConvergence(const CGeographicPoint& point) const override;
    // The base lines, then the standard parallel.
    std::ostream& PrintParameters(std::ostream& out) const override;

    int GetVariant() const { return variant_; }
    void SetVariant(int variant) { variant_ = variant; }
    void SetStandardParallel1(double phi) { phi1_ = phi; }
    double GetConeConstant() const { return n_; }
    double GetApexRadius() const { return r0_; }

protected:
    // n from the standard parallel(s); the class of two parallels replaces it.
    virtual double ConeConstant() const;
    // C and r0 from n (shared by both classes).
    void ComputeRadii();

    int variant_ = kOneParallel;
    double phi1_ = 0;
    double e_ = 0;
    double n_ = 0;
    double c_ = 0;
    double r0_ = 0;
    double gamma0_ = 0;
};
