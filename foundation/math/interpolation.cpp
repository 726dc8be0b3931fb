// Linear, cosine and range-folding interpolation. The shared equality rules
// live in one helper so every variant applies them first and in one order.
#include "foundation/math/interpolation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/math/equal_tolerance.h"
#include "foundation/math/math_constants.h"

namespace {

using Zav::math_detail::kEqualTolerance;

bool NearlyEqual(double a, double b) { return std::fabs(a - b) < kEqualTolerance; }

// The equal-value and equal-abscissa rules, when one of them decides.
std::optional<double> DegenerateValue(double x0, double x1, double y0, double y1) {
  // The order matters: when both pairs are equal, y0 is returned rather than the mean. The
  // abscissa rule also keeps a zero divisor out of the formulas that follow.
  if (NearlyEqual(y1, y0)) return y0;
  if (NearlyEqual(x1, x0)) return (y0 + y1) / 2.0;
  return std::nullopt;
}

// Divides by x1 - x0, so callers must run DegenerateValue first.
double LineValue(double x0, double x1, double y0, double y1, double x) {
  return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

// The bounds may come in either order; a NaN y fails both comparisons and is returned as is.
double ClampToValues(double y, double y0, double y1) {
  const double lo = std::min(y0, y1);
  const double hi = std::max(y0, y1);
  if (y > hi) return hi;
  if (y < lo) return lo;
  return y;
}

}  // namespace

// t is not limited to 0..1: Lerp(1.5, 0, 10) is 15.
double Lerp(double t, double a, double b) { return a + (b - a) * t; }

double InterpolateLinear(double x0, double x1, double y0, double y1, double x, bool extrapolate) {
  if (const auto fixed = DegenerateValue(x0, x1, y0, y1)) return *fixed;
  const double y = LineValue(x0, x1, y0, y1, x);
  return extrapolate ? y : ClampToValues(y, y0, y1);
}

double InterpolateLinearClamped(double x0, double x1, double y0, double y1, double x) {
  return InterpolateLinear(x0, x1, y0, y1, x, false);
}

double InterpolateLinearUnclamped(double x0, double x1, double y0, double y1, double x) {
  return InterpolateLinear(x0, x1, y0, y1, x, true);
}

bool InterpolateLinearInRange(double x0, double x1, double y0, double y1, double x, double& y) {
  if (const auto fixed = DegenerateValue(x0, x1, y0, y1))
    y = *fixed;
  else if (NearlyEqual(x, x0))
    y = y0;
  else if (NearlyEqual(x, x1))
    y = y1;
  else
    y = LineValue(x0, x1, y0, y1, x);
  // The endpoint rules above store y0 or y1 exactly, so rounding cannot fail this test there. y is
  // written even when the result is false.
  return std::min(y0, y1) <= y && y <= std::max(y0, y1);
}

bool InterpolateLinearInDomain(double x0, double x1, double y0, double y1, double x, double& y) {
  if (x < std::min(x0, x1) || x > std::max(x0, x1)) return false;
  return InterpolateLinearInRange(x0, x1, y0, y1, x, y);
}

double InterpolateCosine(double x0, double x1, double y0, double y1, double x) {
  if (const auto fixed = DegenerateValue(x0, x1, y0, y1)) return *fixed;
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  // The weight rises from 0 to 1 with zero slope at both ends. For (0, 10, 0, 100) at x = 2.5, t
  // is 0.146 and the result 14.6, where a straight line gives 25.
  const double t = (1.0 - std::cos(kPi * (x - x0) / (x1 - x0))) / 2.0;
  return (1.0 - t) * y0 + t * y1;
}

double CosineTaper(double w, double d) {
  // Tested first, so a zero width gives 0.5 at whatever distance and never reaches the division. A
  // negative width acts as a step: 1 up to d = 0, then 0.
  if (std::fabs(w) < kEqualTolerance) return 0.5;
  if (d <= 0.0) return 1.0;
  if (d >= w) return 0.0;
  return 0.5 + 0.5 * std::cos(kPi * d / w);
}

double FoldIntoRange(double x, double lo, double hi, double fallback) {
  const double w = hi - lo;
  if (lo >= 0.0) {
    // Half-open range [lo, hi).
    if (x >= lo && x < hi) return x;
    // 2 lo - hi is lo - w, one period below the range. For [0, 360), -10 becomes 350 and 370
    // becomes 10, but 720 is two periods off and gives fallback.
    if (x >= 2.0 * lo - hi && x < lo) return x + w;
    if (x >= hi && x < 2.0 * hi - lo) return x - w;
    return fallback;
  }
  // Half-open range (lo, hi].
  if (x > lo && x <= hi) return x;
  // The open end swaps sides here: for (-180, 180], -180 becomes 180 and 190 becomes -170.
  if (x > 2.0 * lo - hi && x <= lo) return x + w;
  if (x > hi && x <= 2.0 * hi - lo) return x - w;
  return fallback;
}
