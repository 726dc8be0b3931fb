// ProjMercator: the normal Mercator on the ellipsoid in both of its forms,
// scale given at the equator (variant A) or a latitude of true scale
// (variant B, chosen by a scale factor of exactly 1 with a non-zero origin
// latitude).
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjMercator : public CProjection {
public:
    // Works on `spheroid` (not owned, never null); C is 1.0 until Init.
    explicit ProjMercator(CSpheroid* spheroid);

    // C = k0·a, or a·k1 at the latitude of true scale (the stored origin
    // latitude then becomes 0); the false origin is rewritten so that the
    // origin maps onto it (variant A) or stays on the equator (variant B).
    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    // Grid north is true north everywhere.
    double GetConvergence(const CGeographicPoint& point) const override;
    // k0·√(1 − e² sin²φ)/cos φ with the stored k0.
    double GetPointScaleFactor(const CGeographicPoint& point) const override;
    // The base lines, then "Scale:" and C.
    std::ostream& PrintParameters(std::ostream& out) const override;

    double GetRadiusScale() const { return c_; }

private:
    double c_ = 1.0;
    double e_ = 0;
};
