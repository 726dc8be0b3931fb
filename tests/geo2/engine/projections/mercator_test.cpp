// Mercator variants A, B and C: the grid scale each variant derives, the
// false-origin northing of C, codes and names, the refused poles, the
// point scale, and round trips.
#include "geo2/engine/projections/mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/projection_math.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;
using test::kPi;

TEST(mercator, grid_scale_by_variant)
{
    const datum_ellipsoid wgs84;
    const double e = wgs84.eccentricity();
    // The constructor's arguments choose the variant: an origin with a scale gives A, a longitude
    // with a parallel B, an origin with a parallel C, and the tag gives C from a scale. For A, a
    // scale of exactly 1 lets the origin latitude set the grid scale; another k0 is used as it
    // stands.
    const struct {
        const char* name;
        mercator projection;
        double expected;
    } cases[] = {
        {"A, origin latitude as standard parallel", mercator(wgs84, {0, 0.5, 0}, {0, 0, 0}, 1), parallel_scale(0.5, e)},
        {"A, k0 wins", mercator(wgs84, {0, 0.5, 0}, {0, 0, 0}, 0.9996), 0.9996},
        {"A on the equator", mercator(wgs84, {0, 0, 0}, {0, 0, 0}, 0.997), 0.997},
        {"B", mercator(wgs84, 0.2, 30 * kDeg, {0, 0, 0}), parallel_scale(30 * kDeg, e)},
        {"C", mercator(wgs84, {0.2, 10 * kDeg, 0}, 30 * kDeg, {0, 0, 0}), parallel_scale(30 * kDeg, e)},
        {"C by scale", mercator(mercator_c_by_scale, wgs84, {0, -10 * kDeg, 0}, {0, 0, 0}, 0.95), 0.95},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.projection.axis_factors().x, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(c.projection.axis_factors().y, c.expected) << c.name;
        // Heights pass through unscaled whatever the horizontal scale.
        EXPECT_EQ(c.projection.axis_factors().z, 1) << c.name;
    }
    // C by scale derives its standard parallel from k0, south of the equator
    // with a southern false origin.
    const mercator by_scale(mercator_c_by_scale, wgs84, {0, -10 * kDeg, 0}, {0, 0, 0}, 0.95);
    // A parallel's scale is the same north and south of the equator, so 0.95 alone fits a latitude
    // of about 18° on either side. The sign has to come from the false origin at −10°.
    EXPECT_LT(by_scale.standard_parallel_1(), 0);
    EXPECT_NEAR(parallel_scale(by_scale.standard_parallel_1(), e), 0.95, 1e-12);
}

TEST(mercator, codes_and_names)
{
    const datum_ellipsoid wgs84;
    const mercator a(wgs84, {0, 0, 0}, {0, 0, 0}, 1);
    const mercator b(wgs84, 0, 30 * kDeg, {0, 0, 0});
    const mercator c(wgs84, {0, 0, 0}, 30 * kDeg, {0, 0, 0});
    // A default-constructed projection answers as variant A.
    const mercator none;
    EXPECT_EQ(a.epsg_code(), 9804);
    EXPECT_EQ(a.name(), "Mercator 1SP");
    EXPECT_EQ(a.variant_name(false), "Mercator (Variant A)");
    EXPECT_EQ(b.epsg_code(), 9805);
    EXPECT_EQ(b.name(), "Mercator 2SP");
    EXPECT_EQ(b.variant_name(false), "Mercator (Variant B)");
    EXPECT_EQ(c.epsg_code(), 1044);
    EXPECT_EQ(c.name(), "Mercator (Variant C)");
    EXPECT_EQ(c.variant_name(false), "Mercator (Variant C)");
    EXPECT_EQ(none.epsg_code(), 9804);
    EXPECT_EQ(none.name(), "Mercator 1SP");
    // The reverse carries the negated code but keeps the forward name.
    EXPECT_EQ(c.inverse()->epsg_code(), -1044);
    EXPECT_EQ(b.inverse()->name(), "Mercator 2SP");
    mercator other = a;
    // An unknown variant number falls back to the code of variant A.
    other.set_variant(7, false);
    EXPECT_EQ(other.epsg_code(), 9804);
}

TEST(mercator, false_origin_of_variant_c_and_the_equator)
{
    const datum_ellipsoid wgs84;
    const mercator c(wgs84, {51 * kDeg, 42 * kDeg, 0}, 42 * kDeg, {1000, 2000, 0});
    // This is the northing of the false origin's parallel above the equator. Variant C takes it
    // off, so that the point at 51° E, 42° N lands on the false coordinates (1000, 2000) checked
    // next.
    EXPECT_DOUBLE_EQ(c.origin_northing(), c.axis_factors().y * wgs84.semi_major_axis() *
                                             isometric_latitude(42 * kDeg, wgs84.eccentricity()));
    const vertex origin = run(c, {51 * kDeg, 42 * kDeg, 0});
    EXPECT_NEAR(origin.x, 1000, 1e-9);
    EXPECT_NEAR(origin.y, 2000, 1e-6);
    const vertex back = run(*c.inverse(), {1000, 2000, 0});
    EXPECT_NEAR(back.x, 51 * kDeg, 1e-14);
    EXPECT_NEAR(back.y, 42 * kDeg, 1e-12);

    const mercator a(wgs84, {0.3, 0, 0}, {100, 200, 0}, 0.997);
    // The isometric latitude is 0 on the equator, so the northing is exactly the false northing
    // and can be compared without a tolerance.
    EXPECT_EQ(run(a, {1.0, 0, 0}).y, 200);
    // 181° east is 179° west.
    EXPECT_LT(run(a, {0.3 + 181 * kDeg, 0.1, 0}).x, 100);
}

TEST(mercator, poles_are_refused)
{
    const mercator a(datum_ellipsoid(), {0, 0, 0}, {0, 0, 0}, 1);
    // The last latitude is short of the pole but inside the refused band of 1e-8 rad. A try block
    // is used because the message and the position carried by the exception are checked as well.
    for (double phi : {kPi / 2, -kPi / 2, kPi / 2 - 5e-9}) {
        try {
            run(a, {0.1, phi, 0});
            ADD_FAILURE() << phi;
        } catch (const undefined_result& e) {
            EXPECT_STREQ(e.what(), "geo2::error: result not defined");
            // The exception reports the latitude exactly as given, neither clamped to the pole nor
            // converted to degrees.
            EXPECT_EQ(e.position().y, phi);
        }
    }
    // A tenth of a degree is about 1.7e-3 rad, far outside the refused band.
    const vertex near_pole = run(a, {0.1, 89.9 * kDeg, 0});
    EXPECT_TRUE(std::isfinite(near_pole.y));
}

// Near the poles a latitude either maps to a finite northing (a·ψ, from the
// formula in 40-digit arithmetic) or, from 1e-8 rad of a pole on, raises the
// error; never NaN. The same through each variant's own scale.
TEST(mercator, near_the_poles_finite_or_refused_never_nan)
{
    // The rows close in on the limit from both sides: 89.9999994° is about 1.05e-8 rad from the
    // pole and still projects, while 90 − 1e-9 degrees is about 1.7e-11 rad away and is refused.
    const struct {
        double lat;    // degrees
        double north;  // metres; 0: refused
    } cases[] = {
        {85, 19929239.113379},           {89.9999, 88943153.242313},  {89.999999, 118315559.630698},
        {-89.999999, -118315559.630698}, {89.9999994, 121573675.373174}, {90 - 1e-9, 0},
        {90 - 1e-14, 0},                 {-(90 - 1e-14), 0},            {90, 0},
        {-90, 0},
    };
    const mercator a(datum_ellipsoid(), {0, 0, 0}, {0, 0, 0}, 1);
    const mercator b(datum_ellipsoid(), 0.0, 30 * kDeg, {0, 0, 0});
    for (const auto& c : cases) {
        const vertex p{0.1, c.lat * kDeg, 0};
        // Zero can stand for a refusal because no row lies on the equator, the one place where the
        // true northing would be 0.
        if (c.north == 0) {
            EXPECT_THROW(run(a, p), undefined_result) << c.lat;
            EXPECT_THROW(run(b, p), undefined_result) << c.lat;
            continue;
        }
        const vertex grid = run(a, p);
        // The tolerance is relative, 1e-12 of the northing: about 0.02 mm at 85° and 0.12 mm in
        // the row nearest the pole.
        EXPECT_NEAR(grid.y, c.north, 1e-6 * std::fabs(c.north) * 1e-6) << c.lat;
        const vertex scaled = run(b, p);
        EXPECT_TRUE(std::isfinite(scaled.x) && std::isfinite(scaled.y)) << c.lat;
        // With no false northing, variant B differs from A only by its grid scale, about 0.867 for
        // a standard parallel of 30°.
        EXPECT_NEAR(scaled.y, c.north * b.axis_factors().y, 1e-6 * std::fabs(c.north) * 1e-6) << c.lat;
    }
}

TEST(mercator, convergence_and_point_scale)
{
    const datum_ellipsoid wgs84;
    const mercator b(wgs84, 0, 30 * kDeg, {0, 0, 0});
    // Meridians map to parallel vertical lines, so grid north is true north everywhere and the
    // result is exactly 0.
    EXPECT_EQ(b.meridian_convergence({0.4, 0.7, 0}), 0);
    // The point scale gives up earlier than the projection: at 1e-5 rad from the pole it answers
    // 0, though such a point still has a finite northing.
    const scale_factors pole = b.point_scale_factors({0, kPi / 2 - 1e-5, 0});
    EXPECT_EQ(pole.k, 0);
    EXPECT_EQ(pole.h, 0);
    // True scale on the standard parallel; the numeric scale agrees off it.
    EXPECT_NEAR(b.point_scale_factors({0, 30 * kDeg, 0}).k, 1, 1e-12);
    // At 55° the scale is about 1.51, far enough from 1 to be a real test. The qualified call
    // bypasses the Mercator's own formula and runs the base's numeric one.
    const vertex p{0.3, 55 * kDeg, 0};
    EXPECT_NEAR(b.point_scale_factors(p).k, b.map_projection::point_scale_factors(p).k, 1e-7);
}

TEST(mercator, round_trips)
{
    const datum_ellipsoid wgs84;
    // One projection of each variant, A, B and C in turn, all on the central meridian 0.3 rad,
    // which the sweep below relies on.
    const mercator variants[] = {mercator(wgs84, {0.3, 0, 0}, {3900000, 900000, 0}, 0.997),
                                 mercator(wgs84, 0.3, 42 * kDeg, {0, 0, 0}),
                                 mercator(wgs84, {0.3, -20 * kDeg, 0}, 42 * kDeg, {1000, 2000, 0})};
    for (const mercator& m : variants) {
        // The central meridian is passed in degrees, and 179.5 keeps the sweep short of the cut at
        // ±180°, where a longitude could come back on the other side.
        const test::round_trip_result r = test::run_round_trip(m, *m.inverse(), {0.3 / kDeg, 179.5, 85, 0.5, 1});
        // Without a minimum count, a sweep that visited no points could pass with worst errors of
        // 0.
        EXPECT_GT(r.points, 10000);
        EXPECT_LE(r.worst_degrees, 1e-9) << m.variant();
        EXPECT_LE(r.worst_metres, 1e-3) << m.variant();
    }
}

}  // namespace
}  // namespace Zav::geo2
