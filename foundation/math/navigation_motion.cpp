// Approach, crossing and turning of vessels, reduced to great-circle direct
// and inverse problems and cross-track distances from auxiliary track points
// 50 nautical miles away.
#include "foundation/math/navigation_motion.h"

#include <cmath>

#include "foundation/math/angles.h"
#include "foundation/math/fresnel_integrals.h"
#include "foundation/math/great_circle.h"
#include "foundation/math/math_constants.h"
#include "foundation/math/navigation_constants.h"
#include "foundation/math/plane_basics.h"

namespace {

// Distance to the auxiliary point that fixes a track's great circle.
constexpr double kTrackPointDistance = 50.0;
constexpr double kSecondsPerHour = 3600.0;
// Courses this far apart or more point opposite ways.
constexpr double kOppositeCourses = 100.0;
// Rates of turn below this (degrees per minute) count as straight on.
constexpr double kMinRateOfTurn = 0.01;
// Distance to the nominal centre of a straight "turn".
constexpr double kStraightCentreDistance = 1000.0;
// Regimes of AdvanceMotion: turn acceleration and turn rate below these count
// as 0.
constexpr double kMinTurnAcceleration = 1e-6;
constexpr double kMinTurnRate = 1e-4;

// One pass of TrackCrossing from the reference point (lat1, lon1).
struct Crossing {
  bool happens;
  double hours;
  double distance;  // between the two objects at the crossing
  double course;    // from the first object to the second then
};

Crossing CrossingFrom(double lat1, double lon1, double speed1, double course1, double lat2,
                      double lon2, double speed2, double course2, double closingSpeed) {
  // The first object's track, run from ahead of it to behind it, so the
  // cross-track distance is positive to its port side.
  double aheadLat = 0.0, aheadLon = 0.0, behindLat = 0.0, behindLon = 0.0;
  GreatCircleDirectPosition(lat1, lon1, course1, kTrackPointDistance, aheadLat, aheadLon);
  GreatCircleDirectPosition(lat1, lon1, course1, -kTrackPointDistance, behindLat, behindLon);
  double cross = 0.0, along = 0.0;
  CrossTrackDistance(aheadLat, aheadLon, behindLat, behindLon, lat2, lon2, cross, along);
  const double hours = cross / closingSpeed;
  if (hours < 0.0) return {false, 0.0, 0.0, 0.0};

  double firstLat = 0.0, firstLon = 0.0, secondLat = 0.0, secondLon = 0.0;
  GreatCircleDirectPosition(lat1, lon1, course1, hours * speed1, firstLat, firstLon);
  GreatCircleDirectPosition(lat2, lon2, course2, hours * speed2, secondLat, secondLon);
  Crossing result{true, hours, 0.0, 0.0};
  GreatCircleInverse(firstLat, firstLon, secondLat, secondLon, result.distance, result.course);
  return result;
}

bool WithinOppositeLimit(double course1, double course2) {
  return std::fabs(NormalizeAngle180(course1 - course2)) < kOppositeCourses;
}

}  // namespace

void ClosestApproachToPoint(double lat, double lon, double speed, double course, double pointLat,
                            double pointLon, double& distance, double& time, double& atLat,
                            double& atLon) {
  double present = 0.0, bearing = 0.0;
  GreatCircleInverse(lat, lon, pointLat, pointLon, present, bearing);
  if (std::fabs(speed) < kNavigationTolerance || present < kNavigationTolerance) {
    time = 0.0;
    atLat = lat;
    atLon = lon;
    distance = present;
    return;
  }
  double aheadLat = 0.0, aheadLon = 0.0;
  GreatCircleDirectPosition(lat, lon, course, kTrackPointDistance, aheadLat, aheadLon);
  double cross = 0.0, along = 0.0;
  CrossTrackDistance(lat, lon, aheadLat, aheadLon, pointLat, pointLon, cross, along);
  time = along / speed * kSecondsPerHour;
  distance = std::fabs(cross);
  GreatCircleDirectPosition(lat, lon, course, along, atLat, atLon);
}

void ClosestApproachOfMovingObjects(double lat1, double lon1, double speed1, double course1,
                                    double lat2, double lon2, double speed2, double course2,
                                    double& distance, double& time, double& atLat, double& atLon) {
  const double c1 = course1 * kDegToRad;
  const double c2 = course2 * kDegToRad;
  const double relE = speed1 * std::sin(c1) - speed2 * std::sin(c2);
  const double relN = speed1 * std::cos(c1) - speed2 * std::cos(c2);
  const double relSpeed = Length2D(relE, relN);
  double present = 0.0, bearing = 0.0;
  GreatCircleInverse(lat1, lon1, lat2, lon2, present, bearing);
  if (std::fabs(relSpeed) < kNavigationTolerance || present < kNavigationTolerance) {
    time = 0.0;
    atLat = lat1;
    atLon = lon1;
    distance = present;
    return;
  }
  // Seen from the first object the second moves on the relative course.
  double aheadLat = 0.0, aheadLon = 0.0;
  GreatCircleDirectPosition(lat1, lon1, BearingDegrees(relE, relN), kTrackPointDistance, aheadLat,
                            aheadLon);
  double cross = 0.0, along = 0.0;
  CrossTrackDistance(lat1, lon1, aheadLat, aheadLon, lat2, lon2, cross, along);
  const double hours = along / relSpeed;
  double otherLat = 0.0, otherLon = 0.0;
  GreatCircleDirectPosition(lat1, lon1, course1, hours * speed1, atLat, atLon);
  GreatCircleDirectPosition(lat2, lon2, course2, hours * speed2, otherLat, otherLon);
  double course = 0.0;
  GreatCircleInverse(atLat, atLon, otherLat, otherLon, distance, course);
  time = hours * kSecondsPerHour;
}

void TrackCrossing(double lat1, double lon1, double altLat, double altLon, double speed1,
                   double course1, double lat2, double lon2, double speed2, double course2,
                   double& distance, double& time) {
  // Speed of the second object toward the first one's track (to port).
  const double closingSpeed = speed2 * std::sin(AngleDifference180(course2, course1) * kDegToRad);
  time = -1.0;
  distance = 0.0;
  if (std::fabs(closingSpeed) < kNavigationTolerance) return;

  Crossing crossing =
      CrossingFrom(lat1, lon1, speed1, course1, lat2, lon2, speed2, course2, closingSpeed);
  if (!crossing.happens) return;
  if (WithinOppositeLimit(course1, crossing.course)) {
    distance = crossing.distance;  // passes ahead
    time = crossing.hours * kSecondsPerHour;
    return;
  }
  // Passes astern of the reference point: judge against the alternative one.
  crossing =
      CrossingFrom(altLat, altLon, speed1, course1, lat2, lon2, speed2, course2, closingSpeed);
  if (!crossing.happens) return;
  distance = WithinOppositeLimit(course1, crossing.course) ? 0.0 : -crossing.distance;
  time = crossing.hours * kSecondsPerHour;
}

void PredictTurn(double t, double lat, double lon, double heading, double course, double speed,
                 double rateOfTurn, double& newHeading, double& newLat, double& newLon,
                 double& centreLat, double& centreLon) {
  if (std::fabs(rateOfTurn) < kMinRateOfTurn) {
    newHeading = heading;
    GreatCircleDirectPosition(lat, lon, course, t * speed / kSecondsPerHour, newLat, newLon);
    const double abeam = rateOfTurn >= 0.0 ? course + 90.0 : course - 90.0;
    GreatCircleDirectPosition(lat, lon, abeam, kStraightCentreDistance, centreLat, centreLon);
    return;
  }
  const double degreesPerSecond = rateOfTurn / 60.0;
  const double turned = t * degreesPerSecond;
  newHeading = NormalizeAngle360(heading + turned);
  // Negative for a left turn: the centre then lies the other way abeam.
  const double radius = speed * 360.0 / (degreesPerSecond * kTwoPi * kSecondsPerHour);
  double centreCourse = 0.0;
  GreatCircleDirect(lat, lon, course + 90.0, radius, centreLat, centreLon, centreCourse);
  if (radius < 0.0) centreCourse -= 180.0;
  GreatCircleDirectPosition(centreLat, centreLon,
                            NormalizeAngle360(centreCourse - 90.0 + turned) - 90.0, radius, newLat,
                            newLon);
}

bool AdvanceWithAcceleration(double t, double& lat, double& lon, double& heading, double& course,
                             double& speed, double headingRate, double acceleration,
                             double courseRate) {
  const double metres = acceleration * t * t / 2.0 + speed * t;
  if (metres < 0.0) return false;
  GreatCircleDirectPosition(lat, lon, course, metres / kMetresPerNauticalMile, lat, lon);
  heading += t * headingRate;
  speed += t * acceleration;
  course += t * courseRate;
  return true;
}

void AdvanceMotion(double T, double& lat, double& lon, double& psi, double& u, double& v,
                   double& omega, double a, double b, double alpha) {
  const double c0 = std::cos(psi);
  const double s0 = std::sin(psi);
  double X = 0.0;  // north, metres
  double Y = 0.0;  // east, metres

  if (std::fabs(alpha) > kMinTurnAcceleration) {
    // The heading is quadratic in time: Fresnel integrals of the completed
    // square.
    const double psi1 = psi + omega * T + alpha * T * T / 2.0;
    const double c1 = std::cos(psi1);
    const double s1 = std::sin(psi1);
    const double r = std::sqrt(kPi * std::fabs(alpha));
    double C1 = 0.0, S1 = 0.0, C2 = 0.0, S2 = 0.0;
    FresnelIntegrals(omega / r, C1, S1);
    FresnelIntegrals((omega + alpha * T) / r, C2, S2);
    const double beta = omega * omega / (2.0 * alpha) - psi;
    const double p = omega * a - u * alpha;
    const double q = omega * b - v * alpha;
    const double k = std::sqrt(kPi) / std::pow(std::fabs(alpha), 1.5);
    const double sigma = alpha > 0.0 ? 1.0 : -1.0;
    const double D1 = std::sin(beta) * q + std::cos(beta) * p;
    const double D2 = std::sin(beta) * p - std::cos(beta) * q;
    X = (D2 * (S1 - S2) * sigma + D1 * (C1 - C2)) * k + ((s1 - s0) * a + (c1 - c0) * b) / alpha;
    Y = (D1 * (S1 - S2) * sigma - D2 * (C1 - C2)) * k + ((s1 - s0) * b - (c1 - c0) * a) / alpha;
  } else if (std::fabs(omega) > kMinTurnRate) {
    // Steady turn.
    const double psi1 = psi + omega * T;
    const double c1 = std::cos(psi1);
    const double s1 = std::sin(psi1);
    const double w2 = omega * omega;
    X = (s1 * a + c1 * b) * T / omega +
        ((c1 - c0) * (v * omega + a) - (s1 - s0) * (b - u * omega)) / w2;
    Y = (s1 * b - c1 * a) * T / omega +
        ((s1 - s0) * (v * omega + a) + (c1 - c0) * (b - u * omega)) / w2;
  } else {
    // Almost straight: first order in the turn rate.
    const double T2 = T * T / 2.0;
    const double T3 = T * T * T / 3.0;
    X = (c0 * u - s0 * v) * T + (c0 * a - s0 * b) * T2 -
        omega * ((s0 * u + c0 * v) * T2 + (s0 * a + c0 * b) * T3);
    Y = (s0 * u + c0 * v) * T + (s0 * a + c0 * b) * T2 +
        omega * ((c0 * u - s0 * v) * T2 + (c0 * a - s0 * b) * T3);
  }

  u += a * T;
  v += b * T;
  psi += omega * T + alpha * T * T / 2.0;
  omega += alpha * T;
  if (X != 0.0 || Y != 0.0)
    GreatCircleDirectPosition(lat, lon, BearingDegrees(Y, X),
                              Length2D(X, Y) / kMetresPerNauticalMile, lat, lon);
}
