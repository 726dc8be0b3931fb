// Chords and arcs. Arc lengths come from 2 r asin(c / 2r); a chord that no arc
// of the radius can span falls back to the chord itself.
#include "foundation/math/plane_arcs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/math/angles.h"
#include "foundation/math/math_constants.h"
#include "foundation/math/plane_basics.h"
#include "foundation/math/sinc.h"
#include "foundation/math/unit_clamp.h"

namespace {

// Three points closer to a line than this determinant are collinear.
constexpr double kCollinearTolerance = 1e-10;
// A sweep below this is taken as a full circle.
constexpr double kMinSweep = 0.0001;
// The smallest angle step handed out, degrees.
constexpr double kMinAngleStep = 0.1;

using Zav::math_detail::ClampToUnit;

// 2 r asin(c / 2r), or the chord when r is 0 or no arc of radius r spans it.
double ArcLengthOfChord(double c, double r) {
  // A zero radius stands for a straight line here, and returning early also keeps the next line
  // from dividing by zero.
  if (r == 0.0) return c;
  const double q = c / (2.0 * r);
  // asin is undefined outside [-1, 1], so without this test a chord longer than the diameter would
  // give NaN.
  if (q < -1.0 || q > 1.0) return c;
  // A left-hand arc has r and q both negative and asin is odd, so the length comes out positive
  // for either turn: c = 10 with r = -5 gives q = -1 and 2 * -5 * -pi/2 = 15.7. The result is the
  // shorter of the two possible arcs, at most half the circle.
  return 2.0 * r * std::asin(q);
}

double CombineWithHeight(double horizontal, double dZ) {
  if (dZ == 0.0) return horizontal;
  return std::sqrt(horizontal * horizontal + dZ * dZ);
}

// The tangent direction (radians) at the start of the arc of radius r over
// the chord of bearing b and length c.
double StartTangent(double b, double c, double r) {
  // g is the angle between chord and radius, so the tangent leaves the chord by a quarter turn
  // less g, to the left for a right-hand arc. A chord due north as long as the diameter has g = 0
  // and starts at -pi/2, due west. The result is not normalised, and r must not be 0.
  const double g = std::acos(ClampToUnit(c / (2.0 * std::fabs(r))));
  return r > 0.0 ? g + b - kHalfPi : b - g + kHalfPi;
}

}  // namespace

double ArcLength(double E1, double N1, double E2, double N2, double r) {
  return ArcLengthOfChord(Length2D(E2 - E1, N2 - N1), r);
}

double ArcLength3D(double E1, double N1, double Z1, double E2, double N2, double Z2, double r) {
  return CombineWithHeight(ArcLength(E1, N1, E2, N2, r), Z2 - Z1);
}

double ArcLengthFromDeltas(double dE, double dN, double dZ, double r) {
  return CombineWithHeight(ArcLengthOfChord(Length2D(dE, dN), r), dZ);
}

double ArcLengthOrChord(double E1, double N1, double E2, double N2, double r) {
  const double c = Length2D(E2 - E1, N2 - N1);
  if (r == 0.0 || !(c > 0.0)) return c;
  return ArcLengthOfChord(c, r);
}

double ArcSagitta(double E1, double N1, double E2, double N2, double r) {
  return ArcSagittaFromDeltas(E2 - E1, N2 - N1, r);
}

double ArcSagittaFromDeltas(double dE, double dN, double r) {
  const double halfChord = Length2D(dE, dN) / 2.0;
  if (r == 0.0 || halfChord > std::fabs(r)) return 0.0;
  return std::fabs(r) - std::sqrt(r * r - halfChord * halfChord);
}

double ChordFromArc(double L, double h1, double h2, double& chord, double& direction) {
  // With the half turn h in radians the chord is L sin(h) / h: L = 100 turning from 0 to 90 gives
  // h = pi/4 and a chord of 90.03 on bearing 45. The wrapped difference takes the shorter way
  // round, so 0 to 270 counts as a quarter turn to port. A negative L gives a negative chord,
  // which callers then lay off backwards.
  chord = L * Sinc(AngleDifference180(h2, h1) * kDegToRad / 2.0, false);
  direction = MeanAngle360(h1, h2);
  return chord;
}

void ArcEndPoint(double E0, double N0, double L, double h1, double h2, double& E, double& N) {
  double chord = 0.0;
  double direction = 0.0;
  ChordFromArc(L, h1, h2, chord, direction);
  E = E0 + chord * std::sin(direction * kDegToRad);
  N = N0 + chord * std::cos(direction * kDegToRad);
}

void ArcEndPointWithOffset(double E0, double N0, double x, double L, double h1, double h2,
                           double& E, double& N) {
  ArcEndPoint(E0, N0, L, h1, h2, E, N);
  // The unit vector to starboard of heading h is (cos h, -sin h); for h = 0 that is (1, 0), due
  // east.
  E += x * std::cos(h2 * kDegToRad);
  N -= x * std::sin(h2 * kDegToRad);
}

void ArcTransferWithOffsets(double E0, double N0, double x1, double L1, double x2, double L2,
                            double h1, double h2, double& E, double& N) {
  double chord = 0.0;
  double m = 0.0;
  ChordFromArc(L2 - L1, h1, h2, chord, m);
  const double mRad = m * kDegToRad;
  const double h1Rad = h1 * kDegToRad;
  const double h2Rad = h2 * kDegToRad;
  // Taking x1 off at h1 steps from the offset start point onto the line, the chord runs along the
  // line, and x2 at h2 steps out again. With both headings 0, x1 = 2, x2 = 5 and L2 - L1 = 10, the
  // point moves 3 east and 10 north.
  E = E0 + chord * std::sin(mRad) - x1 * std::cos(h1Rad) + x2 * std::cos(h2Rad);
  N = N0 + chord * std::cos(mRad) + x1 * std::sin(h1Rad) - x2 * std::sin(h2Rad);
}

void ArcCentre(double E1, double N1, double E2, double N2, double r, double& E, double& N,
               bool byAngle) {
  const double dE = E2 - E1;
  const double dN = N2 - N1;
  const double c = Length2D(dE, dN);
  if (byAngle) {
    const double b = std::atan2(dE, dN);
    // P1, P2 and the centre form an isosceles triangle with two sides |r|, and g is its angle at
    // P1. When the chord exceeds the diameter the clamp makes g 0, so the centre lies on the chord
    // line at |r| from P1 but not at |r| from P2: c = 4 with r = 1 puts it 1 from P1 and 3 from
    // P2.
    const double g = std::acos(ClampToUnit(c / (2.0 * std::fabs(r))));
    const double a = r > 0.0 ? b + g : b - g;
    E = E1 + std::fabs(r) * std::sin(a);
    N = N1 + std::fabs(r) * std::cos(a);
    return;
  }
  const double f = std::sqrt(r * r - c * c / 4.0);
  // This is the unit normal to the right of the chord for r > 0, and to the left otherwise; a
  // chord due north gives (1, 0) for a right-hand arc.
  const double normalE = r > 0.0 ? dN / c : -dN / c;
  const double normalN = r > 0.0 ? -dE / c : dE / c;
  E = (E1 + E2) / 2.0 + f * normalE;
  N = (N1 + N2) / 2.0 + f * normalN;
}

double ArcMidpoint(double E1, double N1, double E2, double N2, double r, double& E, double& N) {
  const double dE = E2 - E1;
  const double dN = N2 - N1;
  const double b = BearingRadians(dE, dN);
  E = (E1 + E2) / 2.0;
  N = (N1 + N2) / 2.0;
  if (r != 0.0) {
    const double q = ClampToUnit(Length2D(dE, dN) / (2.0 * std::fabs(r)));
    // sin(acos(q)) equals sqrt(1 - q^2), so this matches ArcSagitta while the arc can span the
    // chord. For a longer chord the clamp makes the sagitta |r|, whereas ArcSagitta gives 0.
    const double sagitta = std::fabs(r) * (1.0 - std::sin(std::acos(q)));
    // A right-hand arc bulges to the left of its chord.
    const double toward = r > 0.0 ? b - kHalfPi : b + kHalfPi;
    E += sagitta * std::sin(toward);
    N += sagitta * std::cos(toward);
  }
  // The chord bearing is also the direction of travel at the arc's mid-point, since the tangent
  // there is parallel to the chord.
  return b;
}

double CircleThroughThreePoints(double E1, double N1, double E2, double N2, double E3, double N3,
                                double& E, double& N) {
  const double D = E1 * (N2 - N3) + E2 * (N3 - N1) + E3 * (N1 - N2);
  // D is twice the signed area of the triangle, so the tolerance is in squared units and a very
  // small triangle counts as collinear too: legs of 1e-6 give D = 1e-12 and -1.
  if (std::fabs(D) <= kCollinearTolerance) return -1.0;
  const double Q1 = E1 * E1 + N1 * N1;
  const double Q2 = E2 * E2 + N2 * N2;
  const double Q3 = E3 * E3 + N3 * N3;
  // For (0,0), (1,0), (0,1): D = 1, Q1 = 0 and Q2 = Q3 = 1, which gives the centre (0.5, 0.5) and
  // radius 0.707.
  E = -(Q1 * (N3 - N2) + Q2 * (N1 - N3) + Q3 * (N2 - N1)) / (2.0 * D);
  N = (Q1 * (E3 - E2) + Q2 * (E1 - E3) + Q3 * (E2 - E1)) / (2.0 * D);
  return Length2D(E1 - E, N1 - N);
}

double ArcAngleStep(double a1, double a2, double r, int m, double x) {
  double sweep = NormalizeAngle360(a2 - a1);
  if (sweep < kMinSweep) sweep = 360.0;
  // Whole pieces of length x in the arc, kept as a double: x may be 0.
  const double pieces = std::floor(std::fabs(sweep / 360.0 * kTwoPi * r) / x);
  // From 350 to 80 the sweep is 90; with r = 10 and x = 1 the arc is 15.7 long, so 15 whole pieces
  // outvote m = 4 and the step is 6 degrees.
  const double step = sweep / std::max(static_cast<double>(m), pieces);
  // The lower bound keeps a full circle to about 3600 steps however small x is.
  return std::max(step, kMinAngleStep);
}

bool SectorBearings(double E1, double N1, double E2, double N2, double Ec, double Nc, double& b1,
                    double& b2) {
  b1 = BearingDegrees(E1 - Ec, N1 - Nc);
  b2 = BearingDegrees(E2 - Ec, N2 - Nc);
  // Unwrapping b2 makes b2 - b1 the clockwise sweep from P1 to P2, which the next test relies on.
  if (b2 < b1) b2 += 360.0;
  bool swapped = false;
  if (b2 - b1 > 180.0) {
    std::swap(b1, b2);
    swapped = true;
  }
  // After an exchange b2 holds the smaller value and needs a turn added. Bearings 10 and 300 sweep
  // 290, so they become 300 and 370, a sweep of 70. Bearings 200 and 100 end as 460 and 560, so b1
  // can exceed 360 as well.
  if (b2 < b1) b2 += 360.0;
  return swapped;
}

bool IsDirectionBetween(double a, double b, double c) {
  const double d1 = AngleDifference180(b, a);
  const double d2 = AngleDifference180(c, a);
  const double lo = std::min(d1, d2);
  const double hi = std::max(d1, d2);
  // The two directions must lie on opposite sides of a, and the sum of the angles keeps a out of
  // the larger sector. For a = 0, b = 350, c = 20 the differences are -10 and 20, giving true; for
  // a = 180 they are 170 and -160, which add up to 330, giving false.
  return lo < 0.0 && 0.0 < hi && std::fabs(hi) + std::fabs(lo) < 180.0;
}

bool CompareBearingsByQuadrant(int q, double E0, double N0, double E1, double N1, double E2,
                               double N2) {
  const double b1 = BearingDegrees(E1 - E0, N1 - N0);
  const double b2 = BearingDegrees(E2 - E0, N2 - N0);
  // The bearings are compared as plain numbers in [0, 360), without wrapping at north, so 359
  // counts as greater than 1.
  if (q == 1 || q == 4) return b1 >= b2;
  if (q == 2 || q == 3) return b1 <= b2;
  return true;
}

double CornerBisector(double E0, double N0, double E1, double N1, double E2, double N2, double E3,
                      double N3) {
  if (E1 != E2 || N1 != N2) return -1.0;
  const double back = NormalizeAngle360(BearingDegrees(E1 - E0, N1 - N0) + 180.0);
  const double out = BearingDegrees(E3 - E2, N3 - N2);
  const double m = (back + out) / 2.0;
  // The half sum may be either of two opposite bisectors, and this keeps the one to the right of
  // the outgoing line. North then east has back 180 and out 90, giving 135; north then west has
  // back 180 and out 270, so 225 is turned round to 45.
  if (NormalizeAngle360(m - out) < 180.0) return m;
  return NormalizeAngle360(m + 180.0);
}

double PointOnArcAtChainage(double s, double E1, double N1, double s1, double E2, double N2,
                            double s2, double r, double& E, double& N) {
  const bool reversed = s2 < s1;
  if (reversed) {
    std::swap(E1, E2);
    std::swap(N1, N2);
    std::swap(s1, s2);
    // The same arc travelled the other way turns to the other hand, so the radius changes sign
    // along with the exchange of the ends.
    r = -r;
  }
  const double dE = E2 - E1;
  const double dN = N2 - N1;
  const double c = Length2D(dE, dN);
  const double b = BearingRadians(dE, dN);

  double direction = b;
  if (r == 0.0) {
    double t = s - s1;
    if (s2 > s1)
      t = (s - s1) / (s2 - s1);
    else if (c > 0.0)
      t = (s - s1) / c;
    // t is not limited to 0..1, so a chainage outside the ends extends the line beyond them.
    E = E1 + t * dE;
    N = N1 + t * dN;
  } else if (s == s1) {
    // The start is returned exactly, and it stays finite even where asin would give NaN for a
    // chord longer than the diameter.
    E = E1;
    N = N1;
    direction = StartTangent(b, c, r);
  } else {
    const double g0 = std::acos(ClampToUnit(c / (2.0 * std::fabs(r))));
    // Arc length to the point, then the chord from the start to it.
    const double arc =
        s2 > s1 ? (s - s1) / (s2 - s1) * 2.0 * r * std::asin(c / (2.0 * r)) : (s - s1) * 1000.0;
    const double k = 2.0 * r * std::sin(arc / (2.0 * r));
    const double g1 = std::acos(ClampToUnit(k / (2.0 * std::fabs(r))));
    // p is the bearing of the chord from the start to the point. For a right-hand semicircle from
    // (0,0) to (0,2) with r = 1, halfway along gives k = 1.414, g0 = 0 and g1 = pi/4, so p = -pi/4
    // and the point is (-1, 1).
    const double p = r > 0.0 ? b + (g0 - g1) : b - (g0 - g1);
    E = E1 + k * std::sin(p);
    N = N1 + k * std::cos(p);
    // The direction at the point is the start tangent of the rest of the arc.
    const double restE = E2 - E;
    const double restN = N2 - N;
    direction = StartTangent(BearingRadians(restE, restN), Length2D(restE, restN), r);
  }
  direction = NormalizeRadians2Pi(direction);
  // The direction was found for the exchanged ends, so half a turn restores the caller's sense.
  // Adding or subtracting pi stays in [0, 2 pi) only because the value was normalised first.
  if (reversed) direction = direction >= kPi ? direction - kPi : direction + kPi;
  return direction;
}

double ProjectOntoLineOrArc(double E1, double N1, double E2, double N2, double r, double E,
                            double N, double& along, double& remaining, double& offset,
                            double& length, double& direction) {
  along = remaining = offset = length = direction = 0.0;
  const double dE = E2 - E1;
  const double dN = N2 - N1;
  if (r == 0.0) {
    const double L = Length2D(dE, dN);
    const double lineBearing = BearingDegrees(dE, dN);
    length = L;
    direction = lineBearing;
    const double d = Length2D(E - E1, N - N1);
    // Leaving here avoids dividing by L * d = 0; length and direction are already set.
    if (L == 0.0 || d == 0.0) return 0.0;
    // u is the cosine of the angle at P1 between the line and P. For the line (0,0)-(0,10) and P =
    // (3,4), d = 5 and u = 0.8, so along = 4, remaining = 6 and offset = 3. A foot before P1 makes
    // along negative, and one past P2 makes remaining negative.
    const double u = ((N - N1) * dN + (E - E1) * dE) / (L * d);
    along = u * d;
    remaining = L - along;
    offset = std::sqrt(std::max(0.0, 1.0 - u * u)) * d;
    if (NormalizeAngle360(BearingDegrees(E - E1, N - N1) - lineBearing) > 180.0) offset = -offset;
    return along;
  }
  // The centre lies a quarter turn from the start tangent, toward the turn.
  const double tangent = ArcTangentBearingRadians(dE, dN, r, true);
  const double toCentre = r >= 0.0 ? tangent + kHalfPi : tangent - kHalfPi;
  const double Ec = E1 + std::fabs(r) * std::sin(toCentre);
  const double Nc = N1 + std::fabs(r) * std::cos(toCentre);
  const double B = Length2D(E - Ec, N - Nc);
  // Right of travel is inside the circle for a right-hand arc and outside it for a left-hand one,
  // so the two forms give offset the same sign convention.
  offset = r > 0.0 ? r - B : B + r;
  const double g1 = BearingDegrees(E1 - Ec, N1 - Nc);
  const double g2 = BearingDegrees(E2 - Ec, N2 - Nc);
  const double gp = BearingDegrees(E - Ec, N - Nc);
  // The sweep is measured clockwise from P1, so a left-hand quarter arc shows up as 270. The
  // second branch then uses 360 - 270 = 90 and -r, which gives a positive length.
  const double sweep = NormalizeAngle360(g2 - g1);
  double fraction = 0.0;
  if (sweep <= 180.0) {
    length = r * kTwoPi * sweep / 360.0;
    fraction = NormalizeAngle360(gp - g1) / sweep;
    direction = NormalizeAngle360(gp + 90.0);
  } else {
    length = -r * kTwoPi * (360.0 - sweep) / 360.0;
    fraction = NormalizeAngle360(g1 - gp) / (360.0 - sweep);
    direction = NormalizeAngle360(gp - 90.0);
  }
  along = fraction * length;
  remaining = length - along;
  return along;
}
