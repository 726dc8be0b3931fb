// Geodesics on the legacy spheroid: the special cases of the spherical and
// ellipsoidal problems, a published line on GRS 1980, long lines on WGS 84
// against GeographicLib (which the squared series factor misses by
// millimetres), direct-inverse agreement, the intersection of two lines and
// the conformal sphere's round trip.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <numbers>
#include <random>

#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/numeric/geodesics.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
constexpr double kFine = 1.5696105811844187e-14;

double Dms(double d, double m, double s)
{
    const double sign = d < 0 ? -1 : 1;
    return sign * (std::fabs(d) + m / 60 + s / 3600) * kDeg;
}

double AngleDifference(double a, double b)
{
    return std::remainder(a - b, 2 * kPi);
}

CSpheroid Wgs84()
{
    return CSpheroid("WGS 84", 6378137, 0, 298.257223563, 1.0, 1.0);
}

TEST(SphericalProblems, PoleMeridianAndIdenticalPoints)
{
    double phi = 0, lambda = 0, back = 0;
    // Due north far enough: exactly the pole, the start meridian, facing south.
    SphericalDirect(1.2, 0.4, 0, 0.5, phi, lambda, back);
    EXPECT_EQ(phi, kPi / 2);
    EXPECT_EQ(lambda, 0.4);
    EXPECT_EQ(back, kPi);
    SphericalDirect(-1.2, 0.4, kPi, 0.5, phi, lambda, back);
    EXPECT_EQ(phi, -kPi / 2);
    EXPECT_EQ(back, 0);

    double arc = 0, a12 = 0, a21 = 0;
    SphericalInverse(0.1, 0.3, 0.5, 0.3, arc, a12, a21);
    EXPECT_DOUBLE_EQ(arc, 0.4);
    EXPECT_EQ(a12, 0);
    EXPECT_EQ(a21, kPi);
    SphericalInverse(0.5, 0.3, 0.1, 0.3, arc, a12, a21);
    EXPECT_EQ(a12, kPi);
    EXPECT_EQ(a21, 0);
    // A quarter of the equator.
    SphericalInverse(0, 0, 0, kPi / 2, arc, a12, a21);
    EXPECT_NEAR(arc, kPi / 2, 1e-15);
    EXPECT_NEAR(a12, kPi / 2, 1e-15);
    EXPECT_NEAR(a21, 3 * kPi / 2, 1e-15);
}

TEST(GeodesicProblems, DueNorthToThePoleAndAlongTheMeridian)
{
    const CSpheroid wgs = Wgs84();
    double phi = 0, lambda = 0, back = 0;
    GeodesicDirect(wgs, 89.9 * kDeg, 0.2, 0, 20000, kFine, phi, lambda, back);
    EXPECT_EQ(phi, kPi / 2);
    EXPECT_EQ(lambda, 0.2);
    EXPECT_EQ(back, kPi);

    double s = 0, a12 = 0, a21 = 0;
    GeodesicInverse(wgs, 10 * kDeg, 0.2, 20 * kDeg, 0.2, kFine, s, a12, a21);
    EXPECT_EQ(a12, 0);
    EXPECT_EQ(a21, kPi);
    // The meridian arc from 10° to 20° on WGS 84.
    double reference = 0;
    GeographicLib::Geodesic(6378137, 1 / 298.257223563).Inverse(10, 0, 20, 0, reference);
    EXPECT_NEAR(s, reference, 1e-4);
    GeodesicInverse(wgs, 20 * kDeg, 0.2, 10 * kDeg, 0.2, kFine, s, a12, a21);
    EXPECT_EQ(a12, kPi);
    EXPECT_EQ(a21, 0);

    GeodesicInverse(wgs, 0.3, 0.2, 0.3, 0.2, kFine, s, a12, a21);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(a12, 0);
    EXPECT_EQ(a21, 0);
}

TEST(GeodesicProblems, AlongTheEquatorTheArcStartsAtTheLongitude)
{
    const CSpheroid wgs = Wgs84();
    // σ1 = λ1 along the equator: the line ends where a·Δλ says.
    double phi = 0, lambda = 0, back = 0;
    const double a = 6378137;
    GeodesicDirect(wgs, 0, 0.3, kPi / 2, a * 0.01, kFine, phi, lambda, back);
    EXPECT_NEAR(phi, 0, 1e-15);
    EXPECT_NEAR(lambda, 0.31, 1e-12);
    EXPECT_NEAR(back, 3 * kPi / 2, 1e-12);
    double s = 0, a12 = 0, a21 = 0;
    GeodesicInverse(wgs, 0, 0.3, 0, 0.31, kFine, s, a12, a21);
    EXPECT_NEAR(s, a * 0.01, 1e-6);
}

TEST(GeodesicProblems, FlindersPeakToBuninyongOnGrs1980)
{
    const CSpheroid grs("GRS 1980", 6378137, 0, 298.257222101, 1.0, 1.0);
    double s = 0, a12 = 0, a21 = 0;
    GeodesicInverse(grs, Dms(-37, 57, 3.72030), Dms(144, 25, 29.52440), Dms(-37, 39, 10.15610),
                    Dms(143, 55, 35.38390), kFine, s, a12, a21);
    EXPECT_NEAR(s, 54972.271, 0.0005);
    EXPECT_NEAR(a12, Dms(306, 52, 5.37), 0.005 / 3600 * kDeg);
    EXPECT_NEAR(a21, Dms(127, 10, 25.07), 0.005 / 3600 * kDeg);
}

TEST(GeodesicProblems, LongLinesAgreeWithGeographicLib)
{
    // Lines up to 19 900 km, short of the nearly antipodal ones: within 1 mm
    // and 1e-9 rad. A series factor cos^(2^n) α0 instead of cos^(2n) α0
    // misses the long ones by several millimetres.
    const CSpheroid wgs = Wgs84();
    const GeographicLib::Geodesic reference(6378137, 1 / 298.257223563);
    std::mt19937 random(81);
    std::uniform_real_distribution<double> unit(-1, 1);
    int lines = 0;
    double worstDistance = 0, worstAzimuth = 0;
    while (lines < 3000) {
        const double lat1 = 89 * unit(random), lon1 = 180 * unit(random);
        const double lat2 = 89 * unit(random), lon2 = 180 * unit(random);
        double s = 0, azi1 = 0, azi2 = 0;
        reference.Inverse(lat1, lon1, lat2, lon2, s, azi1, azi2);
        if (s > 19900e3)
            continue;
        ++lines;
        double distance = 0, a12 = 0, a21 = 0;
        GeodesicInverse(wgs, lat1 * kDeg, lon1 * kDeg, lat2 * kDeg, lon2 * kDeg, kFine, distance, a12, a21);
        worstDistance = std::max(worstDistance, std::fabs(distance - s));
        worstAzimuth = std::max(worstAzimuth, std::fabs(AngleDifference(a12, azi1 * kDeg)));
        // The reverse azimuth points back towards point 1.
        worstAzimuth = std::max(worstAzimuth, std::fabs(AngleDifference(a21, azi2 * kDeg + kPi)));
        ASSERT_GE(a12, 0);
        ASSERT_LT(a12, 2 * kPi);
    }
    EXPECT_LT(worstDistance, 0.001);
    EXPECT_LT(worstAzimuth, 1e-9);
}

TEST(GeodesicProblems, DirectThenInverseReturnsDistanceAndAzimuth)
{
    const CSpheroid wgs = Wgs84();
    const double starts[][2] = {{52, 4}, {-33, 151}, {0.5, -60}, {70, 20}};
    for (const auto& start : starts) {
        for (double azimuth : {10.0, 80.0, 135.0, 200.0, 290.0}) {
            for (double distance : {1000.0, 250e3, 5000e3, 15000e3}) {
                double phi2 = 0, lambda2 = 0, back = 0;
                GeodesicDirect(wgs, start[0] * kDeg, start[1] * kDeg, azimuth * kDeg, distance, kFine, phi2,
                               lambda2, back);
                double s = 0, a12 = 0, a21 = 0;
                GeodesicInverse(wgs, start[0] * kDeg, start[1] * kDeg, phi2, lambda2, kFine, s, a12, a21);
                SCOPED_TRACE(testing::Message() << start[0] << " " << start[1] << " " << azimuth << " " << distance);
                EXPECT_NEAR(s, distance, 1e-4);
                EXPECT_NEAR(AngleDifference(a12, azimuth * kDeg), 0, 1e-10);
                EXPECT_NEAR(AngleDifference(a21, back), 0, 1e-10);
                EXPECT_GE(lambda2, -kPi);
                EXPECT_LE(lambda2, kPi);
            }
        }
    }
}

TEST(GeodesicProblems, NotANumberEndsWithinTheLimits)
{
    const CSpheroid wgs = Wgs84();
    double s = 0, a12 = 0, a21 = 0;
    GeodesicInverse(wgs, std::nan(""), 0, 0.5, 0.5, kFine, s, a12, a21);
    EXPECT_TRUE(std::isnan(s));
    double phi = 0, lambda = 0, back = 0;
    GeodesicDirect(wgs, 0.5, 0.5, 1, INFINITY, kFine, phi, lambda, back);
    EXPECT_TRUE(std::isnan(phi));
}

TEST(GeodesicIntersection, MeridianLineAndCrossingLineMeetOnBoth)
{
    const CSpheroid wgs = Wgs84();
    // Line A along the meridian 4°E northwards; line B from (51°, 2°) to
    // (53°, 7°). The estimate starts well off the crossing.
    const double aPhi1 = 50 * kDeg, aLambda1 = 4 * kDeg, aPhi2 = 54 * kDeg, aLambda2 = 4 * kDeg;
    const double bPhi1 = 51 * kDeg, bLambda1 = 2 * kDeg, bPhi2 = 53 * kDeg, bLambda2 = 7 * kDeg;
    double phi = 52.5 * kDeg, lambda = 3.5 * kDeg;
    EXPECT_EQ(GeodesicIntersection(wgs, aPhi1, aLambda1, aPhi2, aLambda2, bPhi1, bLambda1, bPhi2, bLambda2, phi,
                                   lambda, 1, 1),
              0);
    EXPECT_NEAR(lambda, 4 * kDeg, 1e-9);
    auto azimuth = [&](double p1, double l1, double p2, double l2) {
        double s = 0, a12 = 0, a21 = 0;
        GeodesicInverse(wgs, p1, l1, p2, l2, kFine, s, a12, a21);
        return a12;
    };
    EXPECT_NEAR(AngleDifference(azimuth(aPhi1, aLambda1, phi, lambda), azimuth(aPhi1, aLambda1, aPhi2, aLambda2)),
                0, 1e-9);
    EXPECT_NEAR(AngleDifference(azimuth(bPhi1, bLambda1, phi, lambda), azimuth(bPhi1, bLambda1, bPhi2, bLambda2)),
                0, 1e-9);
    // From the other ends (direction flags 0): the same crossing.
    double phi2 = 51.0 * kDeg, lambda2 = 4.5 * kDeg;
    GeodesicIntersection(wgs, aPhi1, aLambda1, aPhi2, aLambda2, bPhi1, bLambda1, bPhi2, bLambda2, phi2, lambda2, 0,
                         0);
    EXPECT_NEAR(phi2, phi, 1e-9);
    EXPECT_NEAR(lambda2, lambda, 1e-9);
}

TEST(GeodesicIntersection, ParallelLinesKeepTheEstimate)
{
    const CSpheroid wgs = Wgs84();
    // Two lines on one meridian, the estimate on it too: both starts see it
    // due north, the determinant vanishes.
    double phi = 0.9, lambda = 0.1;
    GeodesicIntersection(wgs, 0.8, 0.1, 1.0, 0.1, 0.7, 0.1, 0.95, 0.1, phi, lambda, 1, 1);
    EXPECT_EQ(phi, 0.9);
    EXPECT_EQ(lambda, 0.1);
    // The estimate on a start point: nothing defined, nothing moves.
    phi = 0.8;
    lambda = 0.1;
    GeodesicIntersection(wgs, 0.8, 0.1, 1.0, 0.1, 0.7, 0.3, 0.95, 0.0, phi, lambda, 1, 1);
    EXPECT_EQ(phi, 0.8);
    EXPECT_EQ(lambda, 0.1);
}

TEST(ConformalSphere, RoundTripAndConstants)
{
    const CSpheroid wgs = Wgs84();
    const CConformalSphere sphere(&wgs, 52 * kDeg, 5 * kDeg);
    // R = √(M N) at the origin, n = √(1 + e'² cos⁴ φ0).
    const double s0 = std::sin(52 * kDeg);
    EXPECT_NEAR(sphere.GetRadius(), std::sqrt(wgs.GetMeridianRadius(s0) * wgs.GetNormalRadius(s0)), 1e-6);
    EXPECT_NEAR(sphere.GetExponent(),
                std::sqrt(1 + wgs.GetSecondEccentricitySquared() * std::pow(std::cos(52 * kDeg), 4)), 1e-15);
    // The longitude offset is kept, not added.
    EXPECT_NEAR(sphere.GetLongitudeOffset(), (1 - sphere.GetExponent()) * 5 * kDeg, 1e-18);
    double chi = 0, big = 0;
    sphere.ToSphere(0, 0.1, chi, big);
    EXPECT_NEAR(big, sphere.GetExponent() * 0.1, 1e-18);
    // The origin stays on the sphere at χ0 = asin(sin φ0 / n).
    sphere.ToSphere(52 * kDeg, 0, chi, big);
    EXPECT_NEAR(chi, std::asin(s0 / sphere.GetExponent()), 1e-12);
    for (double degrees : {-80.0, -45.0, -0.5, 0.0, 10.0, 52.0, 89.0}) {
        double phi = 0, lambda = 0;
        sphere.ToSphere(degrees * kDeg, 0.3, chi, big);
        sphere.FromSphere(chi, big, phi, lambda);
        EXPECT_NEAR(phi, degrees * kDeg, 1e-11) << degrees;
        EXPECT_NEAR(lambda, 0.3, 1e-15) << degrees;
    }
    EXPECT_NEAR(sphere.GetNormalRadius(0), 6378137, 1e-6);
}

} // namespace
