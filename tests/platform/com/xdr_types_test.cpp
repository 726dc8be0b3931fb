// The XDR typed values: each type's text reads into the VARIANT type the DOM
// delivers, bad text of the type fails, and writing gives text that reads
// back to the same value.
#include "platform/com/xdr_types.h"

#include "platform/com/base64.h"
#include "tests/platform/com/variant_values.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace zav_test;
using Zav::com::XdrType;

// Follows typed XML text in both directions: a type name is looked up, text is read into a
// VARIANT, and a VARIANT is written as text. The reading table gives a text and the value it
// stands for, or marks it as refused. The writing table goes further and reads its own output
// back, so FormatXdrText and ParseXdrText have to agree with each other. The last test covers
// Base64 by itself over many lengths.
TEST(XdrTypeNamesTest, NamesCompareWithoutCase) {
  EXPECT_EQ(XdrType::kBoolean, Zav::com::XdrTypeFromName("Boolean"));
  EXPECT_EQ(XdrType::kBoolean, Zav::com::XdrTypeFromName("boolean"));
  EXPECT_EQ(XdrType::kFixed14_4, Zav::com::XdrTypeFromName("Fixed.14.4"));
  EXPECT_EQ(XdrType::kDateTime, Zav::com::XdrTypeFromName("dateTime"));
  EXPECT_EQ(XdrType::kBinBase64, Zav::com::XdrTypeFromName("bin.base64"));
  EXPECT_FALSE(Zav::com::XdrTypeFromName("i8").has_value());
  EXPECT_FALSE(Zav::com::XdrTypeFromName("").has_value());
}

// When ok is false, expected is not looked at and the row leaves it empty.
struct ParseCase {
  const char* type;
  const char* text;
  bool ok;
  VARIANT expected;
};

// Puts the type and the quoted text into the report of a failing row, which keeps blanks at the
// ends visible.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.type << " '" << c.text << "'"; }

class XdrParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(XdrParseTest, ReadsTheTypesForm) {
  const ParseCase& c = GetParam();
  VARIANT value = MakeI4(777);
  // The lookup result is dereferenced unchecked, so every row has to use a type name that
  // XdrTypeFromName knows.
  const HRESULT result = Zav::com::ParseXdrText(*Zav::com::XdrTypeFromName(c.type), c.text, value);
  if (c.ok) {
    ASSERT_EQ(S_OK, result);
    EXPECT_EQ(Describe(c.expected), Describe(value));
  } else {
    // Malformed text and numbers out of range end in the same code here, unlike in
    // VariantChangeType.
    EXPECT_EQ(E_FAIL, result);
    EXPECT_EQ("VT_I4 777", Describe(value)) << "a failed read changed its value";
  }
}

// Currency is scaled by 10000, so -12.5 is -125000. A fifth decimal is refused and not rounded,
// and so is a fifteenth digit before the point. Dates count days from 1899-12-30, and the fraction
// runs forward even for negative days: -1.25 is one day back, then a quarter day on, which is
// 06:00 on the 29th. Boolean takes only 1 and 0, not the -1 that a VARIANT holds for true. Empty
// text is a valid empty byte array but not a number.
INSTANTIATE_TEST_SUITE_P(
    Table, XdrParseTest,
    ::testing::Values(
        ParseCase{"int", "50", true, MakeI4(50)},  // "int" arrives as VT_I4, as the DOM gives it
        ParseCase{"int", "-2147483648", true, MakeI4(INT32_MIN)},
        ParseCase{"int", "2147483648", false, VARIANT()},
        ParseCase{"int", " 7\n", true, MakeI4(7)},
        ParseCase{"int", "+7", false, VARIANT()},
        ParseCase{"int", "7.0", false, VARIANT()},
        ParseCase{"int", "", false, VARIANT()},
        ParseCase{"i4", "abc", false, VARIANT()},
        ParseCase{"i1", "-128", true, MakeI1(-128)},
        ParseCase{"i1", "128", false, VARIANT()},
        ParseCase{"i2", "-32768", true, MakeI2(-32768)},
        ParseCase{"ui1", "255", true, MakeUi1(255)},
        ParseCase{"ui1", "-1", false, VARIANT()},
        ParseCase{"ui2", "65535", true, MakeUi2(65535)},
        ParseCase{"ui4", "4294967295", true, MakeUi4(4294967295u)},
        ParseCase{"ui4", "4294967296", false, VARIANT()},
        ParseCase{"r8", "-1.5E-3", true, MakeR8(-1.5e-3)},
        ParseCase{"r8", ".5", true, MakeR8(0.5)},
        ParseCase{"r8", "1e400", false, VARIANT()},
        ParseCase{"r8", "1,5", false, VARIANT()},
        ParseCase{"r8", "-INF", true, MakeR8(-std::numeric_limits<double>::infinity())},
        ParseCase{"r4", "3.4028235e+38", true, MakeR4(std::numeric_limits<float>::max())},
        ParseCase{"r4", "3.5e38", false, VARIANT()},
        ParseCase{"Boolean", "1", true, MakeBool(true)},
        ParseCase{"Boolean", "0", true, MakeBool(false)},
        ParseCase{"Boolean", "-1", false, VARIANT()},
        ParseCase{"Boolean", "true", false, VARIANT()},
        ParseCase{"Fixed.14.4", "-12.5", true, MakeCy(-125000)},
        ParseCase{"Fixed.14.4", "99999999999999.9999", true, MakeCy(999999999999999999LL)},
        ParseCase{"Fixed.14.4", "1.23456", false, VARIANT()},
        ParseCase{"Fixed.14.4", "123456789012345", false, VARIANT()},
        ParseCase{"dateTime", "1899-12-30T12:00:00", true, MakeDate(0.5)},
        ParseCase{"dateTime", "1899-12-29T06:00:00", true, MakeDate(-1.25)},
        ParseCase{"dateTime", "2000-01-01", true, MakeDate(36526.0)},
        ParseCase{"dateTime", "2000-02-30T00:00:00", false, VARIANT()},
        ParseCase{"dateTime", "2000-01-01T24:00:00", false, VARIANT()},
        ParseCase{"dateTime", "2000-01-01T00:00:00Z", false, VARIANT()},
        ParseCase{"bin.base64", "AQID", true, MakeBytes({1, 2, 3})},
        ParseCase{"bin.base64", "AQ==\r\n", true, MakeBytes({1})},
        ParseCase{"bin.base64", "", true, MakeBytes({})},
        ParseCase{"bin.base64", "AQ=", false, VARIANT()},
        ParseCase{"bin.base64", "A=QD", false, VARIANT()},
        ParseCase{"bin.base64", "AQ*D", false, VARIANT()},
        ParseCase{"string", " as is ", true, MakeText(L" as is ")}));

// The text counts only when result is a success; in the failing rows it is just a placeholder.
struct FormatCase {
  const char* type;
  VARIANT value;
  HRESULT result;
  const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.type << " " << Describe(c.value); }

class XdrFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(XdrFormatTest, WritesTheTypesForm) {
  const FormatCase& c = GetParam();
  std::string text = "unchanged";
  const auto type = *Zav::com::XdrTypeFromName(c.type);
  ASSERT_EQ(c.result, Zav::com::FormatXdrText(type, c.value, text));
  // For a row that expects a failure the code is all that is checked.
  if (FAILED(c.result)) return;
  EXPECT_EQ(c.text, text);
  VARIANT back;
  ASSERT_EQ(S_OK, Zav::com::ParseXdrText(type, text, back)) << "written text does not read back";
  std::string again;
  ASSERT_EQ(S_OK, Zav::com::FormatXdrText(type, back, again));
  // Writing the value that was read back has to give the same text again. This also holds for
  // dates, whose values are not compared below.
  EXPECT_EQ(text, again);
  if (type == XdrType::kDateTime) return;  // a date's fraction of a day is not exact in binary
  VARIANT expected;
  // The row's value may have another type than the one read back: MakeInt(50) is VT_INT and the
  // text "12" is VT_BSTR, while "int" reads as VT_I4. Converting first lets the comparison cover
  // the type as well as the value.
  ASSERT_EQ(S_OK, VariantChangeType(&expected, &c.value, 0, Zav::com::XdrVariantType(type)));
  EXPECT_EQ(Describe(expected), Describe(back));
}

// Reals are written with as many digits as they need to read back exactly: 1/3 takes 16, one more
// than VariantChangeType writes. The largest currency value is 922337203685477.5807, whose 15
// digits before the point exceed the 14 of the type, hence the overflow. In the second date, .5 is
// noon and 0.25 / 86400 of a day is a quarter of a second, written as .250.
INSTANTIATE_TEST_SUITE_P(
    Table, XdrFormatTest,
    ::testing::Values(
        FormatCase{"int", MakeInt(50), S_OK, "50"},
        FormatCase{"ui4", MakeUi4(4294967295u), S_OK, "4294967295"},
        FormatCase{"i1", MakeI1(-5), S_OK, "-5"},
        FormatCase{"Boolean", MakeBool(true), S_OK, "1"},
        FormatCase{"Boolean", MakeBool(false), S_OK, "0"},
        FormatCase{"r8", MakeR8(0.1), S_OK, "0.1"},
        FormatCase{"r8", MakeR8(1.0 / 3.0), S_OK, "0.3333333333333333"},
        FormatCase{"r4", MakeR4(0.1f), S_OK, "0.1"},
        FormatCase{"r4", MakeR4(std::numeric_limits<float>::max()), S_OK, "3.4028235e+38"},
        FormatCase{"r8", MakeR8(std::numeric_limits<double>::infinity()), S_OK, "INF"},
        FormatCase{"Fixed.14.4", MakeCy(-125000), S_OK, "-12.5"},
        FormatCase{"Fixed.14.4", MakeCy(9223372036854775807LL), DISP_E_OVERFLOW, ""},
        FormatCase{"dateTime", MakeDate(-1.25), S_OK, "1899-12-29T06:00:00"},
        FormatCase{"dateTime", MakeDate(36526.5 + 0.25 / 86400.0), S_OK, "2000-01-01T12:00:00.250"},
        FormatCase{"bin.base64", MakeBytes({1, 2, 3, 4}), S_OK, "AQIDBA=="},
        FormatCase{"int", MakeText(L"12"), S_OK, "12"},  // converted to the type first
        FormatCase{"int", MakeText(L"abc"), DISP_E_TYPEMISMATCH, ""},
        FormatCase{"ui1", MakeI4(300), DISP_E_OVERFLOW, ""},
        FormatCase{"bin.base64", MakeI4(1), DISP_E_TYPEMISMATCH, ""}));

// The array grows by one byte per pass, from 1 to 256, so each remainder of a division by three
// comes up, and with it no, one and two padding characters. The values run from 255 down to 0, so
// by the last pass every byte value has been encoded.
TEST(Base64Test, RoundTripsEveryLengthAndByte) {
  std::vector<BYTE> bytes;
  for (int i = 0; i < 256; ++i) {
    bytes.push_back(static_cast<BYTE>(255 - i));
    const std::string text = Zav::com::EncodeBase64(bytes.data(), bytes.size());
    std::vector<BYTE> back;
    ASSERT_TRUE(Zav::com::DecodeBase64(text, back)) << text;
    ASSERT_EQ(bytes, back);
  }
}

}  // namespace
