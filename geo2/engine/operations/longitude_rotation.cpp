// The longitude rotation: an offset added component by component.
#include "geo2/engine/operations/longitude_rotation.h"

#include "geo2/engine/operations/geographic_domain.h"

namespace Zav::geo2 {

// Shifts geographic positions by a constant offset, which the scalar constructor confines to the
// longitude.
longitude_rotation::longitude_rotation(double offset) : rotation_offset_{offset, 0.0, 0.0} {}

longitude_rotation::longitude_rotation(const vertex& offset) : rotation_offset_(offset) {}

vertex& longitude_rotation::apply(vertex& out, const vertex& in) const
{
    // Only the input is checked, before out is written, so a refused position leaves out
    // untouched. The sum is not checked: 3.0 + 0.5 gives 3.5, beyond π.
    require_geographic_position(in);
    out = {in.x + rotation_offset_.x, in.y + rotation_offset_.y, in.z + rotation_offset_.z};
    return out;
}

std::unique_ptr<transform> longitude_rotation::clone() const
{
    return std::make_unique<longitude_rotation>(*this);
}

std::unique_ptr<transform> longitude_rotation::inverse() const
{
    return std::make_unique<longitude_rotation>(-rotation_offset_.x);
}

}  // namespace Zav::geo2
