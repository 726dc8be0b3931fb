// The transverse Mercator by the Krüger series in the flattening (forward on
// the conformal latitude, inverse through ξ', η'), with the far side of the
// central meridian reflected beyond the pole, and its closed convergence and
// scale series.
#include "legacy_geodesy/projections/proj_tm.h"

#include <cmath>

#include "foundation/math/math_constants.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/latitude_functions.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"
#include "legacy_geodesy/projections/projection_constants.h"

namespace {

// sin, cos of 2ξ, 4ξ, 6ξ and sinh, cosh of 2η, 4η, 6η, from one sine, one
// cosine and one sinh by the multiple-angle identities.
struct KruegerTerms {
    double sin2, cos2, sin4, cos4, sin6, cos6;
    double sinh2, cosh2, sinh4, cosh4, sinh6, cosh6;
};

// Shared by Series and Inverse, whose sums have the same form and differ only in their
// coefficients and signs.
KruegerTerms TermsOf(double xi, double eta)
{
    KruegerTerms t{};
    t.sin2 = std::sin(2 * xi);
    t.cos2 = std::cos(2 * xi);
    // Four library calls and a square root cover all twelve values. For 2ξ = 30° the steps give
    // sin4 = 0.866, cos4 = 0.5, sin6 = 0.75 + 0.25 = 1 and cos6 = 0.433 − 0.433 = 0.
    t.sin4 = 2 * t.sin2 * t.cos2;
    t.cos4 = 2 * t.cos2 * t.cos2 - 1;
    t.sin6 = t.sin4 * t.cos2 + t.cos4 * t.sin2;
    t.cos6 = t.cos4 * t.cos2 - t.sin4 * t.sin2;
    t.sinh2 = std::sinh(2 * eta);
    // A hyperbolic cosine is never below 1, so the positive root is the right one. The ordinary
    // cosine can be negative, which is why cos2 has its own call.
    t.cosh2 = std::sqrt(1 + t.sinh2 * t.sinh2);
    t.sinh4 = 2 * t.sinh2 * t.cosh2;
    t.cosh4 = 2 * t.cosh2 * t.cosh2 - 1;
    t.sinh6 = t.sinh4 * t.cosh2 + t.cosh4 * t.sinh2;
    // The hyperbolic sum takes a plus where the one for cos6 takes a minus.
    t.cosh6 = t.cosh4 * t.cosh2 + t.sinh4 * t.sinh2;
    return t;
}

} // namespace

ProjTM::ProjTM(CSpheroid* spheroid) : CProjection(spheroid)
{
    const double a = spheroid->GetSemiMajorAxis();
    const double e2 = spheroid->GetEccentricitySquared();
    e_ = std::sqrt(e2);
    // The flattening drives each series term. On a sphere it is 0, the coefficients vanish, the
    // rectifying radius equals a, and the plain spherical projection is left.
    const double f = 1 - std::sqrt(1 - e2);
    const double f2 = f * f;
    const double f3 = f2 * f;
    rectifyingRadius_ = a * (1 - f / 2 + f2 / 16 + f3 / 32);
    // The forward coefficients carry the factor a because they add lengths. The inverse ones below
    // are pure numbers, since Inverse divides by the rectifying radius first.
    h1_ = a * (f / 4 - f2 / 6 - 11 * f3 / 384);
    h2_ = a * f2 * (13.0 / 192 - 79 * f / 1920);
    h3_ = a * 61 * f3 / 1920;
    inverseH1_ = f / 4 - f2 / 24 - 43 * f3 / 768;
    inverseH2_ = f2 / 192 + 13 * f3 / 960;
    inverseH3_ = 17 * f3 / 3840;
}

bool ProjTM::ReflectFarSide(double& dLambda)
{
    // Written as a negation so that NaN counts as the near side; exactly π/2 does too.
    if (!(std::fabs(dLambda) > kHalfPi))
        return false;
    // 100° becomes 80° and −100° becomes −80°. The sign survives, so callers can still tell east
    // from west afterwards.
    dLambda = (dLambda >= 0 ? kPi : -kPi) - dLambda;
    return true;
}

// In the plain, UTM south and south-orientated variants a point goes over the pole of its own
// hemisphere; UTM north and north-orientated send southern points over the north as well.
bool ProjTM::FarSideOverNorth(double value) const
{
    return value >= 0 || variant_ == kUtmNorth || variant_ == kNorthOrientated;
}

void ProjTM::Series(double phi, double dLambda, double& x, double& y) const
{
    const bool far = ReflectFarSide(dLambda);
    const double chi = ConformalLatitude(phi, e_);
    const double sign = chi >= 0 ? 1.0 : -1.0;
    double xi = std::atan(sign * std::tan(std::fabs(chi)) / std::cos(dLambda));
    const double d = std::cos(std::fabs(chi)) * std::sin(dLambda);
    // This is artanh(d). It grows without bound as d nears ±1, on the equator 90° from the central
    // meridian.
    const double eta = 0.5 * std::log((1 + d) / (1 - d));
    // Carries ξ past the pole for the reflected longitude: 80° becomes 100°, and −80° becomes
    // −100°, or 260° when the way leads over the north. A ξ beyond kNearPole is left as it is.
    if (far && std::fabs(xi) <= kNearPole)
        xi = FarSideOverNorth(xi) ? kPi - xi : -kPi - xi;
    const KruegerTerms t = TermsOf(xi, eta);
    x = rectifyingRadius_ * xi + h1_ * t.sin2 * t.cosh2 + h2_ * t.sin4 * t.cosh4 + h3_ * t.sin6 * t.cosh6;
    y = rectifyingRadius_ * eta + h1_ * t.cos2 * t.sinh2 + h2_ * t.cos4 * t.sinh4 + h3_ * t.cos6 * t.sinh6;
}

void ProjTM::Init()
{
    // The negation changes the stored values, so Init must run only once per set-up; a second call
    // would flip them back. Forward negates its result as well, which makes the false origin
    // positive again: a false easting of 1000 and a scaled y of 200 give −(200 − 1000) = 800,
    // counted westwards.
    if (variant_ == kSouthOrientated) {
        falseEasting_ = -falseEasting_;
        falseNorthing_ = -falseNorthing_;
    }
    m0_ = 0;
    // At the equator the northing is 0 without the series. For other origins the longitude
    // difference is 0, so y comes out as 0 and is not needed.
    if (originLatitude_ != 0) {
        double y = 0;
        Series(originLatitude_, 0, m0_, y);
    }
}

const char* ProjTM::GetName() const
{
    switch (variant_) {
    case kUtmNorth:
        return "Universal Transverse Mercator (North Hemisphere)";
    case kUtmSouth:
        return "Universal Transverse Mercator (South Hemisphere)";
    case kNorthOrientated:
        return "Transverse Mercator (North Orientated)";
    case kSouthOrientated:
        return "Transverse Mercator (South Orientated)";
    default:
        return "Transverse Mercator";
    }
}

int ProjTM::GetUtmZone() const
{
    // Whole degrees come back from radians a few ulps off (-177° as
    // -176.99999999999997); rounded to 1e-9° the zone test sees the degree
    // that was meant.
    const double degrees = std::round(centralMeridian_ * 180 / kPi * 1e9) / 1e9;
    return UtmZoneFromCentralMeridian(degrees);
}

int ProjTM::IsConformal() const
{
    return 1;
}

CGridPoint& ProjTM::Forward(const CGeographicPoint& in, CGridPoint& out) const
{
    double x = 0, y = 0;
    Series(in.GetLatitude(), LongitudeDifference(in.GetLongitude()), x, y);
    // The origin's northing is subtracted before scaling, because Series returns both values
    // without the scale factor.
    double northing = (x - m0_) * scaleFactor_ + falseNorthing_;
    double easting = y * scaleFactor_ + falseEasting_;
    if (variant_ == kSouthOrientated) {
        northing = -northing;
        easting = -easting;
    }
    out.SetNorthing(northing);
    out.SetEasting(easting);
    out.SetHeight(in.GetHeight());
    MarkAsOwnPoint(out);
    // Applied after the sign change, so the grid sees the coordinates as the caller gets them.
    // Inverse keeps the mirror order and corrects before it negates.
    ApplyCorrectionGrid(out, true);
    return out;
}

CGeographicPoint& ProjTM::Inverse(const CGridPoint& in, CGeographicPoint& out) const
{
    CGridPoint grid(in);
    ApplyCorrectionGrid(grid, false);
    double northing = grid.GetNorthing();
    double easting = grid.GetEasting();
    if (variant_ == kSouthOrientated) {
        northing = -northing;
        easting = -easting;
    }
    const double xi = ((northing - falseNorthing_) / scaleFactor_ + m0_) / rectifyingRadius_;
    const double eta = ((easting - falseEasting_) / scaleFactor_) / rectifyingRadius_;
    const KruegerTerms t = TermsOf(xi, eta);
    // A direct series in ξ and η rather than an iteration; it takes off the terms that Series
    // added.
    double xiP = xi - inverseH1_ * t.sin2 * t.cosh2 - inverseH2_ * t.sin4 * t.cosh4 - inverseH3_ * t.sin6 * t.cosh6;
    const double etaP =
        eta - inverseH1_ * t.cos2 * t.sinh2 - inverseH2_ * t.cos4 * t.sinh4 - inverseH3_ * t.cos6 * t.sinh6;
    // Beyond the pole: mirror ξ' back, and the longitude with it below.
    const bool far = std::fabs(xiP) > kHalfPi;
    if (far)
        xiP = (xiP > 0 ? kPi : -kPi) - xiP;
    // The expression equals sinh η'. With it, q is the longitude difference on the near side.
    const double tau = std::tan(2 * std::atan(std::exp(etaP)) - kHalfPi);
    const double q = std::atan(tau / std::cos(xiP));
    // The denominator equals √(τ² + cos² ξ'), written with q to do without the root. On the
    // central meridian τ and q are 0 and chi is ξ' itself.
    const double chi = std::atan(std::sin(xiP) / (std::sin(q) * tau + std::cos(q) * std::cos(xiP)));
    double dLambda = q;
    // Undoes ReflectFarSide: q = 80° becomes 100° and −80° becomes −100°.
    if (far)
        dLambda = (q >= 0 ? kPi : -kPi) - q;
    out.SetLatitude(LatitudeFromConformal(chi, e_));
    out.SetLongitude(centralMeridian_ + dLambda);
    out.SetHeight(in.GetHeight());
    return out;
}

double ProjTM::GetConvergence(const CGeographicPoint& point) const
{
    const double phi = point.GetLatitude();
    double dLambda = LongitudeDifference(point.GetLongitude());
    const bool far = ReflectFarSide(dLambda);
    const double ep2 = spheroid_->GetSecondEccentricitySquared();
    const double t = std::tan(phi);
    const double c = std::cos(phi);
    const double psi = 1 + ep2 * c * c;
    const double g = c * c * dLambda * dLambda;
    const double h = t * t;
    // Terms in powers of psi, nested to save multiplications. On a sphere psi is 1 and this
    // reduces to (2 − h)/15.
    const double fourth = ((((11 - 24 * h) * psi - (11 - 36 * h)) * psi + (2 - 14 * h)) * psi + h) * psi / 15;
    // Only the size is computed here; the sign follows at the end. The folding and the far-side
    // step below need a positive angle.
    double gamma = std::fabs(std::sin(phi) * dLambda *
                             (1 + g * ((2 * psi - 1) * psi / 3 + g * (fourth + g * (17 - 26 * h + 2 * h * h) / 315))));
    if (gamma > kPi)
        gamma = 2 * kPi - gamma;
    // The reflected point's angle is turned into that of the real one: 10° becomes 170°.
    if (far)
        gamma = kPi - gamma;
    // Together the two sign changes make the result positive north-east and south-west of the
    // origin of the series, and negative in the other two quadrants.
    if (dLambda < 0)
        gamma = -gamma;
    if (phi < 0)
        gamma = -gamma;
    return gamma;
}

double ProjTM::GetPointScaleFactor(const CGeographicPoint& point) const
{
    const double phi = point.GetLatitude();
    double dLambda = LongitudeDifference(point.GetLongitude());
    // The return value is not needed: the scale is the same on both sides of the reflection, and
    // dLambda enters only as a square.
    ReflectFarSide(dLambda);
    const double ep2 = spheroid_->GetSecondEccentricitySquared();
    const double t = std::tan(phi);
    const double c = std::cos(phi);
    const double psi = 1 + ep2 * c * c;
    const double g = c * c * dLambda * dLambda;
    const double h = t * t;
    const double fourth = (((4 - 24 * h) * psi + (1 + 24 * h)) * psi - 4 * h) * psi / 24;
    // On the central meridian g is 0 and the result is exactly scaleFactor_. On the equator of a
    // sphere the bracket becomes 1 + g/2 + 5g²/24 + 61g³/720, the start of the series for 1/cos
    // Δλ.
    return scaleFactor_ * (1 + g * (psi / 2 + g * (fourth + g * (61 - 148 * h + 16 * h * h) / 720)));
}
