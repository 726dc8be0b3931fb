// Fields and tokens of a line: each table pins the cut rules (leading,
// doubled and trailing separators, trimming) where a split most easily goes
// wrong by one field.
#include "foundation/text/text_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the array into a vector so that one EXPECT_EQ checks count, order and content together
// and prints both lists on a mismatch. Each element is read as a C string, so a field with an
// embedded zero would be compared only up to that zero.
std::vector<std::string> Fields(const CStringArray& array) {
  std::vector<std::string> fields;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) fields.emplace_back(array[i].GetString());
  return fields;
}

using Strings = std::vector<std::string>;

}  // namespace

// An empty result stands both for a missing or misordered delimiter and for nothing between the
// two, so a caller cannot tell "a()" from "a(bc". In "<x<y>" the second '<' is ordinary text.
TEST(TextTokens, GetTextBetween) {
  struct Case {
    const char* text;
    char open;
    char close;
    const char* expected;
  };
  const Case cases[] = {
      {"abc(def)ghi", '(', ')', "def"},
      {"a(b)c(d)", '(', ')', "b"},     // first of each
      {"a)b(c", '(', ')', ""},         // close before open
      {"a(bc", '(', ')', ""},          // close missing
      {"abc)", '(', ')', ""},          // open missing
      {"a()", '(', ')', ""},           // nothing between
      {"<x<y>", '<', '>', "x<y"},      // open is searched from the start only
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, GetTextBetween(c.text, c.open, c.close)) << c.text;
}

// Indexes start at 0 and doubled separators are not merged: "a,,b" has "" at 1 and "b" at 2. An
// index that is negative or past the end also gives "", the same as an empty token.
TEST(TextTokens, GetToken) {
  struct Case {
    const char* text;
    int index;
    const char* expected;
  };
  const Case cases[] = {
      {"a,b", 0, "a"},   {"a,b", 1, "b"},     {"a,b", 2, ""},   {"a,,b", 1, ""},  {"a,,b", 2, "b"},
      {"", 0, ""},       {"", 1, ""},         {"abc", 0, "abc"}, {",a", 0, ""},    {",a", 1, "a"},
      {"a,", 1, ""},     {"a,b", -1, ""},     {"x,yy,zzz", 2, "zzz"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, GetToken(c.text, c.index, ',')) << c.text << " #" << c.index;
}

TEST(TextTokens, CountCharCountsEveryByte) {
  EXPECT_EQ(3, CountChar(CString("a,b,,c"), ','));
  EXPECT_EQ(0, CountChar(CString(""), ','));
  // The explicit length is needed: built from the literal alone, the CString would end at the zero
  // and hold a single 'x'.
  EXPECT_EQ(2, CountChar(CString("x\0x", 3), 'x'));  // behind an embedded zero too
  EXPECT_EQ(3u, CountChar(std::string("a,b,,c"), ','));
  EXPECT_EQ(1u, CountChar(std::string("\xE9t\xE9", 3), 't'));
}

// Without skipping, n separators give n + 1 fields, so "," alone gives two empty ones. The empty
// text is the exception and gives no field at all.
TEST(TextTokens, SplitAtChar) {
  struct Case {
    const char* text;
    BOOL skip_empty;
    Strings expected;
  };
  const Case cases[] = {
      {"a,,b", FALSE, {"a", "", "b"}},
      {"a,,b", TRUE, {"a", "b"}},
      {",", FALSE, {"", ""}},
      {",", TRUE, {}},
      {",a", FALSE, {"", "a"}},
      {",a", TRUE, {"a"}},
      {"a,", FALSE, {"a", ""}},
      {"abc", FALSE, {"abc"}},
      {"", FALSE, {}},
  };
  for (const Case& c : cases) {
    CStringArray fields;
    // The old entry must be gone afterwards, which shows that the split replaces the array's
    // content instead of appending to it.
    fields.Add("left over");
    EXPECT_EQ(static_cast<int>(c.expected.size()), SplitAtChar(c.text, fields, ',', c.skip_empty)) << c.text;
    EXPECT_EQ(c.expected, Fields(fields)) << c.text;
  }
  CStringArray fields;
  fields.Add("left over");
  // Null text acts like empty text: the count is 0 and the array is still cleared.
  EXPECT_EQ(0, SplitAtChar(nullptr, fields, ',', FALSE));
  EXPECT_EQ(0, fields.GetSize());
}

// The flag keep_empty has the opposite sense of skip_empty in SplitAtChar. Trimming removes blanks
// at both ends of the whole text and in front of each later field, but not before a separator,
// hence "a " from "a , b". An empty separator set gives no fields.
TEST(TextTokens, SplitAtAnyOf) {
  struct Case {
    const char* text;
    const char* separators;
    BOOL keep_empty;
    BOOL trim;
    Strings expected;
  };
  const Case cases[] = {
      {"a , b", ",", FALSE, TRUE, {"a ", "b"}},          // fields keep trailing blanks
      {"a , b", ",", FALSE, FALSE, {"a ", " b"}},
      {"  a;b  ", ";", FALSE, TRUE, {"a", "b"}},
      {"a;;b", ";", FALSE, FALSE, {"a", "b"}},
      {"a;;b", ";", TRUE, FALSE, {"a", "", "b"}},
      {"a;b,c d", ";, ", FALSE, FALSE, {"a", "b", "c", "d"}},
      {"a;", ";", TRUE, FALSE, {"a", ""}},               // the text behind the last separator
      {";a", ";", TRUE, FALSE, {"", "a"}},
      {";a", ";", FALSE, FALSE, {"a"}},
      {"abc", ";", FALSE, FALSE, {"abc"}},
      {"   ", ";", TRUE, TRUE, {}},
      {"", ";", TRUE, FALSE, {}},
      {"a;b", "", TRUE, FALSE, {}},
      {"a  b ", " ", FALSE, FALSE, {"a", "b"}},
      {"a  b", " ", TRUE, TRUE, {"a", "b"}},             // trimming eats the doubled blank
  };
  for (const Case& c : cases) {
    CStringArray fields;
    fields.Add("left over");
    EXPECT_EQ(static_cast<int>(c.expected.size()), SplitAtAnyOf(c.text, fields, c.separators, c.keep_empty, c.trim))
        << "'" << c.text << "'";
    EXPECT_EQ(c.expected, Fields(fields)) << "'" << c.text << "'";
  }
}

// There is no switch for empty fields here: leading, doubled and trailing separators each leave
// one, while empty text gives an empty vector.
TEST(TextTokens, SplitStringAndSplitStringAtAnyOf) {
  EXPECT_EQ((Strings{"a", "b", ""}), SplitString("a;b;", ';'));
  EXPECT_EQ((Strings{"", ""}), SplitString(";", ';'));
  EXPECT_EQ((Strings{}), SplitString("", ';'));
  EXPECT_EQ((Strings{"abc"}), SplitString("abc", ';'));
  EXPECT_EQ((Strings{"", "a", "", "b"}), SplitString(";a;;b", ';'));

  EXPECT_EQ((Strings{"a", "b", "c", ""}), SplitStringAtAnyOf("a;b,c;", ";,"));
  EXPECT_EQ((Strings{}), SplitStringAtAnyOf("", ";,"));
  // With no separators the whole text comes back as one field, whereas SplitAtAnyOf gives none for
  // the same input.
  EXPECT_EQ((Strings{"a;b"}), SplitStringAtAnyOf("a;b", ""));
}
