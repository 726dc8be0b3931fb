// The ellipsoid value: derived constants of WGS 84, the identities between
// the radii of curvature, spheres from a non-positive inverse flattening, and
// NaN (never a trap) from impossible figures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geo2/engine/datums/ellipsoid.h"

namespace {
using Zav::geo2::ellipsoid;

// Tolerances follow the size of each figure: a micrometre on most radii, and 1e-17 on the squared
// eccentricities, which is about eleven units in the last place of a double near 0.0067.
TEST(Ellipsoid, Wgs84DerivedConstants)
{
    const ellipsoid e(6378137.0, 298.257223563);
    EXPECT_NEAR(e.semi_minor_axis(), 6356752.314245179, 1e-6);
    EXPECT_NEAR(e.eccentricity_squared(), 0.006694379990141316, 1e-17);
    EXPECT_NEAR(e.eccentricity(), 0.08181919084262149, 1e-16);
    EXPECT_NEAR(e.second_eccentricity_squared(), 0.006739496742276434, 1e-17);
    EXPECT_NEAR(e.second_eccentricity(), std::sqrt(0.006739496742276434), 1e-16);
    EXPECT_DOUBLE_EQ(e.flattening(), 1 / 298.257223563);
    EXPECT_NEAR(e.quarter_meridian(), 10001965.729222992, 1e-6);
    // The mean radius is (2a + b) / 3, about 6371008.771. Do not confuse it with mean_axis_radius
    // below, the plain (a + b) / 2 of about 6367444.657.
    EXPECT_NEAR(e.mean_radius(), 6371008.771415059, 1e-6);
    EXPECT_NEAR(e.authalic_radius(), 6371007.180918476, 1e-6);
    EXPECT_NEAR(e.mean_axis_radius(), (e.semi_major_axis() + e.semi_minor_axis()) / 2, 1e-6);
    EXPECT_NEAR(e.volumetric_radius(), 6371000.79, 0.01);
    EXPECT_NEAR(e.rectifying_radius(), 6367449.146, 0.01);
    EXPECT_EQ(ellipsoid::wgs84(), e);
}

// One row per latitude; each identity catches a wrong exponent or a swapped
// sine/cosine in one radius.
TEST(Ellipsoid, RadiiIdentities)
{
    const ellipsoid e = ellipsoid::wgs84();
    const double a = e.semi_major_axis();
    const double b = e.semi_minor_axis();
    const double e2 = e.eccentricity_squared();
    // On the equator the meridian radius is a(1 - e²), about 6335439.327 m for WGS 84, while the
    // prime vertical radius there is a itself.
    EXPECT_NEAR(e.meridian_radius(0), a * (1 - e2), 1e-6);
    EXPECT_NEAR(e.prime_vertical_radius(0), a, 1e-6);
    EXPECT_NEAR(e.geocentric_radius(0), a, 1e-6);
    // The cosine of the double nearest to π/2 is about 6e-17 and not zero, which is far too small
    // to show within a micrometre.
    EXPECT_NEAR(e.geocentric_radius(std::numbers::pi / 2), b, 1e-6);
    EXPECT_NEAR(e.geocentric_radius(-std::numbers::pi / 2), b, 1e-6);
    EXPECT_NEAR(e.parallel_radius(0), a, 1e-6);
    EXPECT_NEAR(e.w_factor_from_sin(0), 1.0, 1e-15);
    EXPECT_NEAR(e.v_factor_from_cos(1), std::sqrt(1 + e.second_eccentricity_squared()), 1e-15);

    // The rows stay within ±90 degrees, because parallel_radius_from_sin has only the sine to go
    // by and can recover the cosine only without its sign. The row at -30 hands the sine forms a
    // negative argument.
    for (const double degrees : {0.0, 45.0, 90.0, -30.0}) {
        SCOPED_TRACE(degrees);
        const double phi = degrees * std::numbers::pi / 180;
        const double s = std::sin(phi);
        const double m = e.meridian_radius(phi);
        const double n = e.prime_vertical_radius(phi);
        EXPECT_NEAR(e.meridian_radius_from_sin(s), m, 1e-6);
        EXPECT_NEAR(e.prime_vertical_radius_from_sin(s), n, 1e-6);
        // Azimuth 0 follows the meridian and must give M; a quarter turn must give N. Sine and
        // cosine swapped in Euler's formula would exchange the two.
        EXPECT_NEAR(e.azimuth_radius(phi, 0), m, 1e-6);
        EXPECT_NEAR(e.azimuth_radius(phi, std::numbers::pi / 2), n, 1e-6);
        // V² = 1 + e'² cos² φ equals N/M: about 1.00674 on the equator and 1 at the pole.
        EXPECT_NEAR(e.v_squared(phi), n / m, 1e-12);
        EXPECT_NEAR(e.v_squared_from_sin(s), n / m, 1e-12);
        EXPECT_NEAR(e.gaussian_radius(phi), std::sqrt(m * n), 1e-6);
        EXPECT_NEAR(e.gaussian_radius_from_sin(s), std::sqrt(m * n), 1e-6);
        // Exact equality here: both methods must return the very same figure, not merely a close
        // one.
        EXPECT_EQ(e.mean_curvature_radius(phi), e.gaussian_radius(phi));
        EXPECT_NEAR(e.parallel_radius(phi), n * std::cos(phi), 1e-6);
        EXPECT_NEAR(e.parallel_radius_from_sin(s), n * std::cos(phi), 1e-6);
        EXPECT_NEAR(e.w_factor_from_sin(s), std::sqrt(1 - e.eccentricity_squared() * s * s), 1e-15);
        EXPECT_DOUBLE_EQ(e.height_scale_factor(phi, 0), 1.0);
        const double r = std::sqrt(m * n);
        EXPECT_NEAR(e.height_scale_factor(phi, 100), r / (r + 100), 1e-15);
    }
}

// The two pairs of spheres show the limit of 0.0001 m from both sides: radii 0.00009 m apart count
// as equal, radii 0.00011 m apart do not.
TEST(Ellipsoid, EqualityComparesBothAxesStrictly)
{
    const ellipsoid wgs84(6378137.0, 298.257223563);
    const ellipsoid grs80(6378137.0, 298.257222101);
    // The semi-minor axes differ by 0.000105 m, just above the tolerance.
    EXPECT_NEAR(wgs84.semi_minor_axis() - grs80.semi_minor_axis(), 0.000105, 1e-6);
    EXPECT_NE(wgs84, grs80);
    EXPECT_FALSE(wgs84 == grs80);
    EXPECT_EQ(ellipsoid(6378137.0, 0), ellipsoid(6378137.00009, 0));
    EXPECT_NE(ellipsoid(6378137.0, 0), ellipsoid(6378137.00011, 0));
}

TEST(Ellipsoid, NonPositiveInverseFlatteningGivesASphere)
{
    // Taken literally, an inverse flattening of -1 would mean f = -1 and b = 2a. It is read as a
    // sphere instead, just like 0, and equal axes lead to the same result.
    for (const ellipsoid& e : {ellipsoid(6371000.0, 0.0), ellipsoid(6371000.0, -1.0),
                               ellipsoid::from_semi_minor_axis(6371000.0, 6371000.0)}) {
        EXPECT_EQ(e.semi_minor_axis(), 6371000.0);
        EXPECT_EQ(e.flattening(), 0.0);
        EXPECT_EQ(e.eccentricity(), 0.0);
        EXPECT_EQ(e.second_eccentricity(), 0.0);
        EXPECT_EQ(e.eccentricity_squared(), 0.0);
        EXPECT_EQ(e.second_eccentricity_squared(), 0.0);
        // The limit of the authalic formula, which would give 0·∞ here.
        EXPECT_EQ(e.authalic_radius(), 6371000.0);
        EXPECT_EQ(e.meridian_radius(0.7), 6371000.0);
        EXPECT_NEAR(e.quarter_meridian(), 6371000.0 * std::numbers::pi / 2, 1e-6);
    }
}

// The flag chooses between the square and the root. For 0 the term 1/rf would be infinite, so the
// zero is a result of its own and not one the formula gives.
TEST(Ellipsoid, EccentricityFunctionsOfANonPositiveInverseFlatteningAreZero)
{
    for (const double rf : {0.0, -1.0}) {
        for (const bool squared : {false, true}) {
            EXPECT_EQ(ellipsoid::eccentricity_from_inverse_flattening(rf, squared), 0.0);
            EXPECT_EQ(ellipsoid::second_eccentricity_from_inverse_flattening(rf, squared), 0.0);
        }
    }
    const ellipsoid e = ellipsoid::wgs84();
    EXPECT_NEAR(ellipsoid::eccentricity_from_inverse_flattening(298.257223563, true), e.eccentricity_squared(), 1e-17);
    EXPECT_NEAR(ellipsoid::eccentricity_from_inverse_flattening(298.257223563, false), e.eccentricity(), 1e-16);
    EXPECT_NEAR(ellipsoid::second_eccentricity_from_inverse_flattening(298.257223563, true),
                e.second_eccentricity_squared(), 1e-17);
    EXPECT_NEAR(ellipsoid::second_eccentricity_from_inverse_flattening(298.257223563, false),
                e.second_eccentricity(), 1e-16);
}

TEST(Ellipsoid, AxisHelpersAndAlternativeConstructions)
{
    EXPECT_EQ(ellipsoid::semi_minor_axis_from_inverse_flattening(6378137.0, 0), 6378137.0);
    EXPECT_NEAR(ellipsoid::semi_minor_axis_from_inverse_flattening(6378137.0, 298.257223563), 6356752.314245179,
                1e-6);
    // Equal axes would make a / (a - b) a division by zero. The 0 returned is the value the
    // constructor takes for a sphere, so the two fit together.
    EXPECT_EQ(ellipsoid::inverse_flattening_from_axes(5.0, 5.0), 0.0);
    EXPECT_EQ(ellipsoid::flattening_from_axes(5.0, 5.0), 0.0);
    EXPECT_NEAR(ellipsoid::inverse_flattening_from_axes(6378137.0, 6356752.314245179), 298.257223563, 1e-7);
    EXPECT_NEAR(ellipsoid::flattening_from_axes(6378137.0, 6356752.314245179), 1 / 298.257223563, 1e-15);

    const ellipsoid by_b = ellipsoid::from_semi_minor_axis(6378249.2, 6356515.0);
    EXPECT_NEAR(by_b.semi_minor_axis(), 6356515.0, 1e-6);
    // 6378249.2 / (6378249.2 - 6356515) = 6378249.2 / 21734.2 = 293.4660213.
    EXPECT_NEAR(1 / by_b.flattening(), 293.4660213, 1e-7);

    const ellipsoid by_e2 = ellipsoid::from_eccentricity_squared(6378137.0, 0.006694379990141316);
    EXPECT_EQ(by_e2, ellipsoid::wgs84());
    const ellipsoid sphere = ellipsoid::from_eccentricity_squared(6378137.0, 0.0);
    EXPECT_EQ(sphere.flattening(), 0.0);
}

TEST(Ellipsoid, ImpossibleFiguresGiveNaNRadii)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ellipsoid no_axis(nan, 298.257223563);
    EXPECT_TRUE(std::isnan(no_axis.semi_minor_axis()));
    EXPECT_TRUE(std::isnan(no_axis.meridian_radius(0.5)));
    EXPECT_TRUE(std::isnan(no_axis.authalic_radius()));
    // NaN is unequal even to itself, and the comparison of ellipsoids passes that on: a search by
    // equality would not find this one.
    EXPECT_NE(no_axis, no_axis);

    // e² = 1 (b = 0): the radii at the pole divide by W = 0.
    const ellipsoid flat(1.0, 1.0);
    EXPECT_EQ(flat.eccentricity_squared(), 1.0);
    // Infinity and NaN both count as not finite, so either result is accepted in these checks.
    EXPECT_FALSE(std::isfinite(flat.meridian_radius_from_sin(1.0)));
    EXPECT_FALSE(std::isfinite(flat.prime_vertical_radius(std::numbers::pi / 2)));
    EXPECT_FALSE(std::isfinite(flat.gaussian_radius_from_sin(1.0)));
    EXPECT_FALSE(std::isfinite(flat.authalic_radius()));
    // e² above 1 has no inverse flattening: NaN everywhere, not a sphere.
    const ellipsoid beyond = ellipsoid::from_eccentricity_squared(1.0, 2.0);
    // Here 1 - e² is -1, and b = a√(1 - e²) has no real value.
    EXPECT_TRUE(std::isnan(beyond.semi_minor_axis()));
    EXPECT_TRUE(std::isnan(beyond.meridian_radius(0.5)));
    EXPECT_TRUE(std::isnan(beyond.prime_vertical_radius_from_sin(0.5)));
    EXPECT_TRUE(std::isnan(beyond.gaussian_radius(0.3)));
    EXPECT_TRUE(std::isnan(beyond.geocentric_radius(0.3)));
    // NaN is not less than or equal to 0, so it must come out as NaN and not be answered with the
    // zero of a sphere.
    EXPECT_TRUE(std::isnan(ellipsoid::eccentricity_from_inverse_flattening(std::nan(""), true)));
}

}  // namespace
