// The auxiliary latitudes: the small-argument rule of every function, the
// round trips of each pair up to 89.99°, the symmetry of the polar t, the
// sphere limit of q; the angle text by mode, its rounding and its bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "legacy_geodesy/numeric/latitude_functions.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
// First eccentricity of WGS 84.
const double kE = std::sqrt(0.0066943799901413165);

TEST(LatitudeFunctions, ReturnTheirArgumentBelowOneE8)
{
    // The iterating inverses included: a value this small never enters the
    // iteration.
    for (double x : {0.0, 9.9e-9, -9.9e-9, 3e-12}) {
        EXPECT_EQ(IsometricLatitudeSphere(x), x);
        EXPECT_EQ(IsometricLatitude(x, kE), x);
        EXPECT_EQ(ConformalLatitude(x, kE), x);
        EXPECT_EQ(AuthalicLatitude(x, kE, 0), x);
        EXPECT_EQ(AuthalicLatitude(x, kE, 6), x);
        EXPECT_EQ(LatitudeFromIsometricSphere(x), x);
        EXPECT_EQ(LatitudeFromIsometric(x, kE), x);
        EXPECT_EQ(LatitudeFromConformal(x, kE), x);
        EXPECT_EQ(LatitudeFromAuthalic(x, kE, 0), x);
        EXPECT_EQ(LatitudeFromAuthalic(x, kE, 6), x);
    }
    // Just above the threshold the formulas apply (the conformal latitude
    // is smaller than the geodetic one).
    EXPECT_NE(ConformalLatitude(1.1e-8, kE), 1.1e-8);
}

TEST(LatitudeFunctions, PairsRoundTripUpTo8999Degrees)
{
    for (double degrees : {-89.99, -60.0, -12.5, 0.001, 1.0, 30.0, 45.0, 75.0, 89.0, 89.99}) {
        const double phi = degrees * kDegree;
        SCOPED_TRACE(degrees);
        EXPECT_NEAR(LatitudeFromIsometric(IsometricLatitude(phi, kE), kE), phi, kLatitudeTolerance);
        EXPECT_NEAR(LatitudeFromConformal(ConformalLatitude(phi, kE), kE), phi, kLatitudeTolerance);
        EXPECT_NEAR(LatitudeFromAuthalic(AuthalicLatitude(phi, kE, 0), kE, 0), phi, 1e-10);
        EXPECT_NEAR(LatitudeFromIsometricSphere(IsometricLatitudeSphere(phi)), phi, 1e-12);
        // The series forms agree with the exact ones to the order kept.
        EXPECT_NEAR(AuthalicLatitude(phi, kE, 6), AuthalicLatitude(phi, kE, 0), 1e-9);
        EXPECT_NEAR(LatitudeFromAuthalic(AuthalicLatitude(phi, kE, 0), kE, 6), phi, 1e-9);
    }
}

TEST(LatitudeFunctions, KnownValues)
{
    // At 45° on WGS 84 the conformal latitude lies 11.5' below (the sine
    // series in e² to e⁶ agrees to 2e-7°), the authalic latitude 7.7' below.
    EXPECT_NEAR(ConformalLatitude(45 * kDegree, kE) / kDegree, 44.8076838787, 2e-7);
    // The conformal latitude is the one whose spherical isometric latitude
    // is the ellipsoidal one.
    EXPECT_NEAR(IsometricLatitudeSphere(ConformalLatitude(0.7, kE)), IsometricLatitude(0.7, kE), 1e-15);
    EXPECT_NEAR(AuthalicLatitude(45 * kDegree, kE, 0) / kDegree, 44.87170287, 1e-7);
    // The isometric latitude is the Mercator northing over a.
    EXPECT_NEAR(IsometricLatitudeSphere(45 * kDegree), std::log(std::tan(67.5 * kDegree)), 1e-15);
}

TEST(LatitudeFunctions, PolarTIsEvenAndQHasItsSphereLimit)
{
    for (double degrees : {0.0, 10.0, 45.0, 71.0, 90.0}) {
        const double phi = degrees * kDegree;
        EXPECT_DOUBLE_EQ(PolarT(-phi, kE), PolarT(phi, kE)) << degrees;
    }
    EXPECT_NEAR(PolarT(90 * kDegree, kE), 0, 1e-15);
    EXPECT_NEAR(AuthalicQ(0.3, 0), 2 * std::sin(0.3), 1e-15);
    EXPECT_NEAR(AuthalicLatitude(0.3, 0, 0), 0.3, 1e-12);
    EXPECT_NEAR(LatitudeFromAuthalic(0.3, 0, 0), 0.3, 1e-12);
}

TEST(LatitudeFunctions, NotANumberEndsWithNotANumber)
{
    const double nan = std::nan("");
    EXPECT_TRUE(std::isnan(LatitudeFromIsometric(nan, kE)));
    EXPECT_TRUE(std::isnan(LatitudeFromConformal(nan, kE)));
    EXPECT_TRUE(std::isnan(LatitudeFromAuthalic(nan, kE, 0)));
    EXPECT_TRUE(std::isnan(LatitudeFromConformal(0.5, nan)));
    EXPECT_TRUE(std::isnan(ConformalLatitude(INFINITY, kE)));
}

struct DmsCase {
    int mode;
    double angle;  // radians
    const char* text;
};

class FormatAngleDmsCases : public ::testing::TestWithParam<DmsCase> {};

TEST_P(FormatAngleDmsCases, WriteTheText)
{
    const DmsCase& c = GetParam();
    char buffer[40];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(FormatAngleDms(c.mode, c.angle, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FormatAngleDmsCases,
    ::testing::Values(DmsCase{1, -0.5, "28:38:52.4031S"},                // letter after, "%2.0f"
                      DmsCase{1, 52.5 * kDegree, "52:30:00.0000N"},
                      DmsCase{2, 3 * kDegree, "  3:00:00.0000E"},           // "%3.0f" pads
                      DmsCase{2, -3 * kDegree, "  3:00:00.0000W"},
                      DmsCase{3, kDegree, "+1:00:00.0000"},
                      DmsCase{3, -kDegree, "-1:00:00.0000"},
                      DmsCase{4, kDegree, " 1:00:00.0000"},
                      DmsCase{4, -kDegree, "-1:00:00.0000"},
                      DmsCase{7, kDegree, "?1:00:00.0000"},
                      DmsCase{7, -kDegree, "?1:00:00.0000"},
                      DmsCase{0, -kDegree, "1:00:00.0000"},
                      // Rounded before the split: no 359:59:60.0000.
                      DmsCase{0, 359.99999999 * kDegree, "360:00:00.0000"},
                      DmsCase{0, (10 + 59.0 / 60 + 59.99996 / 3600) * kDegree, "11:00:00.0000"},
                      // Split in whole units: no 46:47:60.0000 from radians.
                      DmsCase{1, 46.8 * kDegree, "46:48:00.0000N"},
                      DmsCase{2, -0.3 * kDegree, "  0:18:00.0000W"}));

TEST(FormatAngleDms, StaysWithinTheBufferItIsGiven)
{
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(FormatAngleDms(1, -0.5, buffer, 6), buffer);
    EXPECT_STREQ(buffer, "28:38");
    EXPECT_EQ(buffer[6], 'x');
    std::memset(buffer, 'x', sizeof buffer);
    FormatAngleDms(1, -0.5, buffer, 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[1], 'x');
    // Nothing written at all.
    FormatAngleDms(1, -0.5, buffer + 8, 0);
    EXPECT_EQ(buffer[8], 'x');
    FormatAngleDms(1, -0.5, buffer + 8, -3);
    EXPECT_EQ(buffer[8], 'x');
    EXPECT_EQ(FormatAngleDms(1, -0.5, nullptr, 10), nullptr);
}

TEST(FormatAngleDms, HugeAndNonFiniteAnglesAreCutToTheBuffer)
{
    char buffer[18];
    FormatAngleDms(2, 1e300, buffer, sizeof buffer);
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
    FormatAngleDms(2, std::nan(""), buffer, sizeof buffer);
    EXPECT_LT(std::strlen(buffer), sizeof buffer);
    FormatAngleDms(1, -INFINITY, buffer, sizeof buffer);
    EXPECT_LT(std::strlen(buffer), sizeof buffer);
}

} // namespace
