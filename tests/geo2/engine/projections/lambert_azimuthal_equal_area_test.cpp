// Lambert azimuthal equal area: the aspect chosen from the latitude of
// origin, the polar forms, the origin in the reverse, the antipode and the
// opposite pole, spheres, and round trips in the oblique and polar aspects.
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"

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

lambert_azimuthal_equal_area at(double lat0, double k = 1)
{
    return lambert_azimuthal_equal_area(datum_ellipsoid(), {10 * kDeg, lat0 * kDeg, 0}, {4321000, 3210000, 0}, k);
}

TEST(lambert_azimuthal_equal_area, aspect_from_the_latitude_of_origin)
{
    const struct {
        double lat0;
        int orientation;
    } cases[] = {{90, 1}, {-90, 2}, {0, 0}, {52, 0}, {89.998, 0}, {-89.998, 0}, {89.9995, 1}};
    for (const auto& c : cases) {
        const lambert_azimuthal_equal_area p = at(c.lat0);
        EXPECT_EQ(p.orientation(), c.orientation) << c.lat0;
        EXPECT_FALSE(p.is_parameter_set(pid::orientation)) << c.lat0;
    }
    EXPECT_EQ(at(90).d_factor(), 1);
    EXPECT_EQ(at(0).sin_beta0(), 0);
    EXPECT_FALSE(at(52).is_parameter_set(pid::scale_factor));
    EXPECT_TRUE(at(52, 0.9996).is_parameter_set(pid::scale_factor));
}

TEST(lambert_azimuthal_equal_area, polar_forms_put_the_meridian_on_their_side)
{
    const vertex north = run(at(90, 0.9), {10 * kDeg, 70 * kDeg, 0});
    EXPECT_NEAR(north.x, 4321000, 1e-6);
    EXPECT_LT(north.y, 3210000);
    const vertex south = run(at(-90, 0.9), {10 * kDeg, -70 * kDeg, 0});
    EXPECT_NEAR(south.x, 4321000, 1e-6);
    EXPECT_GT(south.y, 3210000);
    EXPECT_THROW(run(at(90), {0, -kPi / 2, 0}), undefined_result);
    EXPECT_THROW(run(at(-90), {0, kPi / 2, 0}), undefined_result);
}

TEST(lambert_azimuthal_equal_area, origin_antipode_and_beyond_the_image)
{
    const lambert_azimuthal_equal_area p = at(52);
    const auto reverse = p.inverse();
    const vertex back = run(*reverse, {4321000 + 5e-5, 3210000, 2});
    EXPECT_EQ(back.x, 10 * kDeg);
    EXPECT_EQ(back.y, 52 * kDeg);
    EXPECT_EQ(back.z, 2);
    // The antipode's image is the rim circle, not a point.
    EXPECT_THROW(run(at(0), {190 * kDeg, 0, 0}), undefined_result);
    // Past the rim nothing maps.
    EXPECT_THROW(run(*reverse, {4321000 + 2.1 * p.authalic_radius(), 3210000, 0}), undefined_result);
    EXPECT_THROW(run(*at(90).inverse(), {4321000 + 2.1 * p.authalic_radius(), 3210000, 0}), undefined_result);
}

TEST(lambert_azimuthal_equal_area, sphere_gives_the_spherical_limits)
{
    for (double lat0 : {40.0, 90.0}) {
        const lambert_azimuthal_equal_area s(datum_ellipsoid("sphere", 6371000, 0), {0, lat0 * kDeg, 0},
                                             {0, 0, 0}, 1);
        const vertex grid = run(s, {0.3, 0.6, 0});
        EXPECT_TRUE(std::isfinite(grid.x) && std::isfinite(grid.y));
        const vertex back = run(*s.inverse(), grid);
        EXPECT_NEAR(back.x, 0.3, 1e-12) << lat0;
        EXPECT_NEAR(back.y, 0.6, 1e-12) << lat0;
    }
}

// At and within a micro-degree of a pole qP − q(φ) is all rounding when
// taken as a difference, and its root a decimetre: the polar aspect put the
// pole 9.5 cm off the origin and the oblique one 8.8 cm off. Expected
// values from the formulas in 50-digit arithmetic (WGS 84, λ0 10°, FE and FN
// removed); "90" is the double nearest π/2, 4e-10 m from the pole.
TEST(lambert_azimuthal_equal_area, exact_at_and_near_the_pole)
{
    const struct {
        double lat0, lon, lat, x, y;
    } cases[] = {
        {90, 10, 90, 0, 0},
        {90, 55, 90, 0, 0},
        {90, 10, 90 - 1e-6, 0, -0.111693980},
        {90, 55, 90 - 1e-6, 0.078979570, -0.078979570},
        {-90, 10, -90, 0, 0},
        {-90, 55, -90 + 1e-6, 0.078979570, 0.078979570},
        {45, 10, 90, 0, 4886594.220694},
        {45, 100, 90, 0, 4886594.220694},
        {45, 10, 90 - 1e-6, 0, 4886594.117608},
        {45, 100, 90 - 1e-6, 0.121021, 4886594.220694},
        {45, 100, 90 - 1e-7, 0.012102, 4886594.220694},
        {45, 100, 89.99, 1210.206952, 4886594.161130},
    };
    for (const auto& c : cases) {
        const vertex grid = run(at(c.lat0), {c.lon * kDeg, c.lat * kDeg, 0});
        EXPECT_NEAR(grid.x - 4321000, c.x, 1e-4) << c.lat0 << " " << c.lon << " " << c.lat;
        EXPECT_NEAR(grid.y - 3210000, c.y, 1e-4) << c.lat0 << " " << c.lon << " " << c.lat;
    }
}

// A latitude of origin beyond a pole names no point: nothing maps, either
// way, as with any point a projection has no result for.
TEST(lambert_azimuthal_equal_area, latitude_of_origin_beyond_a_pole_is_refused)
{
    for (double lat0 : {91.0, -91.0, 90.001}) {
        const lambert_azimuthal_equal_area p = at(lat0);
        EXPECT_THROW(run(p, {10 * kDeg, 60 * kDeg, 0}), undefined_result) << lat0;
        EXPECT_THROW(run(*p.inverse(), {4321000, 3000000, 0}), undefined_result) << lat0;
    }
    EXPECT_NO_THROW(run(at(90), {10 * kDeg, 60 * kDeg, 0}));
    EXPECT_NO_THROW(run(at(-90), {10 * kDeg, -60 * kDeg, 0}));
}

TEST(lambert_azimuthal_equal_area, round_trips)
{
    for (double lat0 : {52.0, 0.0, -35.0}) {
        const lambert_azimuthal_equal_area p = at(lat0);
        const test::round_trip_result r = test::run_round_trip(p, *p.inverse(), {10, 120, 88, 1, 1});
        EXPECT_GT(r.points, 10000);
        EXPECT_LE(r.worst_degrees, 1e-9) << lat0;
        EXPECT_LE(r.worst_metres, 1e-3) << lat0;
    }
    for (double lat0 : {90.0, -90.0}) {
        const lambert_azimuthal_equal_area p = at(lat0);
        const bool north = lat0 > 0;
        const test::round_trip_result r =
            test::band_round_trip(p, *p.inverse(), 10, 180, north ? -80 : -90, north ? 90 : 80, 2, 1);
        EXPECT_GT(r.points, 20000);
        EXPECT_LE(r.worst_degrees, 1e-9) << lat0;
        EXPECT_LE(r.worst_metres, 1e-3) << lat0;
    }
}

}  // namespace
}  // namespace Zav::geo2
