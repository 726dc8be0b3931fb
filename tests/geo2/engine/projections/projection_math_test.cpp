// The shared projection mathematics: ranging, UTM zones, latitude functions,
// meridian arcs against GeographicLib, the Gauss sphere and the rotations.
#include "geo2/engine/projections/projection_math.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/engine/projections/gauss_sphere.h"
#include "geo2/engine/projections/plane_geometry.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kPi;
using test::kDeg;
// Latitude, arc and Gauss sphere tests share this ellipsoid. The GeographicLib reference below is
// built from the same two numbers and has to change with them.
const ellipsoid kWgs84(6378137, 298.257223563);

TEST(projection_math, utm_zone_table)
{
    // With true, only a zone's own central meridian is accepted: 31 · 6 − 183 = 3 gives zone 31,
    // while 4 gives 0, the answer for no zone.
    EXPECT_EQ(utm_zone_from_longitude(3, true), 31);
    EXPECT_EQ(utm_zone_from_longitude(4, true), 0);
    EXPECT_EQ(utm_zone_from_longitude(4, false), 31);
    // 180 counts as −180 and opens zone 1, and 359 is read as −1, in zone 30. The next line shows
    // there is no such ranging below −180.
    EXPECT_EQ(utm_zone_from_longitude(180, false), 1);
    EXPECT_EQ(utm_zone_from_longitude(359, false), 30);
    EXPECT_EQ(utm_zone_from_longitude(-181, false), 0);
    EXPECT_EQ(utm_zone(10, 85, false), 0);
    EXPECT_EQ(utm_zone(10, -80, false), 32);
    EXPECT_EQ(utm_zone_central_meridian(1), -177);
    EXPECT_EQ(utm_zone_central_meridian(60), 177);
    // 0 can stand for an invalid zone because central meridians are odd multiples of 3 and so are
    // never 0.
    EXPECT_EQ(utm_zone_central_meridian(61), 0);
    // 200° is −160°, in zone 4 with central meridian −159°. The answer stays in the turn of the
    // input, −159 + 360 = 201.
    EXPECT_EQ(utm_central_meridian_of(200), 201);
}

TEST(projection_math, ranging_thresholds)
{
    EXPECT_EQ(wrap_longitude_exact(kPi), kPi);
    EXPECT_EQ(wrap_longitude_exact(std::nextafter(kPi, 4.0)), std::nextafter(kPi, 4.0) - 2 * kPi);
    // The tolerant variant keeps a longitude up to 1e-8 beyond π, so rounding at the antimeridian
    // does not flip its sign. The exact variant above wraps from the very next double.
    EXPECT_EQ(wrap_longitude(kPi + 1e-8), kPi + 1e-8);
    EXPECT_EQ(wrap_longitude(kPi + 2e-8), kPi + 2e-8 - 2 * kPi);
    EXPECT_EQ(wrap_longitude(-(kPi + 2e-8)), -(kPi + 2e-8) + 2 * kPi);
    EXPECT_EQ(wrap_longitude(5 * kPi), 3 * kPi);  // one turn only
    // Latitude 100 lies 10° past the pole: it folds to 180 − 100 = 80, and the longitude moves
    // half a turn, 10 − 180 = −170.
    const auto [phi, lambda] = fold_latitude_degrees(100, 10);
    EXPECT_EQ(phi, 80);
    EXPECT_EQ(lambda, -170);
}

TEST(projection_math, latitude_functions)
{
    const double e = kWgs84.eccentricity();
    EXPECT_EQ(t_function(kPi / 2, e), 0);
    // Exact equality holds only if a tiny argument is returned unchanged: the full geocentric
    // formula would give (1 − e²)φ, about 0.9933e-9 here.
    for (auto f : {isometric_latitude, conformal_latitude, authalic_latitude, geocentric_latitude,
                   latitude_from_isometric, latitude_from_conformal, latitude_from_authalic})
        EXPECT_EQ(f(1e-9, e), 1e-9);
    for (double phi : {-1.2, -0.3, 0.4, 1.5}) {
        EXPECT_NEAR(latitude_from_conformal(conformal_latitude(phi, e), e), phi, 1.5696105811844188e-11);
        EXPECT_NEAR(latitude_from_isometric(isometric_latitude(phi, e), e), phi, 1e-10);
        EXPECT_NEAR(latitude_from_authalic(authalic_latitude(phi, e), e), phi, 1e-10);
        // The scale of a parallel is the same for φ and −φ, so the inverse needs the hemisphere as
        // a separate sign.
        EXPECT_NEAR(latitude_of_parallel_scale(parallel_scale(phi, e), e, phi < 0 ? -1 : 1), phi, 1e-9);
    }
    // On a sphere the authalic functions take their limits.
    EXPECT_DOUBLE_EQ(authalic_q(0.5, 0), 2 * std::sin(0.5));
    // The logarithm term of q is divided by 2e, which is 0/0 on a sphere. The limit is 2 sin φ,
    // hence 2 at the pole.
    EXPECT_EQ(authalic_q_pole(0), 2);
    EXPECT_EQ(authalic_latitude(0.5, 0), 0.5);
    EXPECT_EQ(latitude_from_authalic(0.5, 0), 0.5);
    // An eccentricity close to 1 ends within the caps.
    EXPECT_FALSE(std::isinf(latitude_from_isometric(2.0, 0.999999)));
}

// The series between geodetic and conformal latitude, both ways, against the
// closed formula χ = atan(sinh(asinh(tan φ) − e·atanh(e sin φ))) in long
// double, from the equator to the pole, on WGS 84 and the flatter Clarke 1880.
TEST(projection_math, conformal_series_both_ways_against_the_closed_formula)
{
    for (const ellipsoid& ell : {kWgs84, ellipsoid(6378249.145, 293.465)}) {
        // The coefficients depend on the flattening alone, so one pair of series serves all
        // latitudes of an ellipsoid.
        const double n = third_flattening(ell);
        const conformal_series to_conformal = geodetic_to_conformal_coefficients(n);
        const conformal_series to_geodetic = conformal_to_geodetic_coefficients(n);
        const long double e = ell.eccentricity();
        for (double degrees : {0.0, 1e-6, 7.5, 30.0, 45.0, 63.0, 80.0, 89.0, 89.99999, 90.0}) {
            for (const double phi : {degrees * kDeg, -degrees * kDeg}) {
                const long double lphi = phi;
                // No special case is needed at 90°: the double nearest π/2 is not exactly π/2, so
                // the tangent is huge but finite.
                const long double closed =
                    std::atan(std::sinh(std::asinh(std::tan(lphi)) - e * std::atanh(e * std::sin(lphi))));
                const double chi = conformal_from_latitude_series(to_conformal, phi, std::sin(2 * phi),
                                                                  std::cos(2 * phi));
                // Near π/2 neighbouring doubles are 2.2e-16 apart, so this bound allows only four
                // or five steps of error.
                EXPECT_NEAR(chi, static_cast<double>(closed), 1e-15) << degrees;
                EXPECT_NEAR(latitude_from_conformal_series(to_geodetic, chi), phi, 1e-15) << degrees;
            }
        }
    }
}

TEST(projection_math, meridian_arcs_against_geographiclib)
{
    const GeographicLib::Geodesic reference(6378137, 1 / 298.257223563);
    double s12 = 0;
    // Both points lie on longitude 0, so the geodesic between them is the meridian arc from the
    // equator. GeographicLib takes degrees, the functions under test radians.
    reference.Inverse(0, 0, 55, 0, s12);
    EXPECT_NEAR(meridian_arc(kWgs84, 55 * kDeg, 10), s12, 1e-6);
    EXPECT_NEAR(meridian_arc_n(kWgs84, 55 * kDeg, 10), s12, 1e-6);
    EXPECT_NEAR(meridian_arc(kWgs84, 55 * kDeg, 6), s12, 1e-3);
    EXPECT_NEAR(meridian_arc_n(kWgs84, 55 * kDeg, 6), s12, 1e-3);
    for (int order : {6, 10}) {
        const double m = meridian_arc(kWgs84, 0.9, order);
        // On the ground 1e-8 rad is about 6 cm and 1e-11 rad about 0.06 mm. Each footpoint
        // function gets the arc of its own series and order.
        EXPECT_NEAR(footpoint_latitude(kWgs84, m, order), 0.9, order > 6 ? 1e-11 : 1e-8);
        EXPECT_NEAR(footpoint_latitude_n(kWgs84, meridian_arc_n(kWgs84, 0.9, order), order), 0.9,
                    order > 6 ? 1e-11 : 1e-8);
        // The bound does not loosen at order 6, so the inverse has to undo the arc of that same
        // order, truncation included.
        EXPECT_NEAR(latitude_from_meridian_arc(kWgs84, m, order), 0.9, 1e-11);
    }
}

TEST(projection_math, gauss_sphere_round_trip)
{
    const gauss_sphere g(kWgs84, 52 * kDeg);
    EXPECT_GT(g.radius, 6.3e6);
    for (double phi : {-0.8, 0.1, 0.9, 1.2}) {
        // x is longitude, y latitude and z a height, which must pass through both directions
        // untouched.
        const vertex there = g.to_sphere({0.1, phi, 7});
        const vertex back = g.from_sphere(there);
        EXPECT_NEAR(back.y, phi, 1e-10);
        EXPECT_NEAR(back.x, 0.1, 1e-15);
        EXPECT_EQ(back.z, 7);
    }
}

TEST(projection_math, plane_geometry_and_rotation_order)
{
    EXPECT_DOUBLE_EQ(bearing({0, 0, 0}, {1, 0, 0}), kPi / 2);
    // Bearings run clockwise from +y and stay non-negative, so −x is 3π/2 and not −π/2.
    EXPECT_DOUBLE_EQ(bearing({-1, 0, 0}), 3 * kPi / 2);
    // A chord of length 10 does not fit a circle of radius 1, whose longest chord is 2. The answer
    // is NaN, not an exception.
    EXPECT_TRUE(std::isnan(arc_centre_bearing({10, 0, 0}, 1)));
    EXPECT_EQ(swap_xy(vertex{1, 2, 3}), (vertex{2, 1, 3}));
    affine_matrix upper;
    // Storage is by columns: element (row, column) sits at 4 · column + row.
    upper.m[4 * 1 + 0] = 5;  // element (0, 1)
    upper.m[4 * 2 + 0] = 7;  // element (0, 2)
    // swap_xy treats the matrix as symmetric: it reads the upper elements and writes both
    // triangles. Element (0, 2) moves to (1, 2) and is mirrored to (2, 1).
    const affine_matrix swapped = swap_xy(upper);
    EXPECT_EQ(swapped.at(1, 0), 5);
    EXPECT_EQ(swapped.at(0, 1), 5);
    EXPECT_EQ(swapped.at(1, 2), 7);
    EXPECT_EQ(swapped.at(2, 1), 7);
    // rotate_matrix applies M first, then the rotation.
    const affine_matrix m = affine_matrix_translation(1, 0, 0);
    const affine_matrix r = rotate_matrix(kPi / 2, m);
    const affine_matrix expected = compose(vertical_rotation(kPi / 2), m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r.m[i], expected.m[i]);
    // Rotating after the shift turns the x offset of 1 into about 0, whereas shifting last keeps
    // it at 1, so this element tells the two orders apart.
    EXPECT_NE(r.at(0, 3), compose(m, vertical_rotation(kPi / 2)).at(0, 3));
    // At latitude 0, longitude 0 the geocentric axes X, Y, Z point up, east and north, so (1, 2,
    // 3) becomes east 2, north 3, up 1.
    const vertex local = local_variances(0, 0, {1, 2, 3});
    EXPECT_DOUBLE_EQ(local.x, 2);
    EXPECT_DOUBLE_EQ(local.y, 3);
    EXPECT_DOUBLE_EQ(local.z, 1);
}

}  // namespace
}  // namespace Zav::geo2
