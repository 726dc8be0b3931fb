// Great-circle navigation with haversine distances. Inverse trigonometric
// arguments that rounding can push just beyond +-1 are clamped, so points on
// one meridian or at the reach of a pole give the exact answer, not NaN.
#include "foundation/math/great_circle.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/angles.h"
#include "foundation/math/math_constants.h"
#include "foundation/math/navigation_constants.h"
#include "foundation/math/unit_clamp.h"

namespace {

using Zav::math_detail::ClampToUnit;

double Square(double v) { return v * v; }

// The haversine of the central angle between two points (radians).
double HaversineTerm(double phi1, double phi2, double dLon) {
  // This is the squared sine of half the central angle, so callers recover the angle as 2
  // asin(sqrt(term)). Half-angle sines keep short distances accurate, where an arccosine of a
  // value near 1 would lose digits. From (0, 0) to (0, 1) the term is sin(0.5 deg)^2 = 7.615e-5,
  // giving 1 degree or 60 NM.
  return std::cos(phi1) * std::cos(phi2) * Square(std::sin(dLon / 2.0)) +
         Square(std::sin((phi2 - phi1) / 2.0));
}

}  // namespace

// Positions are taken by value, so a caller may pass the same variables as start and destination,
// as AdvanceMotion does. A negative distance is valid and runs backwards along the course:
// CrossingFrom and PredictTurn rely on that.
void GreatCircleDirect(double lat1, double lon1, double course, double distance, double& lat2,
                       double& lon2, double& finalCourse) {
  const double delta = distance / kNauticalMilesPerDegree * kDegToRad;
  const double phi1 = lat1 * kDegToRad;
  const double theta = course * kDegToRad;
  const double phi2 = std::asin(ClampToUnit(std::sin(phi1) * std::cos(delta) +
                                       std::cos(phi1) * std::sin(delta) * std::cos(theta)));
  double dLon = 0.0;
  double arrival = theta - kPi;  // at a pole the course simply reverses
  if (std::fabs(phi2 * kRadToDeg) <= kPoleLatitude) {
    // The two-argument arctangent covers the full circle, which a path across a pole needs. From
    // (80, 0) on course 0 for 1200 NM the first argument is 0 and the second about -0.03, so dLon
    // is 180 and the path ends at (80, 180).
    dLon = std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                      std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    // The arctangent, negated, is the course from the destination back to the start; adding half a
    // turn makes it the direction of travel on arrival.
    arrival = kPi - std::atan2(std::sin(dLon),
                               std::cos(phi2) * std::tan(phi1) - std::sin(phi2) * std::cos(dLon));
  }
  lat2 = phi2 * kRadToDeg;
  lon2 = NormalizeAngle180(lon1 + dLon * kRadToDeg);
  finalCourse = NormalizeAngle360(arrival * kRadToDeg);
}

void GreatCircleDirectPosition(double lat1, double lon1, double course, double distance,
                               double& lat2, double& lon2) {
  double finalCourse = 0.0;
  GreatCircleDirect(lat1, lon1, course, distance, lat2, lon2, finalCourse);
}

void GreatCircleInverse(double lat1, double lon1, double lat2, double lon2, double& distance,
                        double& course) {
  distance = course = 0.0;
  if (std::fabs(lat1 - lat2) < kNavigationTolerance &&
      std::fabs(lon1 - lon2) < kNavigationTolerance)
    return;
  const double phi1 = lat1 * kDegToRad;
  const double phi2 = lat2 * kDegToRad;
  const double dLon = AngleDifference180(lon2, lon1) * kDegToRad;
  const double s = std::sqrt(HaversineTerm(phi1, phi2, dLon));
  if (std::fabs(s) > 1.0) return;
  distance = 2.0 * std::asin(s) * kRadToDeg * kNauticalMilesPerDegree;
  // This is the usual course formula with both arguments divided by cos(phi2), which is positive
  // away from the poles and so leaves the angle unchanged.
  double c =
      std::atan2(std::sin(dLon), std::tan(phi2) * std::cos(phi1) - std::sin(phi1) * std::cos(dLon));
  // c is still in radians here. Without the snap, a tiny negative rounding error on a due-north
  // course would normalise to just under 360 instead of 0.
  if (std::fabs(c) < kNavigationTolerance) c = 0.0;
  course = NormalizeAngle360(c * kRadToDeg);
}

void GreatCircleInverseWithFinal(double lat1, double lon1, double lat2, double lon2,
                                 double& distance, double& course, double& finalCourse) {
  GreatCircleInverse(lat1, lon1, lat2, lon2, distance, course);
  double backDistance = 0.0;
  double backCourse = 0.0;
  // The final course comes from solving the reverse problem; the second distance is discarded.
  // From (0, 0) to (0, 1) the back course is 270, and 270 + 180 normalises to 90.
  GreatCircleInverse(lat2, lon2, lat1, lon1, backDistance, backCourse);
  finalCourse = NormalizeAngle360(backCourse + 180.0);
}

void GreatCircleIntersection(double lat1, double lon1, double course1, double lat2, double lon2,
                             double course2, double& lat, double& lon) {
  // Set before the early returns below, which leave both outputs at 0.
  lat = lon = 0.0;
  const double phi1 = lat1 * kDegToRad;
  const double phi2 = lat2 * kDegToRad;
  const double theta1 = course1 * kDegToRad;
  const double theta2 = course2 * kDegToRad;
  const double dLon = AngleDifference180(lon2, lon1) * kDegToRad;

  // Angular distance between the start points and the courses between them.
  const double d12 = 2.0 * std::asin(std::sqrt(HaversineTerm(phi1, phi2, dLon)));
  // Going on would divide by sin(d12) in A and B.
  if (d12 == 0.0) return;
  const double A = std::acos(
      ClampToUnit((std::sin(phi2) - std::cos(d12) * std::sin(phi1)) / (std::sin(d12) * std::cos(phi1))));
  const double B = std::acos(
      ClampToUnit((std::sin(phi1) - std::cos(d12) * std::sin(phi2)) / (std::sin(d12) * std::cos(phi2))));
  // The arccosines A and B lie between 0 and pi and cannot tell east from west, so the sign of the
  // longitude difference decides. For two points on the equator A is 90 degrees: theta12 is 90 if
  // P2 lies east, 270 if west.
  const bool eastward = std::sin(dLon / 2.0) >= 0.0;
  const double theta12 = eastward ? A : kTwoPi - A;
  const double theta21 = eastward ? kTwoPi - B : B;

  // Angles of the triangle at the two start points.
  const double alpha1 = std::fmod(theta1 - theta12 + kPi, kTwoPi) - kPi;
  // The subtraction runs opposite to alpha1, so both sines share a sign when the paths leave on
  // the same side of the line P1 to P2. From (0, 0) and (0, 1), courses 45 and 315 give -45 and
  // -45 and meet; courses 45 and 225 give -45 and 45 and are rejected below. Only sines and
  // cosines of these angles are used, so whole turns left by fmod do not matter.
  const double alpha2 = std::fmod(theta21 - theta2 + kPi, kTwoPi) - kPi;
  const double s1 = std::sin(alpha1);
  const double s2 = std::sin(alpha2);
  if (s1 == 0.0 && s2 == 0.0) return;  // the same great circle
  if (s1 * s2 < 0.0) return;           // the paths diverge

  const double alpha3 =
      std::acos(ClampToUnit(s1 * s2 * std::cos(d12) - std::cos(alpha1) * std::cos(alpha2)));
  // With the diverging case gone the first argument is not negative, so d13, the angle from P1 to
  // the intersection, is measured forward along course1. The lines below then solve the direct
  // problem from P1, in radians.
  const double d13 =
      std::atan2(std::sin(d12) * s1 * s2, std::cos(alpha2) + std::cos(alpha1) * std::cos(alpha3));
  const double phi3 = std::asin(
      ClampToUnit(std::sin(phi1) * std::cos(d13) + std::cos(phi1) * std::sin(d13) * std::cos(theta1)));
  const double dLon13 = std::atan2(std::sin(theta1) * std::sin(d13) * std::cos(phi1),
                                   std::cos(d13) - std::sin(phi1) * std::sin(phi3));
  lat = phi3 * kRadToDeg;
  lon = NormalizeAngle180(lon1 + dLon13 * kRadToDeg);
}

void GreatCircleVertex(double lat, double lon, double course, double& vertexLat,
                       double& vertexLon) {
  const double phi = lat * kDegToRad;
  const double tanCourse = std::tan(course * kDegToRad);
  // D lies within 90 degrees either side, so the vertex may be behind the point. cos(D) is
  // therefore not negative, and the vertex found takes the hemisphere of lat. At latitude 45 on
  // course 45, D is 54.74 and the vertex latitude 60.
  const double D = std::atan(1.0 / (tanCourse * std::sin(phi)));
  vertexLon = NormalizeAngle180(D * kRadToDeg + lon);
  if (std::sin(phi) == 0.0) {
    // tan(lat) / cos(D) is 0/0 here; its limit from the north.
    vertexLat = std::atan(1.0 / std::fabs(tanCourse)) * kRadToDeg;
    return;
  }
  vertexLat = std::atan(std::tan(phi) / std::cos(D)) * kRadToDeg;
}

void GreatCircleLatitudeAt(double vertexLat, double lon, double vertexLon, double& lat) {
  // Only the cosine of the longitude difference enters, so neither longitude needs normalising.
  // With the vertex at latitude 60, the circle is at 40.9 degrees 60 degrees of longitude away and
  // on the equator 90 degrees away.
  lat = std::atan(std::tan(vertexLat * kDegToRad) * std::cos((lon - vertexLon) * kDegToRad)) *
        kRadToDeg;
}

void GreatCircleLongitudeAt(double refLon, double vertexLat, double vertexLon, double lat,
                            double& lon) {
  // Avoids dividing by tan(vertexLat) near 0. Because lon keeps the caller's value here and on the
  // NaN return, initialise it before the call.
  if (std::fabs(vertexLat) < kNavigationTolerance) return;
  const double F =
      std::acos(std::tan(lat * kDegToRad) / std::tan(vertexLat * kDegToRad)) * kRadToDeg;
  if (std::isnan(F)) return;  // the circle never reaches this latitude
  const double west = vertexLon - F;
  const double east = vertexLon + F;
  // The crossings lie symmetrically about the vertex meridian and may exceed 180 before
  // normalising, hence the wrapped differences. With vertex (60, 0), lat 0 and refLon 100, they
  // are -90 and 90, and 90 is chosen.
  const bool eastNearer =
      std::fabs(AngleDifference180(east, refLon)) < std::fabs(AngleDifference180(west, refLon));
  lon = NormalizeAngle180(eastNearer ? east : west);
}

void GreatCircleMidpoint(double lat1, double lon1, double lat2, double lon2, double& lat,
                         double& lon) {
  if (std::fabs(lat1 - lat2) >= kNavigationTolerance) {
    double distance = 0.0;
    double course = 0.0;
    GreatCircleInverse(lat1, lon1, lat2, lon2, distance, course);
    GreatCircleDirectPosition(lat1, lon1, course, distance / 2.0, lat, lon);
    return;
  }
  lat = lat1;
  lon = MeanAngle180(lon1, lon2);
}

void CrossTrackDistance(double lat1, double lon1, double lat2, double lon2, double lat3,
                        double lon3, double& cross, double& along) {
  cross = along = 0.0;
  double d12 = 0.0;
  double course12 = 0.0;
  GreatCircleInverse(lat1, lon1, lat2, lon2, d12, course12);
  double d13 = 0.0;
  double course13 = 0.0;
  GreatCircleInverse(lat1, lon1, lat3, lon3, d13, course13);
  const double delta13 = d13 / kNauticalMilesPerDegree * kDegToRad;
  // Left unnormalised, since only its sine and cosine are used.
  const double turn = (course13 - course12) * kDegToRad;
  const double x = std::asin(ClampToUnit(std::sin(delta13) * std::sin(turn)));
  // Right spherical triangle: cos(delta13) = cos(x) cos(a). Rounding can lift the quotient above 1
  // when the foot is at P1, hence the clamp. The arccosine has no sign, so the turn supplies it.
  double a = std::acos(ClampToUnit(std::cos(delta13) / std::cos(x)));
  if (std::cos(turn) < 0.0) a = -a;  // P3 lies behind P1
  cross = x * kRadToDeg * kNauticalMilesPerDegree;
  along = a * kRadToDeg * kNauticalMilesPerDegree;
}

void CrossTrackFromVertex(double trackLat, double pointLat, double vertexLat, double& cross) {
  const double phiT = trackLat * kDegToRad;
  // cos(vertexLat) / cos(trackLat) is the sine of the angle between track and meridian, which
  // scales the north-south offset down to the perpendicular one. The result is positive when the
  // point lies south of the track. A track on the equator with its vertex at 60 and a point at -1
  // gives about 30 NM.
  cross = std::asin(std::sin(phiT - pointLat * kDegToRad) * std::cos(vertexLat * kDegToRad) /
                    std::cos(phiT)) *
          kRadToDeg * kNauticalMilesPerDegree;
}

void CrossTrackFromCourse(double lat, double lon, double course, double pointLat, double pointLon,
                          double& cross) {
  double vertexLat = 0.0;
  double vertexLon = 0.0;
  // A course and its reverse have the same tangent and so the same vertex. The sign of cross
  // therefore means south or north of the track, not right or left of travel as in
  // CrossTrackDistance.
  GreatCircleVertex(lat, lon, course, vertexLat, vertexLon);
  double trackLat = 0.0;
  GreatCircleLatitudeAt(vertexLat, pointLon, vertexLon, trackLat);
  CrossTrackFromVertex(trackLat, pointLat, vertexLat, cross);
}
