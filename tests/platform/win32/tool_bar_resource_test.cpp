// Tool-bar resources read within their size: whole ones give their ids,
// one shorter than its count, its head or with an empty image side nothing.
#include "platform/win32/tool_bar_resource.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ToolBarResource, ReadsWithinItsSize) {
  // Four head words, with the image width, height and id count in the last three, then three ids:
  // seven words, 14 bytes.
  const WORD whole[] = {1, 16, 15, 3, 57600, 0, 32801};
  struct Case {
    const char* what;
    std::size_t size;
    bool read;
  };
  // Every case passes the same full array, so only the size tells the reader where to stop. Count
  // 3 needs 14 bytes, so 13 and 8 fail, and 7 does not even cover the head.
  const Case cases[] = {{"whole", sizeof whole, true},
                        {"one byte short of its count", sizeof whole - 1, false},
                        {"the head alone, count 3", 8, false},
                        {"shorter than the head", 7, false},
                        {"nothing", 0, false}};
  for (const Case& c : cases) {
    Zav::platform::ToolBarResource out;
    EXPECT_EQ(c.read, Zav::platform::ReadToolBarResource(whole, c.size, out)) << c.what;
  }
  Zav::platform::ToolBarResource out;
  ASSERT_TRUE(Zav::platform::ReadToolBarResource(whole, sizeof whole, out));
  EXPECT_EQ(16, out.image_width);
  EXPECT_EQ(15, out.image_height);
  EXPECT_EQ((std::vector<UINT>{57600, 0, 32801}), out.ids);

  // The output still holds three ids from the read above, so an empty list afterwards shows that
  // they were replaced.
  const WORD empty[] = {1, 16, 15, 0};
  EXPECT_TRUE(Zav::platform::ReadToolBarResource(empty, sizeof empty, out)) << "no buttons is a tool bar";
  EXPECT_TRUE(out.ids.empty());
  const WORD flat[] = {1, 16, 0, 0};
  EXPECT_FALSE(Zav::platform::ReadToolBarResource(flat, sizeof flat, out)) << "images of no height";
  // The size would cover a whole head, but there is no data behind it.
  EXPECT_FALSE(Zav::platform::ReadToolBarResource(nullptr, 8, out));
}

}  // namespace
