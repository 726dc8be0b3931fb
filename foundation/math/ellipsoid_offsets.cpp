// Radii of curvature and small offsets on an ellipsoid given by its semi-major
// axis and inverse flattening (0 meaning a sphere).
#include "foundation/math/ellipsoid_offsets.h"

#include <cmath>

#include "foundation/math/math_constants.h"

namespace {

// First eccentricity squared; 0 for a sphere.
double EccentricitySquared(double fInv) {
  if (fInv == 0.0) return 0.0;
  const double f = 1.0 / fInv;
  return (2.0 - f) * f;
}

}  // namespace

void RadiiOfCurvature(double lat, double& M, double& N, double a, double fInv) {
  if (fInv == 0.0) {
    M = N = a;
    return;
  }
  const double e2 = EccentricitySquared(fInv);
  const double s = std::sin(lat * kDegToRad);
  const double W2 = 1.0 - e2 * s * s;
  const double W = std::sqrt(W2);
  // At the equator W is 1, so N is a and M is a (1 - e2); at the poles both become a / sqrt(1 -
  // e2).
  M = a * (1.0 - e2) / (W2 * W);
  N = a / W;
}

void AngularToMetric(double lat, double dLat, double dLon, double& dE, double& dN, double a,
                     double fInv) {
  double M = 0.0;
  double N = 0.0;
  RadiiOfCurvature(lat, M, N, a, fInv);
  AngularToMetricWithRadii(lat, dLat, dLon, dE, dN, M, N, 0.0);
}

void AngularToMetricWithRadii(double lat, double dLat, double dLon, double& dE, double& dN,
                              double M, double N, double h) {
  // N cos lat is the radius of the parallel, so on a sphere the same dLon covers half the distance
  // at latitude 60 that it covers at the equator.
  dE = std::cos(lat * kDegToRad) * dLon * kDegToRad * (N + h);
  dN = dLat * kDegToRad * (M + h);
}

void GeocentricToGeographic(double X, double Y, double Z, double& lat, double& lon, double fInv,
                            bool degrees) {
  const double p = std::sqrt(X * X + Y * Y);
  // On the surface p is N cos lat and Z is N (1 - e2) sin lat, so scaling p leaves the tangent of
  // lat. atan2 also takes p = 0, giving a quarter turn with the sign of a nonzero Z.
  lat = fInv == 0.0 ? std::atan2(Z, p) : std::atan2(Z, (1.0 - EccentricitySquared(fInv)) * p);
  lon = std::atan2(Y, X);
  if (degrees) {
    lat *= kRadToDeg;
    lon *= kRadToDeg;
  }
}
