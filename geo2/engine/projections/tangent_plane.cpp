// Tangent plane: building the forward chain of the geocentric conversion
// and four affines, and its inversion for the reverse twin.
#include "geo2/engine/projections/tangent_plane.h"

#include <limits>

#include "geo2/engine/operations/affine.h"
#include "geo2/engine/operations/affine_matrix.h"
#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/projections/projection_domain.h"

namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

// The height is a coordinate of the chain too: a missing horizontal
// position leaves nothing of the point.
vertex all_missing() noexcept
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
}

}  // namespace

tangent_plane::tangent_plane() { build_chain(); }

tangent_plane::tangent_plane(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                             const vertex& false_origin, double k, double origin_height, double rotation)
    : map_projection(ellipsoid, natural_origin, false_origin, k)
{
    set_given_parameters({pid::latitude_of_origin, pid::longitude_of_origin, pid::false_easting, pid::false_northing,
                          pid::scale_factor, pid::rectified_grid_angle, pid::origin_height});
    set_origin_height(origin_height, false);
    set_rectified_grid_angle(rotation, false);
    build_chain();
}

tangent_plane::tangent_plane(const tangent_plane& other) : map_projection(other) { build_chain(); }

tangent_plane& tangent_plane::operator=(const tangent_plane& other)
{
    // The parameters, then parameters_changed() rebuilds the chain for
    // this object's own direction.
    map_projection::operator=(other);
    return *this;
}

void tangent_plane::build_chain()
{
    // The chain's steps are exact inverses of their twins' everywhere.
    set_exact_round_trip_region(everywhere());
    chain_.clear();
    auto to_geocentric = std::make_unique<geographic_to_geocentric>(ellipsoid_);
    to_geocentric->apply(geocentric_origin_, {natural_origin_.x, natural_origin_.y, origin_height_});
    chain_.add(std::move(to_geocentric));
    chain_.add(std::make_unique<affine>(
        affine_matrix_translation(-geocentric_origin_.x, -geocentric_origin_.y, -geocentric_origin_.z)));
    chain_.add(std::make_unique<affine>(affine_matrix_local_frame(natural_origin_.x, natural_origin_.y)));
    chain_.add(std::make_unique<affine>(affine_matrix_translation(-false_origin_.x, -false_origin_.y, 0)));
    chain_.add(std::make_unique<affine>(affine_matrix_rotation_z(-rectified_grid_angle_)));
    chain_.add(std::make_unique<affine>(affine_matrix_scale(scale_factor_)));
}

void tangent_plane::parameters_changed() { build_chain(); }

bool tangent_plane::notifies_change(id parameter) const
{
    return parameter == pid::ellipsoid || parameter == pid::latitude_of_origin ||
           parameter == pid::longitude_of_origin || parameter == pid::scale_factor ||
           parameter == pid::rectified_grid_angle || parameter == pid::origin_height;
}

vertex& tangent_plane::apply(vertex& out, const vertex& in) const
{
    // The plane is three-dimensional: a missing height is a missing point.
    if (is_missing_position(in) || std::isnan(in.z))
        return out = all_missing();
    // The region is everywhere: the reverse twin is never asked.
    return out = forward_checked(
               in,
               [this](const vertex& p) {
                   vertex grid;
                   return chain_.apply(grid, p);
               },
               [this](const vertex& g) {
                   vertex geographic;
                   return inverse()->apply(geographic, g);
               });
}

std::unique_ptr<transform> tangent_plane::clone() const { return std::make_unique<tangent_plane>(*this); }

std::unique_ptr<transform> tangent_plane::inverse() const { return std::make_unique<reverse_tangent_plane>(*this); }

// --- reverse --------------------------------------------------------------

reverse_tangent_plane::reverse_tangent_plane() { chain_.invert(); }

reverse_tangent_plane::reverse_tangent_plane(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                             const vertex& false_origin, double k, double origin_height,
                                             double rotation)
    : tangent_plane(ellipsoid, natural_origin, false_origin, k, origin_height, rotation)
{
    chain_.invert();
}

reverse_tangent_plane::reverse_tangent_plane(const reverse_tangent_plane& other) : tangent_plane(other)
{
    chain_.invert();
}

reverse_tangent_plane::reverse_tangent_plane(const tangent_plane& forward) : tangent_plane(forward)
{
    chain_.invert();
}

vertex& reverse_tangent_plane::apply(vertex& out, const vertex& in) const
{
    // The plane is three-dimensional: a missing height is a missing point.
    if (is_missing_position(in) || std::isnan(in.z))
        return out = all_missing();
    // The region is everywhere: the forward twin is never asked.
    return out = reverse_checked(
               in,
               [this](const vertex& g) {
                   vertex geographic;
                   return chain_.apply(geographic, g);
               },
               [this](const vertex& p) {
                   vertex grid;
                   return inverse()->apply(grid, p);
               });
}

void reverse_tangent_plane::parameters_changed()
{
    build_chain();
    chain_.invert();
}

std::unique_ptr<transform> reverse_tangent_plane::clone() const
{
    return std::make_unique<reverse_tangent_plane>(*this);
}

std::unique_ptr<transform> reverse_tangent_plane::inverse() const
{
    return std::make_unique<tangent_plane>(static_cast<const tangent_plane&>(*this));
}

}  // namespace Zav::geo2
