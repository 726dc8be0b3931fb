// Mercator variants A, B and C: the grid scale from k0 or the standard
// parallel, the isometric latitude forward and its iteration back.
#include "geo2/engine/projections/mercator.h"

#include <cmath>
#include <limits>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection_constants.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

namespace {

// The reach of the round trip known to hold: the isometric latitude and the
// latitude (89°) to which it is exact.
constexpr double kExactIsometric = 5;
constexpr double kExactMercatorLatitude = 89 * kPi / 180;

// This is the gap between 1 and the next larger double. A scale factor no further than this from 1
// counts as 1, which lets an origin latitude or standard parallel set the grid scale instead.
constexpr double kUnity = 2.220446049250313e-16;

using pid = projection_parameter_id_t;

}  // namespace

// Even without arguments the axis factors and the round-trip region must be worked out from the
// base defaults before the first point is projected.
mercator::mercator() { parameters_changed(); }

mercator::mercator(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                   double k)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    set_given_parameters(
        {pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing, pid::scale_factor});
    set_variant(1, false);
    // This comes last because it reads the variant and the parameters stored above. Each
    // constructor with arguments keeps the same order.
    parameters_changed();
}

mercator::mercator(const datum_ellipsoid& ellipsoid, double lambda0, double phi1, const vertex& false_origin)
    : map_projection(ellipsoid, {lambda0, 0, 0}, false_origin, 1)
{
    // The latitude of origin is left out of the given parameters because this variant fixes it at
    // 0 in the base call.
    set_given_parameters({pid::longitude_of_origin, pid::false_easting, pid::false_northing, pid::standard_parallel_1});
    set_variant(2, false);
    // The base gets a scale factor of 1, so parameters_changed takes the grid scale from this
    // parallel. It has to be stored before that call.
    set_standard_parallel_1(phi1, false);
    parameters_changed();
}

mercator::mercator(const datum_ellipsoid& ellipsoid, const vertex& false_origin_position, double phi1,
                   const vertex& false_origin)
    : map_projection(ellipsoid, false_origin_position, false_origin, 1)
{
    set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing,
                          pid::standard_parallel_1});
    set_variant(3, false);
    set_standard_parallel_1(phi1, false);
    parameters_changed();
}

mercator::mercator(mercator_c_by_scale_t, const datum_ellipsoid& ellipsoid, const vertex& false_origin_position,
                   const vertex& false_origin, double k)
    : map_projection(ellipsoid, false_origin_position, false_origin, k)
{
    set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing,
                          pid::standard_parallel_1});
    set_variant(3, false);
    // A parallel of 0 tells parameters_changed to derive one from k. With k = 1 there is nothing
    // to derive: the parallel stays 0 and the axis factor is 1.
    set_standard_parallel_1(0, false);
    parameters_changed();
}

std::int32_t mercator::method_code() const noexcept
{
    switch (variant_) {
    case 2: return 9805;
    case 3: return 1044;
    default: return 9804;
    }
}

std::string mercator::variant_name(bool legacy) const
{
    switch (variant_) {
    case 2: return legacy ? "Mercator 2SP" : "Mercator (Variant B)";
    case 3: return "Mercator (Variant C)";
    default: return legacy ? "Mercator 1SP" : "Mercator (Variant A)";
    }
}

void mercator::parameters_changed()
{
    // Variant 1 returns early, so its region has to be set here. For the other variants this is
    // provisional and is set again at the end.
    set_mercator_region();
    const double e = ellipsoid_.eccentricity();
    const double k0 = scale_factor_;
    const bool unit_scale = std::fabs(k0 - 1) <= kUnity;
    // Variant A normally uses k0 as it stands. Only when k0 is 1 and the origin lies off the
    // equator does the origin latitude act as a standard parallel: φ0 = 30° with k0 = 1 gives
    // parallel_scale(30°), while φ0 = 30° with k0 = 0.9996 gives 0.9996.
    if (variant_ == 1) {
        const double phi0 = natural_origin_.y;
        if (phi0 != 0 && unit_scale)
            set_uniform_axis_factor(parallel_scale(phi0, e));
        else
            set_uniform_axis_factor(k0);
        return;
    }
    const double phi1 = standard_parallel_1_;
    if (phi1 != 0) {
        // A scale factor other than 1 outranks the parallel. Once the last branch below has stored
        // a derived parallel, a repeated call with the same k0 therefore arrives here and sets the
        // same factor again.
        set_uniform_axis_factor(unit_scale ? parallel_scale(phi1, e) : k0);
    } else if (unit_scale) {
        set_uniform_axis_factor(1);
    } else {
        // A parallel and its mirror image across the equator share one scale, so the sign of the
        // origin latitude picks the hemisphere, with 0 counting as north. The axis factor is then
        // k0 itself, not a value recomputed from the derived parallel.
        set_standard_parallel_1(latitude_of_parallel_scale(k0, e, natural_origin_.y >= 0 ? 1 : -1), false);
        set_uniform_axis_factor(k0);
    }
    // This must follow the choice of axis factor, because the northing is stored already scaled by
    // it.
    if (variant_ == 3)
        origin_northing_ =
            axis_factors_.y * ellipsoid_.semi_major_axis() * isometric_latitude(natural_origin_.y, e);
    // The region depends on the axis factor and the origin northing, both of which may have
    // changed since the first call.
    set_mercator_region();
}

void mercator::set_mercator_region() noexcept
{
    // The isometric latitude and its inverse are each other's inverse to
    // far below a millimetre up to ψ = kExactIsometric (89.4°); every
    // easting reverses to a longitude whole turns from its own.
    const double a = ellipsoid_.semi_major_axis();
    round_trip_region region;
    region.south = -kExactMercatorLatitude;
    region.north = kExactMercatorLatitude;
    region.half_width_x = std::numeric_limits<double>::infinity();
    // Dividing by the axis factor brings the origin northing back to unscaled metres, the measure
    // used for the region. Variant C shifts the grid by this amount, so the reach shrinks by it to
    // keep |ψ| within 5 on both sides: an origin at ψ = 1 leaves 4a. The fmax below gives 0 when
    // the origin itself lies beyond ψ = 5.
    const double offset = variant_ == 3 ? std::fabs(origin_northing_ / axis_factors_.y) : 0.0;
    region.half_width_y = std::fmax(0.0, a * kExactIsometric - offset);
    region.period_x = 2 * kPi * a;
    set_round_trip_region(region);
}

// These are the parameters that parameters_changed reads. The longitude of origin and the false
// easting and northing are missing because they are used afresh for each point and nothing is
// derived from them.
bool mercator::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin || parameter == pid::scale_factor ||
           parameter == pid::standard_parallel_1 || parameter == pid::variant;
}

vertex mercator::project(const vertex& in) const
{
    if (std::fabs(in.y) >= kPi / 2 - kPoleBand)
        throw undefined_result(in, kResultNotDefined);
    const double a = ellipsoid_.semi_major_axis();
    const double psi = isometric_latitude(in.y, ellipsoid_.eccentricity());
    // The difference is wrapped, not the longitude itself, so that points across the 180° meridian
    // stay near the origin: −170° seen from an origin at 170° is −340° before wrapping and 20°
    // after.
    const double dlam = wrap_longitude_exact(in.x - natural_origin_.x);
    vertex out = apply_false_origin(apply_axis_factors({a * dlam, a * psi, in.z}, false), false);
    // The stored northing already contains the axis factor, so it comes off after scaling. At the
    // latitude of the false origin the two cancel and only the false northing remains.
    if (variant_ == 3)
        out.y -= origin_northing_;
    return out;
}

vertex mercator::unproject(const vertex& in) const
{
    vertex grid = in;
    // The steps of project are undone in reverse order, so the last one, the origin northing of
    // variant C, goes back on first. A copy is changed because the input is const.
    if (variant_ == 3)
        grid.y += origin_northing_;
    const vertex v = apply_axis_factors(apply_false_origin(grid, true), true);
    const double a = ellipsoid_.semi_major_axis();
    const double phi = latitude_from_isometric(v.y / a, ellipsoid_.eccentricity());
    return {wrap_longitude(natural_origin_.x + v.x / a), phi, v.z};
}

scale_factors mercator::point_scale_factors(const vertex& p) const
{
    // Near a pole the cosine below goes to zero and the scale grows without bound, so zeros are
    // returned in place of a huge number.
    if (is_polar_latitude(p.y))
        return {0, 0};
    const double e = ellipsoid_.eccentricity();
    const double s = std::sin(p.y);
    // On a sphere (e = 0) at 60° this is 1 / 0.5 = 2: lengths there are drawn at twice their size,
    // before the axis factors. The same w serves both axes, which keeps angles true when the axis
    // factors are equal.
    const double w = std::sqrt(1 - e * e * s * s) / std::cos(p.y);
    return {axis_factors_.x * w, axis_factors_.y * w};
}

vertex& mercator::apply(vertex& out, const vertex& in) const
{
    // The check gets both directions so that it can confirm an answer by projecting it back. The
    // result is assigned only after the check returns, so an exception leaves out unchanged.
    return out = forward_checked(
               in, [this](const vertex& p) { return project(p); },
               [this](const vertex& g) { return unproject(g); });
}

std::unique_ptr<transform> mercator::clone() const { return std::make_unique<mercator>(*this); }

// The reverse copies the whole state, derived factors, origin northing and region included, so
// nothing is recomputed. Later changes to one object do not reach the other.
std::unique_ptr<transform> mercator::inverse() const { return std::make_unique<reverse_mercator>(*this); }

vertex& reverse_mercator::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject(g); },
               [this](const vertex& p) { return project(p); });
}

std::unique_ptr<transform> reverse_mercator::clone() const { return std::make_unique<reverse_mercator>(*this); }

std::unique_ptr<transform> reverse_mercator::inverse() const
{
    // The cast passes on only the mercator part, so the new object has the forward apply.
    return std::make_unique<mercator>(static_cast<const mercator&>(*this));
}

}  // namespace Zav::geo2
