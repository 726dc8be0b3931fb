// Rhumb lines through the Mercator ordinate. Meridians and parallels are taken
// apart because the general formulas divide by their zero Mercator difference
// or course cosine there.
#include "foundation/math/rhumb_line.h"

#include <cmath>

#include "foundation/math/angles.h"
#include "foundation/math/great_circle.h"
#include "foundation/math/math_constants.h"
#include "foundation/math/navigation_constants.h"
#include "foundation/math/plane_intersections.h"

namespace {

// The limit itself is still accepted. Callers test this before using the Mercator functions, whose
// logarithm runs off to infinity at the poles.
bool BeyondPole(double lat) { return std::fabs(lat) > kPoleLatitude; }

// tan(lat/2 + 45 degrees), the argument of the Mercator logarithm.
double MercatorTangent(double lat) { return std::tan(lat * kDegToRad / 2.0 + kPi / 4.0); }

}  // namespace

// Scaled to degrees so that ordinates and longitudes share one unit and can serve as the two axes
// of a plane.
double MercatorOrdinate(double lat) { return std::log(MercatorTangent(lat)) * kRadToDeg; }

double MercatorDifference(double lat1, double lat2) {
  return std::log(MercatorTangent(lat2) / MercatorTangent(lat1)) * kRadToDeg;
}

// The exponential is never negative, so the arc tangent stays within 0 to pi/2 and the latitude
// within -90 to 90.
double InverseMercatorOrdinate(double psi) {
  return (2.0 * std::atan(std::exp(psi * kDegToRad)) - kHalfPi) * kRadToDeg;
}

bool RhumbLineDirect(double lat1, double lon1, double course, double distance, double& lat2,
                     double& lon2) {
  const double theta = course * kDegToRad;
  const double end = lat1 + distance * std::cos(theta) / kNauticalMilesPerDegree;
  // The end latitude has to be known first, because a start within the limit can still run past
  // the pole.
  if (BeyondPole(lat1) || BeyondPole(end)) {
    GreatCircleDirectPosition(lat1, lon1, course, distance, lat2, lon2);
    return false;
  }
  double dLon = 0.0;
  // On a nearly constant latitude the general formula multiplies a vanishing Mercator difference
  // by a huge tangent, so the easting is divided by the parallel's shrinkage instead. From
  // latitude 60 on course 90, 30 miles give 30 / 0.5 / 60 = 1 degree.
  if (std::fabs(lat1 - end) < kNavigationTolerance)
    dLon = distance * std::sin(theta) / std::cos(lat1 * kDegToRad) / kNauticalMilesPerDegree;
  else
    dLon = MercatorDifference(lat1, end) * std::tan(theta);
  lat2 = end;
  lon2 = NormalizeAngle180(lon1 + dLon);
  return true;
}

bool RhumbLineInverse(double lat1, double lon1, double lat2, double lon2, double& distance,
                      double& course) {
  if (BeyondPole(lat1) || BeyondPole(lat2)) {
    GreatCircleInverse(lat1, lon1, lat2, lon2, distance, course);
    return false;
  }
  const double dLon = AngleDifference180(lon2, lon1);
  const double dLat = lat2 - lat1;
  // Identical points end here too, with distance 0 and course 0.
  if (std::fabs(dLon) < kNavigationTolerance) {
    distance = std::fabs(dLat * kNauticalMilesPerDegree);
    course = dLat >= 0.0 ? 0.0 : 180.0;
    return true;
  }
  if (std::fabs(dLat) < kNavigationTolerance) {
    distance = std::fabs(std::cos(lat1 * kDegToRad) * dLon * kNauticalMilesPerDegree);
    course = dLon >= 0.0 ? 90.0 : 270.0;
    return true;
  }
  // The rhumb line is straight in the Mercator plane, so its course is the angle of (dLon,
  // ordinate difference) from north. A tiny angle is snapped to 0 so that a slightly negative one
  // does not become a course just under 360.
  double theta = std::atan2(dLon, MercatorDifference(lat1, lat2));
  if (std::fabs(theta) < kNavigationTolerance) theta = 0.0;
  // The ordinate grows with latitude, so dLat and cos(theta) have the same sign and the distance
  // comes out positive on southward courses as well.
  distance = dLat / std::cos(theta) * kNauticalMilesPerDegree;
  course = NormalizeAngle360(theta * kRadToDeg);
  return true;
}

bool RhumbLineMidpoint(double lat1, double lon1, double lat2, double lon2, double& lat,
                       double& lon) {
  // Set before the limit test, so the mean latitude is delivered even when the result is false.
  lat = (lat1 + lat2) / 2.0;
  if (BeyondPole(lat1) || BeyondPole(lat2)) {
    lon = MeanAngle180(lon1, lon2);
    return false;
  }
  if (std::fabs(lat1 - lat2) < kNavigationTolerance) {
    lon = MeanAngle180(lon1, lon2);
    return true;
  }
  const double psi1 = MercatorOrdinate(lat1);
  const double dLon = AngleDifference180(lon2, lon1);
  // Interpolates longitude by ordinate, not by latitude. From (0,0) to (60,60) the ordinates at 30
  // and 60 are about 31.47 and 75.46, so the longitude is 60 * 31.47 / 75.46, about 25.0 rather
  // than 30.
  lon = lon1 + (MercatorOrdinate(lat) - psi1) * dLon / (MercatorOrdinate(lat2) - psi1);
  return true;
}

bool RhumbLineOffsets(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3,
                      double& cross, double& along) {
  cross = along = 0.0;
  if (BeyondPole(lat1) || BeyondPole(lat2) || BeyondPole(lat3)) return false;
  const double dLon = AngleDifference180(lon2, lon1);

  if (std::fabs(dLon) < kNavigationTolerance) {
    // Along a meridian.
    const double across = std::cos(lat3 * kDegToRad) * kNauticalMilesPerDegree;
    // Heading south, right is west, so both differences are reversed. Coincident P1 and P2 count
    // as heading north.
    if (lat2 >= lat1) {
      along = (lat3 - lat1) * kNauticalMilesPerDegree;
      cross = AngleDifference180(lon3, lon1) * across;
    } else {
      along = (lat1 - lat3) * kNauticalMilesPerDegree;
      cross = AngleDifference180(lon1, lon3) * across;
    }
    return true;
  }
  if (std::fabs(lat2 - lat1) < kNavigationTolerance) {
    // Along a parallel.
    const double alongScale = std::cos(lat1 * kDegToRad) * kNauticalMilesPerDegree;
    // Heading east, right is south, so a P3 of lower latitude has a positive cross offset.
    if (dLon >= 0.0) {
      cross = (lat1 - lat3) * kNauticalMilesPerDegree;
      along = AngleDifference180(lon3, lon1) * alongScale;
    } else {
      cross = (lat3 - lat1) * kNauticalMilesPerDegree;
      along = AngleDifference180(lon1, lon3) * alongScale;
    }
    return true;
  }

  // In the Mercator plane (longitude east, ordinate north) the rhumb line is
  // straight; the foot is where the perpendicular through P3 meets it.
  double lineLength = 0.0;
  double course = 0.0;
  RhumbLineInverse(lat1, lon1, lat2, lon2, lineLength, course);
  double footLon = 0.0;
  double footPsi = 0.0;
  // Longitude serves as easting and ordinate as northing. P3's longitude is rebuilt from lon1 so
  // the plane has no jump at 180: from lon1 = 170, a lon3 of -170 becomes 190. The two bearings
  // are perpendicular, so an intersection exists and the result needs no test.
  IntersectBearingLines(lon1, MercatorOrdinate(lat1), course, lon1 + AngleDifference180(lon3, lon1),
                        MercatorOrdinate(lat3), NormalizeAngle360(course + 90.0), footLon, footPsi);
  const double footLat = InverseMercatorOrdinate(footPsi);

  double toFoot = 0.0;
  double toFootCourse = 0.0;
  RhumbLineInverse(lat1, lon1, footLat, footLon, toFoot, toFootCourse);
  // The foot lies on the line, so the course to it is either the line's course or the opposite
  // one; the comparison only has to tell these two apart to give the distance its sign.
  along = IsAngleNear(toFootCourse, course, 100.0) ? toFoot : -toFoot;

  double toPoint = 0.0;
  double toPointCourse = 0.0;
  RhumbLineInverse(footLat, footLon, lat3, lon3, toPoint, toPointCourse);
  // The same sign test, against the direction to the right of the course.
  cross = IsAngleNear(toPointCourse, course + 90.0, 100.0) ? toPoint : -toPoint;
  return true;
}
