// Equidistant cylindrical (ellipsoidal and spherical) and plate carrée: the
// standard parallel's radius, the meridian arc against GeographicLib, the
// spherical axis factors and point scale, a parallel at the pole, the
// identity of plate carrée, and round trips.
#include "geo2/engine/projections/equidistant_cylindrical.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo2/engine/datums/datum_sphere.h"
#include "geo2/engine/operations/coordinate_point.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/operations/projection_operation.h"
#include "geo2/engine/projections/equidistant_cylindrical_spherical.h"
#include "geo2/engine/projections/plate_carree.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;
using test::kPi;

TEST(equidistant_cylindrical, standard_parallel_radius_and_arc)
{
    const datum_ellipsoid wgs84;
    const equidistant_cylindrical e(wgs84, 0.2, 30 * kDeg, {100, 200, 0});
    EXPECT_NEAR(run(e, {0.2 + 0.1, 0, 0}).x - 100, wgs84.prime_vertical_radius(30 * kDeg) * std::cos(30 * kDeg) * 0.1,
                1e-8);
    EXPECT_EQ(run(e, {0.5, 0, 0}).y, 200);
    // The northing is the meridian distance from the equator, as
    // GeographicLib measures it.
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(0, 0, 55, 0, s12);
    const equidistant_cylindrical at_origin(wgs84, {0, 40 * kDeg, 0}, {0, 0, 0}, 1);
    EXPECT_NEAR(run(at_origin, {0.1, 55 * kDeg, 0}).y, s12, 1e-3);
    EXPECT_NEAR(at_origin.standard_parallel_radius(), wgs84.parallel_radius(40 * kDeg), 1e-9);
    EXPECT_EQ(at_origin.meridian_convergence({0.3, 0.3, 0}), 0);
}

TEST(equidistant_cylindrical, parallel_at_the_pole)
{
    const equidistant_cylindrical polar(datum_ellipsoid(), 0, kPi / 2, {0, 0, 0});
    EXPECT_EQ(polar.standard_parallel_radius(), 0);
    const auto reverse = polar.inverse();
    // The reverse divides by that radius: no finite longitude, refused.
    EXPECT_THROW(run(*reverse, {1000, 1000, 0}), undefined_result);
    const reverse_equidistant_cylindrical r(polar);
    projection_operation op(&polar);
    EXPECT_THROW(op.reverse(coordinate_point("", kind_projected_metres, {1000, 1000, 0})), undefined_result);
}

TEST(equidistant_cylindrical, spherical_form)
{
    const datum_sphere sphere("sphere", 6371007);
    const equidistant_cylindrical_spherical s(sphere, {0.2, 0, 0}, {100, 200, 0}, 1);
    const vertex grid = run(s, {1.2, 0.5, 0});
    EXPECT_NEAR(grid.x, 100 + 6371007, 1e-6);
    EXPECT_NEAR(grid.y, 200 + 3185503.5, 1e-6);

    // The radius from the Gaussian radius when none is given, then kept.
    const datum_ellipsoid wgs84;
    equidistant_cylindrical_spherical derived(wgs84, {0, 0, 0}, 60 * kDeg, {0, 0, 0}, 1);
    EXPECT_NEAR(derived.auxiliary_sphere_radius(), wgs84.gaussian_radius(60 * kDeg), 1e-6);
    EXPECT_NEAR(derived.axis_factors().x, 0.5, 1e-15);
    EXPECT_NEAR(derived.point_scale_factors({0.3, 60 * kDeg, 0}).k, 1, 1e-12);
    EXPECT_EQ(derived.point_scale_factors({0.3, 0, 0}).k, derived.axis_factors().x);
    const double r = derived.auxiliary_sphere_radius();
    derived.set_standard_parallel_1(30 * kDeg, true);
    EXPECT_EQ(derived.auxiliary_sphere_radius(), r);
    EXPECT_NEAR(derived.axis_factors().x, std::cos(30 * kDeg), 1e-15);
    // A scale through parameter 11 becomes (k0·c, k0, 1).
    derived.set_scale_factor(0.5, true);
    EXPECT_NEAR(derived.axis_factors().x, 0.5 * std::cos(30 * kDeg), 1e-15);
    EXPECT_EQ(derived.axis_factors().y, 0.5);
    // cos φ1 = 0 at the pole becomes a factor of 1.
    const equidistant_cylindrical_spherical polar(wgs84, {0, 0, 0}, kPi / 2, {0, 0, 0}, 1);
    EXPECT_EQ(polar.axis_factors().x, 1);
}

TEST(equidistant_cylindrical, plate_carree_is_the_identity)
{
    plate_carree p(datum_ellipsoid{});
    p.set_false_origin({1000, 2000, 0}, true);
    p.set_natural_origin({0.5, 0.5, 0}, true);
    const vertex in{2.0, 1.2, 7};
    EXPECT_EQ(run(p, in), in);
    EXPECT_EQ(run(*p.inverse(), in), in);
    // Longitudes within ±π, as every projection gives them.
    const vertex turned{4.0 - 2 * kPi, 1.2, 7};
    EXPECT_EQ(run(p, {4.0, 1.2, 7}), turned);
    EXPECT_EQ(run(*p.inverse(), {4.0, 1.2, 7}), turned);
    EXPECT_EQ(p.inverse()->epsg_code(), -9825);
}

TEST(equidistant_cylindrical, round_trips)
{
    const datum_ellipsoid wgs84;
    const equidistant_cylindrical e(wgs84, {0.3, 20 * kDeg, 0}, {1000, 2000, 0}, 1);
    const equidistant_cylindrical_spherical s(wgs84, {0.3, 20 * kDeg, 0}, 45 * kDeg, {1000, 2000, 0}, 0.9);
    for (const map_projection* p : {static_cast<const map_projection*>(&e), static_cast<const map_projection*>(&s)}) {
        const test::round_trip_result r = test::run_round_trip(*p, *p->inverse(), {0.3 / kDeg, 179.5, 89, 0.5, 0.5});
        EXPECT_GT(r.points, 20000);
        EXPECT_LE(r.worst_degrees, 1e-9) << static_cast<const transform*>(p)->epsg_code();
        EXPECT_LE(r.worst_metres, 1e-3) << static_cast<const transform*>(p)->epsg_code();
    }
}

}  // namespace
}  // namespace Zav::geo2
