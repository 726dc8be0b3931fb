// Substrings, equality and search on std::string: position bounds, empty
// needles and lists, case folding limited to ASCII, and the white-space and
// punctuation options of str_equals_ex.
#include "foundation/text/string_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The functions under test take std::string texts and answer with a substring or a yes or no, so
// most checks are single calls. Substring requests beyond the text are shortened instead of
// failing. Comparison, search and the list forms share one idea of case, in which only ASCII
// letters fold, and the character classes used by str_equals_ex are counted over all 256 byte
// values at the end.
TEST(StringCompare, SubstringsClampToTheText) {
  EXPECT_EQ("abc", str_left("abc", 3));
  EXPECT_EQ("ab", str_left("abc", 2));
  EXPECT_EQ("", str_left("abc", 0));
  EXPECT_EQ("abc", str_right("abc", 5));
  EXPECT_EQ("bc", str_right("abc", 2));
  EXPECT_EQ("", str_right("abc", 0));
  EXPECT_EQ("", str_mid("abc", 3));
  // A start beyond the end gives an empty text, where std::string::substr would throw
  // std::out_of_range.
  EXPECT_EQ("", str_mid("abc", 7, 1));
  EXPECT_EQ("bc", str_mid("abc", 1, 10));
  EXPECT_EQ("b", str_mid("abc", 1, 1));
  EXPECT_EQ("c", str_mid("abc", 2));
  EXPECT_EQ("", str_mid("", 0));
}

TEST(StringCompare, EqualityWithAndWithoutCase) {
  EXPECT_TRUE(str_equals("ABC", "abc", true));
  EXPECT_FALSE(str_equals("ABC", "abc", false));
  EXPECT_FALSE(str_equals("ABC", "abcd", true));
  EXPECT_TRUE(str_equals("", "", true));
  // Bytes from 0x80 up fold only to themselves (no Latin-1 case pairs).
  EXPECT_FALSE(str_equals("\xC4", "\xE4", true));
  EXPECT_TRUE(str_equals("\xC4", "\xC4", true));
  EXPECT_FALSE(str_equals("\xC4", "\xE4", false));
}

TEST(StringCompare, EqualsExRemovesSpaceAndPunctuationOnRequest) {
  struct Case {
    const char* a;
    const char* b;
    bool ignore_case, white, punct, expected;
  };
  // The flags after the texts are ignore case, drop white space and drop punctuation. Dropping
  // applies before comparing, so "ETRS-89" and "etrs_89" meet as ETRS89 and etrs89. The literal
  // with \xA0 is split because the hexadecimal escape would otherwise take in the b.
  const Case cases[] = {
      {" W.G.S. 84 ", "wgs84", true, true, true, true},
      {" W.G.S. 84 ", "wgs84", false, true, true, false},  // case still counts
      {" W.G.S. 84 ", "WGS84", false, true, true, true},
      {"W.G.S.84", "WGS84", false, false, true, true},
      {" W.G.S. 84 ", "wgs84", true, false, true, false},  // blanks left in
      {"a b", "ab", false, false, false, false},
      {"a b", "ab", false, true, false, true},
      {"a\tb\r\n\v\f", "ab", false, true, false, true},
      {"a\xA0" "b", "ab", false, true, true, false},  // 0x80+ is neither class
      {"ETRS-89", "etrs_89", true, false, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, str_equals_ex(c.a, c.b, c.ignore_case, c.white, c.punct)) << c.a << " vs " << c.b;
}

TEST(StringCompare, EqualsExLeavesItsArgumentsAlone) {
  const std::string a = " W.G.S. 84 ";
  const std::string b = "wgs84";
  // This match needs both removal and folding, so an implementation that edited its argument in
  // place would show up in the next check.
  EXPECT_TRUE(str_equals_ex(a, b, true, true, true));
  EXPECT_EQ(" W.G.S. 84 ", a);
}

TEST(StringCompare, ContainsStartsAndEnds) {
  EXPECT_TRUE(str_contains("abc", "", false));
  EXPECT_FALSE(str_contains("", "a", true));
  EXPECT_TRUE(str_contains("ITRF2008", "itrf", true));
  EXPECT_FALSE(str_contains("ITRF2008", "itrf", false));
  EXPECT_TRUE(str_contains("ITRF2008", "F20", false));

  EXPECT_TRUE(str_starts_with("abc", "", false));
  EXPECT_TRUE(str_starts_with("ETRS89", "etrs", true));
  EXPECT_FALSE(str_starts_with("ETRS89", "etrs", false));
  EXPECT_FALSE(str_starts_with("ab", "abc", true));

  EXPECT_TRUE(str_ends_with("abc", "", true));
  // The suffix is longer than the text. Subtracting the sizes would wrap around in unsigned
  // arithmetic, so the lengths have to be compared first.
  EXPECT_FALSE(str_ends_with("ab", "xab", true));
  EXPECT_TRUE(str_ends_with("grid.GSB", ".gsb", true));
  EXPECT_FALSE(str_ends_with("grid.GSB", ".gsb", false));
}

TEST(StringCompare, ListsWithEmptyListsAndAllFlag) {
  const std::vector<std::string> none;
  // The first flag asks for all entries instead of any, the second ignores case. With an empty
  // list "all" holds because no entry fails, and "any" fails because no entry matches. The starts
  // and ends forms have only the "any" meaning.
  EXPECT_TRUE(str_contains_any("abc", none, true, false));
  EXPECT_FALSE(str_contains_any("abc", none, false, false));
  EXPECT_FALSE(str_starts_with_any("abc", none, true));
  EXPECT_FALSE(str_ends_with_any("abc", none, true));

  const std::vector<std::string> names = {"wgs", "84"};
  EXPECT_TRUE(str_contains_any("WGS 84", names, true, true));
  EXPECT_FALSE(str_contains_any("WGS 84", names, true, false));  // "wgs" absent with case
  EXPECT_TRUE(str_contains_any("WGS 84", names, false, false));   // "84" present
  EXPECT_FALSE(str_contains_any("ETRS", names, false, true));

  const std::vector<std::string> kinds = {".gsb", ".gtx"};
  EXPECT_TRUE(str_ends_with_any("egm.GTX", kinds, true));
  EXPECT_FALSE(str_ends_with_any("egm.GTX", kinds, false));
  EXPECT_TRUE(str_starts_with_any("EPSG:4326", {"urn:", "epsg"}, true));
  EXPECT_FALSE(str_starts_with_any("EPSG:4326", {"urn:", "epsg"}, false));
}

TEST(StringCompare, CharacterClassesOfTheClassicLocale) {
  int spaces = 0;
  int puncts = 0;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    // Where char is signed, codes from 0x80 become negative here. The C functions isspace and
    // ispunct are undefined for such values, except EOF, so the class tests must cope with them.
    const char ch = static_cast<char>(c);
    if (str_is_space(ch)) ++spaces;
    if (str_is_punct(ch)) ++puncts;
    if (c >= 0x80) {
      EXPECT_FALSE(str_is_space(ch)) << c;
      EXPECT_FALSE(str_is_punct(ch)) << c;
    }
  }
  // Blank, tab, line feed, vertical tab, form feed and carriage return.
  EXPECT_EQ(6, spaces);
  // ASCII has 94 visible characters, and without the 62 letters and digits 32 remain.
  EXPECT_EQ(32, puncts);
  EXPECT_TRUE(str_is_space('\v'));
  EXPECT_TRUE(str_is_punct('_'));
  EXPECT_FALSE(str_is_punct(' '));
  EXPECT_FALSE(str_is_punct('a'));
}

}  // namespace
