// Reading legacy angle text: the strict ';' field reader (in-place trim and
// upper-casing, sign and letter rules, field kinds) and the loose readers.
#include "foundation/text/angle_parse.h"

#include <gtest/gtest.h>

namespace {

struct AngleParseCase {
  const char* text;
  bool ok;
  double degrees;  // when ok
};

TEST(AngleParse, ParseAngleDegreesReadsFieldsSignAndLetter) {
  const AngleParseCase cases[] = {
      {"52;30;15.5 n", true, 52.0 + 30.0 / 60.0 + 15.5 / 3600.0},
      {"-52;30 S", true, 52.5},  // '-' and 'S' cancel
      {"52;30 S", true, -52.5},
      {"4;45;30.25W", true, -(4.0 + 45.0 / 60.0 + 30.25 / 3600.0)},
      {"  12.5  ", true, 12.5},
      {"52 ; 30", true, 52.5},   // blanks around fields
      {"200", true, 200.0},      // no range test
      {"10;75", true, 11.25},    // minutes of 75 pass
      {"52 30", false, 0},       // one field that is not a number
      {"52;30.5;10", false, 0},  // minutes must be an integer when seconds follow
      {"52.0;30", false, 0},     // degrees must be an integer with minutes
      {"52;-30", false, 0},      // no negative field
      {"52;30;15;1", false, 0},  // four fields
      {"52;", false, 0},         // an empty field
      {"-", false, 0},
      {"N", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"12x", false, 0},
      {"nan", false, 0},
      {"inf", false, 0},
  };
  for (const AngleParseCase& c : cases) {
    CString text(c.text);
    double degrees = 123.0;
    EXPECT_EQ(c.ok, ParseAngleDegrees(text, degrees)) << c.text;
    EXPECT_DOUBLE_EQ(c.ok ? c.degrees : 123.0, degrees) << c.text;
  }
}

TEST(AngleParse, ParseAngleDegreesTrimsAndUpperCasesTheCallersText) {
  CString text("  52;30;15.5 n ");
  double degrees = 0.0;
  ASSERT_TRUE(ParseAngleDegrees(text, degrees));
  EXPECT_STREQ("52;30;15.5 N", text);

  CString bad(" x ");
  EXPECT_FALSE(ParseAngleDegrees(bad, degrees));
  EXPECT_STREQ("X", bad);
}

TEST(AngleParse, ParseDmsAngleFillsOrClearsTheRecord) {
  CString text("4;45;30.25W");
  sDmsAngle angle{1, 2, 3.0f, 'X'};
  ASSERT_TRUE(ParseDmsAngle(text, angle, FALSE));
  EXPECT_EQ(4, angle.degrees);
  EXPECT_EQ(45, angle.minutes);
  EXPECT_NEAR(30.25f, angle.seconds, 1e-4);
  EXPECT_EQ('W', angle.hemisphere);

  CString north("10;59;59.9999999");  // seconds carried at the record limit
  ASSERT_TRUE(ParseDmsAngle(north, angle, TRUE));
  EXPECT_EQ(11, angle.degrees);
  EXPECT_EQ(0, angle.minutes);
  EXPECT_EQ(0.0f, angle.seconds);
  EXPECT_EQ('N', angle.hemisphere);

  for (BOOL latitude : {TRUE, FALSE}) {
    CString bad("52 30");
    angle = sDmsAngle{1, 2, 3.0f, 'X'};
    EXPECT_FALSE(ParseDmsAngle(bad, angle, latitude));
    EXPECT_EQ(0, angle.degrees);
    EXPECT_EQ(0, angle.minutes);
    EXPECT_EQ(0.0f, angle.seconds);
    EXPECT_EQ(latitude ? 'N' : 'E', angle.hemisphere);
  }
}

TEST(AngleParse, LooseReadersNeverFail) {
  const AngleParseCase cases[] = {
      {"N 52 30 15.5", true, 52.0 + 30.0 / 60.0 + 15.5 / 3600.0},
      {"52;30 w", true, -52.5},
      {"-12.5", true, -12.5},
      {"+1 30", true, 1.5},
      {"abc", true, 0.0},  // no digits
      {"", true, 0.0},
  };
  for (const AngleParseCase& c : cases) {
    EXPECT_DOUBLE_EQ(c.degrees, ParseDegrees(c.text)) << c.text;
    EXPECT_DOUBLE_EQ(c.degrees * 0.017453292519943295, ParseRadians(c.text)) << c.text;
  }
  EXPECT_DOUBLE_EQ(0.0, ParseDegrees(nullptr));
}

}  // namespace
