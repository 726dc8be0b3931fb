// Column fitting and word-boundary shortening: the side a text is padded or
// cut on, and where the shortened text ends.
#include "foundation/text/text_fitting.h"

#include <gtest/gtest.h>

TEST(TextFitting, FitToWidth) {
  struct Case {
    const char* text;
    int width;
    BOOL exact;
    BOOL align_right;
    const char* expected;
  };
  const Case cases[] = {
      {"abcdef", 4, FALSE, FALSE, "abcdef"},  // long enough: unchanged
      {"abcdef", 4, FALSE, TRUE, "abcdef"},
      {"abcdef", 4, TRUE, FALSE, "abcd"},     // cut on the far side from the alignment
      {"abcdef", 4, TRUE, TRUE, "cdef"},
      {"ab", 4, FALSE, TRUE, "  ab"},
      {"ab", 4, FALSE, FALSE, "ab  "},
      {"ab", 4, TRUE, FALSE, "ab  "},
      {"abcd", 4, TRUE, TRUE, "abcd"},
      {"", 3, FALSE, FALSE, "   "},
      {"ab", 0, TRUE, FALSE, ""},
      {"ab", -2, TRUE, TRUE, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.expected, FitToWidth(c.text, c.width, c.exact, c.align_right))
        << "'" << c.text << "' " << c.width << " " << c.exact << " " << c.align_right;
  }
  EXPECT_STREQ("  ", FitToWidth(nullptr, 2, FALSE, FALSE));
}

TEST(TextFitting, TruncateAtWord) {
  struct Case {
    const char* text;
    int max_length;
    const char* expected;
  };
  const Case cases[] = {
      {"hello big world", 9, "hello big"},
      {"abcdefghij", 4, "abcd"},               // no blank: cut hard
      {"hello big world", 15, "hello big world"},
      {"hello big world", 12, "hello big"},
      {"hello big world", 3, "hel"},           // the only blank lies beyond: cut hard
      {" abcdef", 3, " ab"},                   // a leading blank is no word boundary
      {"ab cd", 2, "ab"},
      {"", 5, ""},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, TruncateAtWord(c.text, c.max_length)) << c.text << "/" << c.max_length;
  EXPECT_STREQ("", TruncateAtWord(nullptr, 4));
}
