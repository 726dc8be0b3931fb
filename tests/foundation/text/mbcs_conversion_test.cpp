// The ANSI <-> UTF-8 / UTF-16 bridge: ASCII passes unchanged, the Western code
// page's bytes become their UTF-8 forms and back, invalid UTF-8 is refused,
// and the CString/std::string copies treat zero bytes as documented.
#include "foundation/text/mbcs_conversion.h"

#include "platform/win32/atl_exception.h"
#include "platform/win32/last_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

CString Bytes(const std::string& bytes) { return CString(bytes.data(), static_cast<int>(bytes.size())); }
std::string Bytes(const CString& text) { return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())); }

TEST(MbcsConversion, AnsiAndUtf8CrossBothWays) {
  struct Case {
    std::string ansi;
    std::string utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"plain ASCII 123", "plain ASCII 123"},
      {"\xb0", "\xc2\xb0"},                               // degree sign
      {"12\xb0 30' N", "12\xc2\xb0 30' N"},
      {"\x80", "\xe2\x82\xac"},                           // euro sign from the 0x80 block
      {"M\xfcller \xc4\xd6", "M\xc3\xbcller \xc3\x84\xc3\x96"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.utf8, MbcsToUtf8(Bytes(c.ansi))) << c.ansi;
    EXPECT_EQ(c.ansi, Bytes(Utf8ToMbcs(c.utf8))) << c.ansi;
  }
}

TEST(MbcsConversion, MbcsToUtf8KeepsInnerZeroBytes) {
  EXPECT_EQ("a\0b"s, MbcsToUtf8(Bytes("a\0b"s)));
  EXPECT_EQ("\xc2\xb0\0x"s, MbcsToUtf8(Bytes("\xb0\0x"s)));
}

// The escapes of the ANSI form come back whole: a character beyond 16 bits,
// and the byte of a name that is not UTF-8.
TEST(MbcsConversion, MbcsToUtf8ReadsTheEscapesWhole) {
  EXPECT_EQ("\xf0\x9f\x98\x80.clr", MbcsToUtf8(Bytes("\x81\xf0\x9f\x98\x80.clr"s)));
  EXPECT_EQ("x\xe9y.clr", MbcsToUtf8(Bytes("x\x81\xed\xb3\xa9y.clr"s)));
}

TEST(MbcsConversion, Utf8ToMbcsEndsAtTheFirstZeroByte) {
  EXPECT_EQ("a", Bytes(Utf8ToMbcs("a\0b"s)));
  EXPECT_EQ("\xb0", Bytes(Utf8ToMbcs("\xc2\xb0\0\xc2\xb0"s)));
}

TEST(MbcsConversion, Utf8ToMbcsGivesTheDefaultCharacterForWhatTheCodePageLacks) {
  EXPECT_EQ("a?b", Bytes(Utf8ToMbcs("a\xe2\x88\x9e" "b")));        // infinity sign
  EXPECT_EQ("?", Bytes(Utf8ToMbcs("\xf0\x9f\x98\x80")));             // one character beyond 16 bits
}

TEST(MbcsConversion, Utf8ToMbcsRefusesInvalidUtf8) {
  const std::string bad[] = {"\xb0", "a\xb0", "\xc2", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80"};
  for (const std::string& text : bad) {
    EXPECT_THROW(Utf8ToMbcs(text), std::range_error) << testing::PrintToString(text);
  }
}

TEST(MbcsConversion, WideCrossings) {
  EXPECT_EQ(L"12\u00b0 \u20ac", MbcsToWide("12\xb0 \x80"));
  EXPECT_EQ(L"12\u00b0 \u20ac", MbcsToWide("12\xb0 \x80", 1252));
  EXPECT_EQ(L"\u00b0", MbcsToWide("\xc2\xb0", 65001));
  EXPECT_EQ(L"", MbcsToWide(nullptr));
  EXPECT_EQ(L"", MbcsToWide(""));
  EXPECT_EQ("12\xb0 \x80", Bytes(WideToMbcs(L"12\u00b0 \u20ac")));
  EXPECT_EQ("\xc2\xb0", Bytes(WideToMbcs(L"\u00b0", 65001)));
  EXPECT_EQ("a?", Bytes(WideToMbcs(L"a\u221e")));
  EXPECT_EQ("a", Bytes(WideToMbcs(L"a\0b"s)));
}

TEST(MbcsConversion, WideCrossingsGrowPastTheFirstBuffer) {
  const std::string long_ansi(1000, '\xe9');
  const std::wstring long_wide(1000, L'\u00e9');
  EXPECT_EQ(long_wide, MbcsToWide(long_ansi.c_str()));
  EXPECT_EQ(long_ansi, Bytes(WideToMbcs(long_wide)));
}

TEST(MbcsConversion, WideCrossingsThrowTheSystemErrorForAnUnknownCodePage) {
  try {
    MbcsToWide("x", 12345);
    FAIL() << "no exception";
  } catch (const CAtlException& e) {
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), e.m_hr);
  }
  EXPECT_THROW(WideToMbcs(L"x", 12345), CAtlException);
}

TEST(MbcsConversion, StdStringAndCStringCopiesTreatZeroBytesAsDocumented) {
  const std::string with_zero = "ab\0cd"s;
  EXPECT_EQ("ab", Bytes(StdStringToCString(with_zero)));
  EXPECT_EQ(with_zero, CStringToStdString(Bytes(with_zero)));
  EXPECT_EQ("\xb0", Bytes(StdStringToCString("\xb0")));  // no code-page conversion
  EXPECT_EQ("\xb0", CStringToStdString(CString("\xb0")));
}

}  // namespace
