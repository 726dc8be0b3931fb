// Plane survey geometry: bearings clockwise from grid north, the Sinc series
// branches, dead reckoning through turns of any size, arcs and their
// fallbacks, and the special cases of the intersections.
#include "foundation/math/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/math/math_constants.h"

namespace {

const double kSqrt2 = std::sqrt(2.0);

struct ValueCase {
  const char* what;
  double actual;
  double expected;
};

void ExpectCases(std::initializer_list<ValueCase> cases, double tolerance) {
  for (const auto& c : cases) EXPECT_NEAR(c.expected, c.actual, tolerance) << c.what;
}

// ---------------------------------------------------------------- basics

TEST(PlaneBasics, BearingsAreClockwiseFromNorth) {
  // The east part comes before the north part. -1e-11 is about 6e-10 degrees west of north and
  // would wrap to nearly 360, but must give 0. The chord (10, 10) with radius 10 has bearing 45
  // and half angle asin(14.14 / 20) = 45, so the right-hand arc runs from 0 to 90. A negative
  // radius is a left-hand arc, 0 a line. For a chord of 30 and radius 10 the half angle stops at
  // 90, giving 270.
  ExpectCases(
      {
          {"east", BearingDegrees(1, 0), 90},
          {"south", BearingDegrees(0, -1), 180},
          {"west", BearingDegrees(-1, 0), 270},
          {"null vector", BearingDegrees(0, 0), 0},
          {"north-east", BearingDegrees(1, 1), 45},
          {"just west of north is north", BearingDegrees(-1e-11, 1), 0},
          {"radians south-west", BearingRadians(-1, -1), 1.25 * kPi},
          {"right arc start", ArcTangentBearing(10, 10, 10, true), 0},
          {"right arc end", ArcTangentBearing(10, 10, 10, false), 90},
          {"left arc start", ArcTangentBearing(-10, 10, -10, true), 0},
          {"left arc end", ArcTangentBearing(-10, 10, -10, false), 270},
          {"line", ArcTangentBearing(-10, 10, 0, true), 315},
          {"between", ArcTangentBearingBetween(5, 5, 15, 15, 10, false), 90},
          {"between radians", ArcTangentBearingBetweenRadians(5, 5, 15, 15, 10, false), kHalfPi},
          {"chord over diameter: half circle", ArcTangentBearing(0, 30, 10, true), 270},
      },
      1e-9);
}

TEST(PlaneBasics, SpeedsOffsetsAndSides) {
  // A step of -86390 is taken as crossing midnight: -86390 + 86400 = 10 and 50 / 10 = 5. A step of
  // -10 counts by its size, and 0 gives 0 instead of a division by zero. The projected differences
  // agree with 10 cos 0 - 5 cos 90 = 10 and 2 cos 350 - 2 cos 10 = 0.
  ExpectCases(
      {
          {"speed over midnight", SpeedFromDelta(30, 40, -86390), 5},
          {"speed forward", SpeedFromDelta(30, 40, 10), 5},
          {"speed small negative step", SpeedFromDelta(30, 40, -10), 5},
          {"speed dt 0", SpeedFromDelta(30, 40, 0), 0},
          {"projected difference", ProjectedDifference(0, 10, 90, 5, 0), 10},
          {"projected difference wraps", ProjectedDifference(350, 2, 10, 2, 0), 0},
          {"offset left is negative", SignedOffsetFromLine(0, 0, 10, 0, 5, 3), -3},
          {"offset right is positive", SignedOffsetFromLine(0, 0, 10, 0, 5, -3), 3},
          {"offset behind the start", SignedOffsetFromLine(0, 0, 10, 0, -4, -3), 3},
          {"offset of P1", SignedOffsetFromLine(0, 0, 10, 0, 0, 0), 0},
          {"offset of a null line", SignedOffsetFromLine(1, 1, 1, 1, 5, 5), 0},
          {"parameter", ProjectionParameter(0, 0, 10, 0, 5, 7), 0.5},
          {"parameter beyond", ProjectionParameter(0, 0, 10, 0, 15, 7), 1.5},
          {"parameter null line", ProjectionParameter(0, 0, 0, 0, 5, 7), 0},
          {"length 2D", Length2D(3, 4), 5},
          {"length 3D", Length3D(2, 3, 6), 7},
          {"delta length uses the last two", DeltaLength(100, 100, 100, 3, 4), 5},
      },
      1e-12);
  // The quotient is 1 + 1e-11, and the exact comparison needs it set to precisely 1.
  EXPECT_EQ(1.0, ProjectionParameter(0, 0, 10, 0, 10 + 1e-10, 0));  // snapped
  EXPECT_EQ(1, Orientation(0, 0, 1, 0, 0, 1));
  EXPECT_EQ(-1, Orientation(0, 0, 1, 0, 0, -1));
  EXPECT_EQ(0, Orientation(0, 0, 1, 0, 2, 0));
  // The sign is opposite to Orientation's: left is -1 here and 1 there. It agrees with
  // SignedOffsetFromLine, where right is positive. A point 1e-11 off the line counts as on it.
  EXPECT_EQ(-1, SideOfLine(0, 0, 1, 0, 0, 1));
  EXPECT_EQ(1, SideOfLine(0, 0, 1, 0, 0, -1));
  EXPECT_EQ(0, SideOfLine(0, 0, 1, 0, 5, 1e-11));
}

TEST(PlaneBasics, PointInTriangle) {
  struct Case {
    const char* what;
    double E, N;
    bool inside;
    bool strictlyInside;
  };
  // The triangle is (0,0), (4,0), (0,4); a last argument of true shuts out edges and corners. (-1,
  // 0) lies on the extension of an edge, so finding a point on an edge's line is not enough.
  const Case cases[] = {
      {"inside", 1, 1, true, true},
      {"vertex", 0, 0, true, false},
      {"edge", 2, 0, true, false},
      {"outside", 5, 5, false, false},
      {"beyond a vertex", -1, 0, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.inside, IsPointInTriangle(c.E, c.N, 0, 0, 4, 0, 0, 4, false)) << c.what;
    EXPECT_EQ(c.strictlyInside, IsPointInTriangle(c.E, c.N, 0, 0, 4, 0, 0, 4, true)) << c.what;
    // The other orientation of the same triangle.
    EXPECT_EQ(c.inside, IsPointInTriangle(c.E, c.N, 0, 0, 0, 4, 4, 0, false)) << c.what;
  }
}

TEST(PlaneBasics, RotationsTurnAboutTheOrigin) {
  double E = 1, N = 2;
  // Plus is anticlockwise here, the reverse of bearings: minus 90 takes (1, 2) to (2, -1) and plus
  // 90 takes it back. The calls change their arguments in place, so each check depends on the
  // calls before it.
  RotateMinus90(E, N);
  EXPECT_EQ(2, E);
  EXPECT_EQ(-1, N);
  RotatePlus90(E, N);
  EXPECT_EQ(1, E);
  EXPECT_EQ(2, N);
  NegateBoth(E, N);
  EXPECT_EQ(-1, E);
  EXPECT_EQ(-2, N);
  E = 1, N = 0;
  RotatePoint(E, N, 90);
  EXPECT_NEAR(0, E, 1e-15);
  EXPECT_NEAR(1, N, 1e-15);
}

TEST(Sinc, SeriesBranchesNearZero) {
  const double a = 1e-5;
  EXPECT_EQ(1.0, Sinc(0, false));
  // The comparison is exact, so a different order of the terms in Sinc could change the last bit
  // and fail it.
  EXPECT_EQ(1.0 - a * a / 6 + a * a * a * a / 120, Sinc(a, false));
  EXPECT_EQ(1.0 - 1e-18 / 6, Sinc(1e-9, false));
  EXPECT_EQ(1.0, Sinc(1e-17, false));
  EXPECT_DOUBLE_EQ(std::sin(1.0), Sinc(1.0, false));
  EXPECT_DOUBLE_EQ(Sinc(1.0, false), Sinc(-1.0, false));
  // With true the argument is multiplied by pi first: sin(pi/2) / (pi/2) = 2/pi.
  EXPECT_DOUBLE_EQ(2 / kPi, Sinc(0.5, true));
  // Both sides of the series bound agree closely.
  const double bound = std::sqrt(std::sqrt(std::numeric_limits<double>::epsilon()));
  EXPECT_NEAR(std::sin(bound) / bound, Sinc(bound * (1 - 1e-12), false), 1e-15);

  EXPECT_EQ(0.0, SincDerivative(0, false));
  EXPECT_DOUBLE_EQ(std::cos(1.0) - std::sin(1.0), SincDerivative(1.0, false));
  // Near zero the derivative is -a/3 + a^3/30. At 1e-3 the cubic term is needed; at 1e-5 it is
  // left out, and adding it would change the result by one part in 1e11, enough to fail
  // EXPECT_DOUBLE_EQ.
  EXPECT_DOUBLE_EQ(1e-3 * 1e-6 / 30 - 1e-3 / 3, SincDerivative(1e-3, false));
  EXPECT_DOUBLE_EQ(-1e-5 / 3, SincDerivative(1e-5, false));
  EXPECT_EQ(0.0, SincDerivative(1e-9, false));  // a^2 below epsilon
}

// ---------------------------------------------------------------- offsets

TEST(PlaneOffsets, PointsAndVesselFrame) {
  double E = 0, N = 0, Z = 0;
  PolarPoint(1, 2, 10, 90, E, N);
  EXPECT_NEAR(11, E, 1e-12);
  EXPECT_NEAR(2, N, 1e-12);
  PolarPoint3D(0, 0, 0, 2, 0, 30, E, N, Z);
  EXPECT_NEAR(0, E, 1e-12);
  EXPECT_NEAR(std::sqrt(3.0), N, 1e-12);
  EXPECT_NEAR(1, Z, 1e-12);
  // Heading east: starboard is south, ahead is east.
  LocalOffsetToGrid(0, 0, 1, 2, 90, E, N);
  EXPECT_NEAR(2, E, 1e-12);
  EXPECT_NEAR(-1, N, 1e-12);
  // The difference of two offsets, (2, 3) - (1, 1) = (1, 2), so the result is the one above.
  LocalOffsetDifferenceToGrid(0, 0, 1, 1, 2, 3, 90, E, N);
  EXPECT_NEAR(2, E, 1e-12);
  EXPECT_NEAR(-1, N, 1e-12);
}

TEST(PlaneOffsets, DeadReckonPositionAndScaled) {
  double E = 1, N = 1;
  EXPECT_TRUE(DeadReckonPosition(&E, &N, 2, 90, 3));
  EXPECT_NEAR(7, E, 1e-12);
  EXPECT_NEAR(1, N, 1e-12);
  // A speed or time of 0 or a null pointer is refused and leaves the position alone, as the check
  // for 7 below shows.
  EXPECT_FALSE(DeadReckonPosition(&E, &N, 0, 90, 3));
  EXPECT_FALSE(DeadReckonPosition(&E, &N, 2, 90, 0));
  EXPECT_FALSE(DeadReckonPosition(nullptr, &N, 2, 90, 3));
  EXPECT_EQ(7, E);
  EXPECT_TRUE(DeadReckonPosition(E, N, 1, 180, 1));  // reference form
  EXPECT_NEAR(0, N, 1e-12);

  E = N = 0;
  EXPECT_FALSE(DeadReckonScaled(E, N, 1, 45, 0.0005, 1, 1));
  EXPECT_FALSE(DeadReckonScaled(E, N, 1, 45, 1, -0.0009, 1));
  // A step of sqrt(2) at bearing 45 is 1 each way, and the scales divide it: 1/2 = 0.5 and 1/4 =
  // 0.25. Scales close to zero are refused by size, whatever their sign.
  EXPECT_TRUE(DeadReckonScaled(E, N, 1, 45, 2, 4, kSqrt2));
  EXPECT_NEAR(0.5, E, 1e-12);
  EXPECT_NEAR(0.25, N, 1e-12);
}

// Where a turn of T degrees at speed 1 and rate w really ends (on its circle).
void TrueTurnEnd(double h, double w, double t, double& E, double& N) {
  // The circle's radius at speed 1, about 1.91 for w = 30; w must not be 0. Going by way of the
  // centre gives a result to hold against DeadReckonTurning, for a start at (0, 0).
  const double R = 180.0 / (kPi * std::fabs(w));
  const double side = w > 0 ? 90.0 : -90.0;
  const double centreE = R * std::sin((h + side) * kDegToRad);
  const double centreN = R * std::cos((h + side) * kDegToRad);
  // The centre lies 90 degrees to the right of the heading, or to the left for a negative w. Seen
  // from there the start is at h - side, and the turn carries it on by w * t.
  const double fromCentre = h - side + w * t;
  E = centreE + R * std::sin(fromCentre * kDegToRad);
  N = centreN + R * std::cos(fromCentre * kDegToRad);
}

TEST(PlaneOffsets, DeadReckonTurningEndsOnTheArc) {
  double E = 0, N = 0;
  // A quarter circle at rate 90 has radius 2/pi = 0.6366 and ends that far east and that far
  // north.
  EXPECT_TRUE(DeadReckonTurning(E, N, 1, 0, 90, 1));
  EXPECT_NEAR(0.6366, E, 1e-4);
  EXPECT_NEAR(0.6366, N, 1e-4);
  EXPECT_NEAR(2 / kPi, E, 1e-12);

  // Turns of every size, both ways; left turns beyond 180 included (mirrored
  // from right turns, see the header).
  for (double turn : {-630.0, -450.0, -270.0, -190.0, -180.0, -90.0, -1e-6, 1e-6, 45.0, 180.0,
                      190.0, 270.0, 450.0, 630.0}) {
    // The rate takes the sign of the turn, so that t comes out positive: -630 / -30 = 21.
    const double w = turn > 0 ? 30.0 : -30.0;
    const double t = turn / w;
    double e = 5, n = -3;
    EXPECT_TRUE(DeadReckonTurning(e, n, 1, 30, w, t)) << turn;
    double trueE = 0, trueN = 0;
    TrueTurnEnd(30, w, t, trueE, trueN);
    EXPECT_NEAR(5 + trueE, e, 1e-9) << turn;
    EXPECT_NEAR(-3 + trueN, n, 1e-9) << turn;
  }

  E = N = 0;
  EXPECT_TRUE(DeadReckonTurning(E, N, 2, 90, 0, 3));  // no turn
  EXPECT_NEAR(6, E, 1e-12);
  EXPECT_NEAR(0, N, 1e-12);
  EXPECT_FALSE(DeadReckonTurning(E, N, 0, 90, 10, 3));
  EXPECT_FALSE(DeadReckonTurning(E, N, 2, 90, 10, 0));

  E = N = 0;
  EXPECT_FALSE(DeadReckonTurningScaled(E, N, 1, 0, 90, 0.0001, 1, 1));
  EXPECT_TRUE(DeadReckonTurningScaled(E, N, 1, 0, 90, 2, 4, 1));
  EXPECT_NEAR(1 / kPi, E, 1e-12);
  EXPECT_NEAR(0.5 / kPi, N, 1e-12);
}

// ---------------------------------------------------------------- arcs

TEST(PlaneArcs, LengthsAndSagittas) {
  // The chord sqrt(2) with radius 1 spans 90 degrees, so the arc is pi/2 long, whatever the
  // radius's sign. A chord longer than the diameter fits no arc and is returned itself, and its
  // sagitta is 0. In 3D the plan length is joined with the height difference: sqrt((pi/2)^2 + 1).
  // The sagitta of chord 2 and radius 2 is 2 - sqrt(4 - 1).
  ExpectCases(
      {
          {"quarter circle", ArcLength(0, 0, 1, 1, 1), kPi / 2},
          {"left quarter circle", ArcLength(0, 0, 1, 1, -1), kPi / 2},
          {"chord over diameter", ArcLength(0, 0, 1, 1, 0.5), kSqrt2},
          {"straight", ArcLength(0, 0, 1, 1, 0), kSqrt2},
          {"3D straight", ArcLength3D(0, 0, 0, 3, 0, 4, 0), 5},
          {"3D arc", ArcLength3D(0, 0, 0, 1, 1, 1, 1), std::sqrt(kPi * kPi / 4 + 1)},
          {"3D flat", ArcLength3D(0, 0, 7, 1, 1, 7, 1), kPi / 2},
          {"deltas", ArcLengthFromDeltas(3, 0, 4, 0), 5},
          {"deltas over diameter", ArcLengthFromDeltas(1, 1, 0, 0.5), kSqrt2},
          {"or chord", ArcLengthOrChord(0, 0, 1, 1, 1), kPi / 2},
          {"or chord, no arc spans it", ArcLengthOrChord(0, 0, 1, 1, 0.5), kSqrt2},
          {"or chord, null chord", ArcLengthOrChord(1, 1, 1, 1, 5), 0},
          {"sagitta half circle", ArcSagitta(0, 0, 2, 0, 1), 1},
          {"sagitta", ArcSagitta(0, 0, 2, 0, -2), 2 - std::sqrt(3.0)},
          {"sagitta over diameter", ArcSagitta(0, 0, 2, 0, 0.5), 0},
          {"sagitta straight", ArcSagittaFromDeltas(2, 0, 0), 0},
      },
      1e-12);
}

TEST(PlaneArcs, ChordsAndEndPoints) {
  double chord = 0, direction = 0;
  // An arc of pi/2 turning through 90 degrees has radius 1, so the chord is sqrt(2) at the mean
  // direction 45. From 315 to 45 the mean has to be 0, not 180.
  EXPECT_NEAR(kSqrt2, ChordFromArc(kPi / 2, 0, 90, chord, direction), 1e-12);
  EXPECT_NEAR(kSqrt2, chord, 1e-12);
  EXPECT_NEAR(45, direction, 1e-12);
  ChordFromArc(kPi / 2, 315, 45, chord, direction);  // across north
  EXPECT_NEAR(0, direction, 1e-12);

  double E = 0, N = 0;
  ArcEndPoint(0, 0, kPi / 2, 0, 90, E, N);
  EXPECT_NEAR(1, E, 1e-12);
  EXPECT_NEAR(1, N, 1e-12);
  ArcEndPointWithOffset(0, 0, 1, kPi / 2, 0, 90, E, N);  // 1 to starboard of east
  EXPECT_NEAR(1, E, 1e-12);
  EXPECT_NEAR(0, N, 1e-12);
  // A point 1 to starboard of a northward start puts the line itself at (-1, 0), and the arc
  // carries it to (0, 1). In the second call the chainages start at 10 and only their difference
  // counts; 2 to starboard of east moves (1, 1) to (1, -1).
  ArcTransferWithOffsets(0, 0, 1, 0, 0, kPi / 2, 0, 90, E, N);
  EXPECT_NEAR(0, E, 1e-12);
  EXPECT_NEAR(1, N, 1e-12);
  ArcTransferWithOffsets(0, 0, 0, 10, 2, 10 + kPi / 2, 0, 90, E, N);
  EXPECT_NEAR(1, E, 1e-12);
  EXPECT_NEAR(-1, N, 1e-12);
}

TEST(PlaneArcs, CentresAndMidpoints) {
  struct Case {
    double r;
    bool byAngle;
    double E, N;
  };
  for (const Case c : {Case{10, true, 10, 0}, Case{10, false, 10, 0}, Case{-10, true, 0, 10},
                       Case{-10, false, 0, 10}}) {
    double E = -1, N = -1;
    ArcCentre(0, 0, 10, 10, c.r, E, N, c.byAngle);
    EXPECT_NEAR(c.E, E, 1e-12) << c.r << c.byAngle;
    EXPECT_NEAR(c.N, N, 1e-12) << c.r << c.byAngle;
  }
  double E = 0, N = 0;
  // A chord of 30 does not fit a radius of 10. With byAngle false the centre is not a number, so a
  // caller has to test for that; with true it is finite.
  ArcCentre(0, 0, 30, 0, 10, E, N, false);  // no such arc
  EXPECT_TRUE(std::isnan(E));
  ArcCentre(0, 0, 30, 0, 10, E, N, true);
  EXPECT_NEAR(10, E, 1e-12);  // |r| from P1 along the chord
  EXPECT_NEAR(0, N, 1e-12);

  // The return value is the direction of travel at the midpoint, in radians. The point lies 10
  // from the centre (10, 0) towards north-west: (10 - 7.07, 7.07).
  EXPECT_NEAR(kPi / 4, ArcMidpoint(0, 0, 10, 10, 10, E, N), 1e-12);
  EXPECT_NEAR(10 - 10 / kSqrt2, E, 1e-12);
  EXPECT_NEAR(10 / kSqrt2, N, 1e-12);
  ArcMidpoint(0, 0, 10, 10, -10, E, N);
  EXPECT_NEAR(10 / kSqrt2, E, 1e-12);
  EXPECT_NEAR(10 - 10 / kSqrt2, N, 1e-12);
  ArcMidpoint(0, 0, 10, 10, 0, E, N);
  EXPECT_NEAR(5, E, 1e-12);

  E = N = -7;
  // The right angle is at the origin, so the centre is the middle of the opposite side, (1, 1).
  // Points on one line have no circle: the result is -1 and the outputs keep their -7.
  EXPECT_NEAR(kSqrt2, CircleThroughThreePoints(2, 0, 0, 2, 0, 0, E, N), 1e-12);
  EXPECT_NEAR(1, E, 1e-12);
  EXPECT_NEAR(1, N, 1e-12);
  E = N = -7;
  EXPECT_EQ(-1, CircleThroughThreePoints(0, 0, 1, 1, 2, 2, E, N));
  EXPECT_EQ(-7, E);  // untouched
  EXPECT_EQ(-7, N);
}

TEST(PlaneArcs, StepsSectorsAndDirections) {
  // A circumference of 62.8 in pieces of 1 gives 62, rounded down. With pieces of 10 a quarter
  // circle of radius 1 falls back on the minimum count: 90 / 4 = 22.5. The bisector is midway
  // between the way back, 180, and the outgoing 90, so 135. For an outgoing 270 the midway 225
  // lies to its left, so the opposite, 45, is given.
  ExpectCases(
      {
          {"full circle in 62 pieces", ArcAngleStep(0, 0, 10, 4, 1), 360.0 / 62},
          {"minimum count", ArcAngleStep(0, 90, 1, 4, 10), 22.5},
          {"never below 0.1", ArcAngleStep(0, 1, 1000, 1, 0.001), 0.1},
          {"zero piece length", ArcAngleStep(0, 90, 1, 4, 0), 0.1},
          {"bisector", CornerBisector(0, -10, 0, 0, 0, 0, 10, 0), 135},
          {"bisector stays right of the outgoing line", CornerBisector(0, -10, 0, 0, 0, 0, -10, 0),
           45},
          {"bisector of lines that do not meet", CornerBisector(0, -10, 0, 0, 1, 0, 10, 0), -1},
      },
      1e-12);

  double b1 = 0, b2 = 0;
  // Points at bearings 90 and then 0 return true with 360 and 450; in the order 0, 90 the call
  // returns false with 0 and 90. Both pairs mark the same quarter, so bearings can exceed 360.
  EXPECT_TRUE(SectorBearings(1, 0, 0, 1, 0, 0, b1, b2));
  EXPECT_NEAR(360, b1, 1e-12);
  EXPECT_NEAR(450, b2, 1e-12);
  EXPECT_FALSE(SectorBearings(0, 1, 1, 0, 0, 0, b1, b2));
  EXPECT_NEAR(0, b1, 1e-12);
  EXPECT_NEAR(90, b2, 1e-12);

  EXPECT_TRUE(IsDirectionBetween(0, 350, 10));
  // The smaller of the two sectors counts, so the order of the bounds does not matter. Bounds half
  // a circle apart have no smaller one, and the result is false.
  EXPECT_TRUE(IsDirectionBetween(0, 10, 350));
  EXPECT_FALSE(IsDirectionBetween(0, 10, 20));
  EXPECT_FALSE(IsDirectionBetween(0, 270, 90));  // half a circle apart

  // From the origin, P1 at 45 and P2 at 90.
  EXPECT_FALSE(CompareBearingsByQuadrant(1, 0, 0, 1, 1, 1, 0));
  EXPECT_TRUE(CompareBearingsByQuadrant(2, 0, 0, 1, 1, 1, 0));
  EXPECT_TRUE(CompareBearingsByQuadrant(7, 0, 0, 1, 1, 1, 0));
}

TEST(PlaneArcs, ChainageAlongAnArc) {
  // Right-hand quarter circle of radius 10 from (0,0) heading north to (10,10).
  const double length = 5 * kPi;
  const double halfE = 10 - 10 / kSqrt2;
  const double halfN = 10 / kSqrt2;
  double E = 0, N = 0;
  EXPECT_NEAR(kPi / 4,
              PointOnArcAtChainage(100 + length / 2, 0, 0, 100, 10, 10, 100 + length, 10, E, N),
              1e-12);
  EXPECT_NEAR(halfE, E, 1e-12);
  EXPECT_NEAR(halfN, N, 1e-12);
  EXPECT_NEAR(0, PointOnArcAtChainage(100, 0, 0, 100, 10, 10, 100 + length, 10, E, N), 1e-12);
  EXPECT_EQ(0, E);
  // The same arc given from its end: the point is the same, the direction is
  // that of travel in falling chainage.
  EXPECT_NEAR(1.25 * kPi,
              PointOnArcAtChainage(100 + length / 2, 10, 10, 100 + length, 0, 0, 100, -10, E, N),
              1e-12);
  EXPECT_NEAR(halfE, E, 1e-12);
  EXPECT_NEAR(halfN, N, 1e-12);
  // A straight line.
  EXPECT_NEAR(kPi / 2, PointOnArcAtChainage(25, 0, 0, 0, 100, 0, 100, 0, E, N), 1e-12);
  EXPECT_NEAR(25, E, 1e-12);
  // Chainage falls from 100 to 0 along this line, so 25 is three quarters of the way, at E = 25,
  // and the direction is west.
  EXPECT_NEAR(3 * kPi / 2, PointOnArcAtChainage(25, 100, 0, 100, 0, 0, 0, 0, E, N), 1e-12);
  EXPECT_NEAR(25, E, 1e-12);
}

TEST(PlaneArcs, ProjectOntoLineOrArc) {
  double along = -1, remaining = -1, offset = -1, length = -1, direction = -1;
  EXPECT_NEAR(
      4, ProjectOntoLineOrArc(0, 0, 10, 0, 0, 4, 3, along, remaining, offset, length, direction),
      1e-12);
  EXPECT_NEAR(6, remaining, 1e-12);
  EXPECT_NEAR(-3, offset, 1e-12);  // left of an eastward line
  EXPECT_NEAR(10, length, 1e-12);
  EXPECT_NEAR(90, direction, 1e-12);
  EXPECT_EQ(
      0, ProjectOntoLineOrArc(0, 0, 10, 0, 0, 0, 0, along, remaining, offset, length, direction));
  EXPECT_EQ(0, offset);
  EXPECT_NEAR(10, length, 1e-12);

  // Right-hand quarter circle from (0,0) to (10,10), centre (10,0); a point
  // 1 inside the circle at mid-arc.
  const double inE = 10 - 9 / kSqrt2;
  const double inN = 9 / kSqrt2;
  const double quarter = 5 * kPi;
  EXPECT_NEAR(
      quarter / 2,
      ProjectOntoLineOrArc(0, 0, 10, 10, 10, inE, inN, along, remaining, offset, length, direction),
      1e-9);
  EXPECT_NEAR(quarter / 2, remaining, 1e-9);
  EXPECT_NEAR(1, offset, 1e-9);  // inside a right-hand arc is to starboard
  EXPECT_NEAR(quarter, length, 1e-9);
  EXPECT_NEAR(45, direction, 1e-9);
  // The mirror image as a left-hand arc.
  EXPECT_NEAR(quarter / 2,
              ProjectOntoLineOrArc(0, 0, -10, 10, -10, -inE, inN, along, remaining, offset, length,
                                   direction),
              1e-9);
  // The sign goes by the side of travel, not by inside or outside: inside a left-hand arc is to
  // port.
  EXPECT_NEAR(-1, offset, 1e-9);
  EXPECT_NEAR(quarter, length, 1e-9);
  EXPECT_NEAR(315, direction, 1e-9);
}

// ---------------------------------------------------------------- intersections

TEST(PlaneIntersections, BearingLines) {
  struct Case {
    const char* what;
    double E1, N1, b1, E2, N2, b2;
    bool ok;
    double E, N;
  };
  // Lines extend both ways from their points: the one from (0, 0) at 180 meets the other at (0,
  // 5), behind its start. North-south lines have rows of their own because their slope dN/dE is
  // infinite. Parallel lines give false and set the point to (0, 0), which the starting -1 makes
  // visible.
  const Case cases[] = {
      {"crossing", 0, 0, 45, 10, 0, 315, true, 5, 5},
      {"parallel opposite", 0, 0, 30, 10, 0, 210, false, 0, 0},
      {"parallel same", 0, 0, 30, 10, 0, 30, false, 0, 0},
      {"first north-south", 0, 0, 0, 10, 5, 270, true, 0, 5},
      {"first south", 0, 0, 180, 10, 5, 270, true, 0, 5},
      {"second north-south", 10, 5, 270, 0, 0, 180, true, 0, 5},
      {"second at 360", 10, 5, 225, 0, 0, 360, true, 0, -5},
  };
  for (const auto& c : cases) {
    double E = -1, N = -1;
    EXPECT_EQ(c.ok, IntersectBearingLines(c.E1, c.N1, c.b1, c.E2, c.N2, c.b2, E, N)) << c.what;
    EXPECT_NEAR(c.E, E, 1e-9) << c.what;
    EXPECT_NEAR(c.N, N, 1e-9) << c.what;
  }
}

TEST(PlaneIntersections, LinesAndSegments) {
  double E = -1, N = -1;
  EXPECT_TRUE(IntersectLines(0, 0, 10, 10, 0, 10, 10, 0, E, N));
  EXPECT_NEAR(5, E, 1e-12);
  EXPECT_NEAR(5, N, 1e-12);
  EXPECT_FALSE(IntersectLines(0, 0, 10, 10, 0, 1, 10, 11, E, N));
  EXPECT_EQ(0, E);

  EXPECT_TRUE(IntersectLinesByBearing(0, 0, 10, 10, 0, 10, 10, 0, &E, &N));
  EXPECT_NEAR(5, E, 1e-9);
  EXPECT_TRUE(IntersectLinesByBearing(0, 0, 10, 10, 0, 10, 10, 0, nullptr, nullptr));

  EXPECT_TRUE(IntersectSegments(0, 0, 10, 10, 0, 10, 10, 0, &E, &N));
  EXPECT_NEAR(5, N, 1e-9);
  EXPECT_FALSE(IntersectSegments(0, 0, 4, 4, 0, 10, 10, 0, &E, &N));  // short of the crossing
  EXPECT_EQ(0, E);
  EXPECT_FALSE(IntersectSegments(0, 5, 10, 5, 5, 0, 6, 10, &E, &N));  // N1 = N2
  EXPECT_TRUE(IntersectSegments(0, 4, 10, 6, 5, 0, 6, 10, nullptr, nullptr));

  bool eastward = false;
  EXPECT_TRUE(IntersectLineWithSegment(0, 0, 10, 10, 0, 10, 10, 0, E, N, eastward));
  EXPECT_NEAR(5, E, 1e-9);
  EXPECT_TRUE(eastward);
  EXPECT_TRUE(IntersectLineWithSegment(10, 10, 0, 0, 0, 10, 10, 0, E, N, eastward));
  EXPECT_FALSE(eastward);
  // The crossing at (5, 5) lies past (4, 4), so the first pair of points limits the result too.
  // The point is set to 0, but eastward is still filled in.
  EXPECT_FALSE(IntersectLineWithSegment(0, 0, 4, 4, 0, 10, 10, 0, E, N, eastward));
  EXPECT_EQ(0, E);
  EXPECT_TRUE(eastward);
}

TEST(PlaneIntersections, LineAndCircle) {
  double Ea = -1, Na = -1, Eb = -1, Nb = -1;
  // The first result is the crossing farther along the line's direction, here +5. Unused results
  // are set to 0, so it is the returned count that tells whether a 0 is a crossing.
  EXPECT_EQ(2, IntersectLineCircle(-10, 0, 10, 0, 0, 0, 5, &Ea, &Na, &Eb, &Nb));
  EXPECT_NEAR(5, Ea, 1e-12);
  EXPECT_NEAR(-5, Eb, 1e-12);
  EXPECT_EQ(1, IntersectLineCircle(-10, 5, 10, 5, 0, 0, 5, &Ea, &Na, &Eb, &Nb));  // tangent
  EXPECT_NEAR(0, Ea, 1e-12);
  EXPECT_NEAR(5, Na, 1e-12);
  EXPECT_EQ(0, Eb);
  EXPECT_EQ(0, IntersectLineCircle(-10, 6, 10, 6, 0, 0, 5, &Ea, &Na, &Eb, &Nb));
  EXPECT_EQ(0, Ea);
  EXPECT_EQ(0, IntersectLineCircle(1, 1, 1, 1, 0, 0, 5, &Ea, &Na, &Eb, &Nb));  // no direction
  EXPECT_EQ(2, IntersectLineCircle(-10, 0, 10, 0, 0, 0, 5, nullptr, nullptr, nullptr, nullptr));
}

TEST(PlaneIntersections, ClosestApproachOfTracks) {
  double t = 0, d = 0, E1 = 0, N1 = 0, E2 = 0, N2 = 0;
  // A point standing at (100, 50) is passed after 100 / 10 = 10 at a distance of 50. From a start
  // at 200 that moment is 10 in the past, hence -10. With equal velocities the distance does not
  // change, so the time is 0 and the positions are the present ones.
  EXPECT_NEAR(10, ClosestApproachOfTracks(0, 0, 10, 90, 100, 50, 0, 0, t, d, E1, N1, E2, N2), 1e-9);
  EXPECT_NEAR(50, d, 1e-9);
  EXPECT_NEAR(100, E1, 1e-9);
  EXPECT_NEAR(100, E2, 1e-9);
  // Approach in the past.
  EXPECT_NEAR(-10, ClosestApproachOfTracks(200, 0, 10, 90, 100, 50, 0, 0, t, d, E1, N1, E2, N2),
              1e-9);
  // Same velocity: no relative motion.
  EXPECT_EQ(0, ClosestApproachOfTracks(0, 0, 5, 30, 30, 40, 5, 30, t, d, E1, N1, E2, N2));
  EXPECT_NEAR(50, d, 1e-12);
  EXPECT_EQ(0, E1);
}

TEST(PlaneIntersections, ArcSectorCrossing) {
  double E = -1, N = -1;
  int quadrant = 0;
  // The segment runs along the bound at 90 degrees.
  EXPECT_EQ(1, ArcSectorCrossing(10, 90, 180, 0, 0, 0, 0, 20, 0, E, N, quadrant));
  EXPECT_NEAR(10, E, 1e-12);
  EXPECT_NEAR(0, N, 1e-12);
  EXPECT_EQ(1, quadrant);
  // Radial segments along 270 inside the sector 200..300, both orders.
  EXPECT_EQ(1, ArcSectorCrossing(10, 200, 300, 0, 0, -5, 0, -20, 0, E, N, quadrant));
  // The segment from (-5, 0) to (-20, 0) lies on a ray from the centre and passes radius 10 here.
  // With the bounds 200 and 300 swapped the crossing is still found, but quadrant becomes 2
  // instead of 4.
  EXPECT_NEAR(-10, E, 1e-12);
  EXPECT_NEAR(0, N, 1e-12);
  EXPECT_EQ(4, quadrant);
  EXPECT_EQ(1, ArcSectorCrossing(10, 300, 200, 0, 0, -5, 0, -20, 0, E, N, quadrant));
  EXPECT_EQ(2, quadrant);
  // Radial, outside the sector.
  EXPECT_EQ(0, ArcSectorCrossing(10, 200, 250, 0, 0, -5, 0, -20, 0, E, N, quadrant));
  // Not radial.
  EXPECT_EQ(0, ArcSectorCrossing(10, 200, 300, 0, 0, -5, 1, -20, 3, E, N, quadrant));
  // Without a crossing E is 0 and quadrant 1, a number that a found crossing can give too, so
  // callers have to go by the return value.
  EXPECT_EQ(0, E);
  EXPECT_EQ(1, quadrant);
}

}  // namespace
