// Differences of polar vectors, added component-wise on (east, north).
#include "foundation/math/track_vectors.h"

#include <cmath>

#include "foundation/math/math_constants.h"
#include "foundation/math/plane_basics.h"

namespace {

struct Vector {
  double east;
  double north;
};

// Directions run clockwise from north, so east takes the sine and north the cosine: magnitude 2 on
// direction 90 gives about (2, 0). A negative magnitude yields the vector pointing the opposite
// way.
Vector Polar(double magnitude, double direction) {
  const double rad = direction * kDegToRad;
  return {magnitude * std::sin(rad), magnitude * std::cos(rad)};
}

void Describe(const Vector& v, double& length, double& direction) {
  length = Length2D(v.east, v.north);
  direction = BearingDegrees(v.east, v.north);
}

}  // namespace

void PolarDifferenceProjected(double, double, double m1, double a1, double a2, double delta,
                              double m2, double a3, double& length, double& direction,
                              bool correctedFrame) {
  // The correction is either added to the first direction or taken off the second, so b1 - b2 is
  // a1 + delta - a2 in both frames. The length therefore agrees between them, and only the
  // resulting direction turns by delta.
  const double b1 = correctedFrame ? a1 : a1 + delta;
  const double b2 = correctedFrame ? a2 - delta : a2;
  const double b3 = correctedFrame ? a3 : a3 + delta;
  const Vector first = Polar(m1, b1);
  // With b3 - b2 = 60 and m2 = 10 the second vector has length 5 on b2; beyond 90 degrees apart
  // the cosine is negative and the vector flips.
  const Vector second = Polar(m2 * std::cos((b3 - b2) * kDegToRad), b2);
  Describe({first.east - second.east, first.north - second.north}, length, direction);
}

void PolarDifference(double, double, double m1, double a1, double a2, double delta, double m2,
                     double& length, double& direction, bool correctedFrame) {
  const double b1 = correctedFrame ? a1 : a1 + delta;
  const double b2 = correctedFrame ? a2 - delta : a2;
  const Vector first = Polar(m1, b1);
  const Vector second = Polar(m2, b2);
  Describe({first.east - second.east, first.north - second.north}, length, direction);
}

void PolarDifferenceOffset(double m1, double a1, double a2, double delta, double m2, double a3,
                           double& length, double& direction, bool correctedFrame) {
  const double c1 = correctedFrame ? a1 : a1 + delta;
  const double c2 = correctedFrame ? a2 + a3 - 2.0 * delta : a2 + a3;
  const Vector first = Polar(m1, c1);
  const Vector second = Polar(m2, c2);
  // The first vector is subtracted from the second here, the reverse of the other two functions;
  // swapping the operands would keep the length but turn the direction by 180 degrees.
  Describe({second.east - first.east, second.north - first.north}, length, direction);
}
