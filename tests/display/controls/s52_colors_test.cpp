// The S-52 lookup: table values, defaults outside the tokens, black outside
// the palettes, and the colour names in the string table.
#include "display/controls/s52_colors.h"

#include <gtest/gtest.h>

#include "platform/mfc/mfc_string.h"
#include "resources/strings_display.h"

namespace {

// Checks GetS52Color against fixed token and palette pairs, then loads colour names through
// kS52ColorNameIds, which is indexed by the same token numbers. The two tests share no state and
// can run in either order.
struct Case {
  int token, palette;
  COLORREF expected;
};

TEST(S52Colors, LooksUpTableDefaultsAndBlack) {
  // Token 17 is asked in palettes 0 to 3, so a mix-up of palettes shows: 1 gives grey 128 and 3
  // gives grey 20, while 0 and 2 give 111.
  const Case cases[] = {
      {6, 1, RGB(0, 70, 187)},      {24, 1, RGB(0, 255, 0)},   {1, 4, RGB(0, 0, 0)},
      {-1, 2, RGB(185, 160, 170)},  {-1, 0, RGB(0, 0, 0)},     {99, 3, RGB(65, 65, 65)},
      {17, 0, RGB(111, 111, 111)},  {17, 1, RGB(128, 128, 128)}, {17, 2, RGB(111, 111, 111)},
      {17, 3, RGB(20, 20, 20)},     {21, 1, RGB(128, 64, 0)},  {22, 1, RGB(255, 128, 0)},
      {23, 0, RGB(191, 124, 199)},  {0, -1, RGB(0, 0, 0)},     {1, 2, RGB(10, 10, 10)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetS52Color(c.token, c.palette), c.expected) << c.token << "," << c.palette;
  }
}

TEST(S52Colors, NamesAreInTheStringTableByToken) {
  CString name;
  ASSERT_TRUE(name.LoadString(kS52ColorNameIds[21]));
  EXPECT_STREQ(name.GetString(), "Dark Brown");
  ASSERT_TRUE(name.LoadString(kS52ColorNameIds[22]));
  EXPECT_STREQ(name.GetString(), "Orange");
  ASSERT_TRUE(name.LoadString(kS52ColorNameIds[23]));
  EXPECT_STREQ(name.GetString(), "Purple");
  // No string has this number, so the load must report failure and not pass off a neighbour's
  // text.
  EXPECT_FALSE(name.LoadString(50283));
  ASSERT_TRUE(name.LoadString(IDS_SYSTEM_BEAM));
  EXPECT_STREQ(name.GetString(), "%s (Beam %d)");
}

}  // namespace
