// The stateless helpers of the engine's grid factors and covariance
// rotations: the combined scale factor, the authalic radius, packed
// covariance propagation and the plane and local (east-north-up) rotations.
#pragma once

// ((k1^1.5 + k2^1.5) / 2)^(2/3): one scale factor for a line of any
// direction from the east-west and north-south factors.
double CombineScaleFactors(double k1, double k2);

// The radius of the sphere with the surface of the ellipsoid (a, b):
// with c = sqrt(a^2 - b^2), sqrt((a^2 + (a b^2 / c) ln((c + a) / b)) / 2).
// b >= a (a sphere, or a figure that is no ellipsoid here) gives a.
double AuthalicRadius(double a, double b);

// out := A C A^T for a rotation matrix A of order n (n x n by rows) and
// packed covariances C and out (lower triangle by rows, n(n+1)/2 doubles).
// Null pointers or n <= 0 do nothing; `out` must not be `C`.
void PropagateCovariance(int n, const double* A, const double* C, double* out);

// The sum of a[i] b[i] over n values; 0 for null or n <= 0.
double DotProductN(int n, const double* a, const double* b);

// A := the identity of order n (n >= 2) with the leading block
// [[cos, -sin], [sin, cos]] of `angle` (degrees unless `radians`); then the
// first two columns exchanged when `swapColumns`, the first two rows when
// `swapRows`. Nothing for null or n < 2.
void BuildPlaneRotation(double angle, double* A, int n, bool swapColumns, bool swapRows, bool radians);

// A := the identity of order n (n >= 3) with the geocentric-to-local block at
// (latitude, longitude) (degrees unless `radians`): rows east
// (-sin l, cos l, 0), north (-sin p cos l, -sin p sin l, cos p) and up
// (cos p cos l, cos p sin l, sin p); north, east, up with `northFirst`; the
// first two columns exchanged with `swapColumns`. Nothing for null or n < 3.
void BuildLocalRotation(double latitude, double longitude, double* A, int n, bool swapColumns, bool northFirst,
                        bool radians);
