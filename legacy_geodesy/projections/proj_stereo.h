// ProjStereo: the stereographic projection, oblique through the Gauss
// conformal sphere (type 10 with entry 5 = 0) or polar (north or south by the
// sign of entry 5, the standard parallel). Base of the RD projection.
#pragma once

#include <memory>

#include "legacy_geodesy/projections/projection.h"

class CConformalSphere;

class ProjStereo : public CProjection {
public:
    static constexpr int kOblique = 0;
    static constexpr int kNorthPolar = 1;
    static constexpr int kSouthPolar = 2;

    // Works on `spheroid` (not owned, never null); oblique until set.
    explicit ProjStereo(CSpheroid* spheroid);
    ~ProjStereo() override;

    // The conformal sphere of the origin; for the polar forms C0 and, when
    // the standard parallel is not a pole, the scale factor derived from it
    // (stored, so it prints so).
    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override;
    // Polar: the t of the signed latitude, so a point across the equator
    // from the pole lies beyond the equator's image and inverts to itself.
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    // A point within 1e-4 of the false origin gives the origin.
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    double GetConvergence(const CGeographicPoint& point) const override;
    double GetPointScaleFactor(const CGeographicPoint& point) const override;
    // The base lines, then the standard parallel.
    std::ostream& PrintParameters(std::ostream& out) const override;

    int GetVariant() const { return variant_; }
    // The factory's choice from entry 5: 0 keeps the oblique form; a positive
    // value makes it north polar, a negative one south polar.
    void SetStandardParallel(double phi);

protected:
    // The projection without the correction grid: fills `out`'s easting,
    // northing and height and marks it as this projection's.
    void ProjectPlain(const CGeographicPoint& in, CGridPoint& out) const;
    // The inverse of ProjectPlain on `grid` as it stands.
    void UnprojectPlain(const CGridPoint& grid, CGeographicPoint& out) const;
    // The polar t of φ on this projection's side of the equator.
    double PolarSideT(double phi) const;

    int variant_ = kOblique;
    double e_ = 0;
    double phiC_ = 0;
    double chi0_ = 0;
    double sinChi0_ = 0;
    double cosChi0_ = 0;
    double c0_ = 0;
    std::unique_ptr<CConformalSphere> sphere_;
};
