// In-place replacement, suffix exchange and lower-casing: replacements are
// never rescanned, an empty search text cannot loop, and only the very ending
// is exchanged.
#include "foundation/text/string_edit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replacement and suffix exchange change the caller's string, so each row copies its text first
// and checks the copy afterwards, while lower-casing is checked through its return value. Each
// operation is tried on narrow and wide strings, which must follow the same rules.
TEST(StringEdit, ReplaceAllNeverRescansWhatItPutIn) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  };
  // The search goes on behind the inserted text, from left to right. In "aab" the result "ab"
  // would shrink to "b" if it were scanned again, and in "aaa" the first pair is taken, which
  // leaves "ba".
  const Case cases[] = {
      {"aXa", "a", "aa", "aaXaa"},
      {"aab", "ab", "b", "ab"},
      {"aaa", "a", "b", "bbb"},
      {"aaa", "aa", "b", "ba"},
      {"abc", "x", "y", "abc"},
      {"a.b.c", ".", "", "abc"},
      {"", "a", "b", ""},
      {"abc", "", "x", "abc"},  // empty search text: unchanged, no endless loop
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    str_replace_all(text, c.find, c.replacement);
    EXPECT_EQ(c.expected, text) << c.text << " " << c.find << "->" << c.replacement;
  }
  std::wstring wide = L"aXa";
  str_replace_all(wide, L"a", L"aa");
  EXPECT_EQ(L"aaXaa", wide);
  str_replace_all(wide, L"", L"z");
  EXPECT_EQ(L"aaXaa", wide);
}

TEST(StringEdit, ReplaceSuffixIgnoringCaseExchangesOnlyTheEnding) {
  struct Case {
    const char* text;
    const char* suffix;
    const char* replacement;
    bool replaced;
    const char* expected;
  };
  // The result tells whether the suffix matched, not whether the text changed, as the empty suffix
  // shows. In "a.GSB.gsb" a search from the front would hit the inner .GSB, so the comparison must
  // be tied to the end.
  const Case cases[] = {
      {"grid.GSB", ".gsb", ".bin", true, "grid.bin"},
      {"grid.gsbx", ".gsb", ".bin", false, "grid.gsbx"},
      {"a.GSB.gsb", ".GSB", ".bin", true, "a.GSB.bin"},
      {"grid", "", ".bin", true, "grid"},  // empty suffix matches, nothing changes
      {"", ".gsb", ".bin", false, ""},
      {".gsb", ".GSB", "", true, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.replaced, str_replace_suffix_nocase(text, c.suffix, c.replacement)) << c.text;
    EXPECT_EQ(c.expected, text) << c.text;
  }
  std::wstring wide = L"a.GSB.gsb";
  EXPECT_TRUE(str_replace_suffix_nocase(wide, L".Gsb", L".bin"));
  EXPECT_EQ(L"a.GSB.bin", wide);
  wide = L"grid.gsbx";
  EXPECT_FALSE(str_replace_suffix_nocase(wide, L".gsb", L".bin"));
  EXPECT_EQ(L"grid.gsbx", wide);
}

TEST(StringEdit, ToLowerChangesOnlyAsciiLetters) {
  EXPECT_EQ("abc-\xC4\xFF", str_to_lower("AbC-\xC4\xFF"));
  // U+00C4 and U+0100 are capitals with lower-case forms, so a locale-aware conversion could
  // change them.
  EXPECT_EQ(L"abc-\u00C4\u0100", str_to_lower(std::wstring(L"AbC-\u00C4\u0100")));
  // Holds each byte from 0x80 to 0xFF once, so a single comparison covers the whole upper half.
  const std::string all_high = [] {
    std::string s;
    for (int c = 0x80; c < 0x100; ++c) s += static_cast<char>(c);
    return s;
  }();
  EXPECT_EQ(all_high, str_to_lower(all_high));
}

}  // namespace
