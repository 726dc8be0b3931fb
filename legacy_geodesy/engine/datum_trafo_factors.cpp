// Grid factors, geodesics and local frames of the engine, with the stateless
// helpers they use (scale factor combination, authalic radius, covariance
// propagation and rotation matrices).
#include "legacy_geodesy/engine/datum_trafo_factors.h"

#include <cmath>
#include <utility>

#include "legacy_geodesy/numeric/numeric_helpers.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

void SetIdentity(double* A, int n)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) A[i * n + j] = i == j ? 1.0 : 0.0;
    }
}

void SwapColumns01(double* A, int n)
{
    for (int i = 0; i < n; ++i) std::swap(A[i * n], A[i * n + 1]);
}

void SwapRows01(double* A, int n)
{
    for (int j = 0; j < n; ++j) std::swap(A[j], A[n + j]);
}

}  // namespace

double CombineScaleFactors(double k1, double k2)
{
    return std::pow((std::pow(k1, 1.5) + std::pow(k2, 1.5)) / 2.0, 2.0 / 3.0);
}

double AuthalicRadius(double a, double b)
{
    // A sphere's authalic radius is its radius; the formula divides by zero
    // there and has no real value for a prolate figure.
    if (!(b < a)) return a;
    const double c = std::sqrt(a * a - b * b);
    return std::sqrt((a * a + (a * b * b / c) * std::log((c + a) / b)) / 2.0);
}

void PropagateCovariance(int n, const double* A, const double* C, double* out)
{
    if (n <= 0 || A == nullptr || C == nullptr || out == nullptr) return;
    PropagatePackedCovariance(n, A, C, out);
}

double DotProductN(int n, const double* a, const double* b)
{
    if (n <= 0 || a == nullptr || b == nullptr) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += a[i] * b[i];
    return sum;
}

void BuildPlaneRotation(double angle, double* A, int n, bool swapColumns, bool swapRows, bool radians)
{
    if (A == nullptr || n < 2) return;
    const double t = radians ? angle : angle * kDegreesToRadians;
    SetIdentity(A, n);
    A[0] = std::cos(t);
    A[1] = -std::sin(t);
    A[n] = std::sin(t);
    A[n + 1] = std::cos(t);
    if (swapColumns) SwapColumns01(A, n);
    if (swapRows) SwapRows01(A, n);
}

void BuildLocalRotation(double latitude, double longitude, double* A, int n, bool swapColumns, bool northFirst,
                        bool radians)
{
    if (A == nullptr || n < 3) return;
    const double p = radians ? latitude : latitude * kDegreesToRadians;
    const double l = radians ? longitude : longitude * kDegreesToRadians;
    const double sp = std::sin(p), cp = std::cos(p), sl = std::sin(l), cl = std::cos(l);
    SetIdentity(A, n);
    const double east[3] = {-sl, cl, 0.0};
    const double north[3] = {-sp * cl, -sp * sl, cp};
    const double up[3] = {cp * cl, cp * sl, sp};
    const double* rows[3] = {northFirst ? north : east, northFirst ? east : north, up};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) A[i * n + j] = rows[i][j];
    }
    if (swapColumns) SwapColumns01(A, n);
}
