// Geodesics and sphere computations against GeographicLib's exact solution
// and the published cases.
#include "geo2/engine/projections/geodesics.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::kPi;

// Checks geodesics on the ellipsoid, and great circles and rhumb lines on the sphere, against
// independent or closed-form answers. Each tabulated line is held in degrees and solved by
// GeographicLib; its distance and azimuth are the expected result of the inverse and then the
// input of the direct solution. GeographicLib takes latitude first and in degrees, while the geo2
// functions take vertices with longitude in x and radians, so the conversion happens in between.
// The remaining tests cover places where the general formulas degenerate, such as poles, parallels
// and near-antipodal points.
struct line_case {
    const char* name;
    double lat1, lon1, lat2, lon2;
};

// Short and long lines, meridional and equatorial, up to about 19 000 km;
// the second is Vincenty's Flinders Peak to Buninyong line.
const line_case kLines[] = {
    {"short", 52.0, 4.0, 52.001, 4.002},
    {"flinders_buninyong", -(37 + 57.0 / 60 + 3.72030 / 3600), 144 + 25.0 / 60 + 29.52440 / 3600,
     -(37 + 39.0 / 60 + 10.15610 / 3600), 143 + 55.0 / 60 + 35.38390 / 3600},
    {"meridian_north", 10.0, 20.0, 60.0, 20.0},
    {"meridian_south", 45.0, -70.0, -30.0, -70.0},
    {"equatorial", 0.0, 10.0, 0.0, 100.0},
    {"transatlantic", 51.5, -0.1, 40.7, -74.0},
    {"long_diagonal", -40.0, 170.0, 55.0, -20.0},
    {"very_long", 60.0, 0.0, -70.0, 150.0},
    {"across_dateline", 30.0, 179.5, 31.0, -179.5},
};

class geodesic_lines : public ::testing::TestWithParam<std::tuple<line_case, int>> {};

TEST_P(geodesic_lines, inverse_and_direct_match_geographiclib)
{
    const auto& [line, which] = GetParam();
    const double a = 6378137;
    // Both ellipsoids share the semi-major axis and differ only in the inverse flattening: 0
    // selects GRS 80 and 1 selects WGS 84.
    const double rf = which == 0 ? 298.257222101 : 298.257223563;
    const ellipsoid ell(a, rf);
    // GeographicLib expects the flattening itself, hence the reciprocal.
    const GeographicLib::Geodesic reference(a, 1 / rf);
    double s12 = 0, azi1 = 0, azi2 = 0;
    reference.Inverse(line.lat1, line.lon1, line.lat2, line.lon2, s12, azi1, azi2);

    const vertex p1{line.lon1 * kDeg, line.lat1 * kDeg, 0};
    const vertex p2{line.lon2 * kDeg, line.lat2 * kDeg, 0};
    const distance_azimuth result = geodesic_inverse(ell, p1, p2);
    EXPECT_NEAR(result.distance, s12, 1e-4) << line.name;
    // Wrapping the difference makes azimuths a whole turn apart count as equal, such as -72° and
    // 288°.
    EXPECT_NEAR(wrap_pi(result.azimuth - azi1 * kDeg), 0, 1e-9 * kDeg) << line.name;

    // The direct solution starts from the reference distance and azimuth, not from the result
    // above, so an error in the inverse cannot cancel one in the direct.
    const vertex end = geodesic_direct(ell, p1, s12, azi1 * kDeg);
    EXPECT_NEAR(end.y / kDeg, line.lat2, 1e-9) << line.name;
    EXPECT_NEAR(wrap_pi(end.x - line.lon2 * kDeg) / kDeg, 0, 1e-9) << line.name;
}

// Nine lines on two ellipsoids give 18 test instances.
INSTANTIATE_TEST_SUITE_P(grs80_and_wgs84, geodesic_lines,
                         ::testing::Combine(::testing::ValuesIn(kLines), ::testing::Values(0, 1)));

TEST(geodesics, flat_ellipsoid_is_the_great_circle)
{
    // An inverse flattening of 0 stands for a sphere, since 1/0 has no use as a flattening.
    const ellipsoid round(6378137, 0);
    const vertex p1{0.1, 0.2, 0}, p2{1.3, -0.4, 0};
    const distance_azimuth e = geodesic_inverse(round, p1, p2);
    const distance_azimuth s = great_circle_inverse(sphere(6378137), p1, p2);
    EXPECT_DOUBLE_EQ(e.distance, s.distance);
    EXPECT_DOUBLE_EQ(e.azimuth, s.azimuth);
}

TEST(geodesics, nearly_antipodal_points_end_after_their_rounds)
{
    const ellipsoid wgs84(6378137, 298.257223563);
    // The exact antipode of the first point is (π, -0.001), so the second misses it by only 0.001
    // rad of longitude. Iterative solutions can fail to settle this close, so only a finite
    // distance of plausible size is required, not an accurate one.
    const distance_azimuth r = geodesic_inverse(wgs84, {0, 0.001, 0}, {kPi - 0.001, -0.001, 0});
    EXPECT_TRUE(std::isfinite(r.distance));
    EXPECT_GT(r.distance, 1.9e7);
}

TEST(geodesics, meridian_direct_keeps_the_longitude)
{
    const ellipsoid wgs84(6378137, 298.257223563);
    const vertex end = geodesic_direct(wgs84, {0.3, 0.5, 0}, 100000, 0);
    EXPECT_DOUBLE_EQ(end.x, 0.3);
    EXPECT_GT(end.y, 0.5);
}

TEST(sphere_computations, great_circle_and_rhumb_edge_cases)
{
    // Without a sphere argument the distance is an arc in radians: 0.3 - 0.1 = 0.2.
    const distance_azimuth north = great_circle_inverse({0.5, 0.1, 0}, {0.5, 0.3, 0});
    EXPECT_DOUBLE_EQ(north.azimuth, 0);
    EXPECT_NEAR(north.distance, 0.2, 1e-15);
    const distance_azimuth south = great_circle_inverse({0.5, 0.3, 0}, {0.5, 0.1, 0});
    EXPECT_DOUBLE_EQ(south.azimuth, kPi);

    const vertex pole = great_circle_direct({0.7, kPi / 2 - 1e-5, 0}, 1e-4, 0);
    EXPECT_EQ(pole.x, 0.7);
    EXPECT_EQ(pole.y, kPi / 2);

    const sphere s(6371000);
    // Along a parallel the latitude and isometric latitude differences are both zero, so their
    // ratio is undefined and the length comes from cos φ · Δλ · R, here about 1118 km.
    const distance_azimuth east = rhumb_line_inverse(s, {0.1, 0.5, 0}, {0.3, 0.5, 0});
    EXPECT_DOUBLE_EQ(east.azimuth, kPi / 2);
    EXPECT_NEAR(east.distance, std::cos(0.5) * 0.2 * 6371000, 1e-6);
    const distance_azimuth west = rhumb_line_inverse(s, {0.3, 0.5, 0}, {0.1, 0.5, 0});
    // West is reported as 3π/2, not -π/2.
    EXPECT_DOUBLE_EQ(west.azimuth, 3 * kPi / 2);

    // A polar end falls back to the great circle.
    const vertex polar_start{0.2, kPi / 2 - 1e-6, 0};
    const vertex rhumb = rhumb_line_direct(s, polar_start, 1000, 1.0);
    const vertex circle = great_circle_direct(s, polar_start, 1000, 1.0);
    // Exact equality is intended: the fallback must give the same value as the great circle, not
    // merely a close one.
    EXPECT_EQ(rhumb, circle);

    // A rhumb line there and back.
    const vertex start{0.1, 0.4, 0};
    const vertex end = rhumb_line_direct(s, start, 500000, 0.8);
    const distance_azimuth back = rhumb_line_inverse(s, start, end);
    EXPECT_NEAR(back.distance, 500000, 1e-6);
    // The inverse runs from start to end again, so it recovers the original azimuth of 0.8 and not
    // the opposite one.
    EXPECT_NEAR(back.azimuth, 0.8, 1e-12);
}

TEST(sphere_computations, spheres_compare_within_a_tenth_of_a_millimetre)
{
    EXPECT_EQ(sphere(6371000), sphere(6371000.00005));
    EXPECT_NE(sphere(6371000), sphere(6371000.0002));
}

TEST(sphere_computations, arc_helpers)
{
    EXPECT_DOUBLE_EQ(arc_to_metres(1), 6371007);
    EXPECT_DOUBLE_EQ(metres_to_arc(6371007), 1);
    // This latitude is 2e-5 rad short of the pole, where the parallel's radius is only about 127
    // m. A length of 1000 m would be nearly 8 rad, more than a full turn, and the expected answer
    // is 0.
    EXPECT_EQ(metres_to_parallel_arc(1000, 1.5707763267948966), 0);
    EXPECT_NEAR(sphere_latitude_from_isometric(sphere_isometric_latitude(0.7)), 0.7, 1e-15);
}

}  // namespace
}  // namespace Zav::geo2
