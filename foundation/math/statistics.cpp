// Vector length, noise and averages. The weighting rules are those the survey
// lists were computed with: a negative weight counts as 1, a zero weight as 0.
#include "foundation/math/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/math/math_constants.h"

namespace {

// Below this length a vector has no direction to normalise to.
constexpr double kMinVectorLength = 1e-6;

// The generator's values are taken as 15-bit numbers, the range the noise
// formula was made for (glibc's rand() is 31-bit).
constexpr int kRandMask = 0x7FFF;
constexpr double kRandMax15 = 32767.0;

}  // namespace

double NormalizeVector(double* values, int n) {
  if (values == nullptr || n < 1) return 0.0;
  if (n == 1) {
    const double first = values[0];
    values[0] = 1.0;
    return first;
  }
  double sumOfSquares = 0.0;
  for (int i = 0; i < n; ++i) sumOfSquares += values[i] * values[i];
  const double length = std::sqrt(sumOfSquares);
  if (length < kMinVectorLength) return 0.0;
  for (int i = 0; i < n; ++i) values[i] /= length;
  return length;
}

double WrapOnce(double x, double p) {
  if (p == 0.0) return x;
  if (x < 0.0) x += p;
  if (x >= p) x -= p;
  return x;
}

double GaussianNoise(double sigma) {
  double sum = 0.0;
  for (int i = 0; i < 12; ++i) sum += (std::rand() & kRandMask) / kRandMax15;
  return sigma * (sum - 6.0);
}

double Mean(int n, const double* values) {
  if (values == nullptr || n < 1) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += values[i];
  return sum / n;
}

double WeightedMean(int n, const double* values, const double* weights) {
  if (values == nullptr || n < 1) return 0.0;
  double weightedSum = 0.0;
  double weightSum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double w = (weights != nullptr && weights[i] >= 0.0) ? weights[i] : 1.0;
    weightedSum += w * values[i];
    weightSum += w;
  }
  if (weightedSum == 0.0) return 0.0;
  if (weightSum <= 0.0) return weightedSum / std::max(n, 1);
  return weightedSum / weightSum;
}

double WeightedMeanBySigma(int n, const double* values, const double* sigmas, double* mean,
                           double* sigma) {
  double weightedSum = 0.0;
  double weightSum = 0.0;
  const int count = values == nullptr ? 0 : n;
  for (int i = 0; i < count; ++i) {
    const double s = sigmas != nullptr ? sigmas[i] : 0.0;
    const double w = s > 0.0 ? 1.0 / (s * s) : 1.0;
    weightedSum += w * values[i];
    weightSum += w;
  }
  const double divisor =
      (count >= 1 && weightSum > 0.0) ? weightSum : static_cast<double>(std::max(count, 1));
  const double result = weightedSum / divisor;
  if (mean != nullptr) *mean = result;
  if (sigma != nullptr) *sigma = 1.0 / std::sqrt(divisor);
  return result;
}

double SimpsonMean(double a, double b, double c) { return (a + 4.0 * b + c) / 6.0; }

double MeanOfTwo(double a, double b) { return (a + b) / 2.0; }

double Difference(double a, double b) { return a - b; }

double EllipseRadius(double angle, double b, double c) {
  if (b == 0.0 || c == 0.0) return 1.0;
  const double twice = 2.0 * angle * kDegToRad;
  return std::sqrt(((c * c - b * b) * std::cos(twice) + c * c + b * b) / 2.0);
}
