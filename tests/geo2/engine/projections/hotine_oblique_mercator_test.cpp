// Hotine oblique Mercator: where each variant puts the centre, the variant
// switch at an azimuth of 90°, the sign of uc, the equal point-scale pair,
// an impossible azimuth refused by the projection operation, and round
// trips near the centre.
#include "geo2/engine/projections/hotine_oblique_mercator.h"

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
using test::kPi;

// Exercises the oblique Mercator variants, which share one class and are told apart by constructor
// and azimuth. Passing the false origin as a vertex gives variant 1; passing an easting and
// northing for the centre gives variant 2, or variant 3 when the azimuth is 90°. The tests project
// the centre and compare it with those values, inspect the derived constants, and then run forward
// and reverse together. Angles are in radians throughout, with longitude in x and latitude in y.
const vertex kCentre{115 * kDeg, 4 * kDeg, 0};
// About 53.32°, the direction of the initial line at the centre; the skew angle below is about
// 53.13°. They are separate constructor arguments, azimuth first, and close enough that swapping
// them would be easy to miss.
const double kAzimuth = 0.930536611;
const double kSkew = 0.927295218;

TEST(hotine_oblique_mercator, centre_of_each_variant)
{
    const datum_ellipsoid e;
    const hotine_oblique_mercator a(e, kCentre, {1000, 2000, 0}, 0.99984, kAzimuth, kSkew);
    const hotine_oblique_mercator b(e, kCentre, 1000.0, 2000.0, 0.99984, kAzimuth, kSkew);
    const hotine_oblique_mercator swiss(e, {7.4 * kDeg, 46.9 * kDeg, 0}, 600000.0, 200000.0, 1, kPi / 2, kPi / 2);
    const vertex at_a = run(a, kCentre);
    // In variant 1 the false origin belongs to the point where the initial line crosses the
    // aposphere's equator, so a centre at 4° N lies hundreds of kilometres from it. The 100 km
    // bound only shows that the two are distinct.
    EXPECT_GT(std::hypot(at_a.x - 1000, at_a.y - 2000), 1e5);
    const vertex at_b = run(b, kCentre);
    EXPECT_NEAR(at_b.x, 1000, 1e-6);
    EXPECT_NEAR(at_b.y, 2000, 1e-6);
    const vertex at_swiss = run(swiss, {7.4 * kDeg, 46.9 * kDeg, 0});
    EXPECT_NEAR(at_swiss.x, 600000, 1e-6);
    EXPECT_NEAR(at_swiss.y, 200000, 1e-6);
    EXPECT_EQ(a.variant(), 1);
    EXPECT_EQ(a.centre_u(), 0);
}

TEST(hotine_oblique_mercator, variant_switch_at_ninety_degrees)
{
    const datum_ellipsoid e;
    const vertex centre{7.4 * kDeg, 46.9 * kDeg, 0};
    const hotine_oblique_mercator swiss(e, centre, 0.0, 0.0, 1, kPi / 2, kPi / 2);
    EXPECT_EQ(swiss.variant(), 3);
    EXPECT_EQ(swiss.epsg_code(), 9814);
    EXPECT_EQ(swiss.name(), "Swiss Oblique Cylindrical");
    EXPECT_EQ(swiss.inverse()->epsg_code(), -9814);
    // An offset of 2e-9 rad is already outside the tolerance around 90°, so the general variant
    // applies.
    const hotine_oblique_mercator b(e, centre, 0.0, 0.0, 1, kPi / 2 + 2e-9, kPi / 2);
    EXPECT_EQ(b.variant(), 2);
    EXPECT_EQ(b.epsg_code(), 9815);
    EXPECT_EQ(b.name(), "Oblique Mercator");
    // The vertex constructor keeps variant 1 even at exactly 90°; the azimuth only decides between
    // the other two.
    const hotine_oblique_mercator a(e, centre, {0, 0, 0}, 1, kPi / 2, kPi / 2);
    EXPECT_EQ(a.epsg_code(), 9812);
    EXPECT_EQ(a.name(), "Hotine Oblique Mercator");
    hotine_oblique_mercator other = a;
    other.set_variant(9, true);
    // The number 9 matches none of the variants used above, and the object still reports the code
    // of variant 1.
    EXPECT_EQ(other.epsg_code(), 9812);
}

TEST(hotine_oblique_mercator, sign_of_the_centre_u)
{
    const datum_ellipsoid e;
    const hotine_oblique_mercator equator(e, {0.2, 0, 0}, 0.0, 0.0, 1, kPi / 2, kSkew);
    EXPECT_GT(equator.centre_u(), 0);
    // φc = 0: F = D, so H = D·t(0)^B = D.
    const double d = equator.b_factor() * std::sqrt(1 - e.eccentricity_squared());
    // On the equator B = 1/√(1 - e²), so the expected D is 1 apart from rounding.
    EXPECT_NEAR(equator.h_factor(), d, 1e-15);
    const hotine_oblique_mercator south(e, {0.2, -0.3, 0}, 0.0, 0.0, 1, kAzimuth, kSkew);
    // The sign of uc follows the latitude of the centre, with the equator counted as positive.
    EXPECT_LT(south.centre_u(), 0);
    const vertex centre = run(south, {0.2, -0.3, 0});
    // The forward subtracts uc from u, so the centre reaches zero only if both carry the same
    // sign; a mismatch would put it at twice the distance.
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
}

TEST(hotine_oblique_mercator, point_scale_has_equal_elements)
{
    const hotine_oblique_mercator b(datum_ellipsoid(), kCentre, 0.0, 0.0, 0.99984, kAzimuth, kSkew);
    const scale_factors s = b.point_scale_factors({116 * kDeg, 6 * kDeg, 0});
    // The projection is conformal, so the scale is the same along the meridian and the parallel,
    // and one value is expected in both elements.
    EXPECT_EQ(s.k, s.h);
    EXPECT_NEAR(s.k, 1, 1e-3);
}

// On the equator D is 1 and rounds to just below it on some ellipsoids (this
// one): an azimuth of 90° then has |sin αc| > D, the constants are not
// numbers, and the transform refuses the point, through the projection
// operation too.
TEST(hotine_oblique_mercator, impossible_azimuth_is_refused_by_the_operation)
{
    const hotine_oblique_mercator bad(datum_ellipsoid("rounding", 6378388, 290.06), {0.1, 0, 0}, 0.0, 0.0, 1, kPi / 2,
                                      kPi / 2);
    // An assertion that stops the test, because the refusals below prove nothing unless rounding
    // really did push the constants out of range.
    ASSERT_TRUE(std::isnan(bad.lambda0()));
    vertex out;
    EXPECT_THROW(bad.apply(out, {0.11, 0.01, 0}), undefined_result);
    projection_operation op(&bad);
    EXPECT_THROW(op.forward(coordinate_point("", kind_geographic_radians, {0.11, 0.01, 0})), undefined_result);
}

TEST(hotine_oblique_mercator, round_trips_near_the_centre)
{
    const datum_ellipsoid e;
    // The cases cover variant 1, variant 2 north and south of the equator, and variant 3 at 90°.
    const hotine_oblique_mercator cases[] = {
        hotine_oblique_mercator(e, kCentre, {0, 0, 0}, 0.99984, kAzimuth, kSkew),
        hotine_oblique_mercator(e, kCentre, 590521.147, 442890.861, 0.99984, kAzimuth, kSkew),
        hotine_oblique_mercator(e, {19.05 * kDeg, 47.14 * kDeg, 0}, 650000.0, 200000.0, 0.99993, kPi / 2, kPi / 2),
        hotine_oblique_mercator(e, {-70 * kDeg, -40 * kDeg, 0}, 100.0, 200.0, 0.9996, 30 * kDeg, 30 * kDeg)};
    for (const hotine_oblique_mercator& h : cases) {
        const vertex c = h.natural_origin();
        const test::round_trip_result r = test::band_round_trip(h, *h.inverse(), c.x / kDeg, 10, c.y / kDeg - 10,
                                                                c.y / kDeg + 10, 0.5, 0.5);
        // Half-degree steps over 20° by 20° make 41 × 41 = 1681 points, so the bound leaves room
        // for only a few to be dropped.
        EXPECT_GT(r.points, 1500);
        EXPECT_LE(r.worst_degrees, 1e-9) << h.epsg_code();
        EXPECT_LE(r.worst_metres, 1e-3) << h.epsg_code();
    }
}

}  // namespace
}  // namespace Zav::geo2
