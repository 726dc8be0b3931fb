// Degree-minute and degree-minute-second text: the carry of a last field that
// would print as 60, zero and sign handling, and the readers' hemisphere,
// decimal-comma, minute and range rules.
#include "foundation/text/lat_lon_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DmCase {
  double value;
  int decimals;
  const char* expected;
};

TEST(LatLonText, FormatLatitudeDmCarriesAndPads) {
  const DmCase cases[] = {
      {52.5, 3, "52 30.000 N"},
      {-5.25, 3, "05 15.000 S"},        // degrees zero-padded, letter by sign
      {52.99999999, 3, "53 00.000 N"},  // minutes 59.9999994 carried into the degrees
      {0.0, 0, "00 00 N"},              // no decimals: two places, no point
      {10.9999, 0, "11 00 N"},          // 59.994 minutes reach the limit 59.5
      {10.99, 0, "10 59 N"},            // 59.4 minutes stay
      {-0.0001, 4, "00 00.0060 S"},     // a tiny negative value keeps its hemisphere
  };
  for (const DmCase& c : cases) {
    EXPECT_STREQ(c.expected, FormatLatitudeDm(c.value, c.decimals)) << c.value << " " << c.decimals;
  }
}

TEST(LatLonText, FormatLongitudeDmUsesThreeDegreeDigits) {
  const DmCase cases[] = {
      {4.75, 3, "004 45.000 E"},
      {-179.5, 1, "179 30.0 W"},
      {179.999999, 2, "180 00.00 E"},
  };
  for (const DmCase& c : cases) {
    EXPECT_STREQ(c.expected, FormatLongitudeDm(c.value, c.decimals)) << c.value << " " << c.decimals;
  }
  EXPECT_STREQ("52 30.0 N  004 45.0 E", FormatLatLonDm(52.5, 4.75, 1));
}

struct DmsCase {
  double value;
  int decimals;
  BOOL latitude;
  const char* expected;
};

TEST(LatLonText, FormatDmsCarriesSecondsAndMinutes) {
  const DmsCase cases[] = {
      {52.5, 3, TRUE, "52;30;00.000N"},
      {-4.9, 1, FALSE, " 4;54;00.0W"},         // degrees padded with a blank
      {123.25, 3, FALSE, "123;15;00.000E"},    // three-digit degrees widen the text
      {52.9999999, 3, TRUE, "53;00;00.000N"},  // seconds and then minutes carried
      {10.999999, 2, TRUE, "11;00;00.00N"},    // 59.9964 s reach the limit 59.995
      {0.0, 2, FALSE, " 0;00;00.00E"},
      {-33.5, 0, TRUE, "33;30;00S"},
  };
  for (const DmsCase& c : cases) {
    EXPECT_STREQ(c.expected, FormatDms(c.value, c.decimals, c.latitude)) << c.value;
    EXPECT_EQ(std::string(c.expected), FormatDmsString(c.value, c.decimals, c.latitude != FALSE)) << c.value;
  }
}

struct LatLonParseCase {
  const char* text;
  bool ok;
  double value;  // when ok
};

TEST(LatLonText, ParseLatitudeReadsHemisphereCommaAndMinutes) {
  const LatLonParseCase cases[] = {
      {"52 30.5N", true, 52.0 + 30.5 / 60.0},
      {"52,5 S", true, -52.5},    // decimal comma, trailing letter
      {"52.5 s", true, -52.5},    // case is ignored
      {"-52 30", true, -52.5},
      {"  52 60 ", false, 0},     // minutes of 60
      {"91", false, 0},
      {"-90", true, -90.0},
      {"95N", false, 0},
      {"52 N", true, 52.0},       // blank before the letter: no minutes
      {"S52", false, 0},          // a leading letter is not read, so no number
      {"abc", false, 0},
      {"", false, 0},
      {"nan", false, 0},
  };
  for (const LatLonParseCase& c : cases) {
    double value = 123.0;
    EXPECT_EQ(c.ok, ParseLatitude(c.text, value)) << c.text;
    EXPECT_DOUBLE_EQ(c.ok ? c.value : 123.0, value) << c.text;  // untouched on failure
  }
}

TEST(LatLonText, ParseLongitudeTestsTheSignedValue) {
  const LatLonParseCase cases[] = {
      {"-4 15", true, -4.25},
      {"350E", true, 350.0},
      {"4 45.5 w", true, -(4.0 + 45.5 / 60.0)},
      {"-180", true, -180.0},
      {"-200", false, 0},   // the sign counts in the range test
      {"200W", false, 0},
      {"361", false, 0},
  };
  for (const LatLonParseCase& c : cases) {
    double value = 123.0;
    EXPECT_EQ(c.ok, ParseLongitude(c.text, value)) << c.text;
    EXPECT_DOUBLE_EQ(c.ok ? c.value : 123.0, value) << c.text;
  }
}

TEST(LatLonText, ParseAngleTextPicksNumbersAndFirstSignMark) {
  const LatLonParseCase cases[] = {
      {"S 52 30", true, -52.5},
      {"52.5", true, 52.5},
      {"N 52 30 15.5", true, 52.0 + 30.0 / 60.0 + 15.5 / 3600.0},
      {"52;30;15.5 W", true, -(52.0 + 30.0 / 60.0 + 15.5 / 3600.0)},
      {"-12.5", true, -12.5},
      {"e-12", true, 12.0},  // the first mark wins
      {"no digits here", true, 0.0},  // 'n' of "no" is the first mark: positive 0
      {"", true, 0.0},
  };
  for (const LatLonParseCase& c : cases) {
    EXPECT_DOUBLE_EQ(c.value, ParseAngleText(c.text)) << c.text;
    EXPECT_DOUBLE_EQ(c.value, ParseAngleString(c.text)) << c.text;
  }
  EXPECT_DOUBLE_EQ(0.0, ParseAngleText(nullptr));
}

}  // namespace
