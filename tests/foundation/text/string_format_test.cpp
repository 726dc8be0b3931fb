// printf into strings: short and long results, errors as empty strings, and the
// wide form, which glibc cannot measure the way the narrow one is measured.
#include "foundation/text/string_format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cwchar>
#include <string>

namespace {

std::string format_through_v(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string first = str_format_v(format, args);
  std::string second = str_format_v(format, args);  // args stays usable
  va_end(args);
  EXPECT_EQ(first, second);
  return first;
}

TEST(StringFormat, FormatsNarrowTexts) {
  EXPECT_EQ("42", str_format("%d", 42));
  EXPECT_EQ("59397 43200.000", str_format("%05d %05.3lf", 59397, 43200.0));
  EXPECT_EQ("x=1.50 y=abc", format_through_v("x=%.2f y=%s", 1.5, "abc"));
  // Longer than the one-pass buffer: measured, then formatted again.
  const std::string long_part(1000, 'q');
  const std::string text = str_format("<%s|%d>", long_part.c_str(), 7);
  EXPECT_EQ("<" + long_part + "|7>", text);
  EXPECT_EQ(1004u, text.size());
  const std::string exactly(255, 'z');  // 255 characters plus the terminator fill the buffer
  EXPECT_EQ(exactly, str_format("%s", exactly.c_str()));
}

TEST(StringFormat, EmptyOrFailedFormatsGiveAnEmptyString) {
  EXPECT_EQ("", str_format("%s", ""));
  EXPECT_EQ("", format_through_v(nullptr));
  // A wide character that the C locale cannot write is a format error (EILSEQ).
  const char* format = "%lc";
  EXPECT_EQ("", str_format(format, static_cast<wint_t>(0x20AC)));
}

TEST(StringFormat, FormatsWideTexts) {
  EXPECT_EQ(L"42", str_format(L"%d", 42));
  EXPECT_EQ(L"a\u00e9b", str_format(L"a%lcb", static_cast<wint_t>(0xE9)));
  EXPECT_EQ(L"", str_format(L"%ls", L""));
  const std::wstring long_part(5000, L'w');
  EXPECT_EQ(L"[" + long_part + L"]", str_format(L"[%ls]", long_part.c_str()));
  // A narrow argument that is not valid in the C locale fails the whole format.
  EXPECT_EQ(L"", str_format(L"%s", "\xff"));
}

}  // namespace
