// Round trips of a projection and its reverse over a grid of points.
#include "tests/geo2/support/round_trip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geo2/base/geo_error.h"

namespace Zav::geo2::test {

round_trip_result run_round_trip(const transform& forward, const transform& reverse, const round_trip_grid& grid)
{
    constexpr double kDeg = std::numbers::pi / 180;
    round_trip_result result;
    // The 1e-9 slack keeps the last row when repeated additions of the step drift just above the
    // limit; −84 to 84 by 3 gives 57 rows.
    for (double phi = -grid.max_latitude; phi <= grid.max_latitude + 1e-9; phi += grid.lat_step)
        for (double dlam = -grid.half_width; dlam <= grid.half_width + 1e-9; dlam += grid.lon_step) {
            const vertex geographic{(grid.lon0 + dlam) * kDeg, phi * kDeg, 0};
            vertex projected, back, again;
            try {
                forward.apply(projected, geographic);
            } catch (const geo_error&) {
                // A refused point changes neither the worst values nor the count; a geo_error from
                // the later calls leaves the function.
                continue;
            }
            reverse.apply(back, projected);
            // The nearest whole turn is taken off, so a longitude returned 360° away counts as no
            // error.
            const double dlon = std::remainder(back.x - geographic.x, 2 * std::numbers::pi);
            result.worst_degrees = std::max({result.worst_degrees, std::fabs(back.y - geographic.y) / kDeg,
                                             std::fabs(dlon * std::cos(geographic.y)) / kDeg});
            // Projecting the reversed point, not the original, closes the second round trip.
            forward.apply(again, back);
            result.worst_metres =
                std::max(result.worst_metres, std::hypot(again.x - projected.x, again.y - projected.y));
            ++result.points;
        }
    return result;
}

}  // namespace Zav::geo2::test
