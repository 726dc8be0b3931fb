// Transverse Mercator south orientated: the orientation sign around the
// transverse Mercator forward and reverse.
#include "geo2/engine/projections/transverse_mercator_south.h"


namespace Zav::geo2 {

namespace {

using pid = projection_parameter_id_t;

}  // namespace

void transverse_mercator_south::orientation_changed() noexcept
{
    north_ = natural_origin_.y > 0;
    // Orientation 2 turns both axes after the false origin is added.
    false_origin_signs_ = orientation_ == 2 ? vertex{-1, -1, 1} : vertex{1, 1, 1};
}

transverse_mercator_south::transverse_mercator_south() { orientation_changed(); }

transverse_mercator_south::transverse_mercator_south(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                                     const vertex& false_origin, double k)
    : transverse_mercator(ellipsoid, natural_origin, false_origin, k)
{
    set_orientation(2, false);
    false_origin_ = {-false_origin.x, -false_origin.y, 0};
    orientation_changed();
}

transverse_mercator_south::transverse_mercator_south(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                                     double false_easting, double false_northing, double k)
    : transverse_mercator(ellipsoid, natural_origin, {false_easting, false_northing, 0}, k)
{
    set_orientation(1, false);
    orientation_changed();
}

void transverse_mercator_south::parameters_changed()
{
    transverse_mercator::parameters_changed();
    orientation_changed();
}

void transverse_mercator_south::notify_parameter(id parameter)
{
    if (parameter == pid::orientation) {
        false_origin_ = {-false_origin_.x, -false_origin_.y, 0};
        orientation_changed();
        return;
    }
    transverse_mercator::notify_parameter(parameter);
}

bool transverse_mercator_south::notifies_change(id parameter) const
{
    return parameter == pid::orientation || transverse_mercator::notifies_change(parameter);
}

vertex transverse_mercator_south::project_south(const vertex& in) const
{
    vertex out = project(in);
    if (orientation_ == 2) {
        out.x = -out.x;
        out.y = -out.y;
    }
    return out;
}

vertex transverse_mercator_south::unproject_south(const vertex& in) const
{
    vertex grid = in;
    if (orientation_ == 2) {
        grid.x = -grid.x;
        grid.y = -grid.y;
    }
    const vertex g = unproject(grid);
    return {g.x, g.y, in.z};
}

vertex& transverse_mercator_south::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(
               in, [this](const vertex& p) { return project_south(p); },
               [this](const vertex& g) { return unproject_south(g); });
}

std::unique_ptr<transform> transverse_mercator_south::clone() const
{
    return std::make_unique<transverse_mercator_south>(*this);
}

std::unique_ptr<transform> transverse_mercator_south::inverse() const
{
    return std::make_unique<reverse_transverse_mercator_south>(*this);
}

vertex& reverse_transverse_mercator_south::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(
               in, [this](const vertex& g) { return unproject_south(g); },
               [this](const vertex& p) { return project_south(p); });
}

std::unique_ptr<transform> reverse_transverse_mercator_south::clone() const
{
    return std::make_unique<reverse_transverse_mercator_south>(*this);
}

std::unique_ptr<transform> reverse_transverse_mercator_south::inverse() const
{
    return std::make_unique<transverse_mercator_south>(static_cast<const transverse_mercator_south&>(*this));
}

}  // namespace Zav::geo2
