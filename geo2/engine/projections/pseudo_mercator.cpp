// Pseudo-Mercator: spherical Mercator on R = a, with its distortion
// measures.
#include "geo2/engine/projections/pseudo_mercator.h"

#include <cmath>
#include <limits>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

// The prime-vertical and meridian radii at φ.
struct radii {
    double n, m;
};

radii radii_at(const ellipsoid& e, double phi) noexcept
{
    return {e.prime_vertical_radius(phi), e.meridian_radius(phi)};
}

}  // namespace

// Each constructor that does not delegate calls parameters_changed itself, because a virtual call
// made while the base is being constructed cannot reach this class's override. Without it the
// radius and the round-trip region would stay underived.
pseudo_mercator::pseudo_mercator() { parameters_changed(); }

pseudo_mercator::pseudo_mercator(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                 const vertex& false_origin, double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    if (k == 1)
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor});
    set_variant(1, false);
    // Written straight to the field, after the given parameters are set, so that the copied
    // latitude is not marked as given.
    standard_parallel_1_ = natural_origin.y;
    parameters_changed();
}

pseudo_mercator::pseudo_mercator(const datum_sphere& sphere, const vertex& natural_origin,
                                 const vertex& false_origin, double k)
    : pseudo_mercator(datum_ellipsoid(sphere.name(), sphere.radius(), 0), natural_origin, false_origin, k)
{
}

pseudo_mercator::pseudo_mercator(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, double phi1,
                                 const vertex& false_origin, double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    if (k == 1)
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor});
    set_variant(2, false);
    set_standard_parallel_1(phi1, false);
    parameters_changed();
}

pseudo_mercator::pseudo_mercator(const datum_sphere& sphere, const vertex& natural_origin, double phi1,
                                 const vertex& false_origin, double k)
    : pseudo_mercator(datum_ellipsoid(sphere.name(), sphere.radius(), 0), natural_origin, phi1, false_origin, k)
{
}

void pseudo_mercator::parameters_changed()
{
    // Cached here for project, unproject and the scale methods, so this must run again whenever
    // the ellipsoid or the origin changes.
    auxiliary_sphere_radius_ = ellipsoid_.semi_major_axis();
    // The spherical isometric latitude is inverted exactly to ψ = 5 (89.4°
    // from the origin's latitude); every easting reverses to a longitude
    // whole turns from its own.
    const double r = auxiliary_sphere_radius_;
    round_trip_region region;
    region.south = natural_origin_.y - 89 * kPi / 180;
    region.north = natural_origin_.y + 89 * kPi / 180;
    region.half_width_x = std::numeric_limits<double>::infinity();
    // At 89° from the origin's latitude ψ = ln tan 89.5° ≈ 4.74, so the latitude limits above fall
    // inside this 5R bound.
    region.half_width_y = 5 * r;
    region.period_x = 2 * kPi * r;
    set_round_trip_region(region);
}

// The latitude difference itself goes through the isometric latitude, so the northing is 0 at the
// origin's latitude before the false origin: with φ0 = 40° and φ = 50° it is R·ψ(10°) ≈ 0.1754 R.
vertex pseudo_mercator::project(const vertex& in) const
{
    const double dphi = in.y - natural_origin_.y;
    // The negated comparison also refuses a NaN latitude, which a plain >= test would let through.
    if (!(std::fabs(dphi) < kPi / 2 - kPoleBand))
        throw undefined_result(in, kResultNotDefined);
    const double r = auxiliary_sphere_radius_;
    // Ranging the difference keeps points across the 180° meridian close: from an origin at 170°,
    // λ = −170° gives −340°, which becomes 20° east.
    const double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    return apply_false_origin(apply_axis_factors({r * dlam, r * sphere_isometric_latitude(dphi), in.z}, false),
                              false);
}

// Undoes project's steps in the opposite order: false origin, axis factors, then the sphere. The
// origin's latitude is added only after ψ is inverted, since project subtracted it before forming
// ψ.
vertex pseudo_mercator::unproject(const vertex& in) const
{
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    const double r = auxiliary_sphere_radius_;
    const double phi = sphere_latitude_from_isometric(v.y / r) + natural_origin_.y;
    return {wrap_longitude(v.x / r + natural_origin_.x), phi, v.z};
}

scale_factors pseudo_mercator::point_scale_factors(const vertex& p) const
{
    // Stops before cos φ, a divisor below, gets close to zero.
    if (is_polar_latitude(p.y))
        return {0, 0};
    const radii r = radii_at(ellipsoid_, p.y);
    const double c = std::cos(p.y);
    const double radius = auxiliary_sphere_radius_;
    // The two differ because R is divided by N along the parallel and by M along the meridian. On
    // the WGS 84 equator N = a gives 1, while M = a(1 − e²) gives about 1.00674, before the axis
    // factors.
    return {radius / (r.n * c) * axis_factors_.x, radius / (r.m * c) * axis_factors_.y};
}

double pseudo_mercator::scale_factor_in_direction(const vertex& p, double azimuth) const
{
    if (is_polar_latitude(p.y))
        return 0;
    const radii r = radii_at(ellipsoid_, p.y);
    const double c = std::cos(p.y);
    const double k = auxiliary_sphere_radius_ / (r.n * c);
    const double h = auxiliary_sphere_radius_ / (r.m * c);
    // Azimuth 0 yields h and π/2 yields k; at 45° on the WGS 84 equator the result is about
    // 1.00338.
    return std::hypot(h * std::cos(azimuth), k * std::sin(azimuth));
}

double pseudo_mercator::maximum_angular_distortion(const vertex& p) const
{
    if (is_polar_latitude(p.y))
        return 0;
    const radii r = radii_at(ellipsoid_, p.y);
    // This is |h − k|/(h + k) with the common R/cos φ cancelled, so neither the radius nor the
    // axis factors enter. On the WGS 84 equator it gives about 0.00672 rad, or 0.385°.
    return 2 * std::asin(std::fabs(r.n - r.m) / (r.n + r.m));
}

vertex& pseudo_mercator::apply(vertex& out, const vertex& in) const
{
    // The result is assigned only after the call returns, so an exception leaves out as it was.
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> pseudo_mercator::clone() const { return std::make_unique<pseudo_mercator>(*this); }

// The twin is copy-built with the derived radius and region, so parameters_changed need not run
// again.
std::unique_ptr<transform> pseudo_mercator::inverse() const { return std::make_unique<reverse_pseudo_mercator>(*this); }

vertex& reverse_pseudo_mercator::apply(vertex& out, const vertex& in) const
{
    // Same pair of functions as the forward apply with the roles swapped: unproject gives the
    // answer and project serves the check.
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_pseudo_mercator::clone() const
{
    return std::make_unique<reverse_pseudo_mercator>(*this);
}

std::unique_ptr<transform> reverse_pseudo_mercator::inverse() const
{
    // Copies only the base part, which holds all the state since the reverse class adds no fields.
    return std::make_unique<pseudo_mercator>(static_cast<const pseudo_mercator&>(*this));
}

}  // namespace Zav::geo2
