// The numeric defaults of the map projection base: finite differences on the
// forward projection, geodesics on the projection's ellipsoid.
#include "geo2/engine/projections/map_projection.h"

#include <cmath>

#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

// Latitude steps in radians: times a radius of 6,371,000 m they come to about 6 m here and 100 m
// for the next one. kGridStep below is in grid units instead.
constexpr double kSixMetres = 9.417663487106513e-7;
constexpr double kHundredMetres = 1.5696105811844187e-5;
constexpr double kGridStep = 100.0;

// A step of the defaults may cross a pole. The projections refuse a
// latitude beyond ±90°, so such a point is taken as the one it names: over
// the pole, on the opposite meridian.
vertex over_pole(const vertex& p) noexcept
{
    // With φ = π/2 + 0.1 the point becomes latitude π/2 − 0.1 at λ + π. The longitude is left
    // unreduced, since the domain takes longitudes modulo whole turns.
    if (p.y > kPi / 2)
        return {p.x + kPi, kPi - p.y, p.z};
    if (p.y < -kPi / 2)
        return {p.x + kPi, -kPi - p.y, p.z};
    return p;
}

// Every forward sample of the numeric defaults goes through here, at height 0. A refusal by apply
// is not caught, so it reaches the caller of the survey method.
vertex project(const map_projection& forward, double lambda, double phi)
{
    vertex out;
    forward.apply(out, over_pole({lambda, phi, 0}));
    return out;
}

}  // namespace

void map_projection::set_round_trip_region(const round_trip_region& region) noexcept
{
    round_trip_ = region;
    // Judged by the ellipsoid held at the time of the call, so the ellipsoid must be set before
    // the region. A NaN flattening fails the test below and keeps no region.
    const double n = third_flattening(ellipsoid_);
    if (n >= 0 && n <= kRegionThirdFlattening)
        return;
    // A default region has south 1 above north −1, so no latitude falls inside it, and zero
    // half-widths leave only the false origin itself unconfirmed in reverse.
    round_trip_region confirmed;
    confirmed.period_x = region.period_x;
    confirmed.period_y = region.period_y;
    round_trip_ = confirmed;
}

void map_projection::confirm_forward(const vertex& in, const vertex& p, const vertex& back) const
{
    // Longitudes compare modulo whole turns and as distances along the
    // parallel, so every longitude of a pole is the pole.
    const double dphi = back.y - p.y;
    const double dlam = std::remainder(back.x - p.x, 2 * kPi) * std::cos(p.y);
    // Written as a negated "within" test so that a NaN difference is refused as well.
    if (!(std::hypot(dphi, dlam) <= kForwardRoundTrip))
        refuse_position(in);
}

void map_projection::confirm_reverse(const vertex& in, const vertex& g, const vertex& again) const
{
    double dx = again.x - g.x;
    double dy = again.y - g.y;
    // The period is stored before the axis factors, while dx and dy are measured after them, so it
    // is scaled to match.
    const double tx = round_trip_.period_x * axis_factors_.x;
    const double ty = round_trip_.period_y * axis_factors_.y;
    const double turn = tx * tx + ty * ty;
    if (turn > 0) {
        // Projects the difference on the period and rounds to whole turns: with a period of (100,
        // 0) and dx = 200.3, turns is 2 and dx falls to 0.3. The guard above keeps a grid without
        // a period from dividing by zero.
        const double turns = std::round((dx * tx + dy * ty) / turn);
        dx -= turns * tx;
        dy -= turns * ty;
    }
    const double reach = std::hypot(g.x - false_origin_signs_.x * false_origin_.x,
                                    g.y - false_origin_signs_.y * false_origin_.y);
    // The relative part takes over beyond 1,000 km from the false origin: at 5,000 km the
    // tolerance is 5 m.
    const double tolerance = std::fmax(kReverseRoundTrip, kReverseRoundTripRelative * reach);
    if (!(std::hypot(dx, dy) <= tolerance))
        refuse_position(in);
}

vertex map_projection::apply_axis_factors(const vertex& v, bool inverse) const noexcept
{
    const vertex& f = inverse ? inverse_axis_factors_ : axis_factors_;
    return {f.x * v.x, f.y * v.y, f.z * v.z};
}

vertex map_projection::apply_false_origin(const vertex& v, bool inverse) const noexcept
{
    if (inverse)
        return {v.x - false_origin_.x, v.y - false_origin_.y, v.z};
    return {false_origin_.x + v.x, false_origin_.y + v.y, v.z};
}

// A reverse projection builds its forward twin into `twin`, which must outlive the returned
// pointer. Null, also when the inverse is no map_projection, makes the callers return their
// neutral values.
const map_projection* map_projection::forward_projection(std::unique_ptr<transform>& twin) const
{
    if (source_kind() == kind_geographic_radians && target_kind() == kind_projected_metres)
        return this;
    if (source_kind() == kind_projected_metres && target_kind() == kind_geographic_radians) {
        twin = inverse();
        return dynamic_cast<const map_projection*>(twin.get());
    }
    return nullptr;
}

double map_projection::convergence(const map_projection& forward, const vertex& p) const
{
    const vertex p0 = project(forward, p.x, p.y);
    const vertex p1 = project(forward, p.x, p.y + kSixMetres);
    const double de = p1.x - p0.x;
    double dn = p1.y - p0.y;
    // The easting step is never snapped to 0: near a central line the true
    // convergence is a few arc seconds, and on it the step is exactly 0.
    if (std::fabs(dn) < 1e-4)
        dn = 0;
    // A meridian that leans east gives a negative angle: de = 0.06 and dn = 6 give about −0.01.
    // With dn snapped to 0 and de positive the result is exactly −π/2.
    return -std::atan2(de, dn);
}

double map_projection::meridian_convergence(const vertex& p) const
{
    std::unique_ptr<transform> twin;
    const map_projection* forward = forward_projection(twin);
    return forward == nullptr ? 0.0 : convergence(*forward, p);
}

double map_projection::direction_correction(const vertex& p1, const vertex& p2) const
{
    std::unique_ptr<transform> twin;
    const map_projection* forward = forward_projection(twin);
    if (forward == nullptr)
        return 0;
    // The class's own convergence, so a closed formula answers here too.
    if (p1 == p2)
        return meridian_convergence(p1);
    const double azimuth = geodesic_inverse(ellipsoid_, p1, p2).azimuth;
    const vertex g1 = project(*forward, p1.x, p1.y);
    const vertex g2 = project(*forward, p2.x, p2.y);
    // Easting comes first in atan2, so the bearing runs clockwise from grid north.
    const double bearing = wrap_two_pi(std::atan2(g2.x - g1.x, g2.y - g1.y));
    // Wrapping again handles angles on either side of north: azimuth 0.1 less bearing 6.2 is −6.1,
    // which becomes about 0.18.
    return wrap_pi(azimuth - bearing);
}

double map_projection::line_scale(const map_projection& forward, const vertex& p1, const vertex& p2) const
{
    // Equal points would divide zero by zero. geodesic_scale calls back with two points set apart
    // around p1, so the recursion stops there.
    if (p1 == p2)
        return geodesic_scale(forward, p1, false).k;
    const vertex g1 = project(forward, p1.x, p1.y);
    const vertex g2 = project(forward, p2.x, p2.y);
    // project folds its points over the pole itself; the geodesic needs the same folding, because
    // geodesic_scale may pass latitudes beyond ±π/2.
    return std::hypot(g2.x - g1.x, g2.y - g1.y) / geodesic_inverse(ellipsoid_, over_pole(p1), over_pole(p2)).distance;
}

double map_projection::line_scale_factor(const vertex& p1, const vertex& p2) const
{
    std::unique_ptr<transform> twin;
    const map_projection* forward = forward_projection(twin);
    return forward == nullptr ? 1.0 : line_scale(*forward, p1, p2);
}

scale_factors map_projection::geodesic_scale(const map_projection& forward, const vertex& p, bool shortcut) const
{
    const double s = kHundredMetres;
    const double h = line_scale(forward, {p.x, p.y - s, 0}, {p.x, p.y + s, 0});
    // A conformal projection has the same scale in all directions, so h serves for both. Near a
    // pole cos φ tends to 0 and the longitude step below would grow without bound.
    if (shortcut || is_polar_latitude(p.y))
        return {h, h};
    // Dividing by cos φ keeps the step's length on the ground: at 60° the longitude step is twice
    // s.
    const double ds = s / std::cos(p.y);
    return {line_scale(forward, {p.x - ds, p.y, 0}, {p.x + ds, p.y, 0}), h};
}

scale_factors map_projection::point_scale_factors(const vertex& p) const
{
    std::unique_ptr<transform> twin;
    const map_projection* forward = forward_projection(twin);
    if (forward == nullptr)
        return {};
    if (forward->is_conformal())
        return geodesic_scale(*forward, p, true);
    // Taken from the forward projection, so the same code serves whether this object is the
    // forward or the reverse.
    const std::unique_ptr<transform> reverse = forward->inverse();
    const vertex g = project(*forward, p.x, p.y);
    auto unproject = [&](double e, double n) {
        vertex out;
        reverse->apply(out, {e, n, 0});
        return out;
    };
    // The scale is 200 grid units over the geodesic distance between the two reversed points: a
    // distance of 199.92 m gives about 1.0004.
    const double h = 2 * kGridStep / geodesic_inverse(ellipsoid_, unproject(g.x, g.y - kGridStep),
                                                      unproject(g.x, g.y + kGridStep))
                                         .distance;
    if (is_polar_latitude(p.y))
        return {h, h};
    const double k = 2 * kGridStep / geodesic_inverse(ellipsoid_, unproject(g.x - kGridStep, g.y),
                                                      unproject(g.x + kGridStep, g.y))
                                         .distance;
    return {k, h};
}

}  // namespace Zav::geo2
