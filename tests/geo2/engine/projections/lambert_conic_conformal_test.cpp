// Lambert conic conformal family: the cone constants and their degenerate
// cases, the pole and the longitude ranging, the West sign convention
// (copy assignment included), Belgium's angle, Michigan's scaling, the
// straight-meridian convergence against the numeric one, and round trips
// on northern and southern cones.
#include "geo2/engine/projections/lambert_conic_conformal.h"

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
using pid = projection_parameter_id_t;
using test::kPi;

using test::clarke1866;

lambert_conic_conformal_2sp northern_cone()
{
    return lambert_conic_conformal_2sp(clarke1866(), {-96 * kDeg, 23 * kDeg, 0}, {1000, 2000, 0}, 1.0, 29.5 * kDeg,
                                       45.5 * kDeg);
}

lambert_conic_conformal_2sp southern_cone()
{
    return lambert_conic_conformal_2sp(clarke1866(), {20 * kDeg, -40 * kDeg, 0}, {500000, 800000, 0}, 0.9999,
                                       -30 * kDeg, -55 * kDeg);
}

TEST(lambert_conic_conformal, cone_constants_and_degenerate_cones)
{
    const datum_ellipsoid wgs84;
    const lambert_conic_conformal_1sp equator(wgs84, {0, 0, 0}, {0, 0, 0}, 1);
    EXPECT_EQ(equator.cone_constant(), 1);
    EXPECT_NEAR(equator.radius_factor(), wgs84.semi_major_axis(), 1e-6);
    EXPECT_NEAR(equator.origin_radius(), wgs84.semi_major_axis(), 1e-6);

    const lambert_conic_conformal_1sp one(wgs84, {0, 0.6, 0}, {0, 0, 0}, 0.9);
    EXPECT_DOUBLE_EQ(one.cone_constant(), std::sin(0.6));

    // Parallels closer than 1e-8 give the tangent cone at φ1.
    const lambert_conic_conformal_2sp tangent(wgs84, {0, 0.5, 0}, {0, 0, 0}, 1, 0.7, 0.7 + 5e-9);
    EXPECT_DOUBLE_EQ(tangent.cone_constant(), std::sin(0.7));
    // Parallels symmetric about the equator make n 0, which becomes 1.
    const lambert_conic_conformal_2sp flat(wgs84, {0, 0, 0}, {0, 0, 0}, 1, 0.4, -0.4);
    EXPECT_EQ(flat.cone_constant(), 1);
    const vertex grid = run(flat, {0.1, 0.2, 0});
    EXPECT_TRUE(std::isfinite(grid.x) && std::isfinite(grid.y));
}

TEST(lambert_conic_conformal, scale_flag_and_variant_of_the_2sp_line)
{
    const lambert_conic_conformal_2sp unit = northern_cone();
    EXPECT_FALSE(unit.is_parameter_set(pid::scale_factor));
    EXPECT_TRUE(unit.is_parameter_set(pid::standard_parallel_2));
    EXPECT_EQ(unit.variant(), 2);
    EXPECT_TRUE(southern_cone().is_parameter_set(pid::scale_factor));
    const lambert_conic_conformal_1sp one(clarke1866(), {0, 0.5, 0}, {0, 0, 0}, 1);
    EXPECT_EQ(one.variant(), 1);
    EXPECT_TRUE(one.is_parameter_set(pid::scale_factor));
}

TEST(lambert_conic_conformal, pole_and_longitude_ranging)
{
    const lambert_conic_conformal_2sp_belgium belgium(datum_ellipsoid("International 1924", 6378388, 297),
                                                      {0.07604294, 0.5, 0}, {150000, 5400000, 0}, 0.9999,
                                                      0.86975574, 0.89302680);
    const vertex pole = run(belgium, {0.3, kPi / 2, 0});
    EXPECT_NEAR(pole.x, 150000, 1e-6);
    EXPECT_NEAR(pole.y, 5400000 + 0.9999 * belgium.origin_radius(), 1e-6);
    const vertex back = run(*belgium.inverse(), pole);
    EXPECT_EQ(back.y, kPi / 2);
    EXPECT_NEAR(back.x, 0.07604294 + kBelgiumAngle / belgium.cone_constant(), 1e-12);

    // 190° east is 170° west, before n is applied.
    const lambert_conic_conformal_2sp cone = northern_cone();
    const vertex far_east = run(cone, {(-96 + 190) * kDeg, 40 * kDeg, 0});
    const vertex west = run(cone, {(-96 - 170) * kDeg, 40 * kDeg, 0});
    EXPECT_NEAR(far_east.x, west.x, 1e-6);
    EXPECT_NEAR(far_east.y, west.y, 1e-6);
    EXPECT_LT(far_east.x, 1000);

    // The opposite pole's image lies at infinity.
    EXPECT_THROW(run(cone, {0, -kPi / 2, 0}), undefined_result);
    EXPECT_THROW(run(southern_cone(), {0, kPi / 2, 0}), undefined_result);
}

TEST(lambert_conic_conformal, west_orientation)
{
    const datum_ellipsoid wgs84;
    const vertex origin{0.1, 0.8, 0};
    const lambert_conic_conformal_1sp_west west(wgs84, origin, {1000, 2000, 0}, 0.999);
    EXPECT_EQ(west.orientation(), 3);
    EXPECT_EQ(west.false_origin().x, -1000);
    EXPECT_EQ(west.get_parameter_value(pid::false_easting), -1000);
    const lambert_conic_conformal_1sp plain(wgs84, origin, {0, 2000, 0}, 0.999);
    const vertex p{0.15, 0.9, 0};
    // E = FE − fx·r·sin θ.
    EXPECT_NEAR(run(west, p).x, 1000 - run(plain, p).x, 1e-6);
    EXPECT_NEAR(run(west, p).y, run(plain, p).y, 1e-6);
    const vertex back = run(*west.inverse(), run(west, p));
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);

    // The two-number form keeps orientation 1 and projects as the 1SP.
    const lambert_conic_conformal_1sp_west east_form(wgs84, origin, 1000.0, 2000.0, 0.999);
    const lambert_conic_conformal_1sp same(wgs84, origin, {1000, 2000, 0}, 0.999);
    EXPECT_EQ(east_form.orientation(), 1);
    EXPECT_EQ(run(east_form, p).x, run(same, p).x);

    // Copy assignment and clone keep the false easting negated once.
    lambert_conic_conformal_1sp_west assigned(wgs84, {0, 0.5, 0}, {7, 7, 0}, 1);
    assigned = west;
    EXPECT_EQ(assigned.false_origin().x, -1000);
    EXPECT_EQ(run(assigned, p).x, run(west, p).x);
    EXPECT_EQ(run(assigned, p).y, run(west, p).y);
    EXPECT_EQ(run(*west.clone(), p).x, run(west, p).x);
    EXPECT_EQ(run(*west.inverse()->inverse(), p).x, run(west, p).x);

    // An orientation change with notification flips the stored sign.
    lambert_conic_conformal_1sp_west turned = west;
    turned.set_orientation(1, true);
    EXPECT_EQ(turned.false_origin().x, 1000);
    EXPECT_NEAR(run(turned, p).x, run(same, p).x, 1e-6);
}

TEST(lambert_conic_conformal, michigan_scaling)
{
    const auto michigan = [](double k) {
        return lambert_conic_conformal_2sp_michigan(clarke1866(), {-1.471894336, 0.756018454, 0}, {0, 0, 0}, k,
                                                    0.771144641, 0.797615468);
    };
    EXPECT_DOUBLE_EQ(michigan(1).axis_factors().x, kMichiganScaling);
    EXPECT_DOUBLE_EQ(michigan(1).axis_factors().y, kMichiganScaling);
    EXPECT_EQ(michigan(1).axis_factors().z, 1);
    // A scale that already holds K is not scaled again.
    EXPECT_DOUBLE_EQ(michigan(kMichiganScaling).axis_factors().x, kMichiganScaling);
    EXPECT_DOUBLE_EQ(michigan(0.9999).axis_factors().x, 0.9999 * kMichiganScaling);
    lambert_conic_conformal_2sp_michigan changed = michigan(1);
    changed.set_scale_factor(0.9999, true);
    EXPECT_DOUBLE_EQ(changed.axis_factors().x, 0.9999 * kMichiganScaling);
    // From a plain 2SP: K applied on top of its scale.
    const lambert_conic_conformal_2sp_michigan converted(northern_cone());
    EXPECT_DOUBLE_EQ(converted.axis_factors().x, kMichiganScaling);
}

// On a cone the meridians are straight lines through the apex: γ = n·Δλ − α
// in both hemispheres and at any Δλ, as the numeric convergence finds.
TEST(lambert_conic_conformal, convergence_of_straight_meridians)
{
    for (const lambert_conic_conformal_2sp& cone : {northern_cone(), southern_cone()}) {
        const double lambda0 = cone.natural_origin().x;
        for (double dlam : {30.0, 100.0, -150.0, 170.0})
            for (double phi : {-10.0, 25.0}) {
                const vertex p{lambda0 + dlam * kDeg, phi * kDeg, 0};
                EXPECT_NEAR(cone.meridian_convergence(p), cone.map_projection::meridian_convergence(p), 1e-7)
                    << cone.cone_constant() << " " << dlam << " " << phi;
            }
    }
    const lambert_conic_conformal_1sp half(datum_ellipsoid(), {0, 30 * kDeg, 0}, {0, 0, 0}, 1);
    ASSERT_NEAR(half.cone_constant(), 0.5, 1e-12);
    EXPECT_NEAR(half.meridian_convergence({100 * kDeg, 10 * kDeg, 0}) / kDeg, 50, 1e-9);
    EXPECT_NEAR(half.meridian_convergence({100 * kDeg, -10 * kDeg, 0}) / kDeg, 50, 1e-9);
    EXPECT_NEAR(half.meridian_convergence({30 * kDeg, -10 * kDeg, 0}) / kDeg, 15, 1e-9);
    EXPECT_NEAR(half.meridian_convergence({90 * kDeg, 40 * kDeg, 0}) / kDeg, 45, 1e-9);
    // A southern cone turns the other way east of λ0.
    EXPECT_LT(southern_cone().meridian_convergence({30 * kDeg, -40 * kDeg, 0}), 0);
}

TEST(lambert_conic_conformal, round_trips_on_both_cones)
{
    for (const lambert_conic_conformal_2sp& cone : {northern_cone(), southern_cone()}) {
        const auto reverse = cone.inverse();
        // Every longitude short of the cut at λ0 ± 180°, whose meridian has
        // an image on each side of the gap.
        const test::round_trip_result r =
            test::run_round_trip(cone, *reverse, {cone.natural_origin().x / kDeg, 179.5, 80, 0.5, 2});
        EXPECT_GT(r.points, 5000);
        EXPECT_LE(r.worst_degrees, 1e-9) << cone.cone_constant();
        EXPECT_LE(r.worst_metres, 1e-3) << cone.cone_constant();
    }
}

// The reverse takes φ from the conformal latitude by a series; it must give
// the root of t(φ) = t itself, here found by repeating the fixed-point step
// in long double until it stops changing, to 1e-15 rad (6 nm).
TEST(lambert_conic_conformal, reverse_latitude_is_the_root_of_the_t_equation)
{
    for (const lambert_conic_conformal_2sp& cone : {northern_cone(), southern_cone()}) {
        const auto reverse = cone.inverse();
        const long double e = cone.ellipsoid().eccentricity();
        const long double n = cone.cone_constant(), f = cone.radius_factor();
        double worst = 0;
        for (double east = -3e6; east <= 3e6; east += 2.5e5)
            for (double north = -4e6; north <= 4e6; north += 2.5e5) {
                const vertex grid{cone.false_origin().x + east, cone.false_origin().y + north, 0};
                const vertex back = run(*reverse, grid);
                // The grid without its false origin and scale.
                long double dx = east / cone.axis_factors().x, dy = cone.origin_radius() - north / cone.axis_factors().y;
                long double r = std::hypot(dx, dy);
                if (n < 0) r = -r;
                (void)dx;
                const long double t = std::pow(r / f, 1 / n);
                long double phi = std::acos(-1.0L) / 2 - 2 * std::atan(t);
                for (int i = 0; i < 200; ++i) {
                    const long double es = e * std::sin(phi);
                    phi = std::acos(-1.0L) / 2 - 2 * std::atan(t * std::pow((1 - es) / (1 + es), e / 2));
                }
                worst = std::max(worst, static_cast<double>(std::fabs(back.y - phi)));
            }
        EXPECT_LE(worst, 1e-15);
    }
}

}  // namespace
}  // namespace Zav::geo2
