// Unique names and the two list conversions: case handling of the name test
// and byte-exact copies between the list types.
#include "foundation/text/text_lists.h"

#include <gtest/gtest.h>

TEST(TextLists, MakeUniqueName) {
  CStringArray names;
  names.Add("Line");
  names.Add("Line1");
  struct Case {
    BOOL case_sensitive;
    const char* base;
    const char* expected;
  };
  const Case cases[] = {
      {FALSE, "line", "line2"},  // the candidate as built, not upper-cased
      {TRUE, "line", "line"},
      {TRUE, "Line", "Line2"},
      {FALSE, "Point", "Point"},
      {FALSE, "", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, MakeUniqueName(names, c.case_sensitive, c.base)) << c.base;

  CStringArray empty_taken;
  empty_taken.Add("");
  EXPECT_STREQ("1", MakeUniqueName(empty_taken, TRUE, ""));
}

TEST(TextLists, ConversionsCopyBytesInOrder) {
  CStringArray array;
  array.Add("first");
  array.Add("");
  array.Add("\xE9t\xE9");  // Windows-1252 bytes, not converted
  const std::vector<std::string> list = ToStringVector(array);
  EXPECT_EQ((std::vector<std::string>{"first", "", "\xE9t\xE9"}), list);

  CStringArray back;
  back.Add("left over");
  ToCStringArray(list, back);
  ASSERT_EQ(3, back.GetSize());
  EXPECT_STREQ("first", back[0]);
  EXPECT_STREQ("", back[1]);
  EXPECT_STREQ("\xE9t\xE9", back[2]);

  ToCStringArray({}, back);
  EXPECT_EQ(0, back.GetSize());
}
