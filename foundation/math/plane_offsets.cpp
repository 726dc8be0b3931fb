// Points, vessel-frame offsets and dead reckoning. A turning move is computed
// as one chord of the arc, through the Sinc of half the turn, so a turn of
// almost nothing degrades smoothly into the straight move.
#include "foundation/math/plane_offsets.h"

#include <cmath>

#include "foundation/math/angles.h"
#include "foundation/math/math_constants.h"
#include "foundation/math/sinc.h"

namespace {

// Scales below this are refused: they would blow a move up a thousandfold.
constexpr double kMinScale = 0.001;

struct Chord {
  double length;
  double direction;  // degrees
};

// The chord of the arc travelled in time t (see DeadReckonTurning).
Chord TurningChord(double v, double h, double w, double t) {
  const double s = v * t;
  if (w == 0.0) return {s, h};
  const double turn = w * t;
  if (turn >= -180.0 && turn <= 180.0) {
    const double end = h + turn;
    return {s * Sinc(AngleDifference180(end, h) * kDegToRad / 2.0, false), MeanAngle360(end, h)};
  }
  // More than half a circle: the chord of the remaining arc of the circle,
  // seen from the opposite heading, ends on the same point.
  const double start = turn > 0.0 ? h - 180.0 : h + 180.0;
  const double end = start + turn;
  const double remaining = v * 360.0 / std::fabs(w) - s;
  return {remaining * Sinc(AngleDifference180(end, start) * kDegToRad / 2.0, false),
          MeanAngle360(end, start)};
}

void MoveAlong(double& E, double& N, const Chord& chord, double kE, double kN) {
  const double direction = chord.direction * kDegToRad;
  E += chord.length * std::sin(direction) / kE;
  N += chord.length * std::cos(direction) / kN;
}

bool ScalesAccepted(double kE, double kN) {
  return std::fabs(kE) >= kMinScale && std::fabs(kN) >= kMinScale;
}

}  // namespace

void PolarPoint(double E0, double N0, double d, double b, double& E, double& N) {
  const double rad = b * kDegToRad;
  E = E0 + d * std::sin(rad);
  N = N0 + d * std::cos(rad);
}

void PolarPoint3D(double E0, double N0, double Z0, double d, double b, double v, double& E,
                  double& N, double& Z) {
  const double bearing = b * kDegToRad;
  const double elevation = v * kDegToRad;
  const double horizontal = d * std::cos(elevation);
  E = E0 + horizontal * std::sin(bearing);
  N = N0 + horizontal * std::cos(bearing);
  Z = Z0 + d * std::sin(elevation);
}

void LocalOffsetToGrid(double E0, double N0, double x, double y, double h, double& E, double& N) {
  const double rad = h * kDegToRad;
  const double c = std::cos(rad);
  const double s = std::sin(rad);
  E = E0 + x * c + y * s;
  N = N0 + y * c - x * s;
}

void LocalOffsetDifferenceToGrid(double E0, double N0, double x1, double y1, double x2, double y2,
                                 double h, double& E, double& N) {
  LocalOffsetToGrid(E0, N0, x2 - x1, y2 - y1, h, E, N);
}

bool DeadReckonPosition(double* E, double* N, double v, double b, double t) {
  if (E == nullptr || N == nullptr) return false;
  return DeadReckonPosition(*E, *N, v, b, t);
}

bool DeadReckonPosition(double& E, double& N, double v, double b, double t) {
  if (v == 0.0 || t == 0.0) return false;
  const double rad = b * kDegToRad;
  E += v * t * std::sin(rad);
  N += v * t * std::cos(rad);
  return true;
}

bool DeadReckonScaled(double& E, double& N, double v, double b, double kE, double kN, double t) {
  if (!ScalesAccepted(kE, kN) || t == 0.0 || v == 0.0) return false;
  const double rad = b * kDegToRad;
  E += v * t * std::sin(rad) / kE;
  N += v * t * std::cos(rad) / kN;
  return true;
}

bool DeadReckonTurning(double& E, double& N, double v, double h, double w, double t) {
  if (t == 0.0 || v == 0.0) return false;
  MoveAlong(E, N, TurningChord(v, h, w, t), 1.0, 1.0);
  return true;
}

bool DeadReckonTurningScaled(double& E, double& N, double v, double h, double w, double kE,
                             double kN, double t) {
  if (!ScalesAccepted(kE, kN) || t == 0.0 || v == 0.0) return false;
  MoveAlong(E, N, TurningChord(v, h, w, t), kE, kN);
  return true;
}
