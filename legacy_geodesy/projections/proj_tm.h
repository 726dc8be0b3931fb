// ProjTM: the transverse Mercator in its four variants (UTM north and south,
// north- and south-orientated), by the Krüger series truncated after the
// third-order terms in the flattening, with closed convergence and point
// scale series. Base of the Cassini-Soldner and American polyconic classes.
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjTM : public CProjection {
public:
    // Variants: 1 UTM north, 2 UTM south, 3 north-orientated, 4 south-
    // orientated (westing/southing), 0 plain. Set by the factory before Init.
    static constexpr int kUtmNorth = 1;
    static constexpr int kUtmSouth = 2;
    static constexpr int kNorthOrientated = 3;
    static constexpr int kSouthOrientated = 4;

    // The series coefficients of `spheroid` (not owned, never null).
    explicit ProjTM(CSpheroid* spheroid);

    // Variant 4 negates the stored false origin (it prints negated); the
    // northing of the origin latitude is precomputed.
    void Init() override;
    const char* GetName() const override;
    // UtmZoneFromCentralMeridian of the central meridian in degrees.
    int GetUtmZone() const override;
    int IsConformal() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    // The closed series of the convergence and the point scale factor.
    double GetConvergence(const CGeographicPoint& point) const override;
    double GetPointScaleFactor(const CGeographicPoint& point) const override;

    int GetVariant() const { return variant_; }
    void SetVariant(int variant) { variant_ = variant; }

protected:
    // The far side (|Δλ| > π/2) is handled by reflecting Δλ to π − Δλ (or
    // −π − Δλ); returns whether it did.
    static bool ReflectFarSide(double& dLambda);
    // Whether a far-side point beyond the pole goes over the north side.
    bool FarSideOverNorth(double value) const;

    int variant_ = 0;
    double e_ = 0;

private:
    // The series S(φ, Δλ) → (X northwards, Y eastwards) before the origin,
    // scale and false origin.
    void Series(double phi, double dLambda, double& x, double& y) const;

    double m0_ = 0;
    double rectifyingRadius_ = 0;
    double h1_ = 0, h2_ = 0, h3_ = 0;
    double inverseH1_ = 0, inverseH2_ = 0, inverseH3_ = 0;
};
