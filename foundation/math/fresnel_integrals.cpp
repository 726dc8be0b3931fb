// Fresnel integrals: the Maclaurin series near 0, auxiliary functions f and
// g (C = 1/2 + f sin p - g cos p, S = 1/2 - f cos p - g sin p, p = pi x^2 / 2)
// beyond. The series coefficients are generated at compile time from their
// closed form; the polynomial coefficients are a fitted approximation.
#include "foundation/math/fresnel_integrals.h"

#include <array>
#include <cmath>

#include "foundation/math/math_constants.h"

namespace {

// Where the series hands over to the auxiliary polynomials.
constexpr double kSeriesLimit = 1.6;
constexpr int kSeriesTerms = 11;

// C(z) = z * sum_n (-1)^n (pi/2)^(2n) / ((2n)! (4n+1)) * (z^4)^n.
constexpr std::array<double, kSeriesTerms> CosineSeries() {
  std::array<double, kSeriesTerms> c{};
  double power = 1.0;      // (pi/2)^(2n)
  double factorial = 1.0;  // (2n)!
  for (int n = 0; n < kSeriesTerms; ++n) {
    if (n > 0) {
      power *= (kPi / 2.0) * (kPi / 2.0);
      factorial *= (2.0 * n - 1.0) * (2.0 * n);
    }
    c[n] = (n % 2 == 0 ? 1.0 : -1.0) * power / (factorial * (4.0 * n + 1.0));
  }
  return c;
}

// S(z) = z^3 * sum_n (-1)^n (pi/2)^(2n+1) / ((2n+1)! (4n+3)) * (z^4)^n.
constexpr std::array<double, kSeriesTerms> SineSeries() {
  std::array<double, kSeriesTerms> s{};
  double power = kPi / 2.0;  // (pi/2)^(2n+1)
  double factorial = 1.0;    // (2n+1)!
  for (int n = 0; n < kSeriesTerms; ++n) {
    if (n > 0) {
      power *= (kPi / 2.0) * (kPi / 2.0);
      factorial *= (2.0 * n) * (2.0 * n + 1.0);
    }
    s[n] = (n % 2 == 0 ? 1.0 : -1.0) * power / (factorial * (4.0 * n + 3.0));
  }
  return s;
}

constexpr std::array<double, kSeriesTerms> kCosineSeries = CosineSeries();
constexpr std::array<double, kSeriesTerms> kSineSeries = SineSeries();

// The auxiliary polynomials in q = 1 / z^2, highest power first; each is
// divided by z afterwards.
constexpr std::array<double, 12> kAuxiliaryF = {
    39.06207702, -102.4339798, 118.5343352, -78.8035274, 32.20380908, -7.450551455,
    0.325206461, 0.325539361,  0.000606222, -0.09676631, 9.34636e-08, 0.318309844};
constexpr std::array<double, 12> kAuxiliaryG = {
    -10.89968491, 22.28401942,  -15.10996796, -0.695291507, 7.477942354, -5.199186089,
    1.622793598,  -0.046292605, -0.152068115, -4.07292e-05, 0.101321519, 0.0};

// Horner's rule over coefficients given lowest power first.
template <std::size_t N>
double HornerLowestFirst(const std::array<double, N>& c, double x) {
  double sum = 0.0;
  for (std::size_t i = N; i-- > 0;) sum = sum * x + c[i];
  return sum;
}

// Horner's rule over coefficients given highest power first.
template <std::size_t N>
double HornerHighestFirst(const std::array<double, N>& c, double x) {
  double sum = 0.0;
  for (double coefficient : c) sum = sum * x + coefficient;
  return sum;
}

}  // namespace

void FresnelIntegrals(double x, double& C, double& S) {
  const double z = std::fabs(x);
  if (z < kSeriesLimit) {
    const double z4 = z * z * z * z;
    C = z * HornerLowestFirst(kCosineSeries, z4);
    S = z * z * z * HornerLowestFirst(kSineSeries, z4);
  } else {
    const double q = 1.0 / (z * z);
    const double f = HornerHighestFirst(kAuxiliaryF, q) / z;
    const double g = HornerHighestFirst(kAuxiliaryG, q) / z;
    const double p = kPi / 2.0 * z * z;
    C = 0.5 + f * std::sin(p) - g * std::cos(p);
    S = 0.5 - f * std::cos(p) - g * std::sin(p);
  }
  if (x < 0.0) {
    C = -C;
    S = -S;
  }
}
