// Lever-arm corrections: the vertical movement that roll and pitch induce at
// a sensor point away from the vessel's reference point, and its removal from
// heave, heights and depths. Free functions over plain values: no state.
#pragma once

struct sObsDef;

// Offset of the sensor point from the reference point in the vessel frame,
// in the survey's length unit.
struct sLeverArm {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Angles are in degrees: a1 turns about x, a2 about y. Order <= 0 rotates
// Rx(a1)·Ry(a2), order 1 Ry(a2)·Rx(a1); any other order gives no movement.

// z of the rotated lever arm minus L.z.
double LeverArmVerticalOffset(const sLeverArm& arm, double a1, double a2, int order);
// The offset at (a1, a2) minus the offset at the reference angles (b1, b2).
double LeverArmVerticalDifference(const sLeverArm& arm, double a1, double a2, double b1, double b2, int order);
// h - difference - hb.
double CorrectHeaveForLeverArm(const sLeverArm& arm, double a1, double a2, double h, double b1, double b2,
                               double hb, int order);
// h + difference; the reference heave does not enter the result.
double RestoreHeaveForLeverArm(const sLeverArm& arm, double a1, double a2, double h, double b1, double b2,
                               double hb, int order);
// s = +1 with the flag set, -1 clear: h - s·V - s·L.z (h - s·L.z at angles 0/0).
double MoveHeightToReference(const sLeverArm& arm, double h, bool sense, double a1, double a2, int order);
// h + s·V + s·L.z (h + s·L.z at angles 0/0).
double MoveHeightFromReference(const sLeverArm& arm, double h, bool sense, double a1, double a2, int order);
// d·cos a·cos b - d; exactly 0 at angles 0/0.
double TiltVerticalChange(double d, double a, double b);
double TiltVerticalChangeDifference(double d, double a1, double b1, double a2, double b2);
// d' = d (flag set) or -d; d' / cos b / cos a, d' at angles 0/0.
double VerticalToTilted(double d, bool sign, double a, double b);
// d' · cos b · cos a, d' at angles 0/0.
double TiltedToVertical(double d, bool sign, double a, double b);

// Vertical sense of an observation type: +1 for heights, attitude and
// tide (32, 40, 46-48, 52, 59), -1 for depths (50, 51, 73), 0 otherwise.
int ObsVerticalSense(int type);
// The observation-driven moves: the sense from the definition's type; the
// value unchanged for no definition or a type without sense.
double MoveHeightToReference(const sLeverArm& arm, double h, const sObsDef* obs, double a1, double a2, int order);
double MoveHeightFromReference(const sLeverArm& arm, double h, const sObsDef* obs, double a1, double a2, int order);
// Forwarders with the lever arm by pointer-free reference, as the buffers
// call them.
double GetLeverArmVerticalOffset(const sLeverArm& arm, double a1, double a2, int order);
double GetLeverArmVerticalDifference(const sLeverArm& arm, double a1, double a2, double b1, double b2, int order);
double GetHeaveCorrectedForLeverArm(const sLeverArm& arm, double a1, double a2, double h, double b1, double b2,
                                    double hb, int order);
double GetHeaveRestoredForLeverArm(const sLeverArm& arm, double a1, double a2, double h, double b1, double b2,
                                   double hb, int order);
