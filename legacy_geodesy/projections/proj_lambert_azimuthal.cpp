// The Lambert azimuthal equal-area projection on the ellipsoid through the
// authalic latitude: polar with ρ = a·√(q_p ∓ q), oblique on the authalic
// sphere of radius R_q scaled by D along the parallel.
#include "legacy_geodesy/projections/proj_lambert_azimuthal.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"

namespace {

// Rounding may carry a sine a hair past ±1 at the pole or the antipode.
double SafeAsin(double x)
{
    // Without the clamp a sine such as 1.0000000000000002 would turn into NaN and spread into both
    // coordinates.
    return std::asin(std::clamp(x, -1.0, 1.0));
}

} // namespace

ProjLambert::ProjLambert(CSpheroid* spheroid) : CProjection(spheroid)
{
    // The eccentricity is read once here, while Init, Forward and Inverse ask the spheroid for its
    // axis each time, so the spheroid must have its final shape before construction.
    e_ = std::sqrt(spheroid->GetEccentricitySquared());
}

// Has to run after the variant and the origin are set and before any point is converted: qp_ and
// d_ start at 0 and are used as divisors later.
void ProjLambert::Init()
{
    qp_ = AuthalicQ(kHalfPi, e_);
    if (variant_ != kOblique) {
        // With d_ at 1 the shared first lines of Inverse reduce to plain offsets from the false
        // origin. The sphere constants stay unset because the polar branches do not read them.
        d_ = 1;
        return;
    }
    const double a = spheroid_->GetSemiMajorAxis();
    const double e2 = spheroid_->GetEccentricitySquared();
    // Radius of the sphere with the same area as the ellipsoid. For a sphere q at the pole is 2,
    // so the radius is a itself.
    rq_ = a * std::sqrt(qp_ / 2);
    halfInverseRq_ = 1 / (2 * rq_);
    const double beta0 = SafeAsin(AuthalicQ(originLatitude_, e_) / qp_);
    sinBeta0_ = std::sin(beta0);
    cosBeta0_ = std::cos(beta0);
    const double s = std::sin(originLatitude_);
    // Ratio of the ellipsoid's parallel radius at the origin to that of the authalic sphere. It
    // divides by cos β0, so a polar origin must be given a polar variant and not reach this line.
    d_ = a * std::cos(originLatitude_) / (std::sqrt(1 - e2 * s * s) * rq_ * cosBeta0_);
}

const char* ProjLambert::GetName() const
{
    return "Lambert Azimuthal Equal Area";
}

CGridPoint& ProjLambert::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    const double q = AuthalicQ(in.GetLatitude(), e_);
    const double dLambda = LongitudeDifference(in.GetLongitude());
    const double a = spheroid_->GetSemiMajorAxis();
    if (variant_ == kNorthPolar) {
        // At the pole q equals qp_ up to rounding, and a tiny negative difference would make the
        // root NaN.
        const double rho = a * std::sqrt(std::max(qp_ - q, 0.0));
        out.SetEasting(falseEasting_ + rho * std::sin(dLambda));
        // The central meridian runs down the grid from the north pole, hence the minus; from the
        // south pole it runs up, hence the plus in the next branch.
        out.SetNorthing(falseNorthing_ - rho * std::cos(dLambda));
    } else if (variant_ == kSouthPolar) {
        const double rho = a * std::sqrt(std::max(qp_ + q, 0.0));
        out.SetEasting(falseEasting_ + rho * std::sin(dLambda));
        out.SetNorthing(falseNorthing_ + rho * std::cos(dLambda));
    } else {
        const double beta = SafeAsin(q / qp_);
        // At the origin the bracket is 1 + sin²β0 + cos²β0 = 2, so b equals rq_ and both offsets
        // below come out as 0.
        const double b =
            rq_ * std::sqrt(2 / (1 + sinBeta0_ * std::sin(beta) + cosBeta0_ * std::cos(beta) * std::cos(dLambda)));
        out.SetEasting(falseEasting_ + b * d_ * std::cos(beta) * std::sin(dLambda));
        out.SetNorthing(falseNorthing_ +
                        (b / d_) * (cosBeta0_ * std::sin(beta) - sinBeta0_ * std::cos(beta) * std::cos(dLambda)));
    }
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjLambert::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    // The correction was the last step of Forward, so it is undone first, on a copy because the
    // input is const.
    ApplyCorrectionGrid(grid, false);
    const double x = (grid.GetEasting() - falseEasting_) / d_;
    const double y = (grid.GetNorthing() - falseNorthing_) * d_;
    const double rho = std::sqrt(x * x + y * y);
    out.SetHeight(in.GetHeight());
    // The oblique formula divides by rho, and the direction from the centre has no meaning there,
    // so the centre is answered directly.
    if (rho <= 1e-4) {
        out.SetLatitude(originLatitude_);
        out.SetLongitude(centralMeridian_);
        return out;
    }
    double phi = 0, dLambda = 0;
    if (variant_ != kOblique) {
        const double r = rho / spheroid_->GetSemiMajorAxis();
        // Solves ρ² = a²·(q_p − q) for q/q_p. With r = 0 this is asin 1, the pole itself.
        const double betaPrime = SafeAsin((qp_ - r * r) / qp_);
        if (variant_ == kNorthPolar) {
            phi = LatitudeFromAuthalic(betaPrime, e_, 0);
            dLambda = std::atan2(x, -y);
        } else {
            // The radius gives the same distance from either pole, so the southern latitude is the
            // northern one negated.
            phi = LatitudeFromAuthalic(-betaPrime, e_, 0);
            dLambda = std::atan2(x, y);
        }
    } else {
        // rho is a chord of the authalic sphere and c the angle it spans: rho = rq_ gives 2·asin
        // 0.5 = 60°.
        const double c = 2 * SafeAsin(rho * halfInverseRq_);
        const double betaPrime = SafeAsin(std::cos(c) * sinBeta0_ + y * std::sin(c) * cosBeta0_ / rho);
        phi = LatitudeFromAuthalic(betaPrime, e_, 0);
        dLambda = std::atan2(x * std::sin(c), rho * cosBeta0_ * std::cos(c) - y * sinBeta0_ * std::sin(c));
    }
    out.SetLatitude(phi);
    out.SetLongitude(centralMeridian_ + dLambda);
    return out;
}
