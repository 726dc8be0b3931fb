// Wide text <-> UTF-8, one character per wide element, with std::range_error
// ("bad conversion") for anything that is not a character or not UTF-8.
#include "foundation/text/wide_utf8_conversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

TEST(WideUtf8Conversion, RoundTripsOneCharacterPerElement) {
  struct Case {
    std::wstring wide;
    std::string utf8;
  };
  const Case cases[] = {
      {L"", ""},
      {L"abc", "abc"},
      {L"a\0b"s, "a\0b"s},                       // inner NUL kept
      {L"\u00e9", "\xc3\xa9"},                     // 2 bytes
      {L"\u20ac", "\xe2\x82\xac"},                 // 3 bytes
      {L"\uffff", "\xef\xbf\xbf"},
      {std::wstring(1, wchar_t(0x1F600)), "\xf0\x9f\x98\x80"},   // 4 bytes, still one element
      {std::wstring(1, wchar_t(0x10FFFF)), "\xf4\x8f\xbf\xbf"},
      {L"\ufeffx", "\xef\xbb\xbfx"},               // a byte-order mark is just a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.utf8, str_to_utf8(c.wide));
    EXPECT_EQ(c.wide, str_from_utf8(c.utf8));
  }
}

TEST(WideUtf8Conversion, RejectsWhatIsNotACharacter) {
  const std::wstring bad[] = {
      std::wstring(1, wchar_t(0xD800)),  // lone surrogates
      std::wstring(1, wchar_t(0xDFFF)),
      std::wstring(L"ok") + wchar_t(0x110000),
  };
  for (const std::wstring& text : bad) {
    try {
      str_to_utf8(text);
      ADD_FAILURE() << "no exception for " << static_cast<unsigned>(text.back());
    } catch (const std::range_error& e) {
      EXPECT_STREQ("bad conversion", e.what());
    }
  }
}

TEST(WideUtf8Conversion, RejectsMalformedUtf8) {
  const std::string bad[] = {
      "\x80",              // stray continuation byte
      "a\xc3",             // truncated
      "\xe2\x82",          // truncated
      "\xc0\xaf",          // over-long '/'
      "\xe0\x80\xaf",      // over-long
      "\xed\xa0\x80",      // encoded surrogate
      "\xf4\x90\x80\x80",  // above U+10FFFF
      "\xf8\x88\x80\x80\x80",
      "\xff",
      "\xc3\x28",          // continuation missing
  };
  for (const std::string& text : bad) {
    EXPECT_THROW(str_from_utf8(text), std::range_error) << testing::PrintToString(text);
  }
}

}  // namespace
