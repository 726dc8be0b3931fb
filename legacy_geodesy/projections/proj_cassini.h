// ProjCassini: the Cassini-Soldner projection on the ellipsoid (meridian
// arc and foot-point series). Not conformal; its convergence and point scale
// are the numeric ones of the projection base.
#pragma once

#include "legacy_geodesy/projections/proj_tm.h"

class ProjCassini : public ProjTM {
public:
    explicit ProjCassini(CSpheroid* spheroid);

    // The meridian arc of the origin latitude; the variant from its sign (1
    // north or on the equator, 2 south), which decides only the far side.
    void Init() override;
    const char* GetName() const override;
    int IsConformal() const override;
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    double GetConvergence(const CGeographicPoint& point) const override;
    double GetPointScaleFactor(const CGeographicPoint& point) const override;

private:
    double MeridianArc(double phi) const;

    double m1_ = 0, m2_ = 0, m4_ = 0, m6_ = 0;
    double f2_ = 0, f4_ = 0, f6_ = 0, f8_ = 0;
    double m0_ = 0;
};
