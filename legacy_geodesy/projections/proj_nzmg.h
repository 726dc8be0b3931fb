// ProjNZMG: the New Zealand Map Grid (type 11), a complex power series in
// the isometric latitude and longitude differences from the origin. The
// scale factor is not used and Init has nothing to precompute.
#pragma once

#include "legacy_geodesy/projections/projection.h"

class ProjNZMG : public CProjection {
public:
    // Works on `spheroid` (not owned, never null); only its semi-major axis
    // enters the formulas.
    explicit ProjNZMG(CSpheroid* spheroid);

    const char* GetName() const override;
    int IsConformal() const override;
    // The longitude difference is used as it is, without bringing it into
    // [−π, π].
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override;
    // The inverse series, then exactly two Newton steps.
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override;
};
