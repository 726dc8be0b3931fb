// American polyconic: no singularity or fold at 90° in the forward, far
// grid points refused by the reverse, the equator branches, the correction
// cap, and round trips far from the central meridian.
#include "geo2/engine/projections/american_polyconic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/engine/operations/operation_errors.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;
using test::kPi;

using test::clarke1866;

// Off the equator the reverse returns to the point to some 82° from the
// central meridian; beyond, the forward's answer would not reverse and is
// refused, as is the grid point the formulas give for 100° E.
TEST(american_polyconic, far_points_are_refused_where_the_round_trip_fails)
{
    const american_polyconic p(clarke1866(), {0, 0, 0}, {0, 0, 0}, 1);
    EXPECT_THROW(run(p, {100 * kDeg, 30 * kDeg, 0}), undefined_result);
    EXPECT_THROW(run(p, {90 * kDeg, 30 * kDeg, 0}), undefined_result);
    EXPECT_THROW(run(*p.inverse(), {8469951.49, 7269536.54, 0}), undefined_result);
    const vertex near = run(p, {80 * kDeg, 30 * kDeg, 0});
    const vertex back = run(*p.inverse(), near);
    EXPECT_NEAR(back.x, 80 * kDeg, 2e-7);
    EXPECT_NEAR(back.y, 30 * kDeg, 2e-7);
}

TEST(american_polyconic, equator_branches)
{
    const datum_ellipsoid wgs84;
    const american_polyconic p(wgs84, {0.2, 30 * kDeg, 0}, {1000, 2000, 0}, 0.9996);
    const double m0 = p.origin_arc();
    EXPECT_GT(m0, 3e6);
    const vertex equator = run(p, {0.5, 0, 0});
    EXPECT_NEAR(equator.x, 1000 + 0.9996 * wgs84.semi_major_axis() * 0.3, 1e-6);
    EXPECT_NEAR(equator.y, 2000 - 0.9996 * m0, 1e-6);
    // |M0 + y| < 1e-4 reverses to the equator at λ0 + x/a.
    const vertex back = run(*p.inverse(), {1000 + 0.9996 * 5000, 2000 - 0.9996 * (m0 - 5e-5), 0});
    EXPECT_EQ(back.y, 0);
    EXPECT_NEAR(back.x, 0.2 + 5000 / wgs84.semi_major_axis(), 1e-15);
    const american_polyconic origin_on_equator(wgs84, {0.2, 0, 0}, {1000, 2000, 0}, 1);
    EXPECT_EQ(origin_on_equator.origin_arc(), 0);
    EXPECT_EQ(run(origin_on_equator, {0.2, 0, 0}).x, 1000);
    EXPECT_EQ(run(origin_on_equator, {0.2, 0, 0}).y, 2000);
}

// Beyond the reach of the iteration the reverse stops after its 20
// corrections and refuses the point instead of returning where it stopped.
TEST(american_polyconic, correction_cap)
{
    const american_polyconic p(datum_ellipsoid(), {0, 0, 0}, {0, 0, 0}, 1);
    const auto reverse = p.inverse();
    for (const vertex& grid : {vertex{3e7, 1e6, 0}, vertex{-2.5e7, -3e6, 0}, vertex{1e8, 1e8, 0}})
        EXPECT_THROW(run(*reverse, grid), undefined_result) << grid.x;
}

TEST(american_polyconic, round_trips)
{
    for (double lat0 : {0.0, 30.0}) {
        const american_polyconic p(datum_ellipsoid(), {-54 * kDeg, lat0 * kDeg, 0}, {5000000, 10000000, 0}, 1);
        const test::round_trip_result r = test::run_round_trip(p, *p.inverse(), {-54, 80, 80, 1, 1});
        EXPECT_GT(r.points, 10000);
        EXPECT_LE(r.worst_degrees, 1e-9) << lat0;
        EXPECT_LE(r.worst_metres, 1e-3) << lat0;
    }
    (void)kPi;
}

}  // namespace
}  // namespace Zav::geo2
