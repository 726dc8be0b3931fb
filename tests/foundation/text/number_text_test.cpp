// Number texts: automatic decimals at their strict boundaries, distances in
// every unit, hexadecimal reading without checks, the scanners' sign and
// point rules, trailing-zero stripping and the hectometre form.
#include "foundation/text/number_text.h"

#include "platform/mfc/string_table.h"
#include "platform/win32/nls.h"

#include <gtest/gtest.h>

namespace {

// Most tests hold a table of inputs with expected results and loop over it, streaming the input
// into the failure message so that a broken row can be found. Formatters and scanners are called
// directly, while the in-place editors work on a fresh CString per row so that no row sees an
// earlier result. Expected texts use the point as decimal separator, except where a test switches
// to locale 0x0407 for its own scope.
TEST(NumberText, LoadResStringAndTextWithNote) {
  // Only 61234 gets a text here. 61235 must stay unregistered, or the lookup below no longer
  // covers the missing case.
  AfxRegisterString(61234, "Depth");
  EXPECT_STREQ("Depth", LoadResString(61234));
  EXPECT_STREQ("", LoadResString(61235));  // no such text
  EXPECT_STREQ("Depth (m)", TextWithNote("Depth", "m"));
  // A null note drops the blank and the parentheses too, while a null text merely counts as empty
  // and keeps the leading blank.
  EXPECT_STREQ("Depth", TextWithNote("Depth", nullptr));
  EXPECT_STREQ(" (m)", TextWithNote(nullptr, "m"));
}

TEST(NumberText, DecimalSeparatorFollowsTheUserLocale) {
  EXPECT_EQ('.', GetDecimalSeparator());
  // The change has to end with this scope, because later tests expect the point again.
  Zav::platform::ScopedDefaultLocale german(0x0407);
  EXPECT_EQ(',', GetDecimalSeparator());
}

// The magnitude decides, not the sign. A power of ten such as 0.001 gets just enough places to
// show it (3), and anything below it gets one more, so 0.0009 gives 4. Zero is a case of its own
// with one decimal.
TEST(NumberText, AutoDecimalsUsesStrictBoundaries) {
  const struct {
    double value;
    int decimals;
  } cases[] = {{0.0, 1},    {0.1, 1},       {1.0, 0},      {0.99, 1},     {-0.5, 1},   {0.05, 2},
               {0.001, 3},  {0.0009, 4},    {0.00005, 5},  {0.000001, 6}, {1234.5, 0}, {-0.01, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.decimals, AutoDecimals(c.value)) << c.value;
  }
}

// One nautical mile is 1852 m, so 0.5 gives 926 m. Unit 3 picks the unit by length: 0.5 NM still
// prints in metres, but 0.54 NM (1000.08 m) prints in NM. A unit outside 0 to 3 gives an empty
// text.
TEST(NumberText, FormatDistanceInEachUnit) {
  const struct {
    double nm;
    int decimals;
    int unit;
    const char* expected;
  } cases[] = {
      {1.5, 2, 0, "1.50 NM"},
      {0.5, 0, 1, "926 m"},
      {0.5, 3, 2, "0.926 km"},
      {0.5, 0, 3, "926 m"},
      {0.54, -1, 3, "0.5 NM"},   // one decimal chosen from 0.54, shown in NM
      {0.1, -1, 3, "185.2 m"},   // decimals chosen from the nautical miles
      {-2.0, 0, 3, "-3704 m"},   // negative values count as short
      {1.0, 2, 7, ""},
      {1.0, 2, -1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.expected, FormatDistance(c.nm, c.decimals, c.unit)) << c.nm << " " << c.unit;
  }
}

// With -1 the number of decimals matches the AutoDecimals table: 0.005 lies below 0.01 and gets
// three places, 0.0 gets one.
TEST(NumberText, FormatValueWithUnit) {
  EXPECT_STREQ("0.0 m", FormatValueWithUnit(0.0, -1, "m"));
  EXPECT_STREQ("2.50 s", FormatValueWithUnit(2.5, 2, "s"));
  EXPECT_STREQ("0.005 m/s", FormatValueWithUnit(0.005, -1, "m/s"));
  // A percent sign in the unit is printed, not taken as a conversion.
  EXPECT_STREQ("50 %", FormatValueWithUnit(50.0, 0, "%"));
  EXPECT_STREQ("1.0 %s", FormatValueWithUnit(1.0, 1, "%s"));
}

// Each character multiplies the sum by 16 and adds its digit value, and letters count as code
// minus 55. HexToIntAsIs therefore reads "ff" as 47 * 16 + 47 = 799. In "100000000" the leading 1
// stands for 2^32, which does not fit 32 bits, so 0 remains.
TEST(NumberText, HexTextsAreReadWithoutChecks) {
  const struct {
    const char* text;
    int upper;
    int asIs;
  } cases[] = {
      {"1F", 31, 31},
      {"1f", 31, 1 * 16 + 47},  // 'f' - 55 = 47 without upper-casing
      {"", 0, 0},
      {"ff", 255, 47 * 16 + 47},
      {"7FFFFFFF", 0x7FFFFFFF, 0x7FFFFFFF},
      {"100000000", 0, 0},  // wraps silently
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.upper, HexToInt(c.text)) << c.text;
    EXPECT_EQ(c.asIs, HexToIntAsIs(c.text)) << c.text;
  }
}

// Leading zeros are left out, yet zero itself still yields one digit. The top bit counts as an
// ordinary digit, not as a sign.
TEST(NumberText, ToBase2Text) {
  EXPECT_EQ("0", ToBase2Text(0));
  EXPECT_EQ("1", ToBase2Text(1));
  EXPECT_EQ("101", ToBase2Text(5));
  EXPECT_EQ(std::string(32, '1'), ToBase2Text(0xFFFFFFFFu));
}

// The integer test takes signs at any position, the decimal test only one in front and at most one
// point. Outer blanks are ignored. A pass speaks for the characters used and does not promise a
// digit, as "-" shows.
TEST(NumberText, NumberTestsAcceptSignsAndPointsAsDocumented) {
  const struct {
    const char* text;
    bool decimal;
    bool integer;
  } cases[] = {
      {"12.5", true, false},  {"-12.5", true, false}, {"+3", true, true},   {"-", true, true},
      {".", true, false},     {"+-5", false, true},   {"1-2", false, true}, {" 12 ", true, true},
      {"1.2.3", false, false}, {"", false, false},    {"   ", false, false}, {"1e5", false, false},
      {"12a", false, false},  {"5-", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.decimal, IsDecimalNumber(c.text)) << c.text;
    EXPECT_EQ(c.integer, IsIntegerNumber(c.text)) << c.text;
  }
  EXPECT_FALSE(IsDecimalNumber(nullptr));
  EXPECT_FALSE(IsIntegerNumber(nullptr));
}

TEST(NumberText, ExtractFirstNumber) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"depth -12.5 m", true, -12.5},
      {".5", true, 5.0},       // a leading point is not part of the number
      {"7", true, 7.0},
      {"x", false, 0},
      {"", false, 0},
      {"abc", false, 0},
      {"ab5", true, 5.0},      // a digit in last place is found through the one before it
      {"a-5", true, -5.0},
      {"- 5", true, 5.0},      // a '-' not directly in front is no sign
      {"v1.2.3", true, 1.2},   // atof stops at the second point
      {"-340282346638528859811704183484516925440", false, 0},  // the lowest float
  };
  for (const auto& c : cases) {
    // The 99.0 is a marker: when nothing is found, the output argument must keep what the caller
    // had in it.
    double value = 99.0;
    EXPECT_EQ(c.ok, ExtractFirstNumber(c.text, value)) << c.text;
    EXPECT_DOUBLE_EQ(c.ok ? c.value : 99.0, value) << c.text;
  }
}

// The minimum only limits the stripping and never pads, so "3.1" stays as it is with 5. When no
// decimals remain the separator goes too, and without a separator the zeros of "100" are kept.
TEST(NumberText, StripTrailingZeros) {
  const struct {
    const char* text;
    int minDecimals;
    const char* expected;
  } cases[] = {
      {"2.500000", 0, "2.5"}, {"3.000", 0, "3"},   {"3.000", 2, "3.00"}, {"3.1", 5, "3.1"},
      {"100", 0, "100"},      {"100.0", 0, "100"}, {"0.0", 1, "0.0"},    {"1.50", -1, "1.5"},
  };
  for (const auto& c : cases) {
    CString text(c.text);
    StripTrailingZeros(text, c.minDecimals);
    EXPECT_STREQ(c.expected, text) << c.text << " " << c.minDecimals;
  }
  EXPECT_STREQ("2.5", FormatDoubleCompact(2.5, 0));
  EXPECT_STREQ("0.0000000001", FormatDoubleCompact(1e-10, 0));
  EXPECT_STREQ("2.00", FormatDoubleCompact(2.0, 2));
  // As a double, 0.1f is about 0.100000001, so the float form must stop at float precision.
  EXPECT_STREQ("0.1", FormatFloatCompact(0.1f, 0));
}

TEST(NumberText, StripTrailingZerosPrefersTheLocaleSeparator) {
  Zav::platform::ScopedDefaultLocale german(0x0407);
  CString text("1.000,500");
  StripTrailingZeros(text, 0);
  EXPECT_STREQ("1.000,5", text);
  CString dotted("2.500");  // no ',' in the text: the last '.' is used
  StripTrailingZeros(dotted, 0);
  EXPECT_STREQ("2.5", dotted);
}

// 12.345 km is 12345 m: 123 hundreds and 45 m, with the metres padded to two digits. For negative
// values the minus also replaces the plus. At -0.05 the hundreds are zero and carry no sign, so
// only the minus in the middle shows it.
TEST(NumberText, FormatHectometre) {
  const struct {
    double km;
    int decimals;
    const char* expected;
  } cases[] = {
      {12.345, 1, "123+45.0"}, {12.305, 1, "123+05.0"}, {-12.345, 1, "-123-45.0"},
      {12.345, 0, "123+45"},   {0.0, 2, "0+00.00"},     {-0.05, 1, "0-50.0"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.expected, FormatHectometre(c.km, c.decimals)) << c.km;
  }
}

// Texts without a point, texts that are no number and negative decimals leave the input unchanged.
// Exact halves go to the even digit, so 2.5 becomes 2. The last row shows float precision: near
// 123456789.5 floats are 8 apart, and 123456792 is the nearest.
TEST(NumberText, RoundNumberText) {
  const struct {
    const char* text;
    int decimals;
    const char* expected;
  } cases[] = {
      {"1.23456", 2, "1.23"}, {"12", 2, "12"},       {"abc.5", 2, "abc.5"}, {"1.5", -1, "1.5"},
      {"2.5", 0, "2"},        {"-0.125", 2, "-0.12"}, {"123456789.5", 1, "123456792.0"},
  };
  for (const auto& c : cases) {
    CString text(c.text);
    RoundNumberText(text, c.decimals);
    EXPECT_STREQ(c.expected, text) << c.text;
  }
}

}  // namespace
