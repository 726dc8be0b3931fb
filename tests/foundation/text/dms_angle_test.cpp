// The degree-minute-second record: its stored layout, the float carry limit of
// the split, the hemisphere rules of the way back, and the range tests.
#include "foundation/text/dms_angle.h"
#include "foundation/text/date_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Checks the conversions between decimal degrees and the degree-minute-second record in both
// directions. Splitting gives positive parts and a hemisphere letter chosen by the sign and the
// latitude flag; seconds that reach the passed limit become 0 and carry into the minutes, and from
// there into the degrees. The way back takes its sign from the letter. This first test fills the
// record with 0xAB beforehand, because stale bytes after the letter at offset 12 would otherwise
// go unnoticed. The range tests for angles and dates come last.
TEST(DmsAngle, RecordIsClearedIncludingPadding) {
  sDmsAngle angle;
  std::memset(&angle, 0xAB, sizeof angle);
  EXPECT_EQ('N', DegreesToDms(52.5, TRUE, angle, kDmsSecondsCarryLimit));
  unsigned char bytes[16];
  std::memcpy(bytes, &angle, sizeof bytes);
  EXPECT_EQ(0, bytes[13]);
  EXPECT_EQ(0, bytes[14]);
  EXPECT_EQ(0, bytes[15]);
  EXPECT_EQ('N', bytes[12]);
}

struct SplitCase {
  double value;
  BOOL latitude;
  // A float, like the stored seconds, so the limit itself is rounded: 59.99999995 becomes 60.0f
  // and then lets 59.999996f stand.
  float limit;
  int degrees;
  int minutes;
  float seconds;
  char letter;
};

// Carry traced for 10 degrees, 59 minutes and 59.99964 s with the limit 59.9995: the seconds
// become 0, the minutes go from 59 to 60 and so to 0, and the degrees become 11.
TEST(DmsAngle, DegreesToDmsCarriesAtTheFloatLimit) {
  const SplitCase cases[] = {
      {52.5, TRUE, kDmsSecondsCarryLimit, 52, 30, 0.0f, 'N'},
      {-4.75, FALSE, kDmsSecondsCarryLimit, 4, 45, 0.0f, 'W'},
      {-0.5, TRUE, kDmsSecondsCarryLimit, 0, 30, 0.0f, 'S'},
      {0.0, FALSE, kDmsSecondsCarryLimit, 0, 0, 0.0f, 'E'},
      // 59.99964 s stay below the largest float under 60 ...
      {10.0 + 59.0 / 60.0 + 59.99964 / 3600.0, TRUE, kDmsSecondsCarryLimit, 10, 59, 59.99964f, 'N'},
      // ... but reach a form's limit, and 60 minutes then carry into the degrees.
      {10.0 + 59.0 / 60.0 + 59.99964 / 3600.0, TRUE, 59.9995f, 11, 0, 0.0f, 'N'},
      // 59.999997 s are the float just below 60: carried at the converters'
      // limit, but not at 59.99999995, which is exactly 60 as a float.
      {1.0 + 59.999997 / 3600.0, TRUE, kDmsSecondsCarryLimit, 1, 1, 0.0f, 'N'},
      {1.0 + 59.999997 / 3600.0, TRUE, static_cast<float>(59.99999995), 1, 0, 59.999996f, 'N'},
  };
  for (const SplitCase& c : cases) {
    sDmsAngle angle;
    EXPECT_EQ(c.letter, DegreesToDms(c.value, c.latitude, angle, c.limit)) << c.value;
    EXPECT_EQ(c.degrees, angle.degrees) << c.value;
    EXPECT_EQ(c.minutes, angle.minutes) << c.value;
    EXPECT_FLOAT_EQ(c.seconds, angle.seconds) << c.value;
    EXPECT_EQ(c.letter, angle.hemisphere) << c.value;
  }
}

TEST(DmsAngle, SecondsJustBelowSixtyStayBelowSixty) {
  sDmsAngle angle;
  DegreesToDms(1.0 + 59.999997 / 3600.0, TRUE, angle, static_cast<float>(59.99999995));
  EXPECT_EQ(0, angle.minutes);
  // EXPECT_FLOAT_EQ in the table accepts values up to 4 float steps apart, and 59.999996f is one
  // step below 60, so only this strict comparison proves that 60 is not reached.
  EXPECT_LT(angle.seconds, 60.0f);
}

TEST(DmsAngle, PointerFormsMatchTheReferenceForms) {
  sDmsAngle angle;
  EXPECT_EQ('S', DegreesToDms(-52.25, 1, &angle, kDmsSecondsCarryLimit));
  EXPECT_DOUBLE_EQ(-52.25, DmsToDegrees(&angle));
  EXPECT_DOUBLE_EQ(-52.25, angle.GetDegrees());
  // The factor is pi / 180.
  EXPECT_DOUBLE_EQ(-52.25 * 0.017453292519943295, angle.GetRadians());
}

TEST(DmsAngle, PartsAreNotCarried) {
  int degrees = 0;
  int minutes = 0;
  float seconds = 0.0f;
  char letter = 0;
  // This form takes no limit, so 59 minutes and almost 60 seconds come back as they are instead of
  // turning into 11 degrees.
  EXPECT_EQ('W', DegreesToDmsParts(-(10.0 + 59.0 / 60.0 + 59.99999 / 3600.0), FALSE, degrees, minutes,
                                   seconds, letter));
  EXPECT_EQ(10, degrees);
  EXPECT_EQ(59, minutes);
  // The tolerance covers the digits lost when the seconds are recovered from decimal degrees and
  // stored as a float.
  EXPECT_NEAR(59.99999f, seconds, 1e-4);
  EXPECT_EQ('W', letter);
}

TEST(DmsAngle, DegreesBeyondAnInt32OrNaNReadBackAsNaN) {
  // Converting a double beyond the range of int is undefined in C++, so such values must be caught
  // before the split. 2147483647.5 is refused too, although its whole part would just fit.
  for (const double value : {1e300, -3e9, 2147483647.5, std::nan("")}) {
    sDmsAngle angle{};
    DegreesToDms(value, FALSE, angle, 59.99999f);
    EXPECT_EQ(0, angle.degrees) << value;
    EXPECT_EQ(0, angle.minutes) << value;
    // Zero degrees and minutes alone would read as a real angle at 0; the NaN keeps the failure
    // visible.
    EXPECT_TRUE(std::isnan(angle.GetDegrees())) << value;
  }
  sDmsAngle largest{};
  DegreesToDms(2147483646.5, FALSE, largest, 59.99999f);
  EXPECT_EQ(2147483646, largest.degrees);
  EXPECT_EQ(30, largest.minutes);
}

TEST(DmsAngle, WayBackNegatesSouthAndWestOfEitherCase) {
  const struct {
    char letter;
    double sign;
  } cases[] = {{'N', 1}, {'E', 1}, {'S', -1}, {'W', -1}, {'s', -1}, {'w', -1}, {'n', 1}, {'X', 1}};
  for (const auto& c : cases) {
    const sDmsAngle angle{52, 30, 15.5f, c.letter};
    // 15.5 is exact as a float, so the float field adds no error to the expected value.
    const double expected = c.sign * (52.0 + 30.0 / 60.0 + 15.5 / 3600.0);
    EXPECT_DOUBLE_EQ(expected, DmsToDegrees(angle)) << c.letter;
    EXPECT_DOUBLE_EQ(expected, DmsPartsToDegrees(52, 30, 15.5f, c.letter)) << c.letter;
    EXPECT_DOUBLE_EQ(expected * 0.017453292519943295, DmsPartsToRadians(52, 30, 15.5, c.letter))
        << c.letter;
  }
  // The radians form also takes a plain sign character in place of a hemisphere letter.
  EXPECT_LT(DmsPartsToRadians(1, 0, 0, '-'), 0.0);
  EXPECT_GT(DmsPartsToRadians(1, 0, 0, '+'), 0.0);
}

// The limits belong to the range: 90 degrees exactly passes, and half a second more fails. The
// letter must fit the axis in either case, so 10 degrees E is no latitude although its size would
// do.
TEST(DmsAngle, RangeTestsNeedTheMatchingLetter) {
  EXPECT_TRUE(IsValidLatitude(sDmsAngle{90, 0, 0.0f, 's'}));
  EXPECT_FALSE(IsValidLatitude(sDmsAngle{90, 0, 0.5f, 'N'}));
  EXPECT_FALSE(IsValidLatitude(sDmsAngle{10, 0, 0.0f, 'E'}));  // letter of a longitude
  EXPECT_TRUE(IsValidLongitude(sDmsAngle{180, 0, 0.0f, 'W'}));
  EXPECT_FALSE(IsValidLongitude(sDmsAngle{180, 1, 0.0f, 'e'}));
  EXPECT_FALSE(IsValidLongitude(sDmsAngle{10, 0, 0.0f, 'N'}));
  EXPECT_TRUE(IsValidLatitudeDegrees(-90.0));
  EXPECT_FALSE(IsValidLatitudeDegrees(90.0001));
  EXPECT_TRUE(IsValidLongitudeDegrees(180.0));
  EXPECT_FALSE(IsValidLongitudeDegrees(-180.0001));
}

TEST(DateRecord, IsValidDateStartsIn1980) {
  // The last refused day and the first accepted one sit side by side, which fixes the boundary
  // exactly.
  EXPECT_FALSE(IsValidDate(sDate{1979, 12, 31}));
  EXPECT_TRUE(IsValidDate(sDate{1980, 1, 1}));
  EXPECT_TRUE(IsValidDate(sDate{2021, 2, 31}));  // the day is not tested against the month
  EXPECT_FALSE(IsValidDate(sDate{2021, 13, 1}));
  EXPECT_FALSE(IsValidDate(sDate{2021, 0, 1}));
  EXPECT_FALSE(IsValidDate(sDate{2021, 1, 0}));
  EXPECT_FALSE(IsValidDate(sDate{2021, 1, 32}));
}

}  // namespace
