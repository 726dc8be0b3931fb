// Tangent plane: the origin and the vertical, the rotation's sense, the
// false origin subtracted before rotation and scale, the constant survey
// quantities, the chain's size after clone and inverse, a zero scale, and
// round trips near the origin.
#include "geo2/engine/projections/tangent_plane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geo2/base/geo_error.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;
using test::kPi;

// Longitude, latitude and height, with the angles in radians; each test below builds on this
// position.
const vertex kOrigin{10 * kDeg, 50 * kDeg, 0};

TEST(tangent_plane, origin_vertical_rotation_and_false_origin)
{
    const datum_ellipsoid wgs84;
    // Scale 0.9, origin height 120 m, no rotation.
    const tangent_plane t(wgs84, kOrigin, {0, 0, 0}, 0.9, 120, 0);
    const vertex origin = run(t, {kOrigin.x, kOrigin.y, 120});
    EXPECT_NEAR(origin.x, 0, 1e-8);
    EXPECT_NEAR(origin.y, 0, 1e-8);
    EXPECT_NEAR(origin.z, 0, 1e-8);
    // The scale applies to heights too: 130 − 120 = 10 m above the origin gives 10 × 0.9 = 9.
    const vertex above = run(t, {kOrigin.x, kOrigin.y, 130});
    EXPECT_NEAR(above.x, 0, 1e-8);
    EXPECT_NEAR(above.z, 9, 1e-8);

    // After a quarter turn a point slightly east of the origin must show up on the positive y
    // axis; the opposite sense would make y negative.
    const tangent_plane turned(wgs84, kOrigin, {0, 0, 0}, 1, 0, kPi / 2);
    EXPECT_GT(run(turned, {kOrigin.x + 1e-4, kOrigin.y, 0}).y, 0);

    // With unit scale and no rotation the false origin appears unaltered in the result: 0 − 100 =
    // −100.
    const tangent_plane shifted(wgs84, kOrigin, {100, 0, 0}, 1, 0, 0);
    const vertex moved = run(shifted, kOrigin);
    EXPECT_NEAR(moved.x, -100, 1e-8);
    EXPECT_NEAR(moved.y, 0, 1e-8);
}

TEST(tangent_plane, survey_quantities_are_constant)
{
    const tangent_plane t(datum_ellipsoid(), kOrigin, {0, 0, 0}, 0.9996, 0, 0.3);
    const vertex a{0.1, 0.2, 0}, b{0.5, 0.9, 0};
    EXPECT_EQ(t.meridian_convergence(a), 0.3);
    EXPECT_EQ(t.direction_correction(a, b), 0.3);
    EXPECT_EQ(t.line_scale_factor(a, b), 0.9996);
    const auto reverse = t.inverse();
    // The reverse reports the same convergence as the forward, not its negative.
    EXPECT_EQ(static_cast<const map_projection&>(*reverse).meridian_convergence(a), 0.3);
}

TEST(tangent_plane, chain_stays_six_transforms)
{
    const tangent_plane t(datum_ellipsoid(), kOrigin, {10, 20, 0}, 0.9996, 50, 0.3);
    EXPECT_EQ(t.chain().size(), 6u);
    const auto clone = t.clone();
    const auto reverse = t.inverse();
    const auto again = reverse->inverse();
    const auto reverse_clone = reverse->clone();
    // The cast to a reference throws if a clone or an inverse is no tangent_plane, so this checks
    // the type as well as the size.
    for (const transform* p : {clone.get(), reverse.get(), again.get(), reverse_clone.get()})
        EXPECT_EQ(dynamic_cast<const tangent_plane&>(*p).chain().size(), 6u);
    // Starts with different parameters and a chain of its own, so the assignment must replace that
    // chain; appending to it would give more than six transforms.
    tangent_plane assigned(datum_ellipsoid(), {0, 0, 0}, {0, 0, 0}, 1, 0, 0);
    assigned = t;
    EXPECT_EQ(assigned.chain().size(), 6u);
    const vertex p{kOrigin.x + 0.001, kOrigin.y + 0.002, 30};
    // Compared without a tolerance: equal parameters must give identical results, also after two
    // inversions.
    EXPECT_EQ(run(assigned, p), run(t, p));
    EXPECT_EQ(run(*again, p), run(t, p));
    // A notified change rebuilds the chain; the reverse keeps its direction.
    reverse_tangent_plane changed(t);
    changed.set_origin_height(80, true);
    EXPECT_EQ(changed.chain().size(), 6u);
    // A forward plane built directly with height 80 serves as the reference. Had the reverse kept
    // the old height of 50, back.z would come out 30 m too low.
    const tangent_plane moved(datum_ellipsoid(), kOrigin, {10, 20, 0}, 0.9996, 80, 0.3);
    const vertex back = run(changed, run(moved, p));
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.z, p.z, 1e-6);
}

TEST(tangent_plane, zero_scale_cannot_be_reversed)
{
    // k0 = 0 can only arrive through the constructor: set_scale_factor
    // ignores it.
    const tangent_plane zero(datum_ellipsoid(), kOrigin, {0, 0, 0}, 0, 0, 0);
    // Construction succeeds and only the inversion throws; a plain try block lets the message be
    // checked, and reaching ADD_FAILURE means nothing was thrown.
    try {
        zero.inverse();
        ADD_FAILURE();
    } catch (const geo_error& e) {
        EXPECT_STREQ(e.what(), "geo2::inverse matrix has zero determinant");
    }
}

TEST(tangent_plane, round_trips_near_the_origin)
{
    const tangent_plane t(datum_ellipsoid(), kOrigin, {100, 200, 0}, 0.9996, 300, 0.4);
    const auto reverse = t.inverse();
    double worst_degrees = 0, worst_metres = 0;
    for (double dn = -100e3; dn <= 100e3; dn += 20e3)
        for (double de = -100e3; de <= 100e3; de += 20e3)
            for (double h : {-1000.0, 0.0, 10000.0}) {
                // Dividing by a rough Earth radius turns metres into radians: 100 km gives 100e3 /
                // 6.4e6 = 0.0156 rad, about 0.9° of latitude. The cosine widens the longitude step
                // because parallels shrink towards the poles.
                const vertex g{kOrigin.x + de / 6.4e6 / std::cos(kOrigin.y), kOrigin.y + dn / 6.4e6, h};
                const vertex grid = run(t, g);
                const vertex back = run(*reverse, grid);
                // The cosine brings the longitude error to the same ground length per degree as
                // the latitude error, so one limit serves both.
                worst_degrees = std::max({worst_degrees, std::fabs(back.y - g.y) / kDeg,
                                          std::fabs((back.x - g.x) * std::cos(g.y)) / kDeg});
                const vertex again = run(t, back);
                worst_metres = std::max(worst_metres, std::hypot(again.x - grid.x, again.y - grid.y));
            }
    EXPECT_LE(worst_degrees, 1e-9);
    EXPECT_LE(worst_metres, 1e-3);
}

}  // namespace
}  // namespace Zav::geo2
