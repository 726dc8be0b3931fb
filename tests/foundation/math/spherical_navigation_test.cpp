// Spherical navigation: nautical miles of one minute of arc, the pole limit
// and its great-circle fallbacks, the signs of cross-track and crossing
// distances, turning circles, and the closed-form motion against quadrature.
#include "foundation/math/spherical_navigation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/math/math_constants.h"

namespace {

constexpr double kNm = 1.0 / 60.0;  // one nautical mile in degrees of arc

// ---------------------------------------------------------------- ellipsoid

TEST(EllipsoidOffsets, RadiiAndOffsets) {
  double M = 0, N = 0;
  RadiiOfCurvature(30, M, N, 6371000, 0);
  EXPECT_EQ(6371000, M);
  EXPECT_EQ(6371000, N);
  // WGS 84 at the equator and the pole.
  RadiiOfCurvature(0, M, N, 6378137, 298.257223563);
  EXPECT_NEAR(6335439.327, M, 1e-3);
  EXPECT_NEAR(6378137.0, N, 1e-3);
  RadiiOfCurvature(90, M, N, 6378137, 298.257223563);
  EXPECT_NEAR(6399593.626, M, 1e-3);
  EXPECT_NEAR(M, N, 1e-6);

  double dE = 0, dN = 0;
  AngularToMetric(60, 1, 2, dE, dN, 1000, 0);
  EXPECT_NEAR(0.5 * 2 * kDegToRad * 1000, dE, 1e-9);
  EXPECT_NEAR(kDegToRad * 1000, dN, 1e-9);
  AngularToMetricWithRadii(0, 1, 1, dE, dN, 100, 200, 10);
  EXPECT_NEAR(kDegToRad * 210, dE, 1e-12);
  EXPECT_NEAR(kDegToRad * 110, dN, 1e-12);

  double lat = 0, lon = 0;
  GeocentricToGeographic(0, 1, 1, lat, lon, 0, true);
  EXPECT_NEAR(45, lat, 1e-12);
  EXPECT_NEAR(90, lon, 1e-12);
  GeocentricToGeographic(-1, 0, 0, lat, lon, 0, false);
  EXPECT_NEAR(kPi, lon, 1e-12);
  // A point on the WGS 84 ellipsoid at 45 degrees.
  const double a = 6378137, e2 = (2 - 1 / 298.257223563) / 298.257223563;
  const double n45 = a / std::sqrt(1 - e2 * 0.5);
  GeocentricToGeographic(n45 * std::sqrt(0.5), 0, n45 * (1 - e2) * std::sqrt(0.5), lat, lon,
                         298.257223563, true);
  EXPECT_NEAR(45, lat, 1e-9);
}

// ---------------------------------------------------------------- great circles

TEST(GreatCircle, InverseAndDirect) {
  struct Case {
    const char* what;
    double lat1, lon1, lat2, lon2;
    double distance, course;
  };
  const Case cases[] = {
      {"east along the equator", 0, 0, 0, 1, 60, 90},
      {"north along a meridian", 0, 0, 1, 0, 60, 0},
      {"south", 1, 0, 0, 0, 60, 180},
      {"across the date line", 0, 179.5, 0, -179.5, 60, 90},
      {"coincident", 12, 34, 12, 34, 0, 0},
      {"pole from the equator", 0, 0, 90, 0, 5400, 0},
  };
  for (const auto& c : cases) {
    double distance = -1, course = -1;
    GreatCircleInverse(c.lat1, c.lon1, c.lat2, c.lon2, distance, course);
    EXPECT_NEAR(c.distance, distance, 1e-9) << c.what;
    EXPECT_NEAR(c.course, course, 1e-9) << c.what;
  }

  double lat = 0, lon = 0, finalCourse = 0;
  GreatCircleDirect(0, 0, 0, 5400, lat, lon, finalCourse);
  EXPECT_NEAR(90, lat, 1e-12);
  EXPECT_EQ(0, lon);
  EXPECT_NEAR(180, finalCourse, 1e-12);
  // From 45 N due north to the pole: rounding must not push asin beyond 1.
  GreatCircleDirect(45, 10, 0, 2700, lat, lon, finalCourse);
  EXPECT_NEAR(90, lat, 1e-9);
  EXPECT_EQ(10, lon);
  // A quarter of the way round the equator, across the date line.
  GreatCircleDirect(0, 170, 90, 5400, lat, lon, finalCourse);
  EXPECT_NEAR(0, lat, 1e-9);
  EXPECT_NEAR(-100, lon, 1e-9);
  EXPECT_NEAR(90, finalCourse, 1e-9);
  // Round trip on a general path.
  double distance = 0, course = 0;
  GreatCircleInverseWithFinal(50, -5, 40, 20, distance, course, finalCourse);
  GreatCircleDirect(50, -5, course, distance, lat, lon, finalCourse);
  double checkDistance = 0, checkCourse = 0, checkFinal = 0;
  GreatCircleInverseWithFinal(50, -5, 40, 20, checkDistance, checkCourse, checkFinal);
  EXPECT_NEAR(40, lat, 1e-9);
  EXPECT_NEAR(20, lon, 1e-9);
  EXPECT_NEAR(checkFinal, finalCourse, 1e-9);
}

TEST(GreatCircle, Intersection) {
  // Two paths toward the east of France (a published worked example).
  double lat = 0, lon = 0;
  GreatCircleIntersection(51.8853, 0.2545, 108.547, 49.0034, 2.5735, 32.435, lat, lon);
  EXPECT_NEAR(50.9078, lat, 1e-4);
  EXPECT_NEAR(4.5084, lon, 1e-4);
  // Start points on one meridian, where rounding pushes the acos arguments
  // just beyond +-1.
  GreatCircleIntersection(-80, 0, 45, -14, 0, 135, lat, lon);
  EXPECT_FALSE(std::isnan(lat));
  EXPECT_GT(lat, -80);
  EXPECT_LT(lat, -14);
  EXPECT_GT(lon, 0);
  // Ambiguous paths (one heads north of the other's start, one south): 0.
  GreatCircleIntersection(0, 0, 45, 0, 10, 135, lat, lon);
  EXPECT_EQ(0, lat);
  EXPECT_EQ(0, lon);
  GreatCircleIntersection(5, 5, 0, 5, 5, 90, lat, lon);  // coincident start points
  EXPECT_EQ(0, lat);
}

TEST(GreatCircle, VertexLatitudeAndLongitude) {
  double vLat = 0, vLon = 0;
  GreatCircleVertex(30, 10, 60, vLat, vLon);
  EXPECT_NEAR(std::acos(0.75) * kRadToDeg, vLat, 1e-9);  // cos vLat = sin 60 cos 30
  // On the equator the limit of the formula.
  GreatCircleVertex(0, 10, 45, vLat, vLon);
  EXPECT_NEAR(45, vLat, 1e-9);
  EXPECT_NEAR(100, vLon, 1e-9);

  double lat = 0;
  GreatCircleLatitudeAt(45, 100, 100, lat);
  EXPECT_NEAR(45, lat, 1e-12);
  GreatCircleLatitudeAt(45, 10, 100, lat);
  EXPECT_NEAR(0, lat, 1e-12);

  double lon = -999;
  GreatCircleLongitudeAt(0, 45, 100, 0, lon);
  EXPECT_NEAR(10, lon, 1e-9);  // of 10 and 190 the one nearer to 0
  GreatCircleLongitudeAt(170, 45, 100, 0, lon);
  EXPECT_NEAR(-170, lon, 1e-9);
  lon = -999;
  GreatCircleLongitudeAt(0, 1e-9, 100, 0, lon);
  EXPECT_EQ(-999, lon);
  GreatCircleLongitudeAt(0, 45, 100, 50, lon);  // never reached
  EXPECT_EQ(-999, lon);
}

TEST(GreatCircle, MidpointAndCrossTrack) {
  double lat = 0, lon = 0;
  GreatCircleMidpoint(0, 0, 10, 0, lat, lon);
  EXPECT_NEAR(5, lat, 1e-9);
  EXPECT_NEAR(0, lon, 1e-9);
  GreatCircleMidpoint(20, 170, 20, -170, lat, lon);  // same parallel
  EXPECT_EQ(20, lat);
  EXPECT_NEAR(180, lon, 1e-12);

  double cross = 0, along = 0;
  CrossTrackDistance(0, 0, 0, 1, 1, 0.5, cross, along);
  EXPECT_NEAR(-60, cross, 0.05);  // left of an eastward track
  EXPECT_NEAR(30, along, 0.05);
  CrossTrackDistance(0, 0, 0, 1, -0.5, -1, cross, along);
  EXPECT_NEAR(30, cross, 1e-6);  // right of it, and behind its start
  EXPECT_NEAR(-60, along, 1e-6);
  CrossTrackDistance(0, 0, 0, 1, 0.5, 0, cross, along);  // abeam of the start
  EXPECT_NEAR(-30, cross, 1e-9);
  EXPECT_NEAR(0, along, 1e-6);

  CrossTrackFromVertex(0, 1, 0, cross);
  EXPECT_NEAR(-60, cross, 1e-9);
  CrossTrackFromCourse(0, 0, 90, 0.5, 3, cross);
  EXPECT_NEAR(-30, cross, 1e-9);
  CrossTrackFromCourse(10, 0, 45, 10, 0, cross);
  EXPECT_NEAR(0, cross, 1e-9);
}

// ---------------------------------------------------------------- rhumb lines

TEST(RhumbLine, MercatorOrdinate) {
  EXPECT_NEAR(0, MercatorOrdinate(0), 1e-14);
  EXPECT_NEAR(std::log(std::tan(kPi / 4 + kPi / 12)) * kRadToDeg, MercatorOrdinate(30), 1e-12);
  EXPECT_NEAR(MercatorOrdinate(50) - MercatorOrdinate(20), MercatorDifference(20, 50), 1e-12);
  EXPECT_NEAR(63.5, InverseMercatorOrdinate(MercatorOrdinate(63.5)), 1e-12);
}

TEST(RhumbLine, DirectAndInverse) {
  double lat = -1, lon = -1;
  EXPECT_TRUE(RhumbLineDirect(0, 0, 90, 60, lat, lon));
  EXPECT_NEAR(0, lat, 1e-12);
  EXPECT_NEAR(1, lon, 1e-12);
  EXPECT_TRUE(RhumbLineDirect(10, 175, 45, 600, lat, lon));
  double distance = 0, course = 0;
  EXPECT_TRUE(RhumbLineInverse(10, 175, lat, lon, distance, course));
  EXPECT_NEAR(600, distance, 1e-9);
  EXPECT_NEAR(45, course, 1e-9);
  EXPECT_LT(lon, 0);  // across the date line

  // Through the pole: the great-circle answer, and false.
  EXPECT_FALSE(RhumbLineDirect(89.99999999, 0, 0, 60, lat, lon));
  double gcLat = 0, gcLon = 0;
  GreatCircleDirectPosition(89.99999999, 0, 0, 60, gcLat, gcLon);
  EXPECT_EQ(gcLat, lat);
  EXPECT_EQ(gcLon, lon);
  EXPECT_FALSE(RhumbLineDirect(89.999999995, 0, 90, 1, lat, lon));

  EXPECT_TRUE(RhumbLineInverse(10, 170, 10, -170, distance, course));
  EXPECT_NEAR(90, course, 1e-12);
  EXPECT_NEAR(20 * std::cos(10 * kDegToRad) * 60, distance, 1e-9);
  EXPECT_TRUE(RhumbLineInverse(10, -170, 10, 170, distance, course));
  EXPECT_EQ(270, course);
  EXPECT_TRUE(RhumbLineInverse(10, 5, 8, 5, distance, course));
  EXPECT_NEAR(120, distance, 1e-9);
  EXPECT_EQ(180, course);
  EXPECT_TRUE(RhumbLineInverse(10, 5, 10, 5, distance, course));
  EXPECT_EQ(0, distance);
  EXPECT_EQ(0, course);
  EXPECT_FALSE(RhumbLineInverse(0, 0, 90, 0, distance, course));
  EXPECT_NEAR(5400, distance, 1e-9);
}

TEST(RhumbLine, MidpointAndOffsets) {
  double lat = 0, lon = 0;
  EXPECT_TRUE(RhumbLineMidpoint(0, 0, 10, 10, lat, lon));
  EXPECT_EQ(5, lat);
  double checkLat = 0, checkLon = 0, distance = 0, course = 0;
  RhumbLineInverse(0, 0, 10, 10, distance, course);
  RhumbLineDirect(0, 0, course, distance / 2, checkLat, checkLon);
  EXPECT_NEAR(checkLat, lat, 1e-9);
  EXPECT_NEAR(checkLon, lon, 1e-9);
  EXPECT_TRUE(RhumbLineMidpoint(10, 170, 10, -170, lat, lon));
  EXPECT_NEAR(180, lon, 1e-12);
  EXPECT_FALSE(RhumbLineMidpoint(89.999999995, 10, 80, 30, lat, lon));
  EXPECT_NEAR(20, lon, 1e-12);

  double cross = 0, along = 0;
  struct Case {
    const char* what;
    double lat1, lon1, lat2, lon2, lat3, lon3;
    double cross, along;
  };
  const Case cases[] = {
      {"northward meridian, point east", 0, 0, 10, 0, 5, 1, std::cos(5 * kDegToRad) * 60, 300},
      {"southward meridian, point east", 10, 0, 0, 0, 5, 1, -std::cos(5 * kDegToRad) * 60, 300},
      {"eastward parallel, point north", 0, 0, 0, 10, 1, 5, -60, 300},
      {"westward parallel, point north", 0, 10, 0, 0, 1, 5, 60, 300},
      {"behind the start", 0, 0, 10, 0, -1, 0, 0, -60},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(RhumbLineOffsets(c.lat1, c.lon1, c.lat2, c.lon2, c.lat3, c.lon3, cross, along))
        << c.what;
    EXPECT_NEAR(c.cross, cross, 1e-9) << c.what;
    EXPECT_NEAR(c.along, along, 1e-9) << c.what;
  }
  // A general line: a point on it has no cross offset; a point placed at a
  // right angle from a foot on it comes back with its offsets.
  double footLat = 0, footLon = 0, pointLat = 0, pointLon = 0;
  RhumbLineInverse(0, 0, 3, 4, distance, course);
  RhumbLineDirect(0, 0, course, 100, footLat, footLon);
  EXPECT_TRUE(RhumbLineOffsets(0, 0, 3, 4, footLat, footLon, cross, along));
  EXPECT_NEAR(0, cross, 1e-6);
  EXPECT_NEAR(100, along, 1e-6);
  RhumbLineDirect(footLat, footLon, course - 90, 0.5, pointLat, pointLon);
  EXPECT_TRUE(RhumbLineOffsets(0, 0, 3, 4, pointLat, pointLon, cross, along));
  EXPECT_NEAR(-0.5, cross, 1e-3);  // to the left
  EXPECT_NEAR(100, along, 1e-3);
  EXPECT_FALSE(RhumbLineOffsets(0, 0, 3, 4, 89.999999995, 0, cross, along));
  EXPECT_EQ(0, cross);
}

// ---------------------------------------------------------------- track vectors

TEST(TrackVectors, Differences) {
  double length = 0, direction = 0;
  PolarDifference(7, 8, 10, 0, 90, 0, 10, length, direction, false);
  EXPECT_NEAR(10 * std::sqrt(2.0), length, 1e-12);
  EXPECT_NEAR(315, direction, 1e-12);
  PolarDifference(0, 0, 10, 0, 90, 90, 10, length, direction, false);  // b1 = 90 = b2
  EXPECT_NEAR(0, length, 1e-12);
  PolarDifference(0, 0, 10, 0, 90, 90, 10, length, direction, true);  // b2 = 0 = b1
  EXPECT_NEAR(0, length, 1e-12);

  // The second vector on 60 projected onto 0 is 5 on 0.
  PolarDifferenceProjected(0, 0, 10, 0, 0, 0, 10, 60, length, direction, false);
  EXPECT_NEAR(5, length, 1e-12);
  EXPECT_NEAR(0, direction, 1e-12);
  PolarDifferenceProjected(0, 0, 10, 0, 10, 10, 10, 60, length, direction, true);
  EXPECT_NEAR(5, length, 1e-9);  // b1 = 0, b2 = 0, b3 = 60

  PolarDifferenceOffset(10, 0, 45, 0, 10, 45, length, direction, false);  // 10 on 90 - 10 on 0
  EXPECT_NEAR(10 * std::sqrt(2.0), length, 1e-12);
  EXPECT_NEAR(135, direction, 1e-12);
  PolarDifferenceOffset(10, 0, 45, 10, 10, 45, length, direction, true);  // c2 = 70
  EXPECT_NEAR(20 * std::sin(35 * kDegToRad), length, 1e-12);
}

// ---------------------------------------------------------------- approach and motion

TEST(NavigationMotion, ClosestApproachToPoint) {
  double distance = 0, time = 0, lat = 0, lon = 0;
  ClosestApproachToPoint(0, 0, 10, 90, 0.5, 1, distance, time, lat, lon);
  EXPECT_NEAR(30, distance, 1e-9);
  EXPECT_NEAR(6 * 3600, time, 1e-6);
  EXPECT_NEAR(0, lat, 1e-9);
  EXPECT_NEAR(1, lon, 1e-9);
  ClosestApproachToPoint(0, 0, 10, 270, 0.5, 1, distance, time, lat, lon);  // behind
  EXPECT_NEAR(-6 * 3600, time, 1e-6);
  ClosestApproachToPoint(0, 0, 0, 90, 0.5, 1, distance, time, lat, lon);
  EXPECT_EQ(0, time);
  EXPECT_NEAR(std::hypot(30.0, 60.0), distance, 0.1);
  EXPECT_EQ(0, lat);
}

TEST(NavigationMotion, ClosestApproachOfMovingObjects) {
  double distance = 0, time = 0, lat = 0, lon = 0;
  ClosestApproachOfMovingObjects(0, 0, 10, 90, 0.5, 1, 0, 0, distance, time, lat, lon);
  EXPECT_NEAR(30, distance, 1e-6);
  EXPECT_NEAR(6 * 3600, time, 1e-3);
  EXPECT_NEAR(1, lon, 1e-9);
  // Head-on along the equator, 60 NM apart at 10 and 20 knots: they meet in
  // two hours, 20 NM east of the first.
  ClosestApproachOfMovingObjects(0, 0, 10, 90, 0, 1, 20, 270, distance, time, lat, lon);
  EXPECT_NEAR(0, distance, 1e-6);
  EXPECT_NEAR(7200, time, 1e-3);
  EXPECT_NEAR(20 * kNm, lon, 1e-9);
  // Same velocity: no relative motion.
  ClosestApproachOfMovingObjects(0, 0, 10, 90, 0, 1, 10, 90, distance, time, lat, lon);
  EXPECT_EQ(0, time);
  EXPECT_NEAR(60, distance, 1e-9);
  EXPECT_EQ(0, lon);
}

TEST(NavigationMotion, TrackCrossing) {
  // The first object steams north at 10 knots from (0, 0), its alternative
  // point 10 NM astern; the second steams west at 20 knots from 10 NM east,
  // so it crosses the track after half an hour, when the first has made 5 NM.
  struct Case {
    const char* what;
    double startNorth;  // NM north of the equator where the second starts
    double course2;
    double distance, time;
  };
  const Case cases[] = {
      {"passes ahead", 10, 270, 5, 1800},
      {"passes between the two points", -2, 270, 0, 1800},
      {"passes astern of both", -8, 270, -3, 1800},
      {"moves away", 0, 90, 0, -1},
      {"parallel", 0, 0, 0, -1},
  };
  for (const auto& c : cases) {
    double distance = -99, time = -99;
    TrackCrossing(0, 0, -10 * kNm, 0, 10, 0, c.startNorth * kNm, 10 * kNm, 20, c.course2, distance,
                  time);
    // The plane figures above, up to the curvature of the second's path.
    EXPECT_NEAR(c.distance, distance, 1e-3) << c.what;
    EXPECT_NEAR(c.time, time, 0.1) << c.what;
  }
}

TEST(NavigationMotion, PredictTurnFollowsTheTurningCircle) {
  // 10 knots turning 60 degrees a minute: a quarter turn takes 90 s on a
  // circle of radius 10 / (2 pi * 60) * 360 / 60 NM.
  const double R = 10.0 * 360.0 / (1.0 * kTwoPi * 3600.0);
  struct Case {
    double rate;
    double heading, east, north, centreEast;
  };
  for (const Case c : {Case{60, 90, R, R, R}, Case{-60, 270, -R, R, -R}}) {
    double heading = 0, lat = 0, lon = 0, cLat = 0, cLon = 0;
    PredictTurn(90, 0, 0, 0, 0, 10, c.rate, heading, lat, lon, cLat, cLon);
    EXPECT_NEAR(c.heading, heading, 1e-9) << c.rate;
    EXPECT_NEAR(c.north * kNm, lat, 1e-9) << c.rate;
    EXPECT_NEAR(c.east * kNm, lon, 1e-9) << c.rate;
    EXPECT_NEAR(0, cLat, 1e-12) << c.rate;
    EXPECT_NEAR(c.centreEast * kNm, cLon, 1e-12) << c.rate;
  }
  // Straight on: 360 s at 10 knots is 1 NM; the nominal centre 1000 NM abeam.
  double heading = 0, lat = 0, lon = 0, cLat = 0, cLon = 0;
  PredictTurn(360, 0, 0, 5, 0, 10, 0.001, heading, lat, lon, cLat, cLon);
  EXPECT_EQ(5, heading);
  EXPECT_NEAR(kNm, lat, 1e-12);
  EXPECT_NEAR(1000 * kNm, cLon, 1e-9);
  PredictTurn(360, 0, 0, 5, 0, 10, -0.001, heading, lat, lon, cLat, cLon);
  EXPECT_NEAR(-1000 * kNm, cLon, 1e-9);
}

TEST(NavigationMotion, AdvanceWithAcceleration) {
  double lat = 0, lon = 0, heading = 10, course = 90, speed = 5;
  EXPECT_TRUE(AdvanceWithAcceleration(10, lat, lon, heading, course, speed, 1, 1, -2));
  EXPECT_NEAR(100.0 / 1852 * kNm, lon, 1e-12);  // 50 m at 5 m/s plus 50 m from 1 m/s^2
  EXPECT_NEAR(0, lat, 1e-12);
  EXPECT_EQ(20, heading);
  EXPECT_EQ(15, speed);
  EXPECT_EQ(70, course);

  lat = lon = 0;
  speed = -5;
  EXPECT_FALSE(AdvanceWithAcceleration(10, lat, lon, heading, course, speed, 1, 0, 0));
  EXPECT_EQ(0, lon);
  EXPECT_EQ(-5, speed);
  EXPECT_EQ(20, heading);
}

// The body-frame velocity rotated by the heading, integrated by Simpson's
// rule: north X and east Y in metres.
void IntegrateMotion(double T, double psi, double u, double v, double omega, double a, double b,
                     double alpha, double& X, double& Y) {
  const int n = 20000;
  const double h = T / n;
  X = Y = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = i * h;
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    const double heading = psi + omega * t + alpha * t * t / 2;
    const double fwd = u + a * t;
    const double lat = v + b * t;
    X += w * (fwd * std::cos(heading) - lat * std::sin(heading));
    Y += w * (fwd * std::sin(heading) + lat * std::cos(heading));
  }
  X *= h / 3;
  Y *= h / 3;
}

TEST(NavigationMotion, AdvanceMotionMatchesTheIntegralInEveryRegime) {
  struct Case {
    const char* what;
    double T, psi, u, v, omega, a, b, alpha;
  };
  const Case cases[] = {
      {"turn accelerating", 20, 0.3, 5, 0.5, 0.02, 0.1, -0.05, 0.003},
      {"turn decelerating", 20, 2.0, 4, -0.3, 0.1, -0.05, 0.02, -0.004},
      {"turn starting from rest", 30, -1.0, 3, 0, 0, 0.2, 0, 0.001},
      {"steady turn", 20, 1.0, 5, 0.5, 0.05, 0.1, 0.02, 0},
      {"steady turn to port", 20, 4.0, 5, -0.5, -0.08, 0, 0, 0},
      {"almost straight", 20, 0.7, 5, 0.5, 5e-5, 0.1, 0.02, 0},
      {"straight", 20, 0.7, 5, 0.5, 0, 0.1, 0.02, 0},
  };
  for (const auto& c : cases) {
    double X = 0, Y = 0;
    IntegrateMotion(c.T, c.psi, c.u, c.v, c.omega, c.a, c.b, c.alpha, X, Y);
    double lat = 10, lon = 20, psi = c.psi, u = c.u, v = c.v, omega = c.omega;
    AdvanceMotion(c.T, lat, lon, psi, u, v, omega, c.a, c.b, c.alpha);
    double distance = 0, course = 0;
    GreatCircleInverse(10, 20, lat, lon, distance, course);
    const double metres = distance * 1852;
    EXPECT_NEAR(X, metres * std::cos(course * kDegToRad), 1e-4) << c.what;
    EXPECT_NEAR(Y, metres * std::sin(course * kDegToRad), 1e-4) << c.what;
    EXPECT_NEAR(c.u + c.a * c.T, u, 1e-12) << c.what;
    EXPECT_NEAR(c.v + c.b * c.T, v, 1e-12) << c.what;
    EXPECT_NEAR(c.psi + c.omega * c.T + c.alpha * c.T * c.T / 2, psi, 1e-12) << c.what;
    EXPECT_NEAR(c.omega + c.alpha * c.T, omega, 1e-12) << c.what;
  }
  // No motion at all leaves the position exactly.
  double lat = 10, lon = 20, psi = 0, u = 0, v = 0, omega = 0;
  AdvanceMotion(5, lat, lon, psi, u, v, omega, 0, 0, 0);
  EXPECT_EQ(10, lat);
  EXPECT_EQ(20, lon);
}

// ---------------------------------------------------------------- Fresnel integrals

TEST(FresnelIntegrals, TableValuesSymmetryAndContinuity) {
  struct Case {
    double x, C, S;
  };
  // Abramowitz and Stegun, table 7.7, and standard tabulations.
  const Case cases[] = {
      {0, 0, 0},
      {0.5, 0.4923442259, 0.0647324329},
      {1, 0.7798934004, 0.4382591474},
      {1.5, 0.4452611760, 0.6975049601},
      {2, 0.4882534061, 0.3434156784},
      {3, 0.6057207893, 0.4963129990},
      {10, 0.4998986942, 0.4681699785},
      {-1, -0.7798934004, -0.4382591474},
  };
  for (const auto& c : cases) {
    double C = -1, S = -1;
    FresnelIntegrals(c.x, C, S);
    // The series is exact to rounding; the polynomials beyond 1.6 to ~3e-8.
    const double tolerance = std::fabs(c.x) < 1.6 ? 1e-10 : 5e-8;
    EXPECT_NEAR(c.C, C, tolerance) << c.x;
    EXPECT_NEAR(c.S, S, tolerance) << c.x;
  }
  double Cb = 0, Sb = 0, Ca = 0, Sa = 0;
  FresnelIntegrals(1.6 - 1e-12, Cb, Sb);
  FresnelIntegrals(1.6, Ca, Sa);
  EXPECT_NEAR(Cb, Ca, 5e-8);
  EXPECT_NEAR(Sb, Sa, 5e-8);
  FresnelIntegrals(1e4, Ca, Sa);
  EXPECT_NEAR(0.5, Ca, 1e-4);
  EXPECT_NEAR(0.5, Sa, 1e-4);
}

}  // namespace
