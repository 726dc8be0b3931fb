// Cassini-Soldner: the origin and the central meridian, the right-angle
// throw and the back-half reflection kept as the series define them, and
// round trips near the central meridian (the series' own accuracy bounds
// the wider band).
#include "geo2/engine/projections/cassini_soldner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/engine/operations/operation_errors.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;
using pid = projection_parameter_id_t;
using test::kPi;

cassini_soldner johor(double k = 1)
{
    return cassini_soldner(datum_ellipsoid(), {103.4 * kDeg, 2.1 * kDeg, 0}, {-14810.562, 8758.32, 0}, k);
}

TEST(cassini_soldner, origin_and_central_meridian)
{
    const cassini_soldner c = johor(0.9999);
    const vertex origin = run(c, {103.4 * kDeg, 2.1 * kDeg, 4});
    EXPECT_EQ(origin.x, -14810.562);
    EXPECT_EQ(origin.y, 8758.32);
    EXPECT_EQ(origin.z, 4);
    EXPECT_TRUE(c.is_parameter_set(pid::scale_factor));
    EXPECT_FALSE(johor().is_parameter_set(pid::scale_factor));

    const cassini_soldner equator(datum_ellipsoid(), {0.5, 0, 0}, {0, 0, 0}, 1);
    EXPECT_EQ(equator.meridian_arc_origin(), 0);
    const vertex on_meridian = run(equator, {0.5, 50 * kDeg, 0});
    EXPECT_EQ(on_meridian.x, 0);
    const vertex back = run(*equator.inverse(), on_meridian);
    EXPECT_NEAR(back.y, 50 * kDeg, 1e-9);
    EXPECT_EQ(back.x, 0.5);
    // The numeric convergence of a northward step on the central meridian.
    EXPECT_EQ(c.meridian_convergence({103.4 * kDeg, 10 * kDeg, 0}), 0);
}

TEST(cassini_soldner, right_angle_throws_and_back_half_reflects)
{
    const cassini_soldner c(datum_ellipsoid(), {0, 0.3, 0}, {0, 0, 0}, 1);
    for (double dlam : {kPi / 2 - 5e-9, kPi / 2 + 5e-9, -kPi / 2 + 5e-9}) {
        const vertex in{dlam, 0.4, 0};
        try {
            run(c, in);
            ADD_FAILURE() << dlam;
        } catch (const undefined_result& e) {
            EXPECT_STREQ(e.what(), "geo2::error: result not defined");
            EXPECT_EQ(e.position(), in);
        }
    }
    // A back-half point is computed as its reflection over the pole: on the
    // opposite meridian that is exact and reverses to the point; off it the
    // series' reverse does not come back and the point is refused. The
    // reflection itself, at 120°, names no point and is refused.
    const vertex opposite = run(c, {kPi, 0.4, 0});
    const vertex back = run(*c.inverse(), opposite);
    EXPECT_NEAR(std::remainder(back.x - kPi, 2 * kPi), 0, 2e-7);
    EXPECT_NEAR(back.y, 0.4, 2e-7);
    EXPECT_THROW(run(c, {kPi / 2 + 2e-8, 0.4, 0}), undefined_result);
    EXPECT_THROW(run(c, {150 * kDeg, 60 * kDeg, 0}), undefined_result);
    EXPECT_THROW(run(c, {30 * kDeg, 120 * kDeg, 0}), undefined_result);
}

TEST(cassini_soldner, round_trips_near_the_central_meridian)
{
    const cassini_soldner c = johor();
    const auto reverse = c.inverse();
    const test::round_trip_result near = test::run_round_trip(c, *reverse, {103.4, 0.5, 40, 0.05, 1});
    EXPECT_GT(near.points, 1500);
    EXPECT_LE(near.worst_degrees, 1e-9);
    EXPECT_LE(near.worst_metres, 1e-3);
    const test::round_trip_result wide = test::run_round_trip(c, *reverse, {103.4, 1, 60, 0.1, 1});
    EXPECT_LE(wide.worst_degrees, 1e-8);
    EXPECT_LE(wide.worst_metres, 1e-3);
}

}  // namespace
}  // namespace Zav::geo2
