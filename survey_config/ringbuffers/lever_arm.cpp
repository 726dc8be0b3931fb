// The lever-arm functions: rotations of the lever arm by the two tilt angles
// and the moves of heights and heave that follow from them.
#include "survey_config/ringbuffers/lever_arm.h"

#include <cmath>

#include "survey_config/lists/obs_def.h"

namespace {

// Works out how far a sensor point rises or sinks when its frame tilts, and applies that movement
// to heave and heights. LeverArmVerticalOffset does the trigonometry; the difference, heave and
// height functions build on it, and the overloads taking a definition first get their sign from
// ObsVerticalSense. The tilt functions deal with a single distance along a tilted axis and share
// only the degree factor. No state is kept between calls.
constexpr double kDegToRad = 0.017453292519943295;

} // namespace

double LeverArmVerticalOffset(const sLeverArm& arm, double a1, double a2, int order)
{
    const double r1 = a1 * kDegToRad;
    const double r2 = a2 * kDegToRad;
    if (order <= 0) {
        // The order matters once both angles are non-zero: here the x and z part is scaled by
        // cos(r1), while order 1 scales the y and z part by cos(r2). With x = 10, y = z = 0, a1 =
        // 0 and a2 = 30 both orders give -5.
        double t = -std::sin(r2) * arm.x + std::cos(r2) * arm.z;
        t = t * std::cos(r1);
        t = t + std::sin(r1) * arm.y;
        return t - arm.z;
    }
    if (order == 1) {
        double t = std::sin(r1) * arm.y + std::cos(r1) * arm.z;
        t = t * std::cos(r2);
        t = t - std::sin(r2) * arm.x;
        return t - arm.z;
    }
    return 0.0;
}

double LeverArmVerticalDifference(const sLeverArm& arm, double a1, double a2, double b1, double b2, int order)
{
    return LeverArmVerticalOffset(arm, a1, a2, order) - LeverArmVerticalOffset(arm, b1, b2, order);
}

double CorrectHeaveForLeverArm(const sLeverArm& arm, double a1, double a2, double h, double b1, double b2,
                               double hb, int order)
{
    // With h = 0.50, a difference of 0.20 and hb = 0.05 the result is 0.25.
    // RestoreHeaveForLeverArm adds back only the 0.20, so a round trip returns h only when hb is
    // zero.
    return h - LeverArmVerticalDifference(arm, a1, a2, b1, b2, order) - hb;
}

double RestoreHeaveForLeverArm(const sLeverArm& arm, double a1, double a2, double h, double b1, double b2,
                               double /*hb*/, int order)
{
    return h + LeverArmVerticalDifference(arm, a1, a2, b1, b2, order);
}

double MoveHeightToReference(const sLeverArm& arm, double h, bool sense, double a1, double a2, int order)
{
    const double s = sense ? 1.0 : -1.0;
    // The offset is zero at 0/0, so this shortcut agrees with the full formula and saves the
    // trigonometry.
    if (a1 == 0.0 && a2 == 0.0) {
        return h - s * arm.z;
    }
    // Offset plus arm.z is the full z of the rotated arm. With h = 12, z = 3, an offset of -0.5
    // and the flag set: 12 + 0.5 - 3 = 9.5.
    return h - s * LeverArmVerticalOffset(arm, a1, a2, order) - s * arm.z;
}

double MoveHeightFromReference(const sLeverArm& arm, double h, bool sense, double a1, double a2, int order)
{
    const double s = sense ? 1.0 : -1.0;
    if (a1 == 0.0 && a2 == 0.0) {
        return h + s * arm.z;
    }
    // Mirrors MoveHeightToReference term by term; the same arguments must be passed to both for
    // one to undo the other.
    return h + s * LeverArmVerticalOffset(arm, a1, a2, order) + s * arm.z;
}

double TiltVerticalChange(double d, double a, double b)
{
    if (a == 0.0 && b == 0.0) {
        return 0.0;
    }
    // For d = 10, a = 60, b = 0 this is 10 · 0.5 - 10 = -5.
    return d * std::cos(a * kDegToRad) * std::cos(b * kDegToRad) - d;
}

double TiltVerticalChangeDifference(double d, double a1, double b1, double a2, double b2)
{
    return TiltVerticalChange(d, a1, b1) - TiltVerticalChange(d, a2, b2);
}

double VerticalToTilted(double d, bool sign, double a, double b)
{
    const double v = sign ? d : -d;
    if (a == 0.0 && b == 0.0) {
        return v;
    }
    // The result grows without bound as either angle nears 90 degrees, where the cosine goes to
    // zero. At a = 60, b = 0 a vertical 5 becomes 10.
    return v / std::cos(b * kDegToRad) / std::cos(a * kDegToRad);
}

double TiltedToVertical(double d, bool sign, double a, double b)
{
    const double v = sign ? d : -d;
    if (a == 0.0 && b == 0.0) {
        return v;
    }
    return v * std::cos(b * kDegToRad) * std::cos(a * kDegToRad);
}

// CRingBuffer::SetLeverArm also consults this table, so a type answering 0 here gets no stored
// lever arm at all.
int ObsVerticalSense(int type)
{
    switch (type) {
    case 32: case 40: case 46: case 47: case 48: case 52: case 59:
        return 1;
    case 50: case 51: case 73:
        return -1;
    default:
        return 0;
    }
}

double MoveHeightToReference(const sLeverArm& arm, double h, const sObsDef* obs, double a1, double a2, int order)
{
    const int sense = obs != nullptr ? ObsVerticalSense(obs->Type) : 0;
    return sense == 0 ? h : MoveHeightToReference(arm, h, sense > 0, a1, a2, order);
}

double MoveHeightFromReference(const sLeverArm& arm, double h, const sObsDef* obs, double a1, double a2, int order)
{
    const int sense = obs != nullptr ? ObsVerticalSense(obs->Type) : 0;
    return sense == 0 ? h : MoveHeightFromReference(arm, h, sense > 0, a1, a2, order);
}

double GetLeverArmVerticalOffset(const sLeverArm& arm, double a1, double a2, int order)
{
    return LeverArmVerticalOffset(arm, a1, a2, order);
}

double GetLeverArmVerticalDifference(const sLeverArm& arm, double a1, double a2, double b1, double b2, int order)
{
    return LeverArmVerticalDifference(arm, a1, a2, b1, b2, order);
}

double GetHeaveCorrectedForLeverArm(const sLeverArm& arm, double a1, double a2, double h, double b1, double b2,
                                    double hb, int order)
{
    return CorrectHeaveForLeverArm(arm, a1, a2, h, b1, b2, hb, order);
}

double GetHeaveRestoredForLeverArm(const sLeverArm& arm, double a1, double a2, double h, double b1, double b2,
                                   double hb, int order)
{
    return RestoreHeaveForLeverArm(arm, a1, a2, h, b1, b2, hb, order);
}
