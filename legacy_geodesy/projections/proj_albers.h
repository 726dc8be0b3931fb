// ProjAlbers: the Albers equal-area conic of two standard parallels
// (type 19). Equal parallels, or parallels that give no cone, leave it
// inactive: it then never writes its outputs.
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjAlbers : public CProjection {
public:
    // Works on `spheroid` (not owned, never null); inactive until Init.
    explicit ProjAlbers(CSpheroid* spheroid);

    void Init() override;
    const char* GetName() const override;
    // Inactive: `out` is returned untouched.
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    // Inactive: `out` is returned untouched. A point within 1e-4 (in ρ·n/a)
    // of the apex gives the origin.
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
    // The base lines, then both standard parallels.
    std::ostream& PrintParameters(std::ostream& out) const override;

    void SetStandardParallels(double phi1, double phi2)
    {
        phi1_ = phi1;
        phi2_ = phi2;
    }
    bool IsActive() const;
    // ρ0, the signed distance of the apex north of the false origin.
    double GetApexRadius() const { return rho0_; }

private:
    double phi1_ = 0, phi2_ = 0;
    double e_ = 0;
    double qp_ = 0;
    double n_ = 0;
    double c_ = 0;
    double aOverN_ = 0;
    double rho0_ = 0;
};
