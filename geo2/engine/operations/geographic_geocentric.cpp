// The mathematics of EPSG method 9602 in both directions and the alternative
// geocentric-to-geographic solutions.
#include "geo2/engine/operations/geographic_geocentric.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "geo2/engine/operations/geographic_domain.h"
#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

namespace {

constexpr double kNearAxis = 0.001;  // metres: |Z| or p below this is "on" the plane or axis
constexpr int kMaxPasses = 20;
// A tangent whose square would overflow; beyond it √(1 + u²) rounds to |u|.
constexpr double kHugeTangent = 1e150;
// Nearer the centre than this fraction of the semi-minor axis (about
// 1,590 km) the iteration can settle on another point (it does within about
// 140 km): a reverse answer there is checked by its forward.
constexpr double kNearCentreFraction = 0.25;
// At a distance r from the centre each pass shrinks the latitude's error by
// a factor of about e²a/r: where that exceeds some 1/4 the passes have not
// settled after kMaxPasses (on an ellipsoid with f = 1/20 out to 0.31 b,
// with f = 1/10 out to 0.67 b). Beyond kConvergenceReach·e²·a (a factor of
// at most 1/8) they are known to settle; nearer, a reverse answer is
// checked by its forward too. On every Earth ellipsoid that reach lies well
// within b/4 (some 340 km on WGS 84).
constexpr double kConvergenceReach = 8;
// How far the forward of a deep reverse answer may lie from the input.
constexpr double kDeepRoundTrip = 0.001;

// Whether |atan(v) − atan(u)| < tolerance. Where 1 + uv > 0 that difference
// is atan((v − u)/(1 + uv)), and an arctangent below the tolerance is a
// quotient below its tangent, which for so small a tolerance is the
// tolerance itself: no arctangent needed. A product too large to hold is of
// two tangents of the same sign beyond 1e154, whose latitudes are within
// 1e-154 of each other. Elsewhere (1 + uv not above 0, which takes
// tangents of opposite signs, or NaN) the arctangents themselves are
// compared.
bool latitudes_within(double u, double v, double tolerance) noexcept
{
    const double d = 1 + u * v;
    if (d > 0)
        return std::fabs(v - u) < tolerance * d;
    return std::fabs(std::atan(v) - std::atan(u)) < tolerance;
}

// The distance from the centre within which a reverse answer is checked:
// the iteration is known to settle on the input's own position beyond it.
double checked_reach(const ellipsoid& figure, double e2) noexcept
{
    const double near_centre = kNearCentreFraction * figure.semi_minor_axis();
    const double slow_passes = kConvergenceReach * e2 * figure.semi_major_axis();
    return near_centre > slow_passes ? near_centre : slow_passes;
}

}  // namespace

geographic_to_geocentric::geographic_to_geocentric(const ellipsoid& figure)
    : ellipsoid_(figure), e2_(figure.eccentricity_squared())
{
}

vertex& geographic_to_geocentric::apply(vertex& out, const vertex& in) const
{
    require_geographic_position(in);
    const double s = std::sin(in.y);
    const double c = std::cos(in.y);
    const double n = ellipsoid_.prime_vertical_radius_from_sin(s);
    if (at_or_past_centre(n, e2_, s, in.z)) [[unlikely]]
        refuse_position(in);
    const double r = c * (n + in.z);
    const double lambda = in.x;
    const double h = in.z;
    out.x = std::cos(lambda) * r;
    out.y = std::sin(lambda) * r;
    out.z = ((1 - e2_) * n + h) * s;
    return out;
}

std::unique_ptr<transform> geographic_to_geocentric::clone() const
{
    return std::make_unique<geographic_to_geocentric>(*this);
}

std::unique_ptr<transform> geographic_to_geocentric::inverse() const
{
    return std::make_unique<geocentric_to_geographic>(ellipsoid_);
}

geocentric_to_geographic::geocentric_to_geographic(const ellipsoid& figure)
    : geographic_to_geocentric(figure), checked_reach_(checked_reach(figure, e2_))
{
}

vertex& geocentric_to_geographic::apply(vertex& out, const vertex& in) const
{
    const vertex answer = solve(in);
    // Two comparisons on the common path: the answer for a finite input far
    // enough from the centre is its true position.
    constexpr double infinite = std::numeric_limits<double>::infinity();
    const double r2 = in.x * in.x + in.y * in.y + in.z * in.z;
    if (!(r2 >= checked_reach_ * checked_reach_ && r2 < infinite)) [[unlikely]]
        check_answer(answer, in);
    out = answer;
    return out;
}

void geocentric_to_geographic::check_answer(const vertex& answer, const vertex& in) const
{
    if (has_missing_coordinate(in))
        return;
    if (!std::isfinite(in.x) || !std::isfinite(in.y) || !std::isfinite(in.z) || !std::isfinite(answer.x) ||
        !std::isfinite(answer.y) || !std::isfinite(answer.z))
        refuse_position(in);
    if (!(std::hypot(in.x, in.y, in.z) < checked_reach_))
        return;
    // At or past the centre, the answer names no point of its own; short of
    // it, near the centre, the iteration may have settled on a position
    // whose forward is not the input, or not settled at all.
    const double s = std::sin(answer.y);
    if (at_or_past_centre(ellipsoid_.prime_vertical_radius_from_sin(s), e2_, s, answer.z))
        refuse_position(in);
    vertex back;
    geographic_to_geocentric::apply(back, answer);
    if (!(std::hypot(back.x - in.x, back.y - in.y, back.z - in.z) <= kDeepRoundTrip))
        refuse_position(in);
}

vertex geocentric_to_geographic::solve(const vertex& in) const
{
    vertex out;
    const double x = in.x;
    const double y = in.y;
    const double z = in.z;
    const double p = std::sqrt(x * x + y * y);
    if (std::fabs(z) < kNearAxis) {
        out = {std::atan2(y, x), 0.0, p - ellipsoid_.semi_major_axis()};
        return out;
    }
    if (p < kNearAxis) {
        out = {0.0, std::copysign(std::numbers::pi / 2, z), std::fabs(z) - ellipsoid_.semi_minor_axis()};
        return out;
    }
    const double t = z / p;
    // Each pass's latitude is an arctangent, φ = atan(u), so its sine and
    // secant come from u itself: sin φ = u/√(1 + u²), 1/cos φ = √(1 + u²).
    // That spares a sine and a cosine a pass, and near the poles it is the
    // more exact form: it is the cosine of atan(u), not of atan(u) rounded.
    // Past |u| = 1e150 the square would overflow; there √(1 + u²) is |u|.
    // Only the answer's latitude needs its arctangent: the passes compare
    // latitudes through their tangents (latitudes_within).
    double u = t / (1 - e2_);
    double h_previous = 0;
    double h = 0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const double secant = std::fabs(u) < kHugeTangent ? std::sqrt(1 + u * u) : std::fabs(u);
        const double n = ellipsoid_.prime_vertical_radius_from_sin(u / secant);
        h = p * secant - n;
        const double u_next = t / (1 - e2_ * n / (n + h));
        const bool settled =
            latitudes_within(u, u_next, kAngleTolerance) && std::fabs(h - h_previous) < kLengthTolerance;
        u = u_next;
        if (settled)
            break;
        h_previous = h;
    }
    out = {std::atan2(y, x), std::atan(u), h};
    return out;
}

vertex& geocentric_to_geographic::apply_fixed_point(vertex& out, const vertex& in) const
{
    const double p = std::sqrt(in.x * in.x + in.y * in.y);
    const double t = in.z / p;
    double phi = std::atan(t * (1 + e2_));
    double phi_next = phi;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        phi_next = std::atan(ellipsoid_.prime_vertical_radius_from_sin(std::sin(phi)) * (e2_ / p) * std::sin(phi) + t);
        if (std::fabs(phi_next - phi) < kAngleTolerance)
            break;
        phi = phi_next;
    }
    // h uses φ' for the projections and φ (the last pass's input) for the
    // radius, as the fixed point has converged to within the tolerance.
    const double s = std::sin(phi);
    const double h = p * std::cos(phi_next) + in.z * s - (1 - e2_ * s * s) * ellipsoid_.prime_vertical_radius_from_sin(s);
    out = {std::atan2(in.y, in.x), phi_next, h};
    return out;
}

vertex& geocentric_to_geographic::apply_bowring(vertex& out, const vertex& in) const
{
    const double a = ellipsoid_.semi_major_axis();
    const double b = ellipsoid_.semi_minor_axis();
    const double ep2 = ellipsoid_.second_eccentricity_squared();
    const double p = std::sqrt(in.x * in.x + in.y * in.y);
    const double theta = std::atan(in.z * a / (b * p));
    const double st = std::sin(theta);
    const double ct = std::cos(theta);
    const double phi = std::atan((in.z + ep2 * b * st * st * st) / (p - e2_ * a * ct * ct * ct));
    const double h = p / std::cos(phi) - ellipsoid_.prime_vertical_radius_from_sin(std::sin(phi));
    out = {std::atan2(in.y, in.x), phi, h};
    return out;
}

vertex& geocentric_to_geographic::apply_closed_form(vertex& out, const vertex& in) const
{
    const double a = ellipsoid_.semi_major_axis();
    const double a2 = a * a;
    const double e4 = e2_ * e2_;
    const double big_p = in.x * in.x + in.y * in.y;
    const double q = (1 - e2_) * in.z * in.z / a2;
    const double r = (q + big_p / a2 - e4) / 6;
    const double s = e4 * (big_p / a2) * q / (4 * r * r * r);
    const double k1 = std::cbrt(1 + s + std::sqrt(s * (s + 2)));
    const double u = r * (1 + k1 + 1 / k1);
    const double v = std::sqrt(u * u + e4 * q);
    const double w = e2_ * (u + v - q) / (2 * v);
    const double k = std::sqrt(u + v + w * w) - w;
    const double d = k * std::sqrt(big_p) / (k + e2_);
    const double dz = std::sqrt(d * d + in.z * in.z);
    const double phi = 2 * std::atan(in.z / (d + dz));
    const double lambda = 2 * std::atan2(in.y, in.x + std::sqrt(big_p));
    const double h = (k + e2_ - 1) / k * dz;
    out = {lambda, phi, h};
    return out;
}

std::unique_ptr<transform> geocentric_to_geographic::clone() const
{
    return std::make_unique<geocentric_to_geographic>(*this);
}

std::unique_ptr<transform> geocentric_to_geographic::inverse() const
{
    return std::make_unique<geographic_to_geocentric>(ellipsoid_);
}

}  // namespace Zav::geo2
