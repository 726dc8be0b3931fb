// Rounding helpers. Everything rounds half away from zero; the integer
// conversions go through TruncateToInt32 so out-of-range input stays defined.
#include "foundation/math/rounding.h"

#include <cmath>

#include "foundation/math/int_conversion.h"

namespace {

// The multipliers of a nice step, smallest first.
constexpr double kNiceSteps[] = {2.0, 5.0, 10.0};

// Largest magnitude whose rounding is still done through an int.
constexpr double kIntLimit = 2147483647.0;

// Half away from zero, still as a double (already whole).
double RoundHalfAway(double x) { return x >= 0.0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); }

}  // namespace

int RoundToInt(double x) { return TruncateToInt32(RoundHalfAway(x)); }

double RoundToDecimals(double x, int n) {
  // 100 is written out: the survey lists round to cents and must not depend
  // on how pow() happens to round.
  const double factor = n == 2 ? 100.0 : std::pow(10.0, n);
  const double r = std::floor(std::fabs(x) * factor + 0.5);
  if (r == 0.0) return 0.0;
  const double sign = x < 0.0 ? -1.0 : 1.0;
  return r * sign / factor;
}

double RoundToResolution(double x, double f) {
  if (std::fabs(x * f) >= kIntLimit) return x;
  return RoundToInt(x * f) / f;
}

double RoundToStep(double x, double step) {
  if (step == 0.0) return 0.0;
  const double perUnit = 1.0 / step;
  const double k = x * perUnit;
  if (std::fabs(k) >= kIntLimit) return x;
  return RoundToInt(k) / perUnit;
}

void GetNiceStep(double x, double& step, int& subdivisions) {
  if (x == 0.0 || !std::isfinite(x)) {
    // No power of ten exists; the formula degenerates to a zero step.
    step = 0.0;
    subdivisions = 2;
    return;
  }
  const double sign = x < 0.0 ? -1.0 : 1.0;
  const double magnitude = std::fabs(x);
  const int power = TruncateToInt32(std::log10(magnitude));
  const double unit = power == 2 ? 100.0 : std::pow(10.0, power);
  const double q = magnitude / unit;

  double candidate = 2.0;
  for (double c : kNiceSteps) {
    if (c >= q) {
      candidate = c;
      break;
    }
  }
  step = candidate * unit * sign;
  subdivisions = candidate == 2.0 ? 2 : 5;
}
