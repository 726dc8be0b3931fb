// Spherical equidistant cylindrical: the sphere radius and axis factors,
// the linear forward and reverse, and the closed point scale.
#include "geo2/engine/projections/equidistant_cylindrical_spherical.h"

#include <cmath>
#include <limits>

#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

}  // namespace

// Maps longitude and latitude linearly on a sphere and reverses the mapping by division. The
// standard parallel does not appear in project or unproject: parameters_changed folds its cosine
// into the x axis factor, which both apply through the base class. It also settles the sphere
// radius, so the constructors set the variant and the parallel before calling it.
// point_scale_factors reads the same axis factors, and apply runs project and unproject as a pair,
// in swapped order for the reverse twin.
equidistant_cylindrical_spherical::equidistant_cylindrical_spherical() { parameters_changed(); }

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_ellipsoid& ellipsoid,
                                                                     const vertex& natural_origin,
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
    // Variant 1 has no parallel of its own: the origin latitude serves as both the zero of
    // northing and the parallel whose cosine shrinks the easting.
    standard_parallel_1_ = natural_origin.y;
    parameters_changed();
}

// Delegates with the sphere's radius as the semi-major axis, so marking and derivation happen
// once, in the ellipsoid constructor.
equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_sphere& sphere,
                                                                     const vertex& natural_origin,
                                                                     const vertex& false_origin, double k)
    : equidistant_cylindrical_spherical(datum_ellipsoid(sphere.name(), sphere.radius(), 0), natural_origin,
                                        false_origin, k)
{
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_ellipsoid& ellipsoid,
                                                                     const vertex& natural_origin, double phi1,
                                                                     const vertex& false_origin, double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    if (k == 1)
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::standard_parallel_1});
    else
        set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting,
                              pid::false_northing, pid::scale_factor, pid::standard_parallel_1});
    // Variant 2 separates the two latitudes: with an origin at 10° and phi1 at 60°, northings
    // count from 10° while eastings are halved by cos 60°.
    set_variant(2, false);
    set_standard_parallel_1(phi1, false);
    parameters_changed();
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_sphere& sphere,
                                                                     const vertex& natural_origin, double phi1,
                                                                     const vertex& false_origin, double k)
    : equidistant_cylindrical_spherical(datum_ellipsoid(sphere.name(), sphere.radius(), 0), natural_origin, phi1,
                                        false_origin, k)
{
}

void equidistant_cylindrical_spherical::parameters_changed()
{
    const double phi1 = standard_parallel_1_;
    // The negated test catches NaN as well as zero and negative values. A positive radius is kept,
    // including one derived by an earlier call.
    if (!(auxiliary_sphere_radius_ > 0))
        auxiliary_sphere_radius_ = ellipsoid_.gaussian_radius(phi1);
    double c = 1;
    // Variant 3 measures the parallel from the origin latitude: phi1 60° with an origin at 15°
    // gives cos 45°, about 0.707, where the other variants give cos 60°, 0.5.
    if (variant_ == 3)
        c = std::cos(phi1 - natural_origin_.y);
    else if (phi1 != 0)
        c = std::cos(phi1);
    // set_axis_factors turns a factor of (nearly) 0 into 1.
    set_axis_factors(scale_factor_ * c, scale_factor_, 1);
    // Linear both ways: exact up to the poles, whole turns of easting apart.
    const double r = auxiliary_sphere_radius_;
    round_trip_region region;
    region.south = -kPi / 2;
    region.north = kPi / 2;
    region.half_width_x = std::numeric_limits<double>::infinity();
    // Northing is zero at the origin latitude, so a symmetric limit has to stop at the nearer
    // pole: an origin at 30° leaves 60° of arc, about 6,671,696 m for a radius of 6,371,000 m.
    region.half_width_y = r * (kPi / 2 - std::fabs(natural_origin_.y));
    // The full equator, without the parallel's cosine, since that cosine sits in the x axis factor
    // and not in r.
    region.period_x = 2 * kPi * r;
    set_round_trip_region(region);
}

bool equidistant_cylindrical_spherical::notifies_change(id parameter) const
{
    // The scale factor counts here because it is multiplied into both axis factors, and the
    // variant because it picks the cosine.
    return parameter == pid::ellipsoid || parameter == pid::auxiliary_sphere_radius ||
           parameter == pid::standard_parallel_1 || parameter == pid::scale_factor || parameter == pid::variant;
}

vertex equidistant_cylindrical_spherical::project(const vertex& in) const
{
    const double r = auxiliary_sphere_radius_;
    const double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    // For r = 6,371,000 m, origin latitude 0, phi1 60° and k 1, a point at Δλ 10° and latitude 20°
    // has x = 1,111,949 m before the axis factor and about 555,975 m after it; y is about
    // 2,223,898 m.
    return apply_false_origin(apply_axis_factors({r * dlam, r * (in.y - natural_origin_.y), in.z}, false), false);
}

vertex equidistant_cylindrical_spherical::unproject(const vertex& in) const
{
    // The false origin comes off before the axis factors are undone, the reverse of project's
    // order.
    const vertex v = apply_axis_factors(apply_false_origin(in, true), true);
    const double r = auxiliary_sphere_radius_;
    return {wrap_longitude(natural_origin_.x + v.x / r), natural_origin_.y + v.y / r, v.z};
}

scale_factors equidistant_cylindrical_spherical::point_scale_factors(const vertex& p) const
{
    // Tested first because 1/cos grows without bound towards a pole; the pair of zeros is returned
    // there in place of a scale.
    if (is_polar_latitude(p.y))
        return {0, 0};
    double k = 1;
    if (variant_ == 3)
        k = 1 / std::cos(p.y - natural_origin_.y);
    else if (p.y != 0)
        k = 1 / std::cos(p.y);
    // The x factor already holds the parallel's cosine, so with phi1 60° in variant 2 and k 1 the
    // scale is 0.5 · 2 = 1 on the parallel and 0.5 on the equator. Along the meridian it is the
    // same at every latitude short of the poles.
    return {axis_factors_.x * k, axis_factors_.y};
}

vertex& equidistant_cylindrical_spherical::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> equidistant_cylindrical_spherical::clone() const
{
    return std::make_unique<equidistant_cylindrical_spherical>(*this);
}

std::unique_ptr<transform> equidistant_cylindrical_spherical::inverse() const
{
    return std::make_unique<reverse_equidistant_cylindrical_spherical>(*this);
}

vertex& reverse_equidistant_cylindrical_spherical::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_equidistant_cylindrical_spherical::clone() const
{
    return std::make_unique<reverse_equidistant_cylindrical_spherical>(*this);
}

// Builds the base type, so the copy's apply runs forward again with the same radius, factors and
// region.
std::unique_ptr<transform> reverse_equidistant_cylindrical_spherical::inverse() const
{
    return std::make_unique<equidistant_cylindrical_spherical>(
        static_cast<const equidistant_cylindrical_spherical&>(*this));
}

}  // namespace Zav::geo2
