// The legacy geodesy's small numerical routines, kept as free functions:
// ellipsoid parameter formulas, UTM zones, packed sexagesimal numbers, angle
// folding, complex arithmetic, interpolation inside one grid cell, natural
// splines over unit-spaced samples, bicubic and plane interpolation and the
// rotation of covariances from geocentric to local axes.
//
// Nothing here keeps state, throws or reports errors. Angles are radians
// unless a function says degrees; lengths are in the arguments' unit. A
// result of -999 (kNoValue, or -999 for the integer zone numbers) means that
// there is no value. Only the two scratch arrays named below are allocated.
#pragma once

class CGeographicPoint;

inline constexpr double kNoValue = -999.0;
inline constexpr int kNoZone = -999;

// ---- Ellipsoid parameters -------------------------------------------------
// a(1 - 1/invF); a itself for invF = 0 (a sphere).
double SemiMinorFromInverseFlattening(double a, double invF);
// a/(a - b); 0 when a equals b.
double InverseFlatteningFromAxes(double a, double b);
// (a - b)/a; 0 when a equals b.
double FlatteningFromAxes(double a, double b);
// e2 = (2 - f)f with f = 1/invF: e2 when `squared` is non-zero, else e.
// A sphere (invF = 0) has eccentricity 0.
double EccentricityFromInverseFlattening(double invF, int squared);
// e'2 = e2/(1 - e2): e'2 when `squared` is non-zero, else e'. 0 for a sphere.
double SecondEccentricityFromInverseFlattening(double invF, int squared);

// ---- Zones, sexagesimal numbers, angle folding ----------------------------
// The UTM zone (1..60 for -177..177) of a central meridian in degrees; -999
// when cm < -180, cm > 360, cm is not a whole degree (within 0.001), is not
// 3 + 6k (within 0.001) or is not a number.
int UtmZoneFromCentralMeridian(double cm);
// (zone - 1)·6 - 177 degrees for zone 1..60; -999 otherwise.
double CentralMeridianFromUtmZone(int zone);
// A packed DDD.MMSSsss value in degrees, read digit for digit (the whole
// parts are taken toward zero, so the sign applies to all three parts).
double DddMmSsToDegrees(double x);
// Adds 2π when the angle is negative, then subtracts 2π when it is at least
// 2π (one turn at most). Returns `angle`.
double* NormalizeAngle0To2Pi(double* angle);
// Adds 2π when the angle is at most -π, then subtracts 2π when it is above π
// (one turn at most). Returns `angle`.
double* NormalizeAngleMinusPiToPi(double* angle);

// ---- Complex arithmetic ---------------------------------------------------
// Each writes the result to `r` and returns it; every input is read before
// the result is written, so `r` may be one of the inputs.
struct sComplex {
    double Re;
    double Im;
};
sComplex* ComplexAdd(sComplex* r, const sComplex* x, const sComplex* y);
sComplex* ComplexSubtract(sComplex* r, const sComplex* x, const sComplex* y);
sComplex* ComplexMultiply(sComplex* r, const sComplex* x, const sComplex* y);
// x·conj(y)/|y|²; no guard for y = 0 (the result is then not finite).
sComplex* ComplexDivide(sComplex* r, const sComplex* x, const sComplex* y);
sComplex* ComplexScale(sComplex* r, const sComplex* x, double s);

// ---- Interpolation inside one grid cell -----------------------------------
// The point lies dx, dy from the cell's first corner; x = dx/width and
// y = dy/height. Every function gives -999 when width <= 0 or height <= 0.
// All four corners: the bilinear surface.
double InterpolateBilinear(double z00, double z10, double z01, double z11, double dx, double width, double dy,
                           double height);
// Three corners, (1, 1) missing: the plane for x + y < 1; for 1 <= x + y <=
// 1.5 the value on the edge (1,0)-(0,1) at the point's projection; -999
// beyond 1.5.
double InterpolateTriangle(double z00, double z10, double z01, double dx, double width, double dy, double height);
// The two corners of the edge y = 0: linear in x; -999 for y > 0.5.
double InterpolateEdge(double z0, double z1, double dx, double width, double dy, double height);
// Two opposite corners (0,0) and (1,1): linear along the diagonal; -999 when
// |x - y| > 0.5.
double InterpolateDiagonal(double z00, double z11, double dx, double width, double dy, double height);
// One corner: its value; -999 for x + y > 0.5.
double InterpolateCorner(double z, double dx, double width, double dy, double height);

// ---- Natural cubic splines over y[0..n-1] at 0, 1, ..., n-1 ---------------
// Fills the second derivatives M[0..n-1] (M[0] = M[n-1] = 0). n = 4 takes
// the closed form; n > 4 and n = 3 allocate a scratch array of n doubles.
// n <= 0 reads and writes nothing; n = 1 sets M[0] = 0.
void CubicSplineSecondDerivatives(int n, const double* y, double* M);
// The closed form for exactly four samples.
void CubicSpline4SecondDerivatives(const double* y, double* M);
// The spline at x, continued linearly outside [0, n-1]. -999 for n <= 0
// (nothing read); y[0] for n = 1; NaN for a NaN x.
double CubicSplineValue(int n, double x, const double* y, const double* M);
// The same for n = 4.
double CubicSpline4Value(double x, const double* y, const double* M);

// ---- Bicubic and plane interpolation, linear algebra ----------------------
// A 4x4 block of grid values is v[4r + k] for row r and column k; the cell
// interpolated is the central one with the corners v[5], v[6], v[10], v[9].
// The 16 coefficients c of that cell's bicubic polynomial from the values
// and their central-difference derivatives; a the column spacing, b the row
// spacing.
void BicubicCoefficients(double a, double b, const double* v, double* c);
// Σ c[4i + j]·t^i·u^j over i, j = 0..3 (t along the columns, u along the
// rows, both 0..1 in the cell).
double BicubicValue(double t, double u, const double* c);
// The cubic-convolution value of the block's central cell at (t, u).
double BicubicConvolution(double t, double u, const double* v);
// The value at (xy[0], xy[1]) of the plane through p = (x1, y1, z1, x2, y2,
// z2, x3, y3, z3); 0 when the three points are collinear.
double PlaneInterpolate(const double* xy, const double* p);
// Σ x[i]·y[i], i = 0..n-1 (0 for n <= 0).
double DotProduct(int n, const double* x, const double* y);
// out = A·C·Aᵀ with A a full n x n row-major matrix and C, out symmetric
// matrices packed lower triangle by rows (element (i, j), j <= i, at
// i(i+1)/2 + j). Allocates a scratch row of n doubles. `out` must not be
// `C`. n <= 0 does nothing.
void PropagatePackedCovariance(int n, const double* A, const double* C, double* out);
// Rotates a packed 4x4 covariance (X, Y, Z and a fourth quantity) to the
// local north, east, up axes at the point's latitude and longitude.
void CovarianceGeocentricToLocal(const CGeographicPoint& point, const double* C, double* out);
// The three variances varX, varY, varZ alone (covariances ignored) rotated to
// varN, varE, varU.
void VarianceGeocentricToLocal(const CGeographicPoint& point, const double* varXYZ, double* varNEU);

// The integer weight table of BicubicCoefficients: row k gives coefficient k
// from the corner values, the t and u derivatives and the cross derivatives,
// each group in the corner order (0,0), (1,0), (1,1), (0,1).
extern const int kBicubicWeights[16][16];
