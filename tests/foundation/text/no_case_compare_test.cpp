// Case-blind ordering and search: only ASCII letters fold, and a prefix sorts
// before the longer text.
#include "foundation/text/no_case_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(NoCaseCompare, StrCompareNoCase) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"ab", "AB", 0},     {"ab", "abc", -1}, {"abc", "ab", 1}, {"", "", 0},      {"", "a", -1},
      {"b", "A", 1},       {"a", "B", -1},    {"a_", "AZ", 1},   // '_' sorts after 'Z' once folded
      {"\xE9", "\xC9", 1},                                       // bytes above 0x7F do not fold
      {"a", "\xE9", -1},                                         // and compare as unsigned
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, StrCompareNoCase(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(NoCaseCompare, CompareCStringNoCaseSortsNames) {
  CString a("beta");
  CString b("ALPHA");
  EXPECT_GT(CompareCStringNoCase(&a, &b), 0);
  EXPECT_LT(CompareCStringNoCase(&b, &a), 0);
  CString c("Beta");
  EXPECT_EQ(0, CompareCStringNoCase(&a, &c));

  std::vector<CString> names = {"gamma", "Alpha", "beta"};
  std::sort(names.begin(), names.end(),
            [](const CString& x, const CString& y) { return CompareCStringNoCase(&x, &y) < 0; });
  EXPECT_STREQ("Alpha", names[0]);
  EXPECT_STREQ("beta", names[1]);
  EXPECT_STREQ("gamma", names[2]);
}

TEST(NoCaseCompare, FindNoCase) {
  EXPECT_EQ(4, FindNoCase("egm_EGM96.gtx", "egm96"));
  EXPECT_EQ(0, FindNoCase("ABC", "a"));
  EXPECT_EQ(-1, FindNoCase("ABC", "d"));
  EXPECT_EQ(0, FindNoCase("ABC", ""));
  EXPECT_EQ(-1, FindNoCase("", "a"));
}
