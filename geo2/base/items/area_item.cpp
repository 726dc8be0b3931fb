// Area check and comparison of the area aspect.
#include "geo2/base/items/area_item.h"

#include <cmath>
#include <numbers>

namespace Zav::geo2 {

// Starts an area at whole-world bounds in radians, leaves the repair of misordered bounds to the
// derived class's reset, and compares areas by bounds alone.
area_item::area_item()
    : area_(-std::numbers::pi, std::numbers::pi, -std::numbers::pi / 2, std::numbers::pi / 2)
{
}

void area_item::check_area()
{
    // West 3 and east -3, a span across the antimeridian, counts as out of order and is reset.
    if (area_.east() >= area_.west() && area_.north() >= area_.south())
        return;
    reset_area();
}

bool operator==(const area_item& a, const area_item& b) noexcept
{
    // Not transitive: bounds 0, 1e-5 and 2e-5 match pairwise in sequence, yet the first and last
    // differ.
    const auto close = [](double x, double y) { return std::fabs(x - y) < kAreaTolerance; };
    return close(a.area_.west(), b.area_.west()) && close(a.area_.south(), b.area_.south()) &&
           close(a.area_.east(), b.area_.east()) && close(a.area_.north(), b.area_.north());
}

}  // namespace Zav::geo2
