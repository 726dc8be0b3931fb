// Lever-arm functions: rotations in both orders, the moves of heights and
// heave, the tilt helpers and the observation-driven sense.
#include "survey_config/ringbuffers/lever_arm.h"

#include <gtest/gtest.h>

#include "survey_config/lists/obs_def.h"

namespace {

// Checks the lever-arm arithmetic: the vertical change of a rotated arm, the moves of heights and
// heave built on it, and the choice of sign by flag or observation type. Angles are in degrees,
// and the order argument selects which rotation comes first. Moves to and from the reference are
// expected to undo each other when given the same arm, angles and order.
TEST(LeverArm, VerticalOffsetByOrder)
{
    struct Case {
        sLeverArm arm;
        double a1, a2;
        int order;
        double expected;
    };
    // The offset is the rotated vertical part minus the unrotated one, so an upright arm gives 0.
    // For {1, 1, 1} at 30 and 45, order 0 gives 0.5 + 0.866 * (0.7071 - 0.7071) - 1 = -0.5, and
    // order 1 gives -0.7071 + 0.7071 * 1.366 - 1 = -0.7412. Order -3 acts like 0, and order 2
    // gives 0.
    const Case cases[] = {
        {{0, 0, 2}, 0, 0, 0, 0.0},        {{0, 0, 2}, 0, 0, 1, 0.0},
        {{1, 0, 0}, 0, 90, 0, -1.0},      {{1, 0, 0}, 0, 90, 1, -1.0},
        {{0, 1, 0}, 90, 0, 0, 1.0},       {{0, 1, 0}, 90, 0, 1, 1.0},
        {{1, 1, 1}, 30, 45, 0, -0.5},     {{1, 1, 1}, 30, 45, -3, -0.5},
        {{1, 1, 1}, 30, 45, 1, -0.7412},  {{1, 1, 1}, 30, 45, 2, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(LeverArmVerticalOffset(c.arm, c.a1, c.a2, c.order), c.expected, 5e-5)
            << c.a1 << "/" << c.a2 << " order " << c.order;
    }
}

TEST(LeverArm, HeightMovesAndHeave)
{
    const sLeverArm up{0, 0, 2};
    // Unlike the offset above, a height move uses the whole vertical part, so 2 comes off even at
    // zero angles; false reverses the sign.
    EXPECT_DOUBLE_EQ(MoveHeightToReference(up, 10.0, true, 0, 0, 0), 8.0);
    EXPECT_DOUBLE_EQ(MoveHeightToReference(up, 10.0, false, 0, 0, 0), 12.0);
    EXPECT_DOUBLE_EQ(MoveHeightFromReference(up, 10.0, true, 0, 0, 0), 12.0);
    const sLeverArm arm{1, 1, 1};
    // A move to the reference and back gives the value again.
    const double moved = MoveHeightToReference(arm, 5.0, true, 30, 45, 1);
    EXPECT_NEAR(MoveHeightFromReference(arm, moved, true, 30, 45, 1), 5.0, 1e-12);
    // Equal angle pairs cancel the arm's share, leaving 3.0 - 0.5.
    EXPECT_NEAR(CorrectHeaveForLeverArm(arm, 12, 7, 3.0, 12, 7, 0.5, 0), 2.5, 1e-12);
    // Restoring ignores the last value, 9.0 or 0.0, so the round trip below corrects with 0.0.
    EXPECT_DOUBLE_EQ(RestoreHeaveForLeverArm(arm, 30, 45, 3.0, 1, 2, 9.0, 0),
                     RestoreHeaveForLeverArm(arm, 30, 45, 3.0, 1, 2, 0.0, 0));
    EXPECT_NEAR(RestoreHeaveForLeverArm(arm, 30, 45, CorrectHeaveForLeverArm(arm, 30, 45, 3.0, 1, 2, 0.0, 0), 1, 2,
                                        0.0, 0),
                3.0, 1e-12);
}

TEST(LeverArm, TiltHelpers)
{
    // 2 * cos 60 - 2 = -1. Going from vertical to tilted divides by the same cosine, so 1 becomes
    // 2.
    EXPECT_NEAR(TiltVerticalChange(2, 60, 0), -1.0, 1e-12);
    EXPECT_EQ(TiltVerticalChange(2, 0, 0), 0.0);
    EXPECT_NEAR(TiltVerticalChangeDifference(2, 60, 0, 0, 0), -1.0, 1e-12);
    EXPECT_NEAR(VerticalToTilted(1, true, 60, 0), 2.0, 1e-12);
    EXPECT_NEAR(VerticalToTilted(1, false, 60, 0), -2.0, 1e-12);
    EXPECT_NEAR(TiltedToVertical(2, true, 60, 0), 1.0, 1e-12);
    EXPECT_EQ(TiltedToVertical(2, false, 0, 0), -2.0);
}

TEST(LeverArm, ObservationSense)
{
    const sLeverArm up{0, 0, 2};
    sObsDef obs{};
    for (int type : {32, 40, 46, 47, 48, 52, 59}) {
        obs.Type = type;
        EXPECT_DOUBLE_EQ(MoveHeightToReference(up, 10.0, &obs, 0, 0, 0), 8.0) << type;
    }
    for (int type : {50, 51, 73}) {
        obs.Type = type;
        EXPECT_DOUBLE_EQ(MoveHeightToReference(up, 10.0, &obs, 0, 0, 0), 12.0) << type;
        EXPECT_DOUBLE_EQ(MoveHeightFromReference(up, 10.0, &obs, 0, 0, 0), 8.0) << type;
    }
    for (int type : {0, 11, 49, 86}) {
        obs.Type = type;
        // The nonzero angles show that these types get no arm correction.
        EXPECT_DOUBLE_EQ(MoveHeightToReference(up, 10.0, &obs, 10, 5, 0), 10.0) << type;
    }
    // The typed null selects the overload that takes an observation, not the bool one, and leaves
    // the height unchanged.
    EXPECT_DOUBLE_EQ(MoveHeightFromReference(up, 10.0, static_cast<const sObsDef*>(nullptr), 0, 0, 0), 10.0);
}

} // namespace
