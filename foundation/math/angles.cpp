// Angle arithmetic: modf-style normalisation in three units, the one-step
// wrap, means of two directions and interpolation of directions.
#include "foundation/math/angles.h"

#include <cmath>

#include "foundation/math/equal_tolerance.h"
#include "foundation/math/interpolation.h"
#include "foundation/math/math_constants.h"

namespace {

using Zav::math_detail::kEqualTolerance;

// period * frac(x / period), shifted into [0, period).
double NormalizePositive(double x, double period) {
  double whole = 0.0;
  double r = period * std::modf(x / period, &whole);
  // The signed remainder is smaller than one period in size, so one addition is enough however
  // many turns x holds: -750 leaves -30, which becomes 330.
  if (r < 0.0) r += period;
  return r;
}

// The same, then into (-period / 2, period / 2].
double NormalizeSymmetric(double x, double period, double half) {
  double r = NormalizePositive(x, period);
  // The strict test leaves exactly half a period positive: -180 arrives here as 180 and stays,
  // while 190 becomes -170.
  if (r > half) r -= period;
  return r;
}

// Algorithm shared by both means: half the sum, turned half a circle when
// the two directions lie more than 180 apart (not yet normalised).
double RawMeanAngle(double a, double b) {
  double m = (a + b) / 2.0;
  const double d = a - b;
  // The plain mean of 350 and 10 is 180, the opposite direction; the half turn gives 0. Its sign
  // does not matter because both callers normalise the result.
  if (d > 180.0 || d < -180.0) m -= 180.0;
  return m;
}

// Both angles brought within 180 of each other, interpolated with clamping.
double RawInterpolateAngle(double x0, double x1, double a0, double a1, double x) {
  // Raising the smaller angle takes the path across 0 the short way: 350 and 10 become 350 and
  // 370, so halfway is 360, which InterpolateAngle360 turns into 0.
  if (a0 - a1 > 180.0)
    a1 += 360.0;
  else if (a0 - a1 < -180.0)
    a0 += 360.0;
  return InterpolateLinear(x0, x1, a0, a1, x, false);
}

}  // namespace

double NormalizeAngle360(double degrees) { return NormalizePositive(degrees, 360.0); }

double NormalizeAngle180(double degrees) { return NormalizeSymmetric(degrees, 360.0, 180.0); }

double NormalizeGon400(double gon) { return NormalizePositive(gon, 400.0); }

double NormalizeGon200(double gon) { return NormalizeSymmetric(gon, 400.0, 200.0); }

double NormalizeRadians2Pi(double radians) { return NormalizePositive(radians, kTwoPi); }

double NormalizeRadiansPi(double radians) { return NormalizeSymmetric(radians, kTwoPi, kPi); }

double ModTwoPi(double radians) { return std::fmod(radians, kTwoPi); }

double AngleDifference180(double a, double b) {
  const double d = a - b;
  if (d > 180.0) return d - 360.0;
  if (d < -180.0) return d + 360.0;
  return d;
}

bool IsAngleNear(double a, double b, double tolerance) {
  // Normalising first lets angles on both sides of 0 match: 359 and 1 differ by 2, not 358. The
  // strict test means a tolerance of 0 matches nothing.
  return std::fabs(NormalizeAngle180(b - a)) < tolerance;
}

double MeanAngle180(double a, double b) { return NormalizeAngle180(RawMeanAngle(a, b)); }

double MeanAngle360(double a, double b) { return NormalizeAngle360(RawMeanAngle(a, b)); }

double AngleRate180(double a, double b, double dt) {
  if (dt == 0.0) return 0.0;
  return NormalizeAngle180(AngleDifference180(a, b) / dt);
}

double InterpolateAngle360Fraction(double t, double a0, double a1) {
  double r = a0 + t * AngleDifference180(a1, a0);
  if (r >= 360.0)
    r -= 360.0;
  else if (r < 0.0)
    r += 360.0;
  return r;
}

double InterpolateAngle180(double x0, double x1, double a0, double a1, double x) {
  return NormalizeAngle180(RawInterpolateAngle(x0, x1, a0, a1, x));
}

double InterpolateAngle360(double x0, double x1, double a0, double a1, double x) {
  return NormalizeAngle360(RawInterpolateAngle(x0, x1, a0, a1, x));
}

double InterpolateAngleInUnits(double x0, double x1, double a0, double a1, double x, double u) {
  constexpr double kMissing = -1.0;
  if (a0 == kMissing) return a1 == kMissing ? 0.0 : a1;
  if (a1 == kMissing) return a0;
  double d = a1 - a0;
  if (std::fabs(d) < kEqualTolerance) return a0;
  // u is degrees per unit, so its inverse is units per degree: 0.9 makes half a turn 200. The sign
  // of u is dropped, and 0 is taken as degrees to avoid a division by zero.
  const double unitsPerDegree = u == 0.0 ? 1.0 : 1.0 / std::fabs(u);
  const double halfTurn = 180.0 * unitsPerDegree;
  if (d > halfTurn)
    d -= 2.0 * halfTurn;
  else if (d < -halfTurn)
    d += 2.0 * halfTurn;
  // Equal x values would divide by about zero, so the midpoint along the wrapped d is taken: 350
  // and 10 degrees give 360, not 180.
  if (std::fabs(x1 - x0) < kEqualTolerance) return a0 + d / 2.0;
  return a0 + (x - x0) / (x1 - x0) * d;
}
