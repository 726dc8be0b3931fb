// Version texts as number tuples: parsing stops at the first unreadable
// number, and comparing is number by number.
#include "foundation/settings/dotted_version.h"

#include <gtest/gtest.h>

TEST(DottedVersion, ParsesFourNumbers) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"9.0", {9, 0, 0, 0}},     {"9.2.1", {9, 2, 1, 0}},  {"9", {9, 0, 0, 0}},
      {"10.0.1.7", {10, 0, 1, 7}}, {"", {0, 0, 0, 0}},     {"x.1", {0, 0, 0, 0}},
      {"9.x.3", {9, 0, 0, 0}},   {"9-2", {9, 2, 0, 0}},    // any one character separates
      {"99999999999.1", {0, 0, 0, 0}},                      // out of range: unreadable
  };
  for (const Case& c : cases) {
    const DottedVersion version(c.text);
    EXPECT_EQ(c.text, version.Text());
    EXPECT_EQ(c.numbers, version.Numbers()) << c.text;
  }
}

TEST(DottedVersion, IsLessThanComparesNumberByNumber) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"9", "9.0", false}, {"9.0", "9", false},  // equal, neither is less
      {"9.0", "9.2.1", true}, {"9.2.1", "10.0", true}, {"10.0", "9.2.1", false},
      {"9.9", "9.10", true},  {"9.10", "9.9", false},  {"8.5", "9.0", true},
      {"", "0.0.0.1", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.less, DottedVersion(c.a).IsLessThan(c.b)) << c.a << " < " << c.b;
}
