// Line, segment and circle intersections on the grid. Lines given by bearings
// are intersected through their slopes, with north-south lines taken apart
// because their slope is infinite.
#include "foundation/math/plane_intersections.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/math_constants.h"
#include "foundation/math/plane_basics.h"

namespace {

// Bearings this close count as equal (degrees).
constexpr double kBearingTolerance = 1e-10;
// Determinants below this count as parallel lines.
constexpr double kParallelDeterminant = 1e-6;
// Squared relative speeds below this count as no relative motion.
constexpr double kMinRelativeSpeedSquared = 1e-6;

// Only 0, 180 and 360 are recognised, so bearings must already lie in [0, 360], as those from
// BearingDegrees do.
bool IsNorthSouth(double b) {
  return std::fabs(b) < kBearingTolerance || std::fabs(b - 180.0) < kBearingTolerance ||
         std::fabs(b - 360.0) < kBearingTolerance;
}

// Slope dN/dE of a line on bearing b.
double Slope(double b) { return std::tan((90.0 - b) * kDegToRad); }

// Lets the pointer outputs be optional: every write to one goes through this null test.
void Store(double* target, double value) {
  if (target != nullptr) *target = value;
}

// The ends may come in either order. Equal ends enclose nothing, so the result is then false.
bool StrictlyBetween(double v, double a, double b) {
  return std::min(a, b) < v && v < std::max(a, b);
}

}  // namespace

bool IntersectBearingLines(double E1, double N1, double b1, double E2, double N2, double b2,
                           double& E, double& N) {
  E = N = 0.0;
  const double gap = std::fabs(b1 - b2);
  // Equal or opposite bearings, such as 30 and 210, give equal slopes, and m1 - m2 would be zero
  // in the division below.
  if (gap < kBearingTolerance || std::fabs(180.0 - gap) < kBearingTolerance) return false;
  // A north-south line fixes the easting, so only the other line's slope is needed. This has to
  // come before Slope(b1), whose tangent is huge for such a bearing.
  if (IsNorthSouth(b1)) {
    E = E1;
    N = N2 + Slope(b2) * (E1 - E2);
    return true;
  }
  if (IsNorthSouth(b2)) {
    E = E2;
    N = N1 + Slope(b1) * (E2 - E1);
    return true;
  }
  const double m1 = Slope(b1);
  const double m2 = Slope(b2);
  const double k1 = N1 - m1 * E1;
  // Both lines are written as N = k + m E and set equal. For ((0,0), 45) and ((10,0), 315), m1 =
  // 1, m2 = -1 and k1 = 0, so E = (0 + 10 - 0) / 2 = 5 and N = 5.
  E = (N2 - m2 * E2 - k1) / (m1 - m2);
  N = k1 + m1 * E;
  return true;
}

bool IntersectLines(double E1, double N1, double E2, double N2, double E3, double N3, double E4,
                    double N4, double& E, double& N) {
  E = N = 0.0;
  // D is the cross product of the two directions, so it scales with both lengths as well as with
  // the angle: perpendicular directions of length 0.0005 give 2.5e-7 and count as parallel.
  const double D = (E2 - E1) * (N4 - N3) - (N2 - N1) * (E4 - E3);
  if (std::fabs(D) < kParallelDeterminant) return false;
  // t is the fraction of the way from P1 to P2 and may fall outside [0, 1], since the lines are
  // unbounded. For (0,0)-(10,0) and (4,-2)-(4,2), D = 40 and t = 16 / 40 = 0.4, giving (4, 0).
  const double t = ((N1 - N3) * (E4 - E3) - (E1 - E3) * (N4 - N3)) / D;
  E = E1 + t * (E2 - E1);
  N = N1 + t * (N2 - N1);
  return true;
}

// Two coincident points have bearing 0 from BearingDegrees, so such a pair is treated as a
// north-south line through its first point.
bool IntersectLinesByBearing(double E1, double N1, double E2, double N2, double E3, double N3,
                             double E4, double N4, double* E, double* N) {
  Store(E, 0.0);
  Store(N, 0.0);
  double e = 0.0;
  double n = 0.0;
  if (!IntersectBearingLines(E1, N1, BearingDegrees(E2 - E1, N2 - N1), E3, N3,
                             BearingDegrees(E4 - E3, N4 - N3), e, n))
    return false;
  Store(E, e);
  Store(N, n);
  return true;
}

// Intersects the unbounded lines first and then filters the point, which stays in e and n until it
// passes, so a rejected crossing leaves the outputs at 0. Segments that merely touch at an end are
// rejected.
bool IntersectSegments(double E1, double N1, double E2, double N2, double E3, double N3, double E4,
                       double N4, double* E, double* N) {
  Store(E, 0.0);
  Store(N, 0.0);
  double e = 0.0;
  double n = 0.0;
  if (!IntersectLinesByBearing(E1, N1, E2, N2, E3, N3, E4, N4, &e, &n)) return false;
  if (!StrictlyBetween(e, E1, E2) || !StrictlyBetween(n, N1, N2) || !StrictlyBetween(e, E3, E4) ||
      !StrictlyBetween(n, N3, N4))
    return false;
  Store(E, e);
  Store(N, n);
  return true;
}

bool IntersectLineWithSegment(double E1, double N1, double E2, double N2, double E3, double N3,
                              double E4, double N4, double& E, double& N, bool& eastward) {
  E = N = 0.0;
  eastward = true;
  const double segmentBearing = BearingDegrees(E2 - E1, N2 - N1);
  double e = 0.0;
  double n = 0.0;
  if (!IntersectBearingLines(E3, N3, BearingDegrees(E4 - E3, N4 - N3), E1, N1, segmentBearing, e,
                             n))
    return false;
  // The direction decides which end has the smaller easting. Both ends are included, unlike in
  // IntersectSegments, and the northing is not compared because the point already lies on the
  // segment's line.
  const bool east = segmentBearing >= 0.0 && segmentBearing <= 180.0;
  const bool within = east ? (E1 <= e && e <= E2) : (E2 <= e && e <= E1);
  if (!within) return false;
  E = e;
  N = n;
  eastward = east;
  return true;
}

int IntersectLineCircle(double E1, double N1, double E2, double N2, double Ec, double Nc, double r,
                        double* Ea, double* Na, double* Eb, double* Nb) {
  Store(Ea, 0.0);
  Store(Na, 0.0);
  Store(Eb, 0.0);
  Store(Nb, 0.0);
  const double dE = E2 - E1;
  const double dN = N2 - N1;
  // Putting P1 + t (P2 - P1) into the circle equation gives A t^2 + B t + K = 0, where K is the
  // squared distance from P1 to C minus r^2. The sign of r therefore has no effect.
  const double A = dE * dE + dN * dN;
  if (A == 0.0) return 0;
  const double B = 2.0 * ((N1 - Nc) * dN + (E1 - Ec) * dE);
  const double K = Ec * Ec + Nc * Nc + E1 * E1 + N1 * N1 - 2.0 * (E1 * Ec + N1 * Nc) - r * r;
  const double disc = B * B - 4.0 * A * K;
  if (disc < 0.0) return 0;
  // The comparison is exact, so a line that is tangent only up to rounding can give no point or
  // two nearly equal ones.
  if (disc == 0.0) {
    const double t = -B / (2.0 * A);
    Store(Ea, E1 + t * dE);
    Store(Na, N1 + t * dN);
    return 1;
  }
  const double root = std::sqrt(disc);
  // A is positive, so the first pair is the point further along P1 to P2. For (-10,0)-(10,0) and r
  // = 5 around (0,0), A = 400, B = -400 and K = 75; root is 200, ta = 0.75 and tb = 0.25, giving
  // (5, 0) and then (-5, 0).
  const double ta = (-B + root) / (2.0 * A);
  const double tb = (-B - root) / (2.0 * A);
  Store(Ea, E1 + ta * dE);
  Store(Na, N1 + ta * dN);
  Store(Eb, E1 + tb * dE);
  Store(Nb, N1 + tb * dN);
  return 2;
}

double ClosestApproachOfTracks(double E1, double N1, double v1, double c1, double E2, double N2,
                               double v2, double c2, double& t, double& distance, double& E1At,
                               double& N1At, double& E2At, double& N2At) {
  const double v1E = v1 * std::sin(c1 * kDegToRad);
  const double v1N = v1 * std::cos(c1 * kDegToRad);
  const double v2E = v2 * std::sin(c2 * kDegToRad);
  const double v2N = v2 * std::cos(c2 * kDegToRad);
  const double wE = v1E - v2E;
  const double wN = v1N - v2N;
  const double dE = E1 - E2;
  const double dN = N1 - N2;
  const double w2 = wE * wE + wN * wN;
  // Minimises the squared length of the relative position d + t w, whose derivative is zero at t =
  // -(d . w) / |w|^2. With object 1 at (0,0) doing 10 on course 90 and object 2 at rest at
  // (100,50), d = (-100,-50) and w = (10,0), so t = 1000 / 100 = 10 and the distance is 50.
  t = w2 < kMinRelativeSpeedSquared ? 0.0 : -(dE * wE + dN * wN) / w2;
  E1At = E1 + t * v1E;
  N1At = N1 + t * v1N;
  E2At = E2 + t * v2E;
  N2At = N2 + t * v2N;
  distance = Length2D(E1At - E2At, N1At - N2At);
  return t;
}

int ArcSectorCrossing(double R, double t1, double t2, double Ec, double Nc, double E1, double N1,
                      double E2, double N2, double& E, double& N, int& quadrant) {
  E = N = 0.0;
  quadrant = 1;
  // r is the segment's own bearing, while a and v are the bearings of its ends seen from the
  // centre. The segment is radial when the three line up, and the tests below compare them
  // exactly.
  const double r = BearingDegrees(E2 - E1, N2 - N1);
  const double a = BearingDegrees(E1 - Ec, N1 - Nc);
  const double v = BearingDegrees(E2 - Ec, N2 - Nc);
  auto cornerAt = [&](double bearing, double& e, double& n) {
    e = Ec + R * std::sin(bearing * kDegToRad);
    n = Nc + R * std::cos(bearing * kDegToRad);
  };

  // The segment runs along one of the sector's radial bounds.
  const bool alongT1 = r == t1 || r + 180.0 == t1;
  if (alongT1 || r == t2 || r + 180.0 == t2) {
    cornerAt(alongT1 ? t1 : t2, E, N);
    return 1;
  }
  // Otherwise only a radial segment is a candidate.
  if (r == a && a == v) {
    // Pointing straight away from the centre: no point stored yet.
  } else if (r + 180.0 == a && a == v) {
    cornerAt(a, E, N);
  } else {
    return 0;
  }

  double K1E = 0.0;
  double K1N = 0.0;
  double K2E = 0.0;
  double K2N = 0.0;
  cornerAt(t1, K1E, K1N);
  cornerAt(t2, K2E, K2N);
  const bool east = K2E > K1E;
  const bool south = K2N < K1N;
  // The quadrant is the direction from the t1 corner to the t2 corner: 1 north-east, 2 south-east,
  // 3 south-west, 4 north-west.
  quadrant = east ? (south ? 2 : 1) : (south ? 3 : 4);

  const bool k1East = K1E > Ec;
  const bool k2East = K2E > Ec;
  // Decides whether bearings grow from t1 to t2. For t1 = 30 and t2 = 60 the second corner lies
  // south-east of the first and K1E is east of the centre, so the order is ascending and a = 45 is
  // accepted.
  const bool ascending = (quadrant == 1 && !k1East) || (quadrant == 2 && k1East) ||
                         (quadrant == 3 && k2East) || (quadrant == 4 && !k2East);
  const bool between = ascending ? (t1 < a && a < t2) : (t2 < a && a < t1);
  if (!between) return 0;
  cornerAt(a, E, N);
  return 1;
}
