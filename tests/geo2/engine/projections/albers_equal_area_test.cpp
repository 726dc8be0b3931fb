// Albers equal area: degenerate cones that construct but cannot project, no
// apex shortcut (the apex lies beyond the pole), the scale through the axis
// factors, spheres, and round trips on northern and southern cones.
#include "geo2/engine/projections/albers_equal_area.h"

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

using test::clarke1866;

// Exercises the Albers equal area projection forward and in reverse, mostly on a Clarke 1866 cone
// whose scale the caller can choose. Points are vertices with longitude in x and latitude in y,
// both in radians, so degree values are multiplied by kDeg first. Each reverse transform is taken
// from the forward object through inverse(), and its results are checked against the forward's
// input or against the cone's own radii. Points without an image are expected to raise
// undefined_result.
albers_equal_area usgs_cone(double k = 1)
{
    return albers_equal_area(clarke1866(), {-96 * kDeg, 23 * kDeg, 0}, {0, 0, 0}, k, 29.5 * kDeg, 45.5 * kDeg);
}

TEST(albers_equal_area, degenerate_cones_construct_but_do_not_project)
{
    const albers_equal_area equal(clarke1866(), {0, 0.4, 0}, {0, 0, 0}, 1, 0.5, 0.5 + 1e-9);
    // Parallels at 0.5 and -0.5 have equal radii, so the cone constant is zero and the cone opens
    // into a cylinder with no finite apex.
    const albers_equal_area flat(clarke1866(), {0, 0, 0}, {0, 0, 0}, 1, 0.5, -0.5);
    for (const albers_equal_area* a : {&equal, &flat}) {
        const vertex in{0.1, 0.2, 7};
        // The output starts with recognisable values so that the check after the catch can show
        // that a refused point leaves it untouched.
        vertex out{1, 2, 3};
        try {
            a->apply(out, in);
            ADD_FAILURE();
        } catch (const undefined_result& e) {
            EXPECT_STREQ(e.what(), "geo2::error: result not defined");
            EXPECT_EQ(e.position(), in);
        }
        EXPECT_EQ(out, (vertex{1, 2, 3}));
        EXPECT_THROW(run(*a->inverse(), {0, 0, 0}), undefined_result);
    }
}

TEST(albers_equal_area, no_apex_shortcut)
{
    const albers_equal_area a = usgs_cone();
    const auto reverse = a.inverse();
    // The apex: x = 0, y = ρ0 once the false origin is removed.
    EXPECT_THROW(run(*reverse, {0, a.origin_radius(), 0}), undefined_result);
    // The pole's image, and a millimetre inside it.
    const vertex pole = run(a, {-96 * kDeg, kPi / 2, 0});
    // On the central meridian y = ρ0 - ρ, so subtracting the pole's northing from ρ0 gives the
    // radius of the arc that represents the pole.
    const double pole_distance = a.origin_radius() - pole.y;
    EXPECT_GT(pole_distance, 4e6);
    EXPECT_NEAR(run(*reverse, pole).y, kPi / 2, 1e-6);
    // The equal-area function flattens out at the pole, so a small change in radius moves the
    // latitude a lot. A millimetre here is worth roughly 0.0006°, hence the loose bound.
    const vertex inside = run(*reverse, {0, pole.y - 1e-3, 0});
    EXPECT_GT(inside.y / kDeg, 89.99);
    // One metre towards the apex the radius is smaller than the pole's own, and no latitude
    // corresponds to it.
    EXPECT_THROW(run(*reverse, {0, pole.y + 1, 0}), undefined_result);
}

TEST(albers_equal_area, scale_longitude_and_flags)
{
    const albers_equal_area unit = usgs_cone();
    const albers_equal_area scaled = usgs_cone(0.9996);
    EXPECT_FALSE(unit.is_parameter_set(pid::scale_factor));
    EXPECT_TRUE(scaled.is_parameter_set(pid::scale_factor));
    const vertex p{-80 * kDeg, 40 * kDeg, 0};
    EXPECT_NEAR(run(scaled, p).x, 0.9996 * run(unit, p).x, 1e-6);
    EXPECT_NEAR(run(scaled, p).y, 0.9996 * run(unit, p).y, 1e-6);
    // 200° east is 160° west.
    const vertex east = run(unit, {(-96 + 200) * kDeg, 40 * kDeg, 0});
    // Both inputs name 104° E, since -96 + 200 = 104 and -96 - 160 = -256 = 104 - 360. The
    // longitude difference has to be wrapped before the cone constant multiplies it, or the two
    // would land apart.
    const vertex west = run(unit, {(-96 - 160) * kDeg, 40 * kDeg, 0});
    EXPECT_NEAR(east.x, west.x, 1e-6);
    EXPECT_NEAR(east.y, west.y, 1e-6);
    EXPECT_FALSE(unit.is_conformal());
}

TEST(albers_equal_area, sphere_gives_the_spherical_limits)
{
    const albers_equal_area sphere(datum_ellipsoid("sphere", 6371000, 0), {0, 0.4, 0}, {0, 0, 0}, 1, 0.3, 0.8);
    const vertex grid = run(sphere, {0.2, 0.5, 0});
    EXPECT_TRUE(std::isfinite(grid.x) && std::isfinite(grid.y));
    const vertex back = run(*sphere.inverse(), grid);
    EXPECT_NEAR(back.x, 0.2, 1e-12);
    EXPECT_NEAR(back.y, 0.5, 1e-12);
    // On a sphere q(φ) reduces to 2 sin φ, which is exactly 2 at the pole. The ellipsoidal formula
    // divides by the eccentricity and would give 0/0 here.
    EXPECT_EQ(sphere.polar_q(), 2);
}

TEST(albers_equal_area, round_trips_on_both_cones)
{
    const albers_equal_area cones[] = {usgs_cone(), albers_equal_area(clarke1866(), {132 * kDeg, 0, 0},
                                                                      {1000, 2000, 0}, 1, -18 * kDeg, -36 * kDeg)};
    for (const albers_equal_area& a : cones) {
        const test::round_trip_result r =
            test::run_round_trip(a, *a.inverse(), {a.natural_origin().x / kDeg, 179.5, 89, 0.5, 1});
        // A minimum count keeps the error bounds below from passing on a grid where hardly any
        // point was compared.
        EXPECT_GT(r.points, 10000);
        EXPECT_LE(r.worst_degrees, 1e-9) << a.cone_constant();
        EXPECT_LE(r.worst_metres, 1e-3) << a.cone_constant();
    }
}

}  // namespace
}  // namespace Zav::geo2
