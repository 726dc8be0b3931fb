// New Zealand map grid: the natural origin, unranged longitudes, the
// complex division and its zero denominator, the conformal point scale, and
// round trips over the country.
#include "geo2/engine/projections/new_zealand_map_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/engine/operations/coordinate_point.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/projection_operation.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;
using pid = projection_parameter_id_t;
using test::kPi;

new_zealand_map_grid nzmg()
{
    return new_zealand_map_grid(datum_ellipsoid("International 1924", 6378388, 297),
                                {new_zealand_map_grid::default_parameter(pid::longitude_of_origin) * kDeg,
                                 new_zealand_map_grid::default_parameter(pid::latitude_of_origin) * kDeg, 0},
                                {new_zealand_map_grid::default_parameter(pid::false_easting),
                                 new_zealand_map_grid::default_parameter(pid::false_northing), 0},
                                new_zealand_map_grid::default_parameter(pid::scale_factor));
}

TEST(new_zealand_map_grid, origin_and_whole_turns)
{
    const new_zealand_map_grid p = nzmg();
    const vertex origin = run(p, {173 * kDeg, -41 * kDeg, 0});
    EXPECT_EQ(origin.x, 2510000);
    EXPECT_EQ(origin.y, 6023150);
    // λ0 + 2π is the same meridian: it once entered the series as 2π and
    // landed thousands of kilometres from the origin.
    const vertex turned = run(p, {173 * kDeg + 2 * kPi, -41 * kDeg, 0});
    EXPECT_NEAR(turned.x, 2510000, 1e-6);
    EXPECT_NEAR(turned.y, 6023150, 1e-6);
    EXPECT_EQ(new_zealand_map_grid::default_parameter(pid::azimuth), 0);
}

TEST(new_zealand_map_grid, complex_division)
{
    double qr = 0, qi = 0;
    nzmg_divide(1, 2, 3, 4, qr, qi);  // (1 + 2i)/(3 + 4i) = 0.44 + 0.08i
    EXPECT_NEAR(qr, 0.44, 1e-15);
    EXPECT_NEAR(qi, 0.08, 1e-15);
    nzmg_divide(1, 2, 4, -3, qr, qi);  // (1 + 2i)/(4 − 3i) = −0.08 + 0.44i
    EXPECT_NEAR(qr, -0.08, 1e-15);
    EXPECT_NEAR(qi, 0.44, 1e-15);
    nzmg_divide(1e300, 1e300, 1e300, 1e-300, qr, qi);  // scaled: no overflow
    EXPECT_NEAR(qr, 1, 1e-12);
    EXPECT_NEAR(qi, 1, 1e-12);
    nzmg_divide(1, 2, 0, 0, qr, qi);
    EXPECT_TRUE(std::isnan(qr) && std::isnan(qi));
    nzmg_divide(1, 2, std::nan(""), 1, qr, qi);
    EXPECT_TRUE(std::isnan(qr) && std::isnan(qi));
    // A non-finite reverse is refused by the projection operation.
    const new_zealand_map_grid p = nzmg();
    projection_operation op(&p);
    EXPECT_THROW(op.reverse(coordinate_point("", kind_projected_metres, {std::numeric_limits<double>::max(), 0, 0})),
                 undefined_result);
}

TEST(new_zealand_map_grid, point_scale_has_equal_elements)
{
    const scale_factors s = nzmg().point_scale_factors({172 * kDeg, -43 * kDeg, 0});
    EXPECT_EQ(s.k, s.h);
    EXPECT_NEAR(s.k, 1, 1e-3);
}

TEST(new_zealand_map_grid, round_trips_over_the_country)
{
    const new_zealand_map_grid p = nzmg();
    const test::round_trip_result r =
        test::band_round_trip(p, *p.inverse(), 172.25, 6.25, -47, -34.5, 0.25, 0.25);
    EXPECT_GT(r.points, 2500);
    EXPECT_LE(r.worst_degrees, 1e-9);
    EXPECT_LE(r.worst_metres, 1e-3);
}

}  // namespace
}  // namespace Zav::geo2
