// The Hotine oblique Mercator: the ellipsoid onto the aposphere of the
// projection centre, then the oblique Mercator of that sphere rotated by the
// rectified skew angle into the grid.
#include "legacy_geodesy/projections/proj_obl_mercator.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/projections/projection_constants.h"

namespace {

// Adds or removes a single turn, so the result is in [−π, π] only for input within ±3π: 200°
// becomes −160°, and ±180° stay as they are.
double BringIntoHalfTurn(double angle)
{
    if (angle > kPi)
        angle -= 2 * kPi;
    else if (angle < -kPi)
        angle += 2 * kPi;
    return angle;
}

} // namespace

ProjOblMercator::ProjOblMercator(CSpheroid* spheroid) : CProjection(spheroid)
{
    e_ = std::sqrt(spheroid->GetEccentricitySquared());
}

// Needs the centre, scale, azimuth, skew angle and variant set beforehand. Forward and Inverse use
// only what is derived here, apart from the false origin and the variant.
void ProjOblMercator::Init()
{
    // At a pole cos φ would be zero or a rounding remnant, and d_ divides by it.
    if (originLatitude_ >= kHalfPi)
        originLatitude_ = kNearPole;
    else if (originLatitude_ <= -kHalfPi)
        originLatitude_ = -kNearPole;
    const double phiC = originLatitude_;
    const double a = spheroid_->GetSemiMajorAxis();
    const double e2 = spheroid_->GetEccentricitySquared();
    const double sinPhi = std::sin(phiC);
    const double cosPhi = std::cos(phiC);
    b_ = std::sqrt(1 + e2 * std::pow(cosPhi, 4) / (1 - e2));
    aPrime_ = a * scaleFactor_ * std::sqrt(1 - e2) / (1 - e2 * sinPhi * sinPhi);
    a_ = b_ * aPrime_;
    d_ = b_ * std::sqrt(1 - e2) / (std::sqrt(1 - e2 * sinPhi * sinPhi) * cosPhi);
    // d_ is 1 for a centre on the equator, and rounding could put it just below; the max keeps the
    // root real.
    const double root = std::sqrt(std::max(d_ * d_, 1.0) - 1);
    // The two choices are reciprocals: d_ = 1.25 has root 0.75 and gives 2 in the north and 0.5 in
    // the south.
    f_ = phiC < 0 ? d_ - root : d_ + root;
    const double t0 =
        std::tan((kHalfPi - phiC) / 2) / std::pow((1 - e_ * sinPhi) / (1 + e_ * sinPhi), e_ / 2);
    h_ = f_ * std::pow(t0, b_);
    const double gamma0 = std::asin(std::sin(azimuth_) / d_);
    sinGamma0_ = std::sin(gamma0);
    cosGamma0_ = std::cos(gamma0);
    sinSkew_ = std::sin(skew_);
    cosSkew_ = std::cos(skew_);
    // (F − 1/F)/2 is the root with the sign of the hemisphere. For an azimuth of 90° the product
    // reaches ±1, where rounding could push it out of the range of asin.
    const double x = std::clamp(std::tan(gamma0) * (f_ - 1 / f_) / 2, -1.0, 1.0);
    lambda0_ = centralMeridian_ - std::asin(x) / b_;
    if (variant_ == kVariantB) {
        // At 90° the centre lies a quarter turn of the aposphere from the natural origin, so the
        // distance is aPrime_·π/2. The general formula would give about 0 for a centre on the
        // equator, where root is 0.
        if (std::fabs(azimuth_ - kHalfPi) < 1e-10)
            uc_ = std::fabs(aPrime_ * azimuth_);
        else
            uc_ = std::fabs(aPrime_ * std::atan2(root, std::cos(azimuth_)));
        if (phiC < 0)
            uc_ = -uc_;
    }
    // Together with longitudes in [−π, π] this keeps the difference in Forward within two half
    // turns, which one correction can fold.
    lambda0_ = BringIntoHalfTurn(lambda0_);
}

const char* ProjOblMercator::GetName() const
{
    return variant_ == kVariantB ? "Hotine Oblique Mercator (Variant B)" : "Hotine Oblique Mercator (Variant A)";
}

int ProjOblMercator::IsConformal() const
{
    return 1;
}

CGridPoint& ProjOblMercator::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    const double dLambda = BringIntoHalfTurn(in.GetLongitude() - lambda0_);
    double phi = in.GetLatitude();
    // At the north pole t would be 0 and q infinite, leaving u as infinity over infinity.
    if (phi >= kHalfPi)
        phi = kNearPole;
    else if (phi <= -kHalfPi)
        phi = -kNearPole;
    const double sinPhi = std::sin(phi);
    const double t = std::tan((kHalfPi - phi) / 2) / std::pow((1 - e_ * sinPhi) / (1 + e_ * sinPhi), e_ / 2);
    // q is the exponential of the isometric latitude on the aposphere, so s and tt are its
    // hyperbolic sine and cosine.
    const double q = h_ / std::pow(t, b_);
    const double s = (q - 1 / q) / 2;
    const double tt = (q + 1 / q) / 2;
    const double v = std::sin(b_ * dLambda);
    const double u = (s * sinGamma0_ - v * cosGamma0_) / tt;
    const double vv = aPrime_ * std::log((1 - u) / (1 + u)) / 2;
    double uu = aPrime_ * std::atan2(s * cosGamma0_ + v * sinGamma0_, std::cos(b_ * dLambda));
    // Moves the zero of uu along the initial line from the natural origin to the projection
    // centre. It has to happen before the rotation, because uc_ is measured along that line.
    if (variant_ == kVariantB)
        uu -= uc_;
    out.SetEasting(vv * cosSkew_ + uu * sinSkew_ + falseEasting_);
    out.SetNorthing(uu * cosSkew_ - vv * sinSkew_ + falseNorthing_);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjOblMercator::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    const double de = grid.GetEasting() - falseEasting_;
    const double dn = grid.GetNorthing() - falseNorthing_;
    // The transposed rotation of Forward, giving back the distances across and along the initial
    // line.
    const double v = de * cosSkew_ - dn * sinSkew_;
    double u = dn * cosSkew_ + de * sinSkew_;
    // uc_ returns before the sine and cosine below, which expect u counted from the natural
    // origin.
    if (variant_ == kVariantB)
        u += uc_;
    // Undoes the logarithm of Forward; on the initial line v is 0, so q is 1 and s is 0.
    const double q = std::exp(-v / aPrime_);
    const double s = (q - 1 / q) / 2;
    const double tt = (q + 1 / q) / 2;
    const double vv = std::sin(u / aPrime_);
    const double uu = (vv * cosGamma0_ + s * sinGamma0_) / tt;
    // Solves q = h_ / t^B for t, with the root standing for q of the point being sought.
    const double t = std::pow(h_ / std::sqrt((1 + uu) / (1 - uu)), 1 / b_);
    const double chi = kHalfPi - 2 * std::atan(t);
    out.SetLatitude(LatitudeFromConformal(chi, e_));
    out.SetLongitude(lambda0_ - std::atan2(s * cosGamma0_ - vv * sinGamma0_, std::cos(u / aPrime_)) / b_);
    out.SetHeight(in.GetHeight());
    return out;
}

std::ostream& ProjOblMercator::PrintParameters(std::ostream& out) const
{
    CProjection::PrintParameters(out);
    char text[kAngleTextSize];
    // One buffer serves both lines because each statement finishes its output before the next one
    // fills it again.
    out << "Azimuth central line: " << FormatAngleDms(4, azimuth_, text, kAngleTextSize) << "\n";
    out << "Rectified skew angle: " << FormatAngleDms(4, skew_, text, kAngleTextSize) << "\n";
    return out;
}
