// The round trip of a projection and its reverse twin over a grid of
// geographic points, as every projection method's tests run it: forward
// then reverse (angles), and reverse then forward (grid metres).
#pragma once

#include <cmath>

#include "geo2/engine/operations/transform.h"

namespace Zav::geo2::test {

/// The grid in degrees: longitudes lon0 + [−half_width, half_width] and
/// latitudes [−max_latitude, max_latitude], with the given steps.
struct round_trip_grid {
    double lon0 = 0;
    double half_width = 10;
    double max_latitude = 84;
    double lon_step = 1;
    double lat_step = 3;
};

struct round_trip_result {
    /// Largest of |Δφ| and |Δλ|·cos φ after forward then reverse, degrees.
    double worst_degrees = 0;
    /// Largest grid distance after reverse then forward, metres.
    double worst_metres = 0;
    int points = 0;
};

/// Runs both round trips over the grid; a point the forward refuses
/// (geo_error) is skipped.
round_trip_result run_round_trip(const transform& forward, const transform& reverse, const round_trip_grid& grid);

/// The distance between two grid positions, whole turns of `turn` (the grid
/// vector of one turn of a repeating axis; (0, 0) for none) aside.
inline double grid_apart(const vertex& a, const vertex& b, const vertex& turn)
{
    double dx = a.x - b.x, dy = a.y - b.y;
    const double turn2 = turn.x * turn.x + turn.y * turn.y;
    if (turn2 > 0) {
        const double turns = std::round((dx * turn.x + dy * turn.y) / turn2);
        dx -= turns * turn.x;
        dy -= turns * turn.y;
    }
    return std::hypot(dx, dy);
}

}  // namespace Zav::geo2::test
