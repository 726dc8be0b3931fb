// South-orientated transverse Mercator: the negation against the plain
// transverse Mercator, the stored false origin and its sign changes (copy
// assignment included), the hemisphere flag, the unscaled reverse height,
// the passed-through errors, and round trips.
#include "geo2/engine/projections/transverse_mercator_south.h"

#include <gtest/gtest.h>

#include <numbers>

#include "geo2/engine/operations/operation_errors.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;
using pid = projection_parameter_id_t;
using test::kPi;

const datum_ellipsoid kSouthWgs84;
// Longitude comes first and angles are in radians, so this is the 21° meridian at the equator.
const vertex kSouthOrigin{21 * kDeg, 0, 0};

TEST(transverse_mercator_south, negates_the_transverse_mercator)
{
    const transverse_mercator_south south(kSouthWgs84, kSouthOrigin, {0, 0, 0}, 1);
    const transverse_mercator plain(kSouthWgs84, kSouthOrigin, {0, 0, 0}, 1);
    // One point lies 2° east and south of the equator, the other 3° west and north of it, so both
    // axes are tested with both signs.
    for (const vertex& p : {vertex{23 * kDeg, -30 * kDeg, 0}, vertex{18 * kDeg, 10 * kDeg, 0}}) {
        // Exact equality holds because the false origin is zero: the results may differ in sign
        // but not in rounding.
        EXPECT_EQ(run(south, p).x, -run(plain, p).x);
        EXPECT_EQ(run(south, p).y, -run(plain, p).y);
    }
    // The WKT form keeps east and north axes.
    const transverse_mercator_south wkt(kSouthWgs84, kSouthOrigin, 0.0, 0.0, 1);
    EXPECT_EQ(wkt.orientation(), 1);
    const vertex p{23 * kDeg, -30 * kDeg, 0};
    EXPECT_EQ(run(wkt, p).x, run(plain, p).x);
    EXPECT_EQ(wkt.epsg_code(), 9808);
    EXPECT_EQ(wkt.name(), "Transverse Mercator South Orientated");
    EXPECT_EQ(wkt.inverse()->name(), "Transverse Mercator South");
}

TEST(transverse_mercator_south, false_origin_is_stored_negated)
{
    // With orientation 2 the sum is negated as a whole: at the origin, -(0 + -1000) gives back the
    // 1000 passed in.
    const transverse_mercator_south south(kSouthWgs84, kSouthOrigin, {1000, 2000, 0}, 1);
    EXPECT_EQ(south.orientation(), 2);
    EXPECT_TRUE(south.is_parameter_set(pid::orientation));
    const vertex origin = run(south, kSouthOrigin);
    EXPECT_NEAR(origin.x, 1000, 1e-9);
    EXPECT_NEAR(origin.y, 2000, 1e-9);
    // One degree east of the central meridian the plain easting is positive, so here it is
    // subtracted from 1000.
    EXPECT_LT(run(south, {22 * kDeg, -10 * kDeg, 0}).x, 1000);
    EXPECT_EQ(south.get_parameter_value(pid::false_easting), -1000);
    EXPECT_EQ(south.get_parameter_value(pid::false_northing), -2000);

    // A notified change 2 → 1 restores the definition's false origin.
    transverse_mercator_south turned = south;
    turned.set_orientation(1, true);
    EXPECT_EQ(turned.false_origin().x, 1000);
    EXPECT_EQ(turned.false_origin().y, 2000);
    EXPECT_NEAR(run(turned, kSouthOrigin).x, 1000, 1e-9);

    // Copy assignment and the inverse's inverse keep it negated once.
    transverse_mercator_south assigned(kSouthWgs84, {0, 0.5, 0}, {5, 5, 0}, 0.9);
    assigned = south;
    const vertex p{23 * kDeg, -30 * kDeg, 0};
    // A second negation during the assignment would give +1000 here.
    EXPECT_EQ(assigned.false_origin().x, -1000);
    EXPECT_EQ(run(assigned, p), run(south, p));
    EXPECT_EQ(run(*south.inverse()->inverse(), p), run(south, p));
}

TEST(transverse_mercator_south, hemisphere_flag_height_and_errors)
{
    // A latitude of origin of exactly 0 does not count as north, while the smallest positive one
    // tried does.
    EXPECT_FALSE(transverse_mercator_south(kSouthWgs84, {0, 0, 0}, {0, 0, 0}, 1).north());
    EXPECT_TRUE(transverse_mercator_south(kSouthWgs84, {0, 1e-12, 0}, {0, 0, 0}, 1).north());
    transverse_mercator_south tall(kSouthWgs84, kSouthOrigin, {0, 0, 0}, 1);
    tall.set_axis_factors(1, 1, 2);
    // The height factor is 2, yet the height of 7 comes back as 7, neither halved nor doubled.
    EXPECT_EQ(run(*tall.inverse(), {1000, -2000, 7}).z, 7);
    // On the equator, 90° from the central meridian, the projection has no image.
    EXPECT_THROW(run(tall, {21 * kDeg + kPi / 2, 0, 0}), undefined_result);
}

TEST(transverse_mercator_south, round_trips)
{
    const transverse_mercator_south south(kSouthWgs84, kSouthOrigin, {1000, 2000, 0}, 0.9996);
    // The leading 21 is the central meridian of kSouthOrigin in degrees; change the two together.
    const test::round_trip_result r = test::run_round_trip(south, *south.inverse(), {21, 10, 84, 1, 3});
    // Without a minimum count, a sweep that visited no points could meet both error bounds.
    EXPECT_GT(r.points, 1000);
    EXPECT_LE(r.worst_degrees, 1e-9);
    EXPECT_LE(r.worst_metres, 1e-3);
}

}  // namespace
}  // namespace Zav::geo2
