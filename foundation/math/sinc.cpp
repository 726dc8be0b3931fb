// sin(x)/x with series branches. The three bounds are fixed by the double
// format, so they are computed once on first use and shared.
#include "foundation/math/sinc.h"

#include <cmath>
#include <limits>

#include "foundation/math/math_constants.h"

namespace {

struct SincBounds {
  double taylor0;  // e: below it sin(a)/a is 1 to the last bit
  double taylor2;  // sqrt(e): below it the a^2 term suffices
  double taylorN;  // sqrt(sqrt(e)): below it the a^4 term suffices
};

const SincBounds& Bounds() {
  static const SincBounds bounds = [] {
    const double e = std::numeric_limits<double>::epsilon();
    return SincBounds{e, std::sqrt(e), std::sqrt(std::sqrt(e))};
  }();
  return bounds;
}

}  // namespace

double Sinc(double x, bool normalised) {
  const SincBounds& b = Bounds();
  double a = std::fabs(x);
  if (normalised) a *= kPi;
  if (a > b.taylorN) return std::sin(a) / a;
  if (a < b.taylor0) return 1.0;
  const double a2 = a * a;
  if (a < b.taylor2) return 1.0 - a2 / 6.0;
  return 1.0 - a2 / 6.0 + a2 * a2 / 120.0;
}

double SincDerivative(double x, bool normalised) {
  const SincBounds& b = Bounds();
  double a = x;
  if (normalised) a *= kPi;
  const double q = a * a;
  if (q > b.taylorN) return std::cos(a) / a - std::sin(a) / q;
  if (q < b.taylor0) return 0.0;
  if (q < b.taylor2) return -a / 3.0;
  return a * q / 30.0 - a / 3.0;
}
