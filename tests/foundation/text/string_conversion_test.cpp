// Text-to-number conversions fall back to the caller's default (never throw),
// keep the 32-bit range although long is 64-bit here, and the digit-run
// extraction gives what the whole-text regex would.
#include "foundation/text/string_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

TEST(StringConversion, StrToIntReadsTheLeadingNumberOrGivesTheDefault) {
  struct Case {
    std::string text;
    int expected;
  };
  const Case cases[] = {
      {"", -5},             // nothing to read
      {"abc", -5},          // no digits
      {"-", -5},            // a sign alone converts nothing
      {"12abc", 12},        // the rest is ignored
      {"0x1A", 0},          // base 10 stops at the x
      {"2147483647", 2147483647},
      {"2147483648", -5},   // one past int32: strtol on a 64-bit long accepts it, we must not
      {"-2147483648", std::numeric_limits<int>::min()},
      {"-2147483649", -5},
      {"99999999999999999999", -5},  // beyond long too (ERANGE)
      {"  -7", -7},         // leading white space skipped
      {"+15", 15},
      {"4\0" "5"s, 4},      // read up to the first NUL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, str_to_int(c.text, -5)) << '"' << c.text << '"';
    const std::wstring wide(c.text.begin(), c.text.end());
    EXPECT_EQ(c.expected, str_to_int(wide, -5)) << '"' << c.text << "\" (wide)";
  }
}

TEST(StringConversion, StrToInt64KeepsTheWholeSignedRange) {
  EXPECT_EQ(2147483648LL, str_to_int64("2147483648", -1));
  EXPECT_EQ(std::numeric_limits<std::int64_t>::max(), str_to_int64("9223372036854775807", -1));
  EXPECT_EQ(-1, str_to_int64("9223372036854775808", -1));
  EXPECT_EQ(-1, str_to_int64("x1", -1));
  EXPECT_EQ(2147483648LL, str_to_int64(L"2147483648", -1));
  EXPECT_EQ(-1, str_to_int64(L"-9223372036854775809", -1));
}

TEST(StringConversion, StrToDoubleUsesStrtodRulesWithTheDefaultForFailures) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"1.5e3xyz", 1500.0},  // stops at the first character that cannot continue
      {"1e400", 7.0},        // overflow (ERANGE)
      {"1e-400", 7.0},       // underflow is ERANGE as well
      {"", 7.0},
      {"abc", 7.0},
      {"  -2.25", -2.25},
      {"0x1p4", 16.0},       // hexadecimal floating constant
      {"1,5", 1.0},          // the C locale's decimal point only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, str_to_double(c.text, 7.0)) << c.text;
    const std::string narrow = c.text;
    EXPECT_EQ(c.expected, str_to_double(std::wstring(narrow.begin(), narrow.end()), 7.0)) << c.text << " (wide)";
  }
  EXPECT_TRUE(std::isinf(str_to_double("inf", 0.0)));
  EXPECT_TRUE(std::isnan(str_to_double("nan", 0.0)));
}

TEST(StringConversion, ExtractNumberTakesTheLastDigitRun) {
  struct Case {
    std::string text;
    int expected;
  };
  const Case cases[] = {
      {"ETRS89", 89},
      {"ITRF2008", 2008},
      {"a12b345c", 345},
      {"no digits", -1},
      {"", -1},
      {"year-12", 12},                // the sign is not taken
      {"X99999999999", -1},           // does not fit an int
      {"ITRF\0" "2008"s, -1},         // digits after a NUL are not seen
      {"12\0" "34"s, 12},
      {"ab\n12", -1},                 // the lazy prefix cannot cross a line break
      {"12\nab", 12},                 // the tail may
      {"a\r5", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, str_extract_number(c.text, -1)) << '"' << c.text << '"';
    const std::wstring wide(c.text.begin(), c.text.end());
    EXPECT_EQ(c.expected, str_extract_number(wide, -1)) << '"' << c.text << "\" (wide)";
  }
  EXPECT_EQ(-1, str_extract_number(L"a\u2028" L"12", -1));
  EXPECT_EQ(12, str_extract_number(L"a\u0085" L"12", -1));
}

// The scan must agree with the ECMAScript pattern it stands for, on every
// arrangement of digits, letters, line breaks and other characters.
TEST(StringConversion, ExtractNumberAgreesWithTheRegexOnShortTexts) {
  const std::regex pattern(".*?([0-9]+)[^0-9]*");
  const std::wregex wide_pattern(L".*?([0-9]+)[^0-9]*");
  const char alphabet[] = {'1', '7', 'a', '\n', '\r', '-', ' '};
  for (int length = 0; length <= 5; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= static_cast<int>(sizeof alphabet);
    for (int n = 0; n < combinations; ++n) {
      std::string text;
      for (int i = 0, k = n; i < length; ++i, k /= static_cast<int>(sizeof alphabet)) {
        text += alphabet[k % static_cast<int>(sizeof alphabet)];
      }
      std::smatch match;
      const int expected = std::regex_match(text, match, pattern) ? str_to_int(match[1].str(), -1) : -1;
      ASSERT_EQ(expected, str_extract_number(text, -1)) << '"' << text << '"';
      const std::wstring wide(text.begin(), text.end());
      std::wsmatch wide_match;
      const int wide_expected =
          std::regex_match(wide, wide_match, wide_pattern) ? str_to_int(wide_match[1].str(), -1) : -1;
      ASSERT_EQ(wide_expected, str_extract_number(wide, -1)) << '"' << text << "\" (wide)";
    }
  }
}

TEST(StringConversion, ExtractNumberCopesWithLongTexts) {
  // The regex engine recurses per character and overflows the stack here.
  const std::string text = std::string(500000, 'a') + "2014" + std::string(500000, 'b');
  EXPECT_EQ(2014, str_extract_number(text, -1));
}

TEST(StringConversion, OneArgumentStrToIntThrowsLikeStoi) {
  EXPECT_EQ(42, str_to_int(std::string(" 42abc")));
  EXPECT_EQ(-3, str_to_int(std::string("-3")));
  EXPECT_THROW(str_to_int(std::string("abc")), std::invalid_argument);
  EXPECT_THROW(str_to_int(std::string("")), std::invalid_argument);
  EXPECT_THROW(str_to_int(std::string("2147483648")), std::out_of_range);
}

TEST(StringConversion, NumberTextsAsAStandardStreamWritesThem) {
  EXPECT_EQ("2.5000", double_to_fixed_text(2.5, 4));
  EXPECT_EQ("0.100000000000000", double_to_fixed_text(0.1, 15));
  EXPECT_EQ("-1.0000", double_to_fixed_text(-0.99996, 4));  // rounded, not cut
  EXPECT_EQ("3", double_to_fixed_text(3.0, 0));
  EXPECT_EQ("-42", int_to_text(-42));
  EXPECT_EQ("2147483647", int_to_text(2147483647));
}

}  // namespace
