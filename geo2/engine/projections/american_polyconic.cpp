// American polyconic: the four-term arc series, the forward formulas and
// the reverse Newton iteration on the latitude.
#include "geo2/engine/projections/american_polyconic.h"

#include <algorithm>
#include <cmath>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

// Draws each parallel as an arc of its own cone, spaced along the central meridian by the true
// meridian arc. parameters_changed() prepares the arc series, its slope and the arc at the origin,
// which project() uses directly and unproject() inside a Newton iteration for the latitude. Where
// that iteration fails on the central meridian, meridian_latitude() solves the simpler arc
// equation instead. The apply() methods pass both formulas to a checking helper, and the reverse
// class swaps their order.
constexpr int kMaxCorrections = 20;
// Compared with a meridian arc in the unit of the semi-major axis, so 0.1 mm for an ellipsoid in
// metres.
constexpr double kEquatorArc = 1e-4;

using pid = projection_parameter_id_t;

}  // namespace

american_polyconic::american_polyconic() { parameters_changed(); }

american_polyconic::american_polyconic(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                       const vertex& false_origin, double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    if (k == 1)
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor});
    parameters_changed();
}

void american_polyconic::parameters_changed()
{
    const double e2 = ellipsoid_.eccentricity_squared();
    const double e4 = e2 * e2, e6 = e4 * e2;
    arc_coefficients_ = {1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256, -3 * e2 / 8 - 3 * e4 / 32 - 45 * e6 / 1024,
                         15 * e4 / 256 + 45 * e6 / 1024, -35 * e6 / 3072};
    // Term by term the derivative of the arc series: sin 2φ, sin 4φ and sin 6φ bring out the
    // factors 2, 4 and 6. The two sets must change together or Newton's steps go wrong.
    arc_slope_coefficients_ = {arc_coefficients_[0], 2 * arc_coefficients_[1], 4 * arc_coefficients_[2],
                               6 * arc_coefficients_[3]};
    // Last, because meridian_arc() reads the coefficients set above.
    origin_arc_ = meridian_arc(natural_origin_.y);
}

double american_polyconic::arc_series(double phi) const noexcept
{
    const auto& c = arc_coefficients_;
    return c[0] * phi + c[1] * std::sin(2 * phi) + c[2] * std::sin(4 * phi) + c[3] * std::sin(6 * phi);
}

double american_polyconic::meridian_arc(double phi) const noexcept
{
    return ellipsoid_.semi_major_axis() * arc_series(phi);
}

double american_polyconic::arc_slope(double phi) const noexcept
{
    const auto& c = arc_slope_coefficients_;
    return c[0] + c[1] * std::cos(2 * phi) + c[2] * std::cos(4 * phi) + c[3] * std::cos(6 * phi);
}

bool american_polyconic::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin;
}

vertex american_polyconic::project(const vertex& in) const
{
    const double a = ellipsoid_.semi_major_axis();
    const double e2 = ellipsoid_.eccentricity_squared();
    // The formulas hold for every Δλ in [−π, π]: each parallel is the arc
    // of its own cone, and folding far points over the pole would land them
    // on another point.
    const double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    const double phi = in.y;
    double x = 0, y = 0;
    // At the equator tan φ is 0 and the cone's radius has no finite value; the parallel becomes a
    // straight line of length a · Δλ.
    if (std::fabs(phi) < kAngularTolerance) {
        x = a * dlam;
        y = -origin_arc_;
    } else {
        const double s = std::sin(phi);
        // The angle l is measured on the parallel's own cone and c is that cone's radius. On a
        // sphere at φ = 30° and Δλ = 90°, l = 45° and c = 1.732a, so x = 1.2247a and y = 0.5236a +
        // 0.5073a = 1.0309a from an equatorial origin.
        const double l = dlam * s;
        const double c = a / std::sqrt(1 - e2 * s * s) / std::tan(phi);
        x = c * std::sin(l);
        y = meridian_arc(phi) - origin_arc_ + c * (1 - std::cos(l));
    }
    return apply_false_origin(apply_axis_factors({x, y, in.z}, false), false);
}

vertex american_polyconic::unproject(const vertex& in) const
{
    const double a = ellipsoid_.semi_major_axis();
    const double e2 = ellipsoid_.eccentricity_squared();
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    const double d = origin_arc_ + v.y;
    if (std::fabs(d) < kEquatorArc)
        return {wrap_longitude(natural_origin_.x + v.x / a), 0, v.z};
    const double aa = d / a;
    // From here on lengths are in units of a: aa is the northing counted from the equator, bb the
    // squared distance from the equator's crossing with the central meridian.
    const double bb = (v.x / a) * (v.x / a) + aa * aa;
    double phi = aa;
    double c = 0;
    bool met = false;
    for (int correction = 1; correction <= kMaxCorrections; ++correction) {
        // The terms below divide by c and by sin 2φ, and both vanish at φ = 0.
        if (std::fabs(phi) < kAngularTolerance) {
            met = true;
            break;
        }
        const double s = std::sin(phi);
        c = std::sqrt(1 - e2 * s * s) * std::tan(phi);
        const double series = arc_series(phi);
        const double slope = arc_slope(phi);
        const double h = (series * series + bb) / 2;
        const double sin2 = std::sin(2 * phi);
        const double dd = (h - series * aa) * (e2 * sin2 / 2) / c + (slope * c - 2 / sin2) * (aa - series) - slope;
        if (std::fabs(dd) < kAngularTolerance)
            break;  // a vanishing derivative: not met
        // The bracket is zero when the point lies on the circle of parallel φ, and dd approximates
        // its slope. For the sphere's point x = 1.2247, aa = 1.0309 it vanishes at φ = 30°, where
        // the series is 0.5236 and c is 0.5774.
        const double next = phi - (aa * (series * c + 1) - series - h * c) / dd;
        const double change = std::fabs(phi - next);
        phi = next;
        if (change < kAngularTolerance) {
            met = true;
            break;
        }
    }
    // A latitude past the pole, or NaN, counts as a failure even when the steps settled. On the
    // central meridian x is 0 and the arc alone still fixes the latitude; elsewhere the point is
    // refused.
    if (!met || !(std::fabs(phi) <= kPi / 2)) {
        if (v.x == 0)
            return {natural_origin_.x, meridian_latitude(aa, in), v.z};
        throw undefined_result(in, kResultNotDefined);
    }
    // C at the latitude found, not at the one before the last correction:
    // far out (tan L large) that correction still moves λ by 1e-8°.
    const double s = std::sin(phi);
    c = std::sqrt(1 - e2 * s * s) * std::tan(phi);
    // The asin gives back l, and dividing by sin φ gives Δλ: 1.2247 · 0.5774 = 0.7071 is 45°, over
    // 0.5 makes 90°. At s = 0 that would be 0 / 0, so the equator's straight line is used.
    const double dlam = s == 0 ? v.x / a : std::asin(v.x * c / a) / s;
    return {wrap_longitude(natural_origin_.x + dlam), phi, v.z};
}

double american_polyconic::meridian_latitude(double arc, const vertex& in) const
{
    // On the central meridian the grid northing is the meridian arc itself;
    // S(φ) rises steadily (S′ > 0), so Newton's steps on it converge up to
    // the poles, where the general iteration's tan φ overflows its terms.
    if (!(std::fabs(arc) <= arc_series(kPi / 2)))
        throw undefined_result(in, kResultNotDefined);
    // Dropping the sine terms gives the start, which on a sphere is already the answer.
    double phi = arc / arc_coefficients_[0];
    for (int correction = 1; correction <= kMaxCorrections; ++correction) {
        // The clamp keeps a step that overshoots near a pole within the range of latitudes.
        const double next = std::clamp(phi - (arc_series(phi) - arc) / arc_slope(phi), -kPi / 2, kPi / 2);
        const double change = std::fabs(next - phi);
        phi = next;
        if (change < kAngularTolerance)
            return phi;
    }
    // Running out of steps refuses the point instead of returning a latitude that has not settled.
    throw undefined_result(in, kResultNotDefined);
}

vertex& american_polyconic::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> american_polyconic::clone() const { return std::make_unique<american_polyconic>(*this); }

std::unique_ptr<transform> american_polyconic::inverse() const
{
    return std::make_unique<reverse_american_polyconic>(*this);
}

vertex& reverse_american_polyconic::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_american_polyconic::clone() const
{
    return std::make_unique<reverse_american_polyconic>(*this);
}

std::unique_ptr<transform> reverse_american_polyconic::inverse() const
{
    // The copy takes the series coefficients along, so the arcs are not derived again.
    return std::make_unique<american_polyconic>(static_cast<const american_polyconic&>(*this));
}

}  // namespace Zav::geo2
