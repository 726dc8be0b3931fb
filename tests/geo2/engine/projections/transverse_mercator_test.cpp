// Transverse Mercator and UTM: the EPSG worked example, the UTM tests, the
// far side and the domain errors, the closed convergence and scale, and the
// accuracy against GeographicLib's exact transverse Mercator.
#include "geo2/engine/projections/transverse_mercator.h"

#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/projection_math.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "tests/geo2/support/round_trip.h"
#include "tests/geo2/support/test_data.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::kPi;

transverse_mercator utm(int zone, bool north)
{
    return transverse_mercator(datum_ellipsoid(), {utm_zone_central_meridian(zone) * kDeg, 0, 0},
                               {500000, north ? 0.0 : 10000000.0, 0}, 0.9996);
}

vertex forward(const transform& t, const vertex& v)
{
    vertex out;
    return t.apply(out, v);
}

// The farthest the projection's answers lie from the exact transverse
// Mercator (central meridian 0, scale 1, northings counted from y0) over
// |Δλ| ≤ 30° and every latitude, in steps of `step` degrees.
struct off_exact {
    double worst = 0;
    int points = 0;
};

off_exact sweep_against_exact(const transform& tm, const GeographicLib::TransverseMercatorExact& exact, double step,
                              double y0)
{
    off_exact result;
    for (double dlam = -30; dlam <= 30; dlam += step)
        for (double phi = -90; phi <= 90; phi += step) {
            double x = 0, y = 0;
            exact.Forward(0, phi, dlam, x, y);
            const vertex grid = forward(tm, {dlam * kDeg, phi * kDeg, 0});
            result.worst = std::max(result.worst, std::hypot(grid.x - x, grid.y - (y - y0)));
            ++result.points;
        }
    return result;
}

std::string example_of(sqlite3* db, int method)
{
    sqlite3_stmt* query = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, "SELECT example FROM epsg_coordoperationmethod WHERE coord_op_method_code = ?", -1,
                           &query, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(query, 1, method);
        if (sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0) != nullptr)
            text = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    }
    sqlite3_finalize(query);
    return text;
}

TEST(transverse_mercator, epsg_worked_example_british_national_grid)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    const std::string example = example_of(db, 9807);
    ASSERT_NE(example.find("577274.99"), std::string::npos) << example;
    ASSERT_NE(example.find("69740.50"), std::string::npos);
    const transverse_mercator bng(predefined_ellipsoid_airy1830(), {-2 * kDeg, 49 * kDeg, 0}, {400000, -100000, 0},
                                  0.9996012717);
    const vertex geographic{0.5 * kDeg, 50.5 * kDeg, 0};
    const vertex grid = forward(bng, geographic);
    EXPECT_NEAR(grid.x, 577274.99, 0.01);
    EXPECT_NEAR(grid.y, 69740.50, 0.01);
    const vertex back = forward(*bng.inverse(), {577274.99, 69740.50, 0});
    EXPECT_NEAR(back.x / kDeg, 0.5, 1e-7);
    EXPECT_NEAR(back.y / kDeg, 50.5, 1e-7);
}

TEST(transverse_mercator, natural_origin_gives_the_false_origin)
{
    const transverse_mercator tm(datum_ellipsoid(), {0.2, 0.7, 0}, {1000, 2000, 0}, 0.9999);
    const vertex grid = forward(tm, {0.2, 0.7, 5});
    EXPECT_NEAR(grid.x, 1000, 1e-9);
    EXPECT_NEAR(grid.y, 2000, 1e-6);
    EXPECT_EQ(grid.z, 5);
}

TEST(transverse_mercator, utm_tests_and_identity)
{
    transverse_mercator north = utm(31, true);
    EXPECT_TRUE(north.is_utm_north());
    EXPECT_TRUE(north.is_utm());
    EXPECT_FALSE(north.is_utm_south());
    EXPECT_EQ(north.variant(), 4);
    EXPECT_FALSE(north.is_parameter_set(projection_parameter_id_t::variant));
    EXPECT_EQ(north.epsg_code(), 9807);
    EXPECT_EQ(north.tag(), 0x6675746Du);
    EXPECT_EQ(north.inverse()->tag(), 0x7275746Du);
    EXPECT_EQ(north.inverse()->epsg_code(), -9807);
    EXPECT_EQ(north.name(), "Transverse Mercator");
    EXPECT_TRUE(north.is_conformal());
    EXPECT_FALSE(north.is_ups());

    const transverse_mercator south = utm(31, false);
    EXPECT_TRUE(south.is_utm_south());
    EXPECT_FALSE(south.north());

    const transverse_mercator off(datum_ellipsoid(), {4 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    EXPECT_FALSE(off.is_utm_north());
    EXPECT_FALSE(off.is_utm_south());
    EXPECT_EQ(off.variant(), 0);

    transverse_mercator zoned(datum_ellipsoid(), {4 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    zoned.set_variant(5, false);
    EXPECT_EQ(zoned.epsg_code(), 9824);
    EXPECT_EQ(zoned.inverse()->epsg_code(), -9824);
    EXPECT_EQ(zoned.inverse()->name(), "Transverse Mercator");
}

TEST(transverse_mercator, utm_default_parameters)
{
    using id = projection_parameter_id_t;
    const struct {
        id parameter;
        bool north;
        double expected;
    } cases[] = {{id::longitude_of_origin, true, 3},  {id::false_easting, true, 500000},
                 {id::false_northing, true, 0},       {id::false_northing, false, 10000000},
                 {id::scale_factor, false, 0.9996},   {id::latitude_of_origin, true, 0},
                 {id::azimuth, false, 0},             {static_cast<id>(40), true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(utm_default_parameter(c.parameter, c.north), c.expected) << static_cast<int>(c.parameter);
}

TEST(transverse_mercator, far_side_round_trip)
{
    const transverse_mercator tm = utm(31, true);
    const vertex geographic{(3 + 100) * kDeg, 60 * kDeg, 0};
    const vertex grid = forward(tm, geographic);
    // Beyond the far side, the northing exceeds the quarter meridian.
    EXPECT_GT((grid.y / 0.9996 + tm.origin_arc()) / tm.radius_b(), kPi / 2);
    const vertex back = forward(*tm.inverse(), grid);
    EXPECT_NEAR(back.x / kDeg, 103, 1e-9);
    EXPECT_NEAR(back.y / kDeg, 60, 1e-9);
}

TEST(transverse_mercator, far_side_next_to_the_pole_is_the_mirror_across_it)
{
    // Across the pole from the central meridian (Δλ = 180°), a point lies on
    // the meridian's own line beyond the pole: its northing is the pole's
    // doubled less the near-side northing, at any distance from the pole.
    const transverse_mercator tm = utm(31, true);
    const double pole = forward(tm, {3 * kDeg, 90 * kDeg, 0}).y;
    for (const double lat : {60.0, 89.9, 89.999, 89.9991, 89.99999, 89.9999999}) {
        const vertex near_side = forward(tm, {3 * kDeg, lat * kDeg, 0});
        const vertex far_side = forward(tm, {183 * kDeg, lat * kDeg, 0});
        EXPECT_NEAR(far_side.x, 500000, 1e-6) << lat;
        EXPECT_NEAR(far_side.y, 2 * pole - near_side.y, 1e-6) << lat;
        const vertex back = forward(*tm.inverse(), far_side);
        EXPECT_NEAR(std::remainder(back.x / kDeg - 183, 360), 0, 1e-6) << lat;
        EXPECT_NEAR(back.y / kDeg, lat, 1e-9) << lat;
    }
}

TEST(transverse_mercator, right_angle_from_the_meridian_is_undefined_only_on_the_equator)
{
    const transverse_mercator tm = utm(31, true);
    const auto reverse = tm.inverse();
    // The point on the equator 90° from the central meridian has no image.
    for (const vertex& v : {vertex{3 * kDeg + kPi / 2, 0, 0}, vertex{3 * kDeg - kPi / 2, 0, 0}}) {
        try {
            forward(tm, v);
            ADD_FAILURE() << "no error at " << v.x;
        } catch (const undefined_result& e) {
            EXPECT_STREQ(e.what(), "geo2::error: result not defined");
            EXPECT_EQ(e.position(), v);
        }
    }
    // The rest of that meridian has one, on the line of the poles (ξ =
    // ±π/2): where the series reach it, the answer is that image (the exact
    // transverse Mercator takes it back to the point) and the reverse
    // returns the point; nearer the equator the point may be refused, never
    // answered wrongly.
    const GeographicLib::TransverseMercatorExact exact(6378137, 1 / 298.257223563, 0.9996);
    int answered = 0;
    for (const double side : {-1.0, 1.0})
        for (const double lat : {-89.0, -80.0, -45.0, -17.0, -1.0, 1e-6, 0.3, 17.0, 30.0, 60.0, 89.9}) {
            const vertex p{(3 + side * 90) * kDeg, lat * kDeg, 0};
            vertex grid;
            try {
                grid = forward(tm, p);
            } catch (const undefined_result&) {
                EXPECT_LT(std::fabs(lat), 17) << side << " " << lat;
                continue;
            }
            ++answered;
            double exact_lat = 0, exact_lon = 0;
            exact.Reverse(3, (grid.x - 500000), grid.y, exact_lat, exact_lon);
            const double dlon = std::remainder((exact_lon - 3 - side * 90) * kDeg, 2 * kPi) * std::cos(p.y);
            // At the reach of the series (η near 2) the answer stands within
            // the round trip's tolerance of its own reverse, and about as
            // near the exact image.
            EXPECT_LE(std::hypot(dlon, exact_lat * kDeg - p.y), 2 * map_projection::kForwardRoundTrip)
                << side << " " << lat;
            const vertex back = forward(*reverse, grid);
            EXPECT_LE(std::hypot(std::remainder(back.x - p.x, 2 * kPi) * std::cos(p.y), back.y - p.y),
                      map_projection::kForwardRoundTrip)
                << side << " " << lat;
        }
    EXPECT_GE(answered, 16);
    // The example of the exact transverse Mercator, with UTM's false easting.
    const vertex far_south = forward(tm, {93 * kDeg, -80 * kDeg, 0});
    EXPECT_NEAR(far_south.x, 1622089.3071, 1e-4);
    EXPECT_NEAR(far_south.y, -9997964.9430, 1e-4);
}

TEST(transverse_mercator, reverse_outside_the_domain_is_undefined)
{
    const transverse_mercator tm = utm(31, true);
    const auto reverse = tm.inverse();
    // A missing position is not an error: it stays missing.
    EXPECT_TRUE(std::isnan(forward(tm, {std::nan(""), 0.5, 0}).x));
    EXPECT_TRUE(std::isnan(forward(*reverse, {std::nan(""), 0.5, 0}).y));
    EXPECT_THROW(forward(*reverse, {1e9, 0, 0}), undefined_result);
}

TEST(transverse_mercator, convergence_and_scale)
{
    const transverse_mercator tm = utm(31, true);
    EXPECT_EQ(tm.meridian_convergence({3 * kDeg, 0.7, 0}), 0);
    const scale_factors on_meridian = tm.point_scale_factors({3 * kDeg, 0.7, 0});
    EXPECT_DOUBLE_EQ(on_meridian.k, 0.9996);
    EXPECT_DOUBLE_EQ(on_meridian.h, 0.9996);
    for (double dlam : {-2.0, 2.0})
        for (double phi : {-40.0, 40.0}) {
            const double gamma = tm.meridian_convergence({(3 + dlam) * kDeg, phi * kDeg, 0});
            EXPECT_GT(gamma * dlam * phi, 0) << dlam << " " << phi;
        }

    const GeographicLib::TransverseMercatorExact exact(6378137, 1 / 298.257223563, 0.9996);
    for (double dlam : {-3.0, 0.5, 2.5})
        for (double phi : {-70.0, -10.0, 5.0, 45.0, 80.0}) {
            double x = 0, y = 0, gamma = 0, k = 0;
            exact.Forward(3, phi, 3 + dlam, x, y, gamma, k);
            const vertex p{(3 + dlam) * kDeg, phi * kDeg, 0};
            EXPECT_NEAR(tm.meridian_convergence(p), gamma * kDeg, 1e-9) << dlam << " " << phi;
            EXPECT_NEAR(tm.point_scale_factors(p).k, k, 1e-9) << dlam << " " << phi;
        }
}

TEST(transverse_mercator, origin_arc_near_the_equator_is_the_series)
{
    const datum_ellipsoid wgs84;
    const transverse_mercator tm(wgs84, {0, 1e-5, 0}, {0, 0, 0}, 1);
    EXPECT_NEAR(tm.origin_arc(), meridian_arc(wgs84, 1e-5, 10), 1e-3);
    const transverse_mercator polar(wgs84, {0, kPi / 2, 0}, {0, 0, 0}, 1);
    EXPECT_NEAR(polar.origin_arc(), meridian_arc(wgs84, kPi / 2, 10), 1e-3);
}

struct accuracy_case {
    const char* name;
    double a, rf;
    double max_dlam, tolerance;
};

TEST(transverse_mercator, accuracy_against_the_exact_projection)
{
    const accuracy_case cases[] = {{"wgs84_near", 6378137, 298.257223563, 3.5, 1e-4},
                                   {"wgs84_wide", 6378137, 298.257223563, 10, 1e-3},
                                   {"airy_near", 6377563.396, 299.3249646, 3.5, 1e-4},
                                   {"airy_wide", 6377563.396, 299.3249646, 10, 1e-3}};
    for (const accuracy_case& c : cases) {
        const GeographicLib::TransverseMercatorExact exact(c.a, 1 / c.rf, 0.9996);
        const transverse_mercator tm(datum_ellipsoid("test", c.a, c.rf), {0, 0, 0}, {0, 0, 0}, 0.9996);
        double worst = 0;
        for (double phi = -84; phi <= 84; phi += 4)
            for (double dlam = -c.max_dlam; dlam <= c.max_dlam + 1e-9; dlam += c.max_dlam / 5) {
                double x = 0, y = 0;
                exact.Forward(0, phi, dlam, x, y);
                const vertex grid = forward(tm, {dlam * kDeg, phi * kDeg, 0});
                worst = std::max(worst, std::hypot(grid.x - x, grid.y - y));
            }
        EXPECT_LE(worst, c.tolerance) << c.name;
    }
}

// Both directions within a micrometre of the exact projection out to 10°
// from the central meridian: the reverse takes φ from the conformal latitude
// by a series, not by iterating, and must keep the forward's accuracy. The
// reverse is measured on the ground (radians times 6.4e6 m).
TEST(transverse_mercator, both_directions_within_a_micrometre_of_the_exact_projection)
{
    const GeographicLib::TransverseMercatorExact exact(6378137, 1 / 298.257223563, 0.9996);
    const transverse_mercator tm(datum_ellipsoid(), {0, 0, 0}, {0, 0, 0}, 0.9996);
    const auto reverse = tm.inverse();
    double worst_forward = 0, worst_reverse = 0;
    for (double phi = -88; phi <= 88; phi += 2)
        for (double dlam = -10; dlam <= 10 + 1e-9; dlam += 0.5) {
            double x = 0, y = 0;
            exact.Forward(0, phi, dlam, x, y);
            const vertex grid = forward(tm, {dlam * kDeg, phi * kDeg, 0});
            worst_forward = std::max(worst_forward, std::hypot(grid.x - x, grid.y - y));
            const vertex back = forward(*reverse, {x, y, 0});
            worst_reverse = std::max(worst_reverse, 6.4e6 * std::hypot(back.y - phi * kDeg,
                                                                        (back.x - dlam * kDeg) * std::cos(phi * kDeg)));
        }
    EXPECT_LE(worst_forward, 1e-6);
    EXPECT_LE(worst_reverse, 1e-6);
}

// Up to the pole and 4,000 km out, on two ellipsoids: the forward within a
// micrometre to 10° from the central meridian and, near the pole, at every
// longitude (the conformal angles come through tangents, which keep their
// digits where an arcsine of a value close to 1 would not), and within 2e-5 m (the fourth-order series) out to 4,000 km;
// the reverse of the exact grid point within a micrometre on the ground
// everywhere. Every sign of latitude and longitude difference.
TEST(transverse_mercator, both_directions_against_the_exact_projection_up_to_the_pole)
{
    const struct {
        const char* name;
        double a, rf;
    } ellipsoids[] = {{"WGS 84", 6378137, 298.257223563}, {"Clarke 1880 (RGS)", 6378249.145, 293.465}};
    const double latitudes[] = {0,  3,  10, 20, 30,   40,   50,    56,     60,      64,       68,       72,
                                76, 80, 84, 88, 89.0, 89.5, 89.9, 89.99, 89.999, 89.9999, 89.99999, 90};
    struct worst {
        double error = 0, phi = 0, dlam = 0;
        void take(double e, double p, double l)
        {
            if (!(e <= error)) {
                error = e;
                phi = p;
                dlam = l;
            }
        }
    };
    for (const auto& ell : ellipsoids) {
        const GeographicLib::TransverseMercatorExact exact(ell.a, 1 / ell.rf, 0.9996);
        const transverse_mercator tm(datum_ellipsoid(ell.name, ell.a, ell.rf), {0, 0, 0}, {0, 0, 0}, 0.9996);
        const auto reverse = tm.inverse();
        worst fine, wide, back;
        int points = 0;
        for (double phi_abs : latitudes)
            for (int step = 0;; ++step) {
                const double dlam_abs = std::min(89.9, step * 0.7);
                double x = 0, y = 0;
                exact.Forward(0, phi_abs, dlam_abs, x, y);
                if (std::fabs(x) > 0.9996 * 4e6)
                    break;
                for (const double phi : {phi_abs, -phi_abs})
                    for (const double dlam : {dlam_abs, -dlam_abs}) {
                        exact.Forward(0, phi, dlam, x, y);
                        const vertex grid = forward(tm, {dlam * kDeg, phi * kDeg, 0});
                        const double error = std::hypot(grid.x - x, grid.y - y);
                        (dlam_abs <= 10 || phi_abs >= 89 ? fine : wide).take(error, phi, dlam);
                        const vertex p = forward(*reverse, {x, y, 0});
                        back.take(6.4e6 * std::hypot(p.y - phi * kDeg, (p.x - dlam * kDeg) * std::cos(phi * kDeg)),
                                  phi, dlam);
                        ++points;
                    }
                if (dlam_abs == 89.9)
                    break;
            }
        EXPECT_GT(points, 5000) << ell.name;
        EXPECT_LE(fine.error, 1e-6) << ell.name << " forward at " << fine.phi << ", " << fine.dlam;
        EXPECT_LE(wide.error, 2e-5) << ell.name << " forward at " << wide.phi << ", " << wide.dlam;
        EXPECT_LE(back.error, 1e-6) << ell.name << " reverse at " << back.phi << ", " << back.dlam;
    }
}

TEST(transverse_mercator, round_trips_over_a_grid)
{
    const transverse_mercator tm = utm(31, true);
    const test::round_trip_result result = test::run_round_trip(tm, *tm.inverse(), {3, 10, 84, 1, 3});
    EXPECT_GT(result.points, 1000);
    EXPECT_LE(result.worst_degrees, 1e-9);
    EXPECT_LE(result.worst_metres, 1e-3);
}

TEST(transverse_mercator, notification_follows_the_declared_ids)
{
    transverse_mercator tm = utm(31, true);
    const double before = tm.origin_arc();
    tm.set_natural_origin({3 * kDeg, 0.5, 0}, false);
    EXPECT_EQ(tm.origin_arc(), before);
    tm.set_natural_origin({3 * kDeg, 0.5, 0}, true);
    EXPECT_GT(tm.origin_arc(), 3e6);
    // A copy recomputes; assignment rebuilds.
    const transverse_mercator copy(tm);
    EXPECT_EQ(copy.origin_arc(), tm.origin_arc());
    transverse_mercator assigned = utm(32, true);
    assigned = tm;
    EXPECT_EQ(assigned.origin_arc(), tm.origin_arc());
}

// The forward's unchecked region, |Δλ| ≤ 30° at every latitude, against the
// exact projection: every answer there within a millimetre on the Earth's
// figures, at every latitude of origin the region's northing bound moves.
TEST(transverse_mercator, forward_region_within_a_millimetre_of_the_exact_projection)
{
    const struct {
        const char* name;
        double a, rf;
    } ellipsoids[] = {{"WGS 84", 6378137, 298.257223563}, {"Clarke 1880 (RGS)", 6378249.145, 293.465}};
    for (const auto& ell : ellipsoids) {
        const GeographicLib::TransverseMercatorExact exact(ell.a, 1 / ell.rf, 1);
        for (const double lat0 : {0.0, 49.0, -80.0}) {
            const transverse_mercator tm(datum_ellipsoid(ell.name, ell.a, ell.rf), {0, lat0 * kDeg, 0}, {0, 0, 0},
                                         1);
            double x0 = 0, y0 = 0;
            exact.Forward(0, lat0, 0, x0, y0);
            const off_exact swept = sweep_against_exact(tm, exact, 0.5, y0);
            EXPECT_LE(swept.worst, 1e-3) << ell.name << " φ0 " << lat0;
            EXPECT_EQ(swept.points, 121 * 361);
        }
    }
}

// A spheroid a WKT text may give is not the Earth's: where the series do not
// reach, every answer is one the reverse takes back to its input, at every
// latitude of origin; at the flattening up to which the regions are left
// unchecked (1/f = 50) the region's answers stand within centimetres of the
// exact projection.
TEST(transverse_mercator, flattened_figures_answer_only_what_reverses)
{
    for (const double rf : {50.0, 20.0, 10.0, 5.0})
        for (const double lat0 : {0.0, 80.0})
            for (const bool south : {false, true}) {
                const datum_ellipsoid figure("flattened", 6378137, rf);
                const vertex origin{0, lat0 * kDeg, 0};
                std::unique_ptr<map_projection> tm;
                if (south)
                    tm = std::make_unique<transverse_mercator_south>(figure, origin, vertex{0, 0, 0}, 1.0);
                else
                    tm = std::make_unique<transverse_mercator>(figure, origin, vertex{0, 0, 0}, 1.0);
                long answered = 0;
                EXPECT_EQ(test::answers_not_reversed(*tm, *tm->inverse(), 0, 30, -90, 90, 0.5, answered), 0)
                    << "1/f " << rf << " φ0 " << lat0 << (south ? " south" : "");
                // Near the central meridian the series still reach.
                EXPECT_GT(answered, rf > 10 ? 20000 : rf > 5 ? 2000 : 20) << "1/f " << rf << " φ0 " << lat0;
            }
    const GeographicLib::TransverseMercatorExact exact(6378137, 1.0 / 50, 1);
    const transverse_mercator at_bound(datum_ellipsoid("flattened", 6378137, 50), {0, 0, 0}, {0, 0, 0}, 1);
    const off_exact swept = sweep_against_exact(at_bound, exact, 1, 0);
    EXPECT_LE(swept.worst, 0.03);
    EXPECT_EQ(swept.points, 61 * 181);
}

}  // namespace
}  // namespace Zav::geo2
