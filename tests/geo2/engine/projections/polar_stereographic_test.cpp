// Polar stereographic A, B and C: the UPS tests and defaults, the side of
// the pole a meridian falls on, variant C's false origin, convergence and
// point scale (its limit at the pole), the opposite pole, and round trips
// from each pole to 60° across the equator.
#include "geo2/engine/projections/polar_stereographic.h"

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

// Builds a variant A projection about either pole, with longitude of origin 0 and 2,000,000 m
// false offsets. Only the sign of the latitude of origin separates the two grids; k can be
// overridden to leave the UPS definition while the rest still matches.
polar_stereographic ups(bool north, double k = 0.994)
{
    return polar_stereographic(datum_ellipsoid(), {0, (north ? 90 : -90) * kDeg, 0}, {2000000, 2000000, 0}, k);
}

TEST(polar_stereographic, ups_grids)
{
    const polar_stereographic north = ups(true);
    // The longitude 0.7 is arbitrary: the radius is zero at the pole, so it must drop out and
    // leave just the false offsets.
    const vertex pole = run(north, {0.7, kPi / 2, 0});
    EXPECT_NEAR(pole.x, 2000000, 1e-9);
    EXPECT_NEAR(pole.y, 2000000, 1e-9);
    EXPECT_TRUE(north.is_ups_north());
    EXPECT_TRUE(north.is_ups());
    EXPECT_FALSE(north.is_ups_south());
    EXPECT_FALSE(north.is_utm());
    EXPECT_EQ(north.orientation(), 1);
    EXPECT_FALSE(north.is_parameter_set(pid::orientation));
    const polar_stereographic south = ups(false);
    EXPECT_TRUE(south.is_ups_south());
    EXPECT_EQ(south.orientation(), 2);
    // A scale off by 1e-4 is enough to lose the UPS identity, though origin and offsets still
    // match.
    const polar_stereographic off = ups(true, 0.9941);
    EXPECT_FALSE(off.is_ups_north());
    EXPECT_FALSE(off.is_ups_south());
    EXPECT_FALSE(off.is_ups());

    // These defaults are in degrees, while the constructor takes radians, hence the kDeg factor in
    // ups().
    EXPECT_EQ(ups_default_parameter(pid::latitude_of_origin, true), 90);
    EXPECT_EQ(ups_default_parameter(pid::latitude_of_origin, false), -90);
    EXPECT_EQ(ups_default_parameter(pid::longitude_of_origin, false), 0);
    EXPECT_EQ(ups_default_parameter(pid::false_easting, true), 2000000);
    EXPECT_EQ(ups_default_parameter(pid::false_northing, false), 2000000);
    EXPECT_EQ(ups_default_parameter(pid::scale_factor, true), 0.994);
}

TEST(polar_stereographic, codes_names_and_sides)
{
    const datum_ellipsoid wgs84;
    const polar_stereographic a = ups(true);
    const polar_stereographic b(wgs84, 0.3, -71 * kDeg, {0, 0, 0});
    // Two plain doubles after the standard parallel select variant C; a vertex there, as for b,
    // selects variant B.
    const polar_stereographic c(wgs84, 0.3, -67 * kDeg, 300000.0, 200000.0);
    EXPECT_EQ(a.epsg_code(), 9810);
    EXPECT_EQ(a.name(), "Polar Stereographic (Variant A)");
    EXPECT_EQ(b.epsg_code(), 9829);
    EXPECT_EQ(b.name(), "Polar Stereographic (Variant B)");
    EXPECT_EQ(c.epsg_code(), 9830);
    // An inverse carries the negated method code but keeps the forward name.
    EXPECT_EQ(c.inverse()->epsg_code(), -9830);
    EXPECT_EQ(c.inverse()->name(), "Polar Stereographic (Variant C)");
    EXPECT_EQ(polar_stereographic().epsg_code(), 9810);
    // Variant B is given a standard parallel, not a pole: the sign of -71° picks the south pole,
    // and the natural origin moves there.
    EXPECT_EQ(b.pole_sign(), -1);
    EXPECT_EQ(b.natural_origin().y, -kPi / 2);

    // A point on λ0 lies below the pole's image in the north, above it in
    // the south.
    EXPECT_LT(run(a, {0, 80 * kDeg, 0}).y, 2000000);
    EXPECT_GT(run(ups(false), {0, -80 * kDeg, 0}).y, 2000000);
    // Variant C: (λ0, φc) is the false origin.
    const vertex origin = run(c, {0.3, -67 * kDeg, 0});
    EXPECT_NEAR(origin.x, 300000, 1e-6);
    EXPECT_NEAR(origin.y, 200000, 1e-6);
}

TEST(polar_stereographic, convergence_and_point_scale)
{
    // Convergence is the longitude difference from λ0, with its sign flipped in the south: 30°
    // gives +30° and -30°.
    EXPECT_NEAR(ups(true).meridian_convergence({30 * kDeg, 70 * kDeg, 0}), 30 * kDeg, 1e-15);
    EXPECT_NEAR(ups(false).meridian_convergence({30 * kDeg, -70 * kDeg, 0}), -30 * kDeg, 1e-15);
    // Against the numeric defaults off the pole, and the limit at it.
    const datum_ellipsoid wgs84;
    const polar_stereographic b(wgs84, 0.3, -71 * kDeg, {0, 0, 0});
    const polar_stereographic c(wgs84, 0.3, -67 * kDeg, 300000.0, 200000.0);
    for (const polar_stereographic* p : {&b, &c}) {
        const vertex q{0.8, -75 * kDeg, 0};
        // The qualified call bypasses virtual dispatch, so the closed form is checked against the
        // base class's numeric one.
        EXPECT_NEAR(p->point_scale_factors(q).k, p->map_projection::point_scale_factors(q).k, 1e-7);
        EXPECT_NEAR(p->meridian_convergence(q), p->map_projection::meridian_convergence(q), 1e-7);
        const scale_factors pole = p->point_scale_factors({0.1, -kPi / 2, 0});
        // 1e-4 rad is about 640 m from the pole. The scale grows with the square of that distance,
        // roughly 1e-8 / 4 = 2.5e-9, so it stays within the 1e-8 allowed below.
        const scale_factors near_pole = p->point_scale_factors({0.1, -kPi / 2 + 1e-4, 0});
        EXPECT_TRUE(std::isfinite(pole.k));
        EXPECT_NEAR(pole.k, near_pole.k, 1e-8);
    }
    EXPECT_NEAR(ups(true).point_scale_factors({0, kPi / 2, 0}).k, 0.994, 1e-15);
}

TEST(polar_stereographic, opposite_pole_is_refused)
{
    // The opposite pole lies at infinity in this projection, so it has no grid position; one
    // degree short of it is still finite.
    EXPECT_THROW(run(ups(true), {0.2, -kPi / 2, 0}), undefined_result);
    EXPECT_THROW(run(ups(false), {0.2, kPi / 2, 0}), undefined_result);
    EXPECT_TRUE(std::isfinite(run(ups(true), {0.2, -89 * kDeg, 0}).y));
}

TEST(polar_stereographic, round_trips_across_the_equator)
{
    const datum_ellipsoid wgs84;
    const polar_stereographic cases[] = {ups(true), ups(false), polar_stereographic(wgs84, 0.3, -71 * kDeg, {0, 0, 0}),
                                         polar_stereographic(wgs84, 0.3, 67 * kDeg, 300000.0, 200000.0)};
    for (const polar_stereographic& p : cases) {
        const bool north = p.pole_sign() > 0;
        // The band is centred on the projection's own λ0, in degrees, and runs 150° in latitude
        // from its pole.
        const test::round_trip_result r = test::band_round_trip(
            p, *p.inverse(), p.natural_origin().x / kDeg, 180, north ? -60 : -90, north ? 90 : 60, 2, 1);
        // 360° by 150° in steps of 2° and 1° make about 27,000 points, so this floor catches a run
        // that skips much of the band and would pass the error checks too easily.
        EXPECT_GT(r.points, 20000);
        EXPECT_LE(r.worst_degrees, 1e-9) << p.epsg_code() << " " << north;
        EXPECT_LE(r.worst_metres, 1e-3) << p.epsg_code() << " " << north;
    }
}

}  // namespace
}  // namespace Zav::geo2
