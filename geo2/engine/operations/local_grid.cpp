// The local and engineering grids: the four ways of defining them, the
// changed hook and the forward and reverse formulas.
#include "geo2/engine/operations/local_grid.h"

#include <cmath>

#include "geo2/engine/operations/tolerances.h"

namespace Zav::geo2 {

namespace {

// Converts points between a map grid and a site grid with a shift, a rotation and a scale on each
// axis. A define method stores its inputs through setters called with false, then ends in one
// solve_parameters or parameters_changed call, so no refresh works on a half-written definition.
// Forward classes apply map_to_local and their reverse twins local_to_map, both reading the sine
// and cosine cached by parameters_changed. Cloning and inversion copy the shared base into the
// wanted class and refresh that cache, so a parameter written without notification takes full
// effect in the copy.
template <class Grid>
std::unique_ptr<transform> copy_local_grid(const local_grid_base& from)
{
    return std::make_unique<Grid>(from);
}

}  // namespace

// --- the base -------------------------------------------------------------------

void local_grid_base::define_by_two_points(const vertex& local_point, const vertex& local_point_2,
                                           const vertex& map_point, const vertex& map_point_2)
{
    // The four points are stored before the solve, because scales and rotation follow from both
    // pairs together; solving after any single setter would mix new points with old ones.
    set_method(local_grid_two_points, false);
    set_local_origin(local_point, false);
    set_local_point_2(local_point_2, false);
    set_map_origin(map_point, false);
    set_map_point_2(map_point_2, false);
    solve_parameters(0);
}

void local_grid_base::define_by_one_point(const vertex& local_point, const vertex& map_point,
                                          const vertex& local_scales, const vertex& map_scales,
                                          double local_azimuth, double map_azimuth)
{
    // The method is set along with the inputs and the solve comes last, so that it sees both scale
    // triples and both azimuths of the same definition.
    set_method(local_grid_one_point, false);
    set_local_origin(local_point, false);
    set_map_origin(map_point, false);
    set_local_scales(local_scales, false);
    set_map_scales(map_scales, false);
    set_local_azimuth(local_azimuth, false);
    set_map_azimuth(map_azimuth, false);
    solve_parameters(0);
}

void local_grid_base::define_by_scale_vector(const vertex& map_point, const vertex& scales, double azimuth)
{
    set_map_origin(map_point, false);
    set_scale_vector(scales, false);
    set_map_azimuth(azimuth, false);
    // The rotation is the map axis angle less the local one, in line with a local azimuth of α −
    // θ. The local axes are not an argument here, so those already held by the object count.
    axes_ = {map_axes_.first - through_degrees(local_axes_.first),
             map_axes_.second - through_degrees(local_axes_.second)};
    vertical_offset_ = map_point_.z - scales_.z * local_point_.z;
    parameters_changed();
}

void local_grid_base::define_by_scale(const vertex& map_point, double scale, double rotation)
{
    // Unlike define_by_scale_vector, the rotation is stored as given and the local axes are not
    // subtracted from it.
    set_map_origin(map_point, false);
    set_uniform_scale(scale, false);
    set_rotation(rotation, false);
    vertical_offset_ = map_point_.z - scales_.z * local_point_.z;
    parameters_changed();
}

void local_grid_base::parameters_changed()
{
    // Scales are normalised in place, so later reads of scales_ see the normalised values.
    // Anything that changes the rotation must reach this hook, or both formulas go on turning by
    // the old angle.
    scales_ = normalised_scales(scales_);
    const double theta = rotation();
    rotation_sin_ = std::sin(theta);
    rotation_cos_ = std::cos(theta);
}

vertex& local_grid_base::map_to_local(vertex& out, const vertex& in) const noexcept
{
    const double c = rotation_cos_, s = rotation_sin_;
    // Differences from the map origin are taken before rotating, so the origin lands exactly on
    // local_point_. With θ = 90°, map origin (100, 200), local origin (0, 0) and scales (1, 2),
    // the point (110, 200) has de = 10 and dn = 0 and becomes (0, 20).
    const double de = in.x - map_point_.x, dn = in.y - map_point_.y;
    out = {(c * de - s * dn) * scales_.x + local_point_.x, (c * dn + s * de) * scales_.y + local_point_.y,
           (in.z - map_point_.z) * scales_.z + local_point_.z};
    return out;
}

vertex& local_grid_base::local_to_map(vertex& out, const vertex& in) const noexcept
{
    // A normalised copy is used because this method is const and divides by all three scales.
    const vertex k = normalised_scales(scales_);
    const double c = rotation_cos_, s = rotation_sin_;
    // The steps of map_to_local are undone in reverse order: local origin, scales, then rotation
    // by −θ. The scales belong to the local axes, so they must go before turning back. In the
    // example there, (0, 20) gives u = 0 and v = 10, and returns to (110, 200).
    const double u = (in.x - local_point_.x) / k.x, v = (in.y - local_point_.y) / k.y;
    out = {c * u + s * v + map_point_.x, c * v - s * u + map_point_.y,
           (in.z - local_point_.z) / k.z + map_point_.z};
    return out;
}

// --- the four classes ---------------------------------------------------------------

local_grid::local_grid(const local_grid_base& other) : local_grid_base(other)
{
    // The base copy also brings the cached sine and cosine; this call replaces them with values
    // computed from the copied rotation.
    parameters_changed();
}

local_grid::local_grid(const vertex& map_point, double scale, double rotation)
{
    define_by_scale(map_point, scale, rotation);
}

local_grid::local_grid(const vertex& map_point, const vertex& scales, double rotation)
{
    // The last argument goes in as a map azimuth, from which the local axis angles are subtracted,
    // and not as a finished rotation.
    define_by_scale_vector(map_point, scales, rotation);
}

std::unique_ptr<transform> local_grid::clone() const { return copy_local_grid<local_grid>(*this); }
// No parameter is negated or inverted: the twin receives the same values and its apply runs the
// opposite formula.
std::unique_ptr<transform> local_grid::inverse() const { return copy_local_grid<reverse_local_grid>(*this); }

reverse_local_grid::reverse_local_grid(const local_grid_base& other) : local_grid_base(other)
{
    parameters_changed();
}

reverse_local_grid::reverse_local_grid(const vertex& map_point, double scale, double rotation)
{
    define_by_scale(map_point, scale, rotation);
}

reverse_local_grid::reverse_local_grid(const vertex& map_point, const vertex& scales, double rotation)
{
    define_by_scale_vector(map_point, scales, rotation);
}

std::unique_ptr<transform> reverse_local_grid::clone() const { return copy_local_grid<reverse_local_grid>(*this); }
std::unique_ptr<transform> reverse_local_grid::inverse() const { return copy_local_grid<local_grid>(*this); }

engineering_grid::engineering_grid(const local_grid_base& other) : local_grid_base(other)
{
    parameters_changed();
}

engineering_grid::engineering_grid(const vertex& local_point, const vertex& map_point, const vertex& local_scales,
                                   const vertex& map_scales, double local_azimuth, double map_azimuth)
{
    define_by_one_point(local_point, map_point, local_scales, map_scales, local_azimuth, map_azimuth);
}

engineering_grid::engineering_grid(const vertex& local_point, const vertex& local_point_2, const vertex& map_point,
                                   const vertex& map_point_2)
{
    define_by_two_points(local_point, local_point_2, map_point, map_point_2);
}

std::unique_ptr<transform> engineering_grid::clone() const { return copy_local_grid<engineering_grid>(*this); }
std::unique_ptr<transform> engineering_grid::inverse() const { return copy_local_grid<reverse_engineering_grid>(*this); }

reverse_engineering_grid::reverse_engineering_grid(const local_grid_base& other) : local_grid_base(other)
{
    parameters_changed();
}

reverse_engineering_grid::reverse_engineering_grid(const vertex& local_point, const vertex& map_point,
                                                   const vertex& local_scales, const vertex& map_scales,
                                                   double local_azimuth, double map_azimuth)
{
    // Only this constructor inverts the scales, so a scale of 2 is stored as 0.5. An
    // engineering_grid built from the same arguments keeps 2; to get a pair that undo each other,
    // use inverse(), which copies the parameters as they stand.
    const vertex local = reciprocal_scales(local_scales);
    const vertex map = reciprocal_scales(map_scales);
    set_local_scales(local, false);
    set_map_scales(map, false);
    define_by_one_point(local_point, map_point, local, map, local_azimuth, map_azimuth);
}

reverse_engineering_grid::reverse_engineering_grid(const vertex& local_point, const vertex& local_point_2,
                                                   const vertex& map_point, const vertex& map_point_2)
{
    // The points keep the order local, then map, as in the forward class, since the direction lies
    // in apply and not in the definition.
    define_by_two_points(local_point, local_point_2, map_point, map_point_2);
}

std::unique_ptr<transform> reverse_engineering_grid::clone() const
{
    return copy_local_grid<reverse_engineering_grid>(*this);
}
std::unique_ptr<transform> reverse_engineering_grid::inverse() const { return copy_local_grid<engineering_grid>(*this); }

}  // namespace Zav::geo2
