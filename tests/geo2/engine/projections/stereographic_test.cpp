// Oblique stereographic: the origin both ways, the far side of the sphere
// (two-argument arctangent in the reverse), the antipode, the closed
// convergence and scale, and round trips within 60° of origins from the
// equator to past the pole.
#include "geo2/engine/projections/stereographic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geo2/engine/operations/operation_errors.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;
using test::kPi;

stereographic at(double lon, double lat, double k = 0.9999079)
{
    return stereographic(datum_ellipsoid(), {lon * kDeg, lat * kDeg, 0}, {155000, 463000, 0}, k);
}

TEST(stereographic, origin_both_ways)
{
    const stereographic s = at(5.4, 52.2);
    const vertex origin = run(s, {5.4 * kDeg, 52.2 * kDeg, 0});
    EXPECT_NEAR(origin.x, 155000, 1e-6);
    EXPECT_NEAR(origin.y, 463000, 1e-6);
    const auto reverse = s.inverse();
    for (const vertex& v : {vertex{155000, 463000, 3}, vertex{155000 + 6e-5, 463000 - 6e-5, 3}}) {
        const vertex back = run(*reverse, v);
        EXPECT_EQ(back.x, 5.4 * kDeg);
        EXPECT_EQ(back.y, 52.2 * kDeg);
        EXPECT_EQ(back.z, 3);
    }
    const stereographic equator = at(0, 0);
    EXPECT_NEAR(equator.sphere().c, 0, 1e-15);
}

// More than 90° of sphere longitude from the origin, past the pole: the
// one-argument arctangent would fold (150°E, 85°N) onto −30°.
TEST(stereographic, far_side_comes_back_on_its_side)
{
    const stereographic s = at(0, 80);
    const vertex p{150 * kDeg, 85 * kDeg, 0};
    const vertex back = run(*s.inverse(), run(s, p));
    EXPECT_NEAR(back.x / kDeg, 150, 1e-9);
    EXPECT_NEAR(back.y / kDeg, 85, 1e-9);
    // 200° east is 160° west.
    const vertex east = run(s, {200 * kDeg, 70 * kDeg, 0});
    const vertex west = run(s, {-160 * kDeg, 70 * kDeg, 0});
    EXPECT_NEAR(east.x, west.x, 1e-6);
    EXPECT_NEAR(east.y, west.y, 1e-6);
}

TEST(stereographic, antipode_is_refused)
{
    // On the equator the sphere's antipode of the origin lies 180°/n away.
    const stereographic s = at(10, 0);
    EXPECT_THROW(run(s, {10 * kDeg + kPi / s.sphere().n, 0, 0}), undefined_result);
    EXPECT_TRUE(std::isfinite(run(s, {150 * kDeg, 0, 0}).x));
}

TEST(stereographic, convergence_and_point_scale)
{
    const stereographic s = at(5.4, 52.2);
    EXPECT_NEAR(s.point_scale_factors({5.4 * kDeg, 52.2 * kDeg, 0}).k, 0.9999079, 1e-12);
    EXPECT_NEAR(s.meridian_convergence({5.4 * kDeg, 40 * kDeg, 0}), 0, 1e-15);
    for (const vertex& p : {vertex{9 * kDeg, 55 * kDeg, 0}, vertex{-3 * kDeg, 45 * kDeg, 0}}) {
        EXPECT_NEAR(s.meridian_convergence(p), s.map_projection::meridian_convergence(p), 1e-7);
        EXPECT_NEAR(s.point_scale_factors(p).k, s.map_projection::point_scale_factors(p).k, 1e-7);
    }
}

TEST(stereographic, round_trips_within_sixty_degrees)
{
    for (double lat0 : {52.0, 80.0, 0.0, -60.0}) {
        const stereographic s = at(20, lat0, 1);
        const auto reverse = s.inverse();
        double worst_degrees = 0, worst_metres = 0;
        int points = 0;
        for (double phi = -90; phi <= 90; phi += 1)
            for (double dlam = -170; dlam <= 170; dlam += 2) {
                const double lat = phi * kDeg, lat_0 = lat0 * kDeg;
                const double cos_distance = std::sin(lat) * std::sin(lat_0) +
                                            std::cos(lat) * std::cos(lat_0) * std::cos(dlam * kDeg);
                if (cos_distance < std::cos(60 * kDeg))
                    continue;
                const vertex g{(20 + dlam) * kDeg, lat, 0};
                const vertex grid = run(s, g);
                const vertex back = run(*reverse, grid);
                const double cos_phi = std::fabs(phi) == 90 ? 0.0 : std::cos(lat);
                worst_degrees = std::max({worst_degrees, std::fabs(back.y - lat) / kDeg,
                                          std::fabs(std::remainder(back.x - g.x, 2 * kPi) * cos_phi) / kDeg});
                const vertex again = run(s, back);
                worst_metres = std::max(worst_metres, std::hypot(again.x - grid.x, again.y - grid.y));
                ++points;
            }
        EXPECT_GT(points, 1000) << lat0;
        EXPECT_LE(worst_degrees, 1e-9) << lat0;
        EXPECT_LE(worst_metres, 1e-3) << lat0;
    }
}

// On a spheroid far flatter than the Earth the Gauss sphere no longer maps
// the box of φ0 ± 50°, |Δλ| ≤ 90° to a round trip within its tolerance:
// nothing there may be left unchecked, and every answer reverses to its
// input.
TEST(stereographic, flattened_figures_answer_only_what_reverses)
{
    for (const double rf : {3.0, 2.0})
        for (const double lat0 : {0.0, 52.0, 80.0}) {
            const stereographic st(datum_ellipsoid("flattened", 6378137, rf), {0, lat0 * kDeg, 0}, {0, 0, 0}, 1);
            long answered = 0;
            EXPECT_EQ(test::answers_not_reversed(st, *st.inverse(), 0, 90, lat0 - 50, lat0 + 50, 1, answered), 0)
                << "1/f " << rf << " φ0 " << lat0;
            EXPECT_GT(answered, 0);
        }
}

}  // namespace
}  // namespace Zav::geo2
