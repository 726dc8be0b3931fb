// Ellipsoidal equidistant cylindrical: meridian arc forward, footpoint
// latitude back, both by the long series.
#include "geo2/engine/projections/equidistant_cylindrical.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

// Above 6: the series through e¹⁰.
constexpr int kLongSeries = 10;

using pid = projection_parameter_id_t;

}  // namespace

// Maps longitude linearly and latitude through the meridian arc, and reverses both.
// parameters_changed fixes the radius that turns longitude into easting and describes the region
// in which a round trip holds, so the constructors set the standard parallel before calling it.
// project and unproject share that radius and the same series length, which is what makes them
// inverses. apply passes both to a checking helper, with the reverse twin swapping their order.
equidistant_cylindrical::equidistant_cylindrical() { parameters_changed(); }

equidistant_cylindrical::equidistant_cylindrical(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                                 const vertex& false_origin, double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    if (k == 1)
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor});
    // parameters_changed reads this copy only when the origin latitude is 0, and prefers the
    // origin latitude otherwise.
    standard_parallel_1_ = natural_origin.y;
    parameters_changed();
}

equidistant_cylindrical::equidistant_cylindrical(const datum_ellipsoid& ellipsoid, double lambda0, double phi1,
                                                 const vertex& false_origin)
    : map_projection(ellipsoid, {lambda0, 0, 0}, false_origin, 1)
{
    // The origin latitude was passed to the base as 0, and that is what makes parameters_changed
    // take phi1 as the parallel.
    set_given_parameters({pid::longitude_of_origin, pid::false_easting, pid::false_northing, pid::standard_parallel_1});
    set_standard_parallel_1(phi1, false);
    parameters_changed();
}

void equidistant_cylindrical::parameters_changed()
{
    // An origin at 30° wins over a standard parallel of 60°; with the origin at 0 the 60° parallel
    // is used, whose radius on a sphere is half the equator's.
    const double phi1 = natural_origin_.y != 0 ? natural_origin_.y : standard_parallel_1_;
    // cos(π/2) is 6e-17 in double precision: a parallel at the pole has no
    // radius at all, so that its reverse is non-finite rather than wild.
    standard_parallel_radius_ = std::fabs(phi1) >= std::numbers::pi / 2 ? 0.0 : ellipsoid_.parallel_radius(phi1);
    // The arc and the footpoint series are each other's inverse at every
    // latitude; a northing beyond the quarter meridian has no latitude and
    // every easting reverses to a longitude whole turns from its own.
    round_trip_region region;
    region.south = -std::numbers::pi / 2;
    region.north = std::numbers::pi / 2;
    region.half_width_x = std::numeric_limits<double>::infinity();
    region.half_width_y = meridian_arc(ellipsoid_, std::numbers::pi / 2, kLongSeries);
    // With a radius of 6,371,000 m the period is about 40,030,174 m, so an unscaled easting of
    // 25,000,000 m reverses to a longitude whose own easting is about −15,030,174 m. That is why
    // the easting has no limit of its own.
    region.period_x = 2 * std::numbers::pi * standard_parallel_radius_;
    set_round_trip_region(region);
}

bool equidistant_cylindrical::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin || parameter == pid::standard_parallel_1;
}

vertex equidistant_cylindrical::project(const vertex& in) const
{
    const double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    // The northing counts from the equator whatever the origin latitude is; that latitude only
    // selects the parallel.
    const vertex unscaled{standard_parallel_radius_ * dlam, meridian_arc(ellipsoid_, in.y, kLongSeries), in.z};
    return apply_false_origin(apply_axis_factors(unscaled, false), false);
}

vertex equidistant_cylindrical::unproject(const vertex& in) const
{
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    const double phi = footpoint_latitude(ellipsoid_, v.y, kLongSeries);
    // With a zero radius this is infinite, or NaN when v.x is 0 too, so no finite longitude comes
    // out.
    return {wrap_longitude(natural_origin_.x + v.x / standard_parallel_radius_), phi, v.z};
}

vertex& equidistant_cylindrical::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> equidistant_cylindrical::clone() const
{
    return std::make_unique<equidistant_cylindrical>(*this);
}

std::unique_ptr<transform> equidistant_cylindrical::inverse() const
{
    return std::make_unique<reverse_equidistant_cylindrical>(*this);
}

vertex& reverse_equidistant_cylindrical::apply(vertex& out, const vertex& in) const
{
    // The reverse leg comes first because it yields the answer; the forward leg serves as its
    // check.
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_equidistant_cylindrical::clone() const
{
    return std::make_unique<reverse_equidistant_cylindrical>(*this);
}

// The copy takes the derived radius and region along, so nothing is computed again.
std::unique_ptr<transform> reverse_equidistant_cylindrical::inverse() const
{
    return std::make_unique<equidistant_cylindrical>(static_cast<const equidistant_cylindrical&>(*this));
}

}  // namespace Zav::geo2
