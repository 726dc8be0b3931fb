// Basic plane geometry: bearings clockwise from grid north, arc tangents of a
// chord, speeds over a midnight step and the side tests.
#include "foundation/math/plane_basics.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/angles.h"
#include "foundation/math/math_constants.h"
#include "foundation/math/unit_clamp.h"

namespace {

// A bearing this close to a full turn is north.
constexpr double kFullTurnTolerance = 1e-10;
// Half a day: a negative time step beyond it crossed midnight.
constexpr double kHalfDaySeconds = 43200.0;
constexpr double kDaySeconds = 86400.0;
// Distances from a line below this count as on the line.
constexpr double kSideTolerance = 1e-10;

// A NaN fails both comparisons and gives 0, the same as a value of exactly zero.
int Sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

using Zav::math_detail::ClampToUnit;

}  // namespace

// Turns the vector a quarter clockwise as seen on the map: east (1, 0) becomes south (0, -1). The
// old E is saved because it is overwritten before N needs it.
void RotateMinus90(double& E, double& N) {
  const double e = E;
  E = N;
  N = -e;
}

void RotatePlus90(double& E, double& N) {
  const double e = E;
  E = -N;
  N = e;
}

void NegateBoth(double& E, double& N) {
  E = -E;
  N = -N;
}

// A positive angle turns anticlockwise, the opposite sense to bearings: east (1, 0) turned by 90
// becomes north (0, 1). Both results are computed before either is stored, since each needs the
// old E and N.
void RotatePoint(double& E, double& N, double angle) {
  const double a = angle * kDegToRad;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double e = E * c - N * s;
  const double n = N * c + E * s;
  E = e;
  N = n;
}

double Length2D(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double Length3D(double dx, double dy, double dz) { return std::sqrt(dx * dx + dy * dy + dz * dz); }

double DeltaLength(double, double, double, double d4, double d5) {
  return std::sqrt(d4 * d4 + d5 * d5);
}

double BearingRadians(double dE, double dN) {
  // atan2 would return pi for a dN of negative zero, so the zero vector is given bearing 0
  // explicitly.
  if (dE == 0.0 && dN == 0.0) return 0.0;
  // Passing dE first measures the angle clockwise from north, so due east gives pi/2.
  double b = std::atan2(dE, dN);
  if (b < 0.0) b += kTwoPi;
  // A vector a hair west of north would otherwise read almost 2 pi and compare as far from north:
  // dE = -1e-12 with dN = 1 becomes 0.
  if (std::fabs(b - kTwoPi) < kFullTurnTolerance) b = 0.0;
  return b;
}

double BearingDegrees(double dE, double dN) { return BearingRadians(dE, dN) * kRadToDeg; }

double ArcTangentBearingRadians(double dE, double dN, double r, bool atStart) {
  const double b = BearingRadians(dE, dN);
  if (r == 0.0) return b;
  // g is the angle between chord and radius at either end of the arc.
  const double g = std::acos(ClampToUnit(std::sqrt(dE * dE + dN * dN) / (2.0 * std::fabs(r))));
  const double d = atStart ? kHalfPi - g : g - kHalfPi;
  // The tangent leaves the chord by the same angle at both ends but on opposite sides. For a chord
  // (0, 2) with r = 1, g = 0 and the start gives -pi/2, wrapped to 3 pi/2 (west), while the end
  // gives pi/2 (east). One wrap is enough because b lies in [0, 2 pi) and d is at most a quarter
  // turn.
  double t = r > 0.0 ? b - d : b + d;
  if (t < 0.0)
    t += kTwoPi;
  else if (t >= kTwoPi)
    t -= kTwoPi;
  return t;
}

double ArcTangentBearing(double dE, double dN, double r, bool atStart) {
  return ArcTangentBearingRadians(dE, dN, r, atStart) * kRadToDeg;
}

double ArcTangentBearingBetween(double E1, double N1, double E2, double N2, double r,
                                bool atStart) {
  return ArcTangentBearing(E2 - E1, N2 - N1, r, atStart);
}

double ArcTangentBearingBetweenRadians(double E1, double N1, double E2, double N2, double r,
                                       bool atStart) {
  return ArcTangentBearingRadians(E2 - E1, N2 - N1, r, atStart);
}

double SpeedFromDelta(double dE, double dN, double dt) {
  if (dt == 0.0) return 0.0;
  const double d = std::sqrt(dE * dE + dN * dN);
  if (dt > 0.0) return d / dt;
  // For times of day, 86390 followed by 10 gives dt = -86380, and adding a day restores the true
  // step of 20 seconds. A smaller negative step counts as times in reverse order, and its
  // magnitude is used.
  if (dt < -kHalfDaySeconds) return d / (dt + kDaySeconds);
  return d / std::fabs(dt);
}

double ProjectedDifference(double bearing1, double length1, double bearing2, double length2,
                           double direction) {
  // Each length contributes its component along direction: 10 on bearing 0 less 10 on bearing 60,
  // seen along 0, is 10 - 5 = 5.
  return length1 * std::cos(AngleDifference180(bearing1, direction) * kDegToRad) -
         length2 * std::cos(AngleDifference180(bearing2, direction) * kDegToRad);
}

double SignedOffsetFromLine(double E1, double N1, double E2, double N2, double E, double N) {
  // A line without length or a point at P1 would make the cosine below 0 / 0.
  if ((E1 == E2 && N1 == N2) || (E == E1 && N == N1)) return 0.0;
  const double lineE = E2 - E1;
  const double lineN = N2 - N1;
  const double pointE = E - E1;
  const double pointN = N - N1;
  const double lineLength = Length2D(lineE, lineN);
  const double pointDistance = Length2D(pointE, pointN);
  const double cosine = (lineE * pointE + lineN * pointN) / (lineLength * pointDistance);
  // Rounding can push the cosine slightly past 1, and the max keeps the square root from turning
  // that into NaN.
  const double offset = std::sqrt(std::max(0.0, 1.0 - cosine * cosine)) * pointDistance;
  const double turn =
      NormalizeAngle360(BearingDegrees(pointE, pointN) - BearingDegrees(lineE, lineN));
  // A clockwise turn of more than 180 from the line to the point means the point is on the left,
  // which is negative. For a line due north from (0,0), the point (-3, 4) has cosine 0.8 and turn
  // 323, giving -3.
  return turn > 180.0 ? -offset : offset;
}

double ProjectionParameter(double E1, double N1, double E2, double N2, double E, double N) {
  const double dot = (E - E1) * (E2 - E1) + (N - N1) * (N2 - N1);
  const double lengthSquared = (E2 - E1) * (E2 - E1) + (N2 - N1) * (N2 - N1);
  // When P1 and P2 coincide the dot product is itself 0, so the result is 0 rather than NaN.
  // Otherwise t is the fraction along the segment, not limited to its ends: (0,0)-(0,10) with the
  // point (3,4) gives 40 / 100 = 0.4.
  double t = lengthSquared == 0.0 ? dot : dot / lengthSquared;
  if (std::fabs(t) < kSideTolerance)
    t = 0.0;
  else if (std::fabs(t - 1.0) < kSideTolerance)
    t = 1.0;
  return t;
}

int Orientation(double E1, double N1, double E2, double N2, double E3, double N3) {
  // 1 means the third point is left of the line from the first to the second, the opposite sign to
  // SideOfLine, and no tolerance is applied.
  return Sign((E2 - E1) * (N3 - N1) - (E3 - E1) * (N2 - N1));
}

int SideOfLine(double E1, double N1, double E2, double N2, double E, double N) {
  // d is the distance from the line times the length of P1 P2, so the width of the on-line band
  // depends on that length. It is positive to the right.
  const double d = (N2 - N1) * (E - E1) - (E2 - E1) * (N - N1);
  if (d < -kSideTolerance) return -1;
  if (d > kSideTolerance) return 1;
  return 0;
}

bool IsPointInTriangle(double E, double N, double E1, double N1, double E2, double N2, double E3,
                       double N3, bool strict) {
  const int s1 = Sign((N - N1) * (E2 - E1) - (E - E1) * (N2 - N1));
  const int s2 = Sign((N - N2) * (E3 - E2) - (E - E2) * (N3 - N2));
  const int s3 = Sign((N - N3) * (E1 - E3) - (E - E3) * (N1 - N3));
  // Equal signs mean the point is on the same side of each edge, so either winding of the corners
  // works.
  if (s1 == s2 && s2 == s3) return true;
  // With corners (0,0), (1,0), (0,1), the point (0.5, 0) has signs 0, 1, 1 and counts only when
  // strict is false. The point (2, 0), on the extension of that edge, has 0, -1, 1 and is rejected
  // either way.
  if (strict) return false;
  // On the boundary: on one edge with the other two agreeing, or at a vertex.
  return (s1 == 0 && (s2 == 0 || s3 == 0)) || (s2 == 0 && s3 == 0) || (s3 == 0 && s1 == s2) ||
         (s2 == 0 && s1 == s3) || (s1 == 0 && s2 == s3);
}
