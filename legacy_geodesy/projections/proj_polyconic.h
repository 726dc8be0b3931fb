// ProjPolyconic: the American polyconic projection on the ellipsoid, its
// inverse by Newton's iteration on the latitude. Not conformal; convergence
// and point scale are the numeric ones of the projection base.
#pragma once

#include "legacy_geodesy/projections/proj_tm.h"

class ProjPolyconic : public ProjTM {
public:
    explicit ProjPolyconic(CSpheroid* spheroid);

    // The meridian distance of the origin latitude; the variant from its sign
    // (1 north or on the equator, 2 south), which decides only the far side.
    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    // Within 1e-4 of the origin line the latitude is 0; otherwise Newton's
    // iteration (tolerance 1.5696105811844188e-11, at most 50 steps).
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    double GetConvergence(const CGeographicPoint& point) const override;
    double GetPointScaleFactor(const CGeographicPoint& point) const override;

private:
    // P1 φ + P2 sin 2φ + P4 sin 4φ + P6 sin 6φ (the meridian distance over a).
    double MeridianFactor(double phi) const;

    double p1_ = 0, p2_ = 0, p4_ = 0, p6_ = 0;
    double dp2_ = 0, dp4_ = 0, dp6_ = 0;
    double m0_ = 0;
};
