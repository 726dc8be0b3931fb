// The legacy numeric helpers: each function is one formula or one small
// algorithm over plain doubles (see numeric_helpers.h for the contracts).
#include "legacy_geodesy/numeric/numeric_helpers.h"

#include <cmath>
#include <memory>

#include "foundation/math/math_constants.h"
#include "geo2/base/items/sexagesimal.h"
#include "legacy_geodesy/datums/geo_point.h"

namespace {

// Whether the cell size can be divided by.
bool CellUsable(double width, double height) { return width > 0.0 && height > 0.0; }

}  // namespace

// ---- Ellipsoid parameters -------------------------------------------------

double SemiMinorFromInverseFlattening(double a, double invF)
{
    // Zero stands for a sphere, whose true inverse flattening would be infinite; without this test
    // 1/invF would leave the result not finite.
    if (invF == 0.0)
        return a;
    return a * (1.0 - 1.0 / invF);
}

double InverseFlatteningFromAxes(double a, double b)
{
    if (a == b)
        return 0.0;
    // With a = 4 and b = 3 this gives 4, and SemiMinorFromInverseFlattening(4, 4) leads back to 3.
    // The 0 returned for equal axes makes the same round trip.
    return a / (a - b);
}

double FlatteningFromAxes(double a, double b)
{
    if (a == b)
        return 0.0;
    return (a - b) / a;
}

double EccentricityFromInverseFlattening(double invF, int squared)
{
    // A sphere: no flattening, so no eccentricity.
    if (invF == 0.0)
        return 0.0;
    const double f = 1.0 / invF;
    // For invF = 2, f is 0.5 and e2 = 1.5 · 0.5 = 0.75.
    const double e2 = (2.0 - f) * f;
    return squared != 0 ? e2 : std::sqrt(e2);
}

double SecondEccentricityFromInverseFlattening(double invF, int squared)
{
    // Asks for the square, so that no root is taken only to be squared again. e2 = 0.75 gives 0.75
    // / 0.25 = 3.
    const double e2 = EccentricityFromInverseFlattening(invF, 1);
    const double ep2 = e2 / (1.0 - e2);
    return squared != 0 ? ep2 : std::sqrt(ep2);
}

// ---- Zones, sexagesimal numbers, angle folding ----------------------------

int UtmZoneFromCentralMeridian(double cm)
{
    // NaN needs its own test: it compares false with both limits and with the tolerances below,
    // and would reach the cast to int.
    if (std::isnan(cm) || cm < -180.0 || cm > 360.0)
        return kNoZone;
    if (std::fabs(std::trunc(cm) - cm) > 0.001)
        return kNoZone;
    // fmod takes the sign of cm - 3, which is negative for western meridians, hence the fabs.
    if (std::fabs(std::fmod(cm - 3.0, 6.0)) > 0.001)
        return kNoZone;
    // For cm = 9 this is 186 / 6 + 1 = 32, and CentralMeridianFromUtmZone(32) gives 31 · 6 - 177 =
    // 9 back.
    return static_cast<int>(std::trunc((cm + 177.0) / 6.0 + 1.0));
}

double CentralMeridianFromUtmZone(int zone)
{
    if (zone < 1 || zone > 60)
        return kNoValue;
    return (zone - 1) * 6.0 - 177.0;
}

double DddMmSsToDegrees(double x) { return Zav::geo2::sexagesimal_dms_to_degrees(x); }

double* NormalizeAngle0To2Pi(double* angle)
{
    if (*angle < 0.0)
        *angle += kTwoPi;
    // Must not become an else: a tiny negative angle such as -1e-20 rounds to 2π itself in the
    // addition above, and this step then brings it to 0.
    if (*angle >= kTwoPi)
        *angle -= kTwoPi;
    return angle;
}

double* NormalizeAngleMinusPiToPi(double* angle)
{
    // The lower limit is folded and the upper one kept, so a half turn of either sign comes out as
    // +π.
    if (*angle <= -M_PI)
        *angle += kTwoPi;
    if (*angle > M_PI)
        *angle -= kTwoPi;
    return angle;
}

// ---- Complex arithmetic ---------------------------------------------------

sComplex* ComplexAdd(sComplex* r, const sComplex* x, const sComplex* y)
{
    const sComplex result{x->Re + y->Re, x->Im + y->Im};
    *r = result;
    return r;
}

sComplex* ComplexSubtract(sComplex* r, const sComplex* x, const sComplex* y)
{
    const sComplex result{x->Re - y->Re, x->Im - y->Im};
    *r = result;
    return r;
}

sComplex* ComplexMultiply(sComplex* r, const sComplex* x, const sComplex* y)
{
    // (1 + 2i)(3 + 4i) gives Re = 3 - 8 = -5 and Im = 6 + 4 = 10.
    const sComplex result{x->Re * y->Re - x->Im * y->Im, x->Im * y->Re + x->Re * y->Im};
    *r = result;
    return r;
}

sComplex* ComplexDivide(sComplex* r, const sComplex* x, const sComplex* y)
{
    const double norm = y->Re * y->Re + y->Im * y->Im;
    // Undoes the product: (-5 + 10i) / (3 + 4i) has norm 25, Re = (-15 + 40) / 25 = 1 and Im = (30
    // + 20) / 25 = 2.
    const sComplex result{(x->Re * y->Re + x->Im * y->Im) / norm, (x->Im * y->Re - x->Re * y->Im) / norm};
    *r = result;
    return r;
}

sComplex* ComplexScale(sComplex* r, const sComplex* x, double s)
{
    const sComplex result{x->Re * s, x->Im * s};
    *r = result;
    return r;
}

// ---- Interpolation inside one grid cell -----------------------------------

double InterpolateBilinear(double z00, double z10, double z01, double z11, double dx, double width, double dy,
                           double height)
{
    // CellUsable asks for sizes greater than zero, so a NaN size is refused too.
    if (!CellUsable(width, height))
        return kNoValue;
    const double x = dx / width;
    const double y = dy / height;
    // The last term vanishes when the four corners lie in one plane. Corners 0, 10, 20, 40 at x =
    // y = 0.5 give 0 + 5 + 10 + 2.5 = 17.5, their mean. dx and dy are not checked, so a point
    // outside the cell is extrapolated.
    return z00 + (z10 - z00) * x + (z01 - z00) * y + (z00 - z10 - z01 + z11) * x * y;
}

double InterpolateTriangle(double z00, double z10, double z01, double dx, double width, double dy, double height)
{
    if (!CellUsable(width, height))
        return kNoValue;
    const double x = dx / width;
    const double y = dy / height;
    const double s = x + y;
    if (s > 1.5)
        return kNoValue;
    // The weight of z00 falls to 0 as s nears 1, so the plane meets the edge value used beyond the
    // hypotenuse without a step.
    if (s < 1.0)
        return (1.0 - x - y) * z00 + x * z10 + y * z01;
    // Just beyond the hypotenuse: the value at the point's projection on the
    // edge from (1, 0) to (0, 1).
    const double t = ((width - dx) * width + dy * height) / (width * width + height * height);
    return (1.0 - t) * z10 + t * z01;
}

double InterpolateEdge(double z0, double z1, double dx, double width, double dy, double height)
{
    if (!CellUsable(width, height))
        return kNoValue;
    const double x = dx / width;
    const double y = dy / height;
    // The limit is a fraction of the cell, not a length: the edge value serves points up to half a
    // cell height away, and y has no other influence on the result.
    if (y > 0.5)
        return kNoValue;
    return (1.0 - x) * z0 + x * z1;
}

double InterpolateDiagonal(double z00, double z11, double dx, double width, double dy, double height)
{
    if (!CellUsable(width, height))
        return kNoValue;
    const double x = dx / width;
    const double y = dy / height;
    if (x - y > 0.5 || y - x > 0.5)
        return kNoValue;
    // The projection uses real lengths, not fractions, so it stays perpendicular when width and
    // height differ. In a 10 x 10 cell the point (8, 4) has x - y = 0.4 and t = (80 + 40) / 200 =
    // 0.6.
    const double t = (dx * width + dy * height) / (width * width + height * height);
    return (1.0 - t) * z00 + t * z11;
}

double InterpolateCorner(double z, double dx, double width, double dy, double height)
{
    if (!CellUsable(width, height))
        return kNoValue;
    const double x = dx / width;
    const double y = dy / height;
    if (x + y > 0.5)
        return kNoValue;
    return z;
}

// ---- Natural cubic splines ------------------------------------------------

void CubicSpline4SecondDerivatives(const double* y, double* M)
{
    M[0] = 0.0;
    // The solution of 4M[1] + M[2] = 6(y[2] - 2y[1] + y[0]) and its mirror image for M[2]. Samples
    // 0, 1, 0, 0 give M[1] = -3.6 and M[2] = 2.4, and 4 · (-3.6) + 2.4 = -12 as required.
    M[1] = 0.2 * (8.0 * y[0] - 18.0 * y[1] + 12.0 * y[2] - 2.0 * y[3]);
    M[2] = 0.2 * (8.0 * y[3] - 18.0 * y[2] + 12.0 * y[1] - 2.0 * y[0]);
    M[3] = 0.0;
}

void CubicSplineSecondDerivatives(int n, const double* y, double* M)
{
    if (n <= 0)
        return;
    if (n == 4) {
        CubicSpline4SecondDerivatives(y, M);
        return;
    }
    M[0] = 0.0;
    M[n - 1] = 0.0;
    // One or two samples have no inner point, so there is no equation to solve and the zeros above
    // are the whole answer.
    if (n <= 2)
        return;
    // Forward elimination of M[i-1] + 4M[i] + M[i+1] = 6(y[i+1] - 2y[i] +
    // y[i-1]), then back substitution.
    std::unique_ptr<double[]> u(new double[n]);
    u[0] = 0.0;
    // After this pass the true M[i] equals u[i]·M[i+1] plus the value stored in M[i]. The u[i]
    // stay between -0.27 and 0, so the divisor keeps well away from zero.
    for (int i = 1; i <= n - 2; ++i) {
        const double p = -1.0 / (u[i - 1] + 4.0);
        u[i] = p;
        M[i] = (M[i - 1] - 6.0 * (y[i + 1] - 2.0 * y[i] + y[i - 1])) * p;
    }
    // Has to run downwards: each step needs the finished M[i + 1], starting from M[n - 1] = 0.
    for (int i = n - 2; i >= 1; --i)
        M[i] = u[i] * M[i + 1] + M[i];
}

double CubicSplineValue(int n, double x, const double* y, const double* M)
{
    if (n <= 0)
        return kNoValue;
    if (n == 1)
        return y[0];
    // NaN would fail both range tests below, and its floor has no int value. A single sample has
    // already been answered, so n = 1 gives y[0] even for a NaN x.
    if (std::isnan(x))
        return x;
    // The factor of x is the spline's slope at 0, with the term in M[0] left out because it is 0;
    // the line therefore leaves the curve without a kink.
    if (x <= 0.0)
        return y[0] + (y[1] - y[0] - M[1] / 6.0) * x;
    const double last = n - 1;
    // x = n - 1 itself must be taken here: below it would give i = n - 1 and read y[n].
    if (x >= last)
        return y[n - 1] - (y[n - 2] - y[n - 1] - M[n - 2] / 6.0) * (x - last);
    const int i = static_cast<int>(std::floor(x));
    const double t = x - i;
    return y[i] + t * ((y[i + 1] - y[i] - M[i] / 3.0 - M[i + 1] / 6.0) +
                       t * (M[i] / 2.0 + t * (M[i + 1] - M[i]) / 6.0));
}

double CubicSpline4Value(double x, const double* y, const double* M) { return CubicSplineValue(4, x, y, M); }

// ---- Bicubic interpolation ------------------------------------------------

// The matrix that makes p(t, u) = Σ c[4i + j]·t^i·u^j take, at the corners
// (0,0), (1,0), (1,1), (0,1), the given values, ∂p/∂t, ∂p/∂u and ∂²p/∂t∂u:
// the inverse of the 16x16 map from coefficients to those corner data.
const int kBicubicWeights[16][16] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {-3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1, 0, 0, 0, 0},
    {2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 0, -3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1},
    {0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1},
    {-3, 3, 0, 0, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, -3, 3, 0, 0, -2, -1, 0, 0},
    {9, -9, 9, -9, 6, 3, -3, -6, 6, -6, -3, 3, 4, 2, 1, 2},
    {-6, 6, -6, 6, -4, -2, 2, 4, -3, 3, 3, -3, -2, -1, -1, -2},
    {2, -2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, -2, 0, 0, 1, 1, 0, 0},
    {-6, 6, -6, 6, -3, -3, 3, 3, -4, 4, 2, -2, -2, -2, -1, -1},
    {4, -4, 4, -4, 2, 2, -2, -2, 2, -2, -2, 2, 1, 1, 1, 1},
};

void BicubicCoefficients(double a, double b, const double* v, double* c)
{
    // The central cell's corners in the table's order.
    constexpr int kCorners[4] = {5, 6, 10, 9};
    // Four groups of four, in the column order of the weight table: values, t derivatives, u
    // derivatives, cross derivatives.
    double input[16];
    for (int k = 0; k < 4; ++k) {
        const int m = kCorners[k];
        input[k] = v[m];
        // The factor a turns the derivative per unit length into one per cell, because t runs from
        // 0 to 1. The spacing cancels apart from rounding but must not be zero. The offsets up to
        // m - 5 and m + 5 reach v[0] and v[15], so the whole block is read.
        input[4 + k] = (v[m + 1] - v[m - 1]) / (2.0 * a) * a;
        input[8 + k] = (v[m + 4] - v[m - 4]) / (2.0 * b) * b;
        input[12 + k] = (v[m + 5] - v[m + 3] - v[m - 3] + v[m - 5]) / (4.0 * a * b) * (a * b);
    }
    for (int k = 0; k < 16; ++k) {
        double sum = 0.0;
        for (int i = 0; i < 16; ++i)
            sum += kBicubicWeights[k][i] * input[i];
        c[k] = sum;
    }
}

double BicubicValue(double t, double u, const double* c)
{
    double value = 0.0;
    // Horner's scheme twice: the inner brackets evaluate the cubic in u for one power of t, the
    // loop gathers these from t³ down.
    for (int i = 3; i >= 0; --i)
        value = t * value + ((c[4 * i + 3] * u + c[4 * i + 2]) * u + c[4 * i + 1]) * u + c[4 * i];
    return value;
}

double BicubicConvolution(double t, double u, const double* v)
{
    // The four weights sum to 1 for any s, so a constant block comes back unchanged. s = 0 gives
    // (0, 1, 0, 0) and s = 1 gives (0, 0, 1, 0), so the surface passes through the grid values.
    auto weights = [](double s, double w[4]) {
        const double s2 = s * s;
        const double s3 = s2 * s;
        w[0] = -0.5 * s3 + s2 - 0.5 * s;
        w[1] = 1.5 * s3 - 2.5 * s2 + 1.0;
        w[2] = -1.5 * s3 + 2.0 * s2 + 0.5 * s;
        w[3] = 0.5 * s3 - 0.5 * s2;
    };
    double wt[4];
    double wu[4];
    weights(t, wt);
    weights(u, wu);
    // Columns take w0..w3 in order; rows the other way round, the block's
    // first row w3(u).
    double value = 0.0;
    // At t = u = 0 this picks v[9], where BicubicValue gives v[5]: u runs in opposite directions
    // in the two, and swapping one for the other means passing 1 - u.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            value += wu[3 - r] * wt[k] * v[4 * r + k];
    return value;
}

double PlaneInterpolate(const double* xy, const double* p)
{
    const double x1 = p[0], y1 = p[1], z1 = p[2];
    const double x2 = p[3], y2 = p[4], z2 = p[5];
    const double x3 = p[6], y3 = p[7], z3 = p[8];
    // d is twice the signed area of the triangle in plan, and (a, c, d) is a normal of the plane.
    // The points (0, 0, 5), (1, 0, 7), (0, 1, 9) give d = 1, a = -2, c = -4, and at (0.5, 0.5) the
    // value 1 + 2 + 5 = 8.
    const double d = (y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3;
    // An exact test that prevents the division by zero; nearly collinear points still pass and
    // give a steep plane.
    if (d == 0.0)
        return 0.0;
    const double a = (z3 - z1) * y2 + (z2 - z3) * y1 + (z1 - z2) * y3;
    const double c = (x2 - x3) * z1 + (x3 - x1) * z2 + (x1 - x2) * z3;
    return -(a / d) * xy[0] - (c / d) * xy[1] + (x1 * a + y1 * c + z1 * d) / d;
}

double DotProduct(int n, const double* x, const double* y)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += x[i] * y[i];
    return sum;
}

// ---- Covariance propagation -----------------------------------------------

namespace {

// Element (i, j) of a packed symmetric matrix, either triangle.
double Packed(const double* C, int i, int j)
{
    // Elements (2, 1) and (1, 2) both map to index 2 · 3 / 2 + 1 = 4.
    return i >= j ? C[i * (i + 1) / 2 + j] : C[j * (j + 1) / 2 + i];
}

}  // namespace

void PropagatePackedCovariance(int n, const double* A, const double* C, double* out)
{
    if (n <= 0)
        return;
    std::unique_ptr<double[]> row(new double[n]);
    for (int i = 0; i < n; ++i) {
        // row = (A·C) row i.
        for (int k = 0; k < n; ++k) {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += A[i * n + j] * Packed(C, j, k);
            row[k] = sum;
        }
        // Multiplying by row l of A is the product with Aᵀ. Stopping at l = i fills just the
        // stored triangle. These writes happen while later rows still have to read C, which is why
        // the two arrays must be distinct.
        for (int l = 0; l <= i; ++l)
            out[i * (i + 1) / 2 + l] = DotProduct(n, row.get(), A + l * n);
    }
}

void CovarianceGeocentricToLocal(const CGeographicPoint& point, const double* C, double* out)
{
    const double sinPhi = std::sin(point.GetLatitude());
    const double cosPhi = std::cos(point.GetLatitude());
    const double sinLam = std::sin(point.GetLongitude());
    const double cosLam = std::cos(point.GetLongitude());
    // Rows: north, east, up, and the fourth quantity unchanged.
    const double R[16] = {
        -sinPhi * cosLam, -sinPhi * sinLam, cosPhi, 0.0,  //
        -sinLam, cosLam, 0.0, 0.0,                         //
        cosPhi * cosLam, cosPhi * sinLam, sinPhi, 0.0,     //
        0.0, 0.0, 0.0, 1.0,
    };
    // The last row and column of R are those of the identity, so the fourth quantity keeps its
    // variance while its covariances with X, Y, Z are rotated along.
    PropagatePackedCovariance(4, R, C, out);
}

void VarianceGeocentricToLocal(const CGeographicPoint& point, const double* varXYZ, double* varNEU)
{
    const double sinPhi = std::sin(point.GetLatitude());
    const double cosPhi = std::cos(point.GetLatitude());
    const double sinLam = std::sin(point.GetLongitude());
    const double cosLam = std::cos(point.GetLongitude());
    const double s2p = sinPhi * sinPhi, c2p = cosPhi * cosPhi;
    const double s2l = sinLam * sinLam, c2l = cosLam * cosLam;
    // Copied before the first write, so varNEU may be the same array as varXYZ.
    const double varX = varXYZ[0], varY = varXYZ[1], varZ = varXYZ[2];
    // The factors are the squared elements of the rotation in CovarianceGeocentricToLocal. They
    // sum to 1 for each input, so the total variance is kept; at latitude and longitude 0 the
    // result is varZ, varY, varX.
    varNEU[0] = s2p * c2l * varX + s2p * s2l * varY + c2p * varZ;
    varNEU[1] = s2l * varX + c2l * varY;
    varNEU[2] = c2p * c2l * varX + c2p * s2l * varY + s2p * varZ;
}
