// Dense, deterministic sweeps over the places where a method's formulas
// break down, which random points over the globe almost never reach: the
// transverse Mercator 90° from its central meridian near the equator, the
// poles of the Mercator family and the reverse of their huge northings, and
// Cassini-Soldner 90° from its meridian. Every answer there must be its
// input's: a forward's answer reverses to the position (longitudes modulo
// whole turns), a reverse's answer maps forward to the grid position (whole
// turns of a repeating grid aside); anything else must be refused. Where an
// independent computation exists (GeographicLib's exact transverse
// Mercator) the answers are judged by it as well.
#include <gtest/gtest.h>

#include <GeographicLib/TransverseMercatorExact.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geo2/base/geo_error.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/pseudo_mercator.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::angle_apart;
using test::answers;
using test::kDeg;
using test::kPi;

struct sweep_counts {
    int points = 0;
    int answered = 0;
    int wrong = 0;
};

// Every position of the grid of longitudes (from λ0) and latitudes, in
// degrees: the forward refuses it or its answer reverses to it; `judge`, if
// given, says whether the answer is right by another computation.
sweep_counts forward_sweep(const map_projection& forward, double lon0, const std::vector<double>& dlams,
                           const std::vector<double>& lats,
                           const std::function<bool(const vertex&, const vertex&)>& judge = {})
{
    const std::unique_ptr<transform> reverse = forward.inverse();
    sweep_counts counts;
    for (const double dlam : dlams)
        for (const double lat : lats) {
            const vertex p{(lon0 + dlam) * kDeg, lat * kDeg, 0};
            ++counts.points;
            vertex grid, back;
            if (!answers(forward, p, grid))
                continue;
            ++counts.answered;
            const bool right = answers(*reverse, grid, back) &&
                               angle_apart(back, p) <= map_projection::kForwardRoundTrip && (!judge || judge(p, grid));
            if (!right && ++counts.wrong <= 5)
                ADD_FAILURE() << "(" << dlam << ", " << lat << ") answered (" << grid.x << ", " << grid.y
                              << "), not its image";
        }
    return counts;
}

// Every grid position (E, N): the reverse refuses it or its answer maps
// forward to it within the reverse tolerance, whole turns of `turn` (a grid
// vector) aside.
sweep_counts reverse_sweep(const map_projection& forward, const std::vector<double>& eastings,
                           const std::vector<double>& northings, const vertex& turn)
{
    const std::unique_ptr<transform> reverse = forward.inverse();
    sweep_counts counts;
    for (const double e : eastings)
        for (const double n : northings) {
            const vertex g{e, n, 0};
            ++counts.points;
            vertex q, again;
            if (!answers(*reverse, g, q))
                continue;
            ++counts.answered;
            bool right = answers(forward, q, again);
            if (right) {
                const double reach = std::hypot(g.x - forward.false_origin().x, g.y - forward.false_origin().y);
                right = test::grid_apart(again, g, turn) <=
                        std::fmax(map_projection::kReverseRoundTrip, map_projection::kReverseRoundTripRelative * reach);
            }
            if (!right && ++counts.wrong <= 5)
                ADD_FAILURE() << "(" << e << ", " << n << ") answered (" << q.x / kDeg << ", " << q.y / kDeg
                              << "), which is not its position";
        }
    return counts;
}

// from, from + step, ... up to `to`, and the same mirrored when `both_signs`.
std::vector<double> steps(double from, double to, double step, bool both_signs)
{
    std::vector<double> values;
    const int n = static_cast<int>(std::lround((to - from) / step));
    for (int i = 0; i <= n; ++i) {
        values.push_back(from + i * step);
        if (both_signs)
            values.push_back(-(from + i * step));
    }
    return values;
}

// --- the transverse Mercator 90° from its central meridian ------------------

struct tm_setup {
    std::string name;
    datum_ellipsoid ellipsoid;
    double lon0, lat0, false_easting, false_northing, k0;
    bool south_orientated;
};

TEST(singular_places, transverse_mercator_ninety_degrees_from_the_meridian_near_the_equator)
{
    const tm_setup setups[] = {
        {"UTM 31N", datum_ellipsoid(), 3, 0, 500000, 0, 0.9996, false},
        {"UTM 31S", datum_ellipsoid(), 3, 0, 500000, 10000000, 0.9996, false},
        {"British National Grid", datum_ellipsoid("Airy 1830", 6377563.396, 299.3249646), -2, 49, 400000, -100000,
         0.9996012717, false},
        {"south orientated", datum_ellipsoid(), 21, 0, 0, 0, 1, true},
    };
    // 80° to 100° from the meridian, within 5° of the equator (beyond the
    // reach of the series: all refused), with a finer patch around the point
    // on the equator that has no image, and the same longitudes up to the
    // poles, where the series reach the images.
    const std::vector<double> wide_dlams = steps(80, 100, 0.1, true);
    const std::vector<double> wide_lats = steps(-5, 5, 0.1, false);
    const std::vector<double> near_dlams = steps(89, 91, 0.01, true);
    const std::vector<double> near_lats = steps(-1, 1, 0.02, false);
    const std::vector<double> high_dlams = steps(80, 100, 0.5, true);
    const std::vector<double> high_lats = steps(5, 90, 0.5, true);
    for (const tm_setup& s : setups) {
        SCOPED_TRACE(s.name);
        std::unique_ptr<transverse_mercator> tm;
        if (s.south_orientated)
            tm = std::make_unique<transverse_mercator_south>(s.ellipsoid, vertex{s.lon0 * kDeg, s.lat0 * kDeg, 0},
                                                             vertex{s.false_easting, s.false_northing, 0}, s.k0);
        else
            tm = std::make_unique<transverse_mercator>(s.ellipsoid, vertex{s.lon0 * kDeg, s.lat0 * kDeg, 0},
                                                       vertex{s.false_easting, s.false_northing, 0}, s.k0);
        // The exact transverse Mercator takes an answer back to its point
        // within the round trip's tolerance.
        const GeographicLib::TransverseMercatorExact exact(s.ellipsoid.semi_major_axis(), s.ellipsoid.flattening(),
                                                           s.k0);
        double x0 = 0, y0 = 0, quarter = 0;
        exact.Forward(0, s.lat0, 0, x0, y0);
        exact.Forward(0, 90, 0, x0, quarter);
        const double sign = s.south_orientated ? -1 : 1;
        const auto judge = [&](const vertex& p, const vertex& grid) {
            // The exact reverse takes northings within a turn of the equator.
            const double y = std::remainder(sign * grid.y - s.false_northing + y0, 4 * quarter);
            double lat = 0, lon = 0;
            exact.Reverse(s.lon0, sign * grid.x - s.false_easting, y, lat, lon);
            return angle_apart({lon * kDeg, lat * kDeg, 0}, p) <= 2 * map_projection::kForwardRoundTrip;
        };
        const sweep_counts wide = forward_sweep(*tm, s.lon0, wide_dlams, wide_lats, judge);
        const sweep_counts near = forward_sweep(*tm, s.lon0, near_dlams, near_lats, judge);
        const sweep_counts high = forward_sweep(*tm, s.lon0, high_dlams, high_lats, judge);
        EXPECT_EQ(wide.wrong + near.wrong + high.wrong, 0);
        EXPECT_LT(near.answered, near.points) << "the point without an image is refused";
        EXPECT_GT(high.answered, high.points / 2) << "away from the equator the series reach the images";
    }
}

TEST(singular_places, transverse_mercator_reverse_along_the_line_of_the_poles)
{
    // Grid positions near ξ = ±π/2 and far out in η, where the near and far
    // sides meet: the reverse refuses or answers the position they show.
    const transverse_mercator tm(datum_ellipsoid(), {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    const double quarter = tm.radius_b() * kPi / 2 * 0.9996;
    const vertex turn{0, 2 * kPi * tm.radius_b() * 0.9996, 0};
    std::vector<double> northings;
    for (const double pole : {quarter, -quarter, 3 * quarter})
        for (const double d : steps(0, 2e5, 2e3, true))
            northings.push_back(pole + d);
    const sweep_counts counts = reverse_sweep(tm, steps(5e5, 5e5 + 4e7, 2e5, false), northings, turn);
    EXPECT_EQ(counts.wrong, 0);
    EXPECT_GT(counts.answered, 1000);
}

// --- the poles of the Mercator family --------------------------------------

struct mercator_setup {
    std::string name;
    std::function<std::unique_ptr<map_projection>()> make;
    // The easting of one turn, and a northing (either side of the equator)
    // near the last the reverse answers.
    double turn;
    double last_answered_northing;
};

std::vector<mercator_setup> mercator_setups()
{
    const datum_ellipsoid wgs84;
    const double a = wgs84.semi_major_axis();
    // Variants B and C scale the grid by the parallel of 42°.
    const double s42 = std::sin(42 * kDeg);
    const double parallel_turn =
        2 * kPi * a * std::cos(42 * kDeg) / std::sqrt(1 - wgs84.eccentricity_squared() * s42 * s42);
    return {
        {"Mercator A", [=] { return std::make_unique<mercator>(wgs84, vertex{0, 0, 0}, vertex{0, 0, 0}, 1.0); },
         2 * kPi * a, 1.2e8},
        {"Mercator B",
         [=] { return std::make_unique<mercator>(wgs84, 51 * kDeg, 42 * kDeg, vertex{0, 0, 0}); },
         parallel_turn, 0.8e8},
        {"Mercator C",
         [=] { return std::make_unique<mercator>(wgs84, vertex{51 * kDeg, 10 * kDeg, 0}, 42 * kDeg, vertex{0, 0, 0}); },
         parallel_turn, 0.8e8},
        {"pseudo-Mercator",
         [=] { return std::make_unique<pseudo_mercator>(wgs84, vertex{0, 0, 0}, vertex{0, 0, 0}, 1.0); }, 2 * kPi * a,
         1.2e8},
    };
}

TEST(singular_places, mercator_family_at_the_poles)
{
    // Latitudes towards either pole by ever smaller steps, at longitudes
    // around the globe and the seam opposite the central meridian.
    std::vector<double> lats;
    for (double d = 5; d > 1e-14; d *= 0.8)
        for (const double side : {1.0, -1.0})
            lats.push_back(side * (90 - d));
    lats.push_back(90);
    lats.push_back(-90);
    std::vector<double> dlams = steps(-180, 180, 7.5, false);
    dlams.push_back(179.999999);
    dlams.push_back(-179.999999);
    for (const mercator_setup& s : mercator_setups()) {
        SCOPED_TRACE(s.name);
        const std::unique_ptr<map_projection> m = s.make();
        const sweep_counts counts = forward_sweep(*m, 0, dlams, lats);
        EXPECT_EQ(counts.wrong, 0);
        EXPECT_GT(counts.answered, counts.points / 3);
        EXPECT_LT(counts.answered, counts.points) << "the poles themselves have no image";
    }
}

TEST(singular_places, mercator_family_reverse_of_huge_northings)
{
    // Northings out to beyond the image of any latitude a double can hold
    // (some 2.4e8 m), at eastings over several turns.
    const std::vector<double> northings = steps(5e6, 3e8, 2e6, true);
    for (const mercator_setup& s : mercator_setups()) {
        SCOPED_TRACE(s.name);
        const std::unique_ptr<map_projection> m = s.make();
        const vertex turn{s.turn, 0, 0};
        const sweep_counts counts = reverse_sweep(*m, steps(0, 3.2 * s.turn, s.turn / 10, true), northings, turn);
        EXPECT_EQ(counts.wrong, 0);
        // What the header states: northings are answered to about 1.2e8 m
        // (before the grid scale); beyond, the latitude lies within 1e-8 rad
        // of a pole and is refused.
        const std::unique_ptr<transform> reverse = m->inverse();
        vertex q;
        EXPECT_TRUE(answers(*reverse, {0, s.last_answered_northing, 0}, q));
        EXPECT_TRUE(answers(*reverse, {0, -s.last_answered_northing, 0}, q));
        EXPECT_FALSE(answers(*reverse, {0, 235805185.015, 0}, q));
        EXPECT_FALSE(answers(*reverse, {0, -235805185.015, 0}, q));
    }
}

// --- Cassini-Soldner 90° from its meridian ----------------------------------

TEST(singular_places, cassini_ninety_degrees_from_the_meridian)
{
    const cassini_soldner cassini(datum_ellipsoid(), {103.4 * kDeg, 2.1 * kDeg, 0}, {-14810.562, 8758.32, 0}, 1.0);
    std::vector<double> lats = steps(-90, 90, 0.5, false);
    for (const double lat : steps(-1, 1, 0.02, false))
        lats.push_back(lat);
    const sweep_counts counts = forward_sweep(cassini, 103.4, steps(85, 95, 0.05, true), lats);
    EXPECT_EQ(counts.wrong, 0);
    EXPECT_GT(counts.answered, 0) << "along the equator and the poles the series hold";
    EXPECT_LT(counts.answered, counts.points);
}

}  // namespace
}  // namespace Zav::geo2
