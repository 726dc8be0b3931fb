// The Albers equal-area conic: ρ = (a/n)·√(C − n·q(φ)) about the apex, with
// the authalic q of the latitude functions.
#include "legacy_geodesy/projections/proj_albers.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

// Maps positions to grid coordinates and back on a cone that keeps areas true. Init turns the
// parallels and the origin latitude into stored constants, which Forward and Inverse read, so it
// must run again after one of them changes. A cone constant n_ of 0 doubles as the inactive mark
// that IsActive tests. Forward applies the correction grid last; Inverse applies it first, with
// the opposite flag, on a copy.
ProjAlbers::ProjAlbers(CSpheroid* spheroid) : CProjection(spheroid)
{
    e_ = std::sqrt(spheroid->GetEccentricitySquared());
}

bool ProjAlbers::IsActive() const
{
    // Written so that a NaN cone constant counts as inactive too.
    return !(std::fabs(n_) < 1e-8) && !std::isnan(n_);
}

void ProjAlbers::Init()
{
    // Cleared first so that the early return leaves the projection inactive even after an earlier
    // successful run.
    n_ = 0;
    // Equal parallels would make n 0/0 below; the negated test also stops on a NaN.
    if (!(std::fabs(phi1_ - phi2_) >= 1e-8))
        return;
    const double e2 = spheroid_->GetEccentricitySquared();
    // q at the pole: 1 − ((1 − e²)/(2e))·ln((1 − e)/(1 + e)), 2 on a sphere.
    qp_ = AuthalicQ(kHalfPi, e_);
    const double q1 = AuthalicQ(phi1_, e_);
    const double q2 = AuthalicQ(phi2_, e_);
    const double s1 = std::sin(phi1_), s2 = std::sin(phi2_);
    const double m1 = std::cos(phi1_) / std::sqrt(1 - e2 * s1 * s1);
    const double m2 = std::cos(phi2_) / std::sqrt(1 - e2 * s2 * s2);
    // On a sphere with parallels 30° and 60°, m² is 0.75 and 0.25 and q is 1 and 1.732, so n =
    // 0.5/0.732 = 0.683 and C = 1.433.
    n_ = (m1 * m1 - m2 * m2) / (q2 - q1);
    c_ = m1 * m1 + n_ * q1;
    // Parallels such as 30° and −30° have equal m and so n = 0, which must not reach the division
    // below.
    if (!IsActive()) {
        n_ = 0;
        return;
    }
    aOverN_ = spheroid_->GetSemiMajorAxis() / n_;
    rho0_ = aOverN_ * std::sqrt(c_ - n_ * AuthalicQ(originLatitude_, e_));
}

const char* ProjAlbers::GetName() const
{
    return "Albers Equal Area";
}

CGridPoint& ProjAlbers::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    if (!IsActive())
        return out;
    const double rho = aOverN_ * std::sqrt(c_ - n_ * AuthalicQ(in.GetLatitude(), e_));
    const double theta = n_ * LongitudeDifference(in.GetLongitude());
    out.SetEasting(rho * std::sin(theta) + falseEasting_);
    out.SetNorthing(falseNorthing_ - rho * std::cos(theta) + rho0_);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjAlbers::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    if (!IsActive())
        return out;
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    double de = grid.GetEasting() - falseEasting_;
    double d = rho0_ - (grid.GetNorthing() - falseNorthing_);
    const double rho = std::sqrt(d * d + de * de);
    const double r = rho * n_ / spheroid_->GetSemiMajorAxis();
    if (std::fabs(r) <= 1e-4) {
        out.SetLatitude(originLatitude_);
        out.SetLongitude(centralMeridian_);
    } else {
        // With n negative, rho0_ is negative too and d comes out negative near the origin; turning
        // both signs keeps theta around 0 instead of π.
        if (n_ < 0) {
            de = -de;
            d = -d;
        }
        const double theta = std::atan2(de, d);
        out.SetLongitude(theta / n_ + centralMeridian_);
        // Rounding may carry the sine a hair past 1 next to a pole.
        const double betaPrime = std::asin(std::clamp((c_ - r * r) / n_ / qp_, -1.0, 1.0));
        out.SetLatitude(LatitudeFromAuthalic(betaPrime, e_, 0));
    }
    out.SetHeight(in.GetHeight());
    return out;
}

std::ostream& ProjAlbers::PrintParameters(std::ostream& out) const
{
    CProjection::PrintParameters(out);
    char text[kAngleTextSize];
    out << "Standard parallel 1:  " << FormatAngleDms(1, phi1_, text, kAngleTextSize) << "\n";
    out << "Standard parallel 2:  " << FormatAngleDms(1, phi2_, text, kAngleTextSize) << "\n";
    return out;
}
