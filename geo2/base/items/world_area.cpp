// The World area (EPSG area 1262) in radians.
#include "geo2/base/items/world_area.h"

#include <numbers>

namespace Zav::geo2 {

area_of_use<double> world_area()
{
    constexpr double pi = std::numbers::pi;
    area_of_use<double> area("World", -pi, pi, -pi / 2, pi / 2);
    area.set_authority(authority("EPSG", 1262));
    return area;
}

}  // namespace Zav::geo2
