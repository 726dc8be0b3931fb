// Ground-length differences of geographic positions.
#include "tests/geo2/support/ground_distance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zav::geo2::test {

double ground_difference::largest() const noexcept
{
    return std::max({std::fabs(north), std::fabs(east), std::fabs(up)});
}

double wrap_longitude_difference(double radians)
{
    constexpr double turn = 2 * std::numbers::pi;
    // fmod keeps the sign of its dividend and a magnitude below one turn, so a single added or
    // subtracted turn is enough: 350° becomes −10°, −190° becomes 170°.
    double d = std::fmod(radians, turn);
    if (d > std::numbers::pi)
        d -= turn;
    else if (d < -std::numbers::pi)
        d += turn;
    return d;
}

ground_difference ground_distance(const ellipsoid& figure, double expected_lon, double expected_lat,
                                  double expected_h, double actual_lon, double actual_lat, double actual_h)
{
    const double s = std::sin(expected_lat);
    ground_difference d;
    d.north = (actual_lat - expected_lat) * figure.meridian_radius_from_sin(s);
    // Wrapping comes before scaling, so 179.9° expected and −179.9° actual lie 0.2° apart, not
    // 359.8°; the cosine shrinks the length towards zero near the poles.
    d.east = wrap_longitude_difference(actual_lon - expected_lon) * figure.prime_vertical_radius_from_sin(s) *
             std::cos(expected_lat);
    d.up = actual_h - expected_h;
    return d;
}

}  // namespace Zav::geo2::test
