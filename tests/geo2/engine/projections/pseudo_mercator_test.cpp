// Pseudo-Mercator: longitude ranging both ways, the equator, the refused
// poles, the scale factor flag, the directional scale (principal scales
// combined as orthogonal components, not linearly), and round trips.
#include "geo2/engine/projections/pseudo_mercator.h"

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
// Must equal the semi-major axis of a default-constructed datum_ellipsoid, which the tests below
// use throughout.
constexpr double kA = 6378137;

TEST(pseudo_mercator, longitude_ranging)
{
    const pseudo_mercator p(datum_ellipsoid(), {0.3, 0, 0}, {0, 0, 0}, 1);
    EXPECT_EQ(p.auxiliary_sphere_radius(), kA);
    // λ0 + 3π/2 wraps to λ0 − π/2; λ0 + π stays R·π.
    EXPECT_NEAR(run(p, {0.3 + 3 * kPi / 2, 0.2, 0}).x, -kA * kPi / 2, 1e-6);
    // (0.3 + π) − 0.3 may round to just above π. The tolerance in the ranging keeps such a point
    // on the eastern edge instead of sending it to −R·π.
    EXPECT_NEAR(run(p, {0.3 + kPi, 0.2, 0}).x, kA * kPi, 1e-6);
    // Within 1e-8 beyond π the reverse longitude is kept; further out it
    // is brought back by one turn.
    const pseudo_mercator plain(datum_ellipsoid(), {0, 0, 0}, {0, 0, 0}, 1);
    const auto reverse = plain.inverse();
    // 5e-9 rad is about 3 cm beyond the eastern edge of the map.
    EXPECT_NEAR(run(*reverse, {kA * (kPi + 5e-9), 0, 0}).x, kPi + 5e-9, 1e-12);
    EXPECT_NEAR(run(*reverse, {kA * (kPi + 2e-8), 0, 0}).x, -kPi + 2e-8, 1e-12);
    // (E, 0) reverses to the equator.
    const vertex equator = run(*plain.inverse(), {2e6, 0, 0});
    EXPECT_EQ(equator.y, 0);
    EXPECT_DOUBLE_EQ(equator.x, 2e6 / kA);
}

TEST(pseudo_mercator, poles_are_refused)
{
    const pseudo_mercator p(datum_ellipsoid(), {0, 10 * kDeg, 0}, {0, 0, 0}, 1);
    // The pole is judged after the origin latitude is subtracted: 100° − 10° = 90° is refused, and
    // so is a point 5e-9 rad short of it. The 89° below becomes 79° and is answered.
    for (double phi : {kPi / 2 + 10 * kDeg, -kPi / 2 + 10 * kDeg, 10 * kDeg + kPi / 2 - 5e-9})
        EXPECT_THROW(run(p, {0.1, phi, 0}), undefined_result) << phi;
    EXPECT_TRUE(std::isfinite(run(p, {0.1, 89 * kDeg, 0}).y));
}

TEST(pseudo_mercator, scale_factor_and_flags)
{
    const pseudo_mercator unit(datum_ellipsoid(), {0, 0, 0}, {100, 200, 0}, 1);
    const pseudo_mercator scaled(datum_ellipsoid(), {0, 0, 0}, {100, 200, 0}, 0.9);
    // A scale factor of exactly 1 is not reported as a set parameter.
    EXPECT_FALSE(unit.is_parameter_set(pid::scale_factor));
    EXPECT_TRUE(scaled.is_parameter_set(pid::scale_factor));
    EXPECT_EQ(unit.variant(), 1);
    const vertex p{0.4, 0.5, 0};
    // The scale acts on the distance from the origin and not on the false easting, so 100 is taken
    // off before comparing.
    EXPECT_NEAR(run(scaled, p).x - 100, 0.9 * (run(unit, p).x - 100), 1e-6);
    EXPECT_NEAR(run(scaled, p).y - 200, 0.9 * (run(unit, p).y - 200), 1e-6);
    const pseudo_mercator two(datum_ellipsoid(), {0, 0, 0}, 0.5, {0, 0, 0}, 1);
    EXPECT_EQ(two.variant(), 2);
    EXPECT_TRUE(two.is_parameter_set(pid::standard_parallel_1));
    // The standard parallel of 0.5 is reported as set but does not scale the coordinates: the
    // results differ from unit's by its false origin alone.
    EXPECT_EQ(run(two, p).x, run(unit, p).x - 100);
    EXPECT_EQ(run(two, p).y, run(unit, p).y - 200);
}

TEST(pseudo_mercator, distortion_measures)
{
    const pseudo_mercator p(datum_ellipsoid(), {0, 0, 0}, {0, 0, 0}, 1);
    const vertex point{-1.751147016, 0.425542460, 0};
    const scale_factors s = p.point_scale_factors(point);
    EXPECT_NE(s.k, s.h);
    EXPECT_DOUBLE_EQ(p.scale_factor_in_direction(point, 0), s.h);
    EXPECT_DOUBLE_EQ(p.scale_factor_in_direction(point, kPi / 2), s.k);
    // Direction counts from the meridian: 0 gives h, π/2 gives k, and between them the scale is
    // √(h² cos² + k² sin²).
    EXPECT_NEAR(p.scale_factor_in_direction(point, kPi / 4), std::sqrt((s.h * s.h + s.k * s.k) / 2), 1e-15);
    // Here h and k differ by about 0.006, which puts the linear mean only some 4e-6 away, still
    // clear of this bound.
    EXPECT_GT(std::fabs(p.scale_factor_in_direction(point, kPi / 4) - (s.h + s.k) / 2), 1e-6);
    EXPECT_EQ(p.meridian_convergence({2.5, 0.7, 0}), 0);
    // Near a pole the measures return 0 instead of throwing, and already at 1e-5 rad, much further
    // out than the 5e-9 tested for the forward refusal.
    EXPECT_EQ(p.point_scale_factors({0, kPi / 2 - 1e-5, 0}).k, 0);
    EXPECT_EQ(p.maximum_angular_distortion({0, -kPi / 2, 0}), 0);
}

TEST(pseudo_mercator, round_trips)
{
    const pseudo_mercator p(datum_ellipsoid(), {0.3, 0, 0}, {1000, 2000, 0}, 1);
    const test::round_trip_result r = test::run_round_trip(p, *p.inverse(), {0.3 / kDeg, 179.5, 85, 0.5, 1});
    // Guards against a sweep that visits hardly any points and would meet the error bounds without
    // testing much.
    EXPECT_GT(r.points, 10000);
    EXPECT_LE(r.worst_degrees, 1e-9);
    EXPECT_LE(r.worst_metres, 1e-3);
}

}  // namespace
}  // namespace Zav::geo2
