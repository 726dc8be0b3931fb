// Every projection class keeps the geographic domain, forward and reverse
// alike: a NaN coordinate gives NaN, never a position; an infinite
// coordinate or a latitude beyond a pole is refused with undefined_result
// carrying the input; a longitude counts modulo whole turns however many;
// and no reverse hands back a latitude beyond a pole, a non-finite position
// or a longitude outside ±180°. One table of set-ups, one per class and
// variant, runs through fixed cases at the edges of the domain (a latitude
// past a pole is not its mirror, NaN is not the pole, a longitude counts
// every whole turn, a far grid point gives no latitude beyond a pole) and
// through seeded random points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/american_polyconic.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/equidistant_cylindrical.h"
#include "geo2/engine/projections/equidistant_cylindrical_spherical.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/new_zealand_map_grid.h"
#include "geo2/engine/projections/plate_carree.h"
#include "geo2/engine/projections/polar_stereographic.h"
#include "geo2/engine/projections/projection_domain.h"
#include "geo2/engine/projections/pseudo_mercator.h"
#include "geo2/engine/projections/stereographic.h"
#include "geo2/engine/projections/tangent_plane.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::kPi;
using test::run;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEarthRadius = 6371000;

struct setup {
    std::string name;
    std::function<std::unique_ptr<map_projection>()> make;
    // The area (degrees) where forward and reverse must round-trip, and the
    // largest round-trip error there, in metres on the ground (the iterated
    // latitudes stop within 0.1 mm; series are as exact as their terms).
    double west, east, south, north;
    double tolerance;
};

// A maker of one projection from its constructor's arguments.
template <typename P, typename... Args>
std::function<std::unique_ptr<map_projection>()> make(Args... args)
{
    return [=] { return std::make_unique<P>(args...); };
}

std::vector<setup> setups()
{
    const datum_ellipsoid wgs84;
    const datum_ellipsoid hayford = test::international1924();
    const datum_ellipsoid clarke = test::clarke1866();
    const datum_sphere sphere("sphere", 6371007);
    const vertex centre{115 * kDeg, 4 * kDeg, 0};
    const double azimuth = 0.930536611, skew = 0.927295218;
    const vertex zero{0, 0, 0};
    return {
        {"transverse Mercator", make<transverse_mercator>(wgs84, vertex{3 * kDeg, 0, 0}, vertex{5e5, 0, 0}, 0.9996),
         -27, 33, -85, 85, 2e-5},
        {"transverse Mercator south", make<transverse_mercator_south>(wgs84, vertex{21 * kDeg, 0, 0}, zero, 1.0),
         -9, 51, -85, 85, 2e-5},
        {"Cassini-Soldner",
         make<cassini_soldner>(wgs84, vertex{103.4 * kDeg, 2.1 * kDeg, 0}, vertex{-14810.562, 8758.32, 0}, 1.0), 101.4,
         105.4, -10, 15, 1e-3},
        {"Hotine variant A", make<hotine_oblique_mercator>(wgs84, centre, zero, 0.99984, azimuth, skew), 110, 120, -1,
         9, 1e-6},
        {"Hotine variant B",
         make<hotine_oblique_mercator>(wgs84, centre, 590521.147, 442890.861, 0.99984, azimuth, skew), 110, 120, -1, 9,
         1e-6},
        {"equidistant cylindrical", make<equidistant_cylindrical>(wgs84, 10 * kDeg, 30 * kDeg, vertex{5e5, 1e6, 0}),
         -170, 190, -89, 89, 1e-6},
        {"equidistant cylindrical spherical",
         make<equidistant_cylindrical_spherical>(sphere, vertex{0.2, 0, 0}, vertex{100, 200, 0}, 1.0), -168, 191, -90,
         90, 1e-6},
        {"plate carree", make<plate_carree>(wgs84), -180, 180, -90, 90, 1e-6},
        {"oblique stereographic",
         make<stereographic>(wgs84, vertex{5 * kDeg, 52 * kDeg, 0}, vertex{155000, 463000, 0}, 0.9999079), -25, 35, 25,
         85, 1e-6},
        {"polar stereographic A", make<polar_stereographic>(wgs84, vertex{0, kPi / 2, 0}, vertex{2e6, 2e6, 0}, 0.994),
         -180, 180, 20, 90, 1e-6},
        {"polar stereographic B", make<polar_stereographic>(wgs84, 0.3, -71 * kDeg, zero), -180, 180, -90, -20, 1e-6},
        {"polar stereographic C", make<polar_stereographic>(wgs84, 0.3, 67 * kDeg, 300000.0, 200000.0), -180, 180, 20,
         90, 1e-6},
        {"LAEA oblique",
         make<lambert_azimuthal_equal_area>(wgs84, vertex{10 * kDeg, 52 * kDeg, 0}, vertex{4321000, 3210000, 0}, 1.0),
         -50, 70, -10, 90, 2e-5},
        {"LAEA north polar",
         make<lambert_azimuthal_equal_area>(wgs84, vertex{10 * kDeg, kPi / 2, 0}, vertex{4321000, 3210000, 0}, 1.0),
         -180, 180, -30, 90, 2e-5},
        {"Albers",
         make<albers_equal_area>(wgs84, vertex{-96 * kDeg, 23 * kDeg, 0}, zero, 1.0, 29.5 * kDeg, 45.5 * kDeg), -156,
         -36, -60, 89, 1e-6},
        {"LCC 1SP",
         make<lambert_conic_conformal_1sp>(wgs84, vertex{-77 * kDeg, 18 * kDeg, 0}, vertex{25e4, 15e4, 0}, 1.0),
         -137, -17, -20, 89, 1e-6},
        {"LCC 1SP west",
         make<lambert_conic_conformal_1sp_west>(wgs84, vertex{-77 * kDeg, 18 * kDeg, 0}, vertex{25e4, 15e4, 0}, 1.0),
         -137, -17, -20, 89, 1e-6},
        {"LCC 2SP",
         make<lambert_conic_conformal_2sp>(wgs84, vertex{-99 * kDeg, 27.8 * kDeg, 0}, vertex{609601.22, 0, 0}, 1.0,
                                           28.4 * kDeg, 30.3 * kDeg),
         -159, -39, -20, 89, 1e-6},
        {"LCC 2SP Belgium",
         make<lambert_conic_conformal_2sp_belgium>(hayford, vertex{4.36 * kDeg, kPi / 2, 0}, vertex{15e4, 54e5, 0}, 1.0,
                                                   49.83 * kDeg, 51.17 * kDeg),
         -55, 64, -20, 89, 1e-6},
        {"LCC 2SP Michigan",
         make<lambert_conic_conformal_2sp_michigan>(clarke, vertex{-84.33 * kDeg, 43.32 * kDeg, 0},
                                                    vertex{609601.22, 0, 0}, 1.0, 44.18 * kDeg, 45.7 * kDeg),
         -144, -24, -20, 89, 1e-6},
        {"Mercator A", make<mercator>(wgs84, vertex{110 * kDeg, 0, 0}, vertex{3900000, 900000, 0}, 0.997), -70, 290,
         -85, 85, 1e-6},
        {"Mercator B", make<mercator>(wgs84, 51 * kDeg, 42 * kDeg, zero), -129, 231, -85, 85, 1e-6},
        {"Mercator C", make<mercator>(wgs84, vertex{51 * kDeg, 0, 0}, 42 * kDeg, zero), -129, 231, -85, 85, 1e-6},
        {"pseudo-Mercator", make<pseudo_mercator>(wgs84, zero, zero, 1.0), -180, 180, -85, 85, 1e-6},
        {"New Zealand map grid",
         make<new_zealand_map_grid>(hayford, vertex{173 * kDeg, -41 * kDeg, 0}, vertex{2510000, 6023150, 0}, 1.0), 166,
         178.5, -47, -34.5, 1e-4},
        {"American polyconic", make<american_polyconic>(clarke, vertex{-54 * kDeg, 0, 0}, vertex{5e6, 1e7, 0}, 1.0),
         -84, -24, -80, 80, 2e-5},
        {"tangent plane",
         make<tangent_plane>(wgs84, vertex{2 * kDeg, 50 * kDeg, 0}, vertex{100, 200, 0}, 1.0, 30.0, 0.3), -8, 12, 40,
         60, 1e-6},
    };
}

vertex centre_of(const setup& s) { return {(s.west + s.east) / 2 * kDeg, (s.south + s.north) / 2 * kDeg, 0}; }

// The refusal the domain promises: undefined_result, its text, the input.
::testing::AssertionResult refused(const transform& t, const vertex& in)
{
    try {
        const vertex out = run(t, in);
        return ::testing::AssertionFailure() << "gave (" << out.x << ", " << out.y << ") for (" << in.x << ", "
                                             << in.y << ")";
    } catch (const undefined_result& e) {
        if (std::string(e.what()) != kResultNotDefined)
            return ::testing::AssertionFailure() << "text " << e.what();
        const vertex& at = e.position();
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        if (!same(at.x, in.x) || !same(at.y, in.y))
            return ::testing::AssertionFailure() << "carries (" << at.x << ", " << at.y << ")";
        return ::testing::AssertionSuccess();
    }
}

::testing::AssertionResult missing(const transform& t, const vertex& in)
{
    const vertex out = run(t, in);
    if (std::isnan(out.x) && std::isnan(out.y))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "gave (" << out.x << ", " << out.y << ")";
}

// A reverse's answer: refused, or a finite position of the domain.
::testing::AssertionResult refused_or_in_domain(const transform& reverse, const vertex& grid)
{
    vertex g;
    try {
        g = run(reverse, grid);
    } catch (const undefined_result&) {
        return refused(reverse, grid);
    }
    const bool in_domain = std::fabs(g.y) <= kPi / 2 && std::fabs(g.x) <= kPi + kLongitudeSlack;
    if (std::isfinite(g.x) && std::isfinite(g.y) && in_domain)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << grid.x << ", " << grid.y << ") reversed to (" << g.x / kDeg
                                         << "°, " << g.y / kDeg << "°)";
}

// Metres on the ground between two geographic points a round trip apart.
double ground_distance(const vertex& a, const vertex& b)
{
    const double cos_phi = std::fabs(a.y) >= kPi / 2 - 1e-12 ? 0.0 : std::cos(a.y);
    return kEarthRadius * std::hypot(b.y - a.y, std::remainder(b.x - a.x, 2 * kPi) * cos_phi);
}

TEST(projection_domain, a_missing_coordinate_stays_missing)
{
    for (const setup& s : setups()) {
        const auto forward = s.make();
        const auto reverse = forward->inverse();
        const vertex c = centre_of(s);
        const vertex grid = run(*forward, c);
        for (const vertex& in : {vertex{kNaN, c.y, 0}, vertex{c.x, kNaN, 0}, vertex{kNaN, kNaN, 0},
                                 vertex{kNaN, kInf, 0}, vertex{c.x, kNaN, 5}}) {
            EXPECT_TRUE(missing(*forward, in)) << s.name;
        }
        for (const vertex& in : {vertex{kNaN, grid.y, 0}, vertex{grid.x, kNaN, 0}, vertex{kNaN, kNaN, 0},
                                 vertex{kInf, kNaN, 0}}) {
            EXPECT_TRUE(missing(*reverse, in)) << s.name;
        }
    }
}

TEST(projection_domain, impossible_geographic_positions_are_refused)
{
    // Each names no point: 90.5° is not the mirror of 89.5°, nor 180° the
    // equator.
    const double latitudes[] = {90.5, -91, 180, -180, 1e6, 90 + 1e-9};
    for (const setup& s : setups()) {
        const auto forward = s.make();
        const vertex c = centre_of(s);
        for (double lat : latitudes)
            EXPECT_TRUE(refused(*forward, {c.x, lat * kDeg, 0})) << s.name << " at " << lat << "°";
        for (const vertex& in : {vertex{c.x, kInf, 0}, vertex{c.x, -kInf, 0}, vertex{kInf, c.y, 0},
                                 vertex{-kInf, c.y, 0}, vertex{kInf, kInf, 0}})
            EXPECT_TRUE(refused(*forward, in)) << s.name;
    }
}

// A latitude past a pole by rounding only is the pole itself.
TEST(projection_domain, a_pole_by_rounding_is_the_pole)
{
    for (const setup& s : setups()) {
        const auto forward = s.make();
        const double lambda = centre_of(s).x;
        for (double pole : {kPi / 2, -kPi / 2}) {
            const double beyond = pole + (pole > 0 ? 5e-13 : -5e-13);
            vertex at_pole;
            try {
                at_pole = run(*forward, {lambda, pole, 0});
            } catch (const undefined_result&) {
                EXPECT_TRUE(refused(*forward, {lambda, beyond, 0})) << s.name;
                continue;
            }
            const vertex past = run(*forward, {lambda, beyond, 0});
            EXPECT_EQ(past.x, at_pole.x) << s.name;
            EXPECT_EQ(past.y, at_pole.y) << s.name;
        }
    }
}

// Whole turns are the same meridian however many there are (−1e6° is 80°,
// not a point 1,230 km from it), in every method.
TEST(projection_domain, longitudes_count_modulo_whole_turns)
{
    for (const setup& s : setups()) {
        const auto forward = s.make();
        const vertex c = centre_of(s);
        const vertex expected = run(*forward, c);
        for (double turns : {1.0, -1.0, 2.0, -3.0, 1000.0, -2778.0, 2778.0}) {
            const vertex turned = run(*forward, {c.x + turns * 2 * kPi, c.y, 0});
            EXPECT_NEAR(turned.x, expected.x, 1e-3) << s.name << ", " << turns << " turns";
            EXPECT_NEAR(turned.y, expected.y, 1e-3) << s.name << ", " << turns << " turns";
        }
        // −1e6° is 80°; 540° is 180°, on the seam of some methods, which
        // is either side of it.
        const auto same_as = [&](double given, std::vector<double> reduced) {
            vertex out;
            try {
                out = run(*forward, {given * kDeg, c.y, 0});
            } catch (const undefined_result&) {
                for (double r : reduced)
                    EXPECT_THROW(run(*forward, {r * kDeg, c.y, 0}), undefined_result) << s.name << " " << given;
                return;
            }
            // −1e6° carries 4e-12 rad of rounding, which a series far
            // from its area (NZMG's at 80°) magnifies with its values.
            double nearest = kInf, size = 0;
            for (double r : reduced) {
                const vertex want = run(*forward, {r * kDeg, c.y, 0});
                nearest = std::fmin(nearest, std::hypot(out.x - want.x, out.y - want.y));
                size = std::fmax(size, std::hypot(want.x, want.y));
            }
            EXPECT_LT(nearest, 1e-3 + 1e-11 * size) << s.name << " at " << given << "°";
        };
        same_as(-1e6, {80});
        same_as(540, {180, -180});
    }
}

// Grid points far outside every projection's image reverse to a position
// of the domain or are refused: never a latitude beyond a pole (900° from
// equidistant cylindrical, −4e30° from Cassini, −2.7e73° from NZMG by their
// bare formulas) nor a longitude beyond ±180° (659° from Mercator's).
TEST(projection_domain, far_grid_points_are_refused_or_land_in_the_domain)
{
    const double far[][2] = {{1e8, 1e8},   {-1e8, 1e8},  {1e8, -1e8}, {-1e8, -1e8}, {0, 1e8},     {1e8, 0},
                             {-1e15, 1e15}, {1e300, 0},   {0, -1e300}, {2.5e6, 0},   {-2.5e6, 0},  {0, 2.5e6},
                             {0, -2.5e6},   {2.5e6, 2.5e6}, {-2.5e6, -2.5e6}};
    for (const setup& s : setups()) {
        const auto forward = s.make();
        const auto reverse = forward->inverse();
        const vertex g = run(*forward, centre_of(s));
        for (const auto& d : far)
            EXPECT_TRUE(refused_or_in_domain(*reverse, {g.x + d[0], g.y + d[1], 0})) << s.name;
        for (const vertex& in : {vertex{kInf, g.y, 0}, vertex{-kInf, g.y, 0}, vertex{g.x, kInf, 0},
                                 vertex{g.x, -kInf, 0}})
            EXPECT_TRUE(refused(*reverse, in)) << s.name;
    }
}

// Points 2,500 km outside New Zealand reversed to latitudes of 328.7° and
// 264.9°.
TEST(projection_domain, new_zealand_map_grid_far_outside_new_zealand)
{
    const new_zealand_map_grid nzmg(test::international1924(), {173 * kDeg, -41 * kDeg, 0}, {2510000, 6023150, 0},
                                    1);
    const auto reverse = nzmg.inverse();
    for (double de : {-2.5e6, 0.0, 2.5e6})
        for (double dn : {-2.5e6, 0.0, 2.5e6})
            EXPECT_TRUE(refused_or_in_domain(*reverse, {2510000 + de, 6023150 + dn, 0})) << de << " " << dn;
    EXPECT_TRUE(refused(*reverse, {1e8, 1e8, 0}));
}

// Seeded random points: in the set-up's area they round-trip within its
// tolerance, whatever whole turns their longitude carries; anywhere else
// they are refused or projected, and what a reverse gives is refused or a
// position of the domain; a latitude beyond a pole is always refused.
TEST(projection_domain, random_points_round_trip_or_are_refused)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const setup& s : setups()) {
        const auto forward = s.make();
        const auto reverse = forward->inverse();
        double worst = 0;
        for (int i = 0; i < 400; ++i) {
            // In the area, with up to three turns either way (more turns
            // round the input itself by micrometres).
            const double turns = std::round((unit(random) - 0.5) * 7);
            const vertex p{(s.west + (s.east - s.west) * unit(random)) * kDeg,
                           (s.south + (s.north - s.south) * unit(random)) * kDeg, 0};
            const vertex grid = run(*forward, {p.x + turns * 2 * kPi, p.y, 0});
            const vertex back = run(*reverse, grid);
            ASSERT_TRUE(std::fabs(back.x) <= kPi + kLongitudeSlack && std::fabs(back.y) <= kPi / 2) << s.name;
            worst = std::fmax(worst, ground_distance(p, back));
        }
        EXPECT_LT(worst, s.tolerance) << s.name;
        for (int i = 0; i < 2000; ++i) {
            // Anywhere, and beyond the poles.
            const vertex p{(unit(random) - 0.5) * 4 * kPi, (unit(random) - 0.5) * 1.2 * kPi, 0};
            if (std::fabs(p.y) > kPi / 2) {
                ASSERT_TRUE(refused(*forward, p)) << s.name;
                continue;
            }
            vertex grid;
            try {
                grid = run(*forward, p);
            } catch (const undefined_result&) {
                ASSERT_TRUE(refused(*forward, p)) << s.name;
                continue;
            }
            ASSERT_TRUE(std::isfinite(grid.x) && std::isfinite(grid.y)) << s.name;
            ASSERT_TRUE(refused_or_in_domain(*reverse, grid)) << s.name;
        }
        const vertex g0 = run(*forward, centre_of(s));
        for (int i = 0; i < 2000; ++i) {
            // Grid points from next to the image to 1e12 m away.
            const double reach = std::pow(10.0, 3 + 9 * unit(random));
            const vertex grid{g0.x + (unit(random) - 0.5) * reach, g0.y + (unit(random) - 0.5) * reach, 0};
            ASSERT_TRUE(refused_or_in_domain(*reverse, grid)) << s.name;
        }
    }
}

TEST(projection_domain, helpers)
{
    // Unchanged within half a turn, bit for bit; beyond, whole turns off.
    EXPECT_EQ(reduce_longitude(0.3 + kPi, 0.3), 0.3 + kPi);
    EXPECT_EQ(reduce_longitude(-2.8, 0.3), -2.8);
    EXPECT_NEAR(reduce_longitude(0.3 + 5 * kPi / 2, 0.3), 0.3 + kPi / 2, 1e-15);
    EXPECT_NEAR(reduce_longitude(-1e6 * kDeg, 0), 80 * kDeg, 1e-11);
    const vertex in{1, 2, 3};
    EXPECT_EQ(geographic_in_domain({1, kPi / 2 + 1e-13, 3}, 0).y, kPi / 2);
    EXPECT_EQ(geographic_result({4, 1, 3}, in).x, 4 - 2 * kPi);
    EXPECT_EQ(geographic_result({kPi + 5e-9, 1, 3}, in).x, kPi + 5e-9);
    EXPECT_EQ(geographic_result({0, -kPi / 2 - 1e-13, 3}, in).y, -kPi / 2);
    EXPECT_THROW(geographic_result({0, kPi / 2 + 1e-9, 3}, in), undefined_result);
    EXPECT_THROW(geographic_result({kNaN, 0, 3}, in), undefined_result);
    EXPECT_THROW(finite_grid_result({kInf, 0, 3}, in), undefined_result);
    EXPECT_EQ(missing_position(in).z, 3);
}

}  // namespace
}  // namespace Zav::geo2
