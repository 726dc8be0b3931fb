// The water-column colour tables: the background below and at the low index,
// the ramp up to the high index and the `above` colour past it, for both
// palettes.
#include "platform/suite/water_column_colors.h"

#include <gtest/gtest.h>

namespace {

COLORREF At(const RGBQUAD* table, int i) {
  return RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGray = RGB(128, 128, 128);

TEST(WaterColumnColors, MonochromeRampFromTheBackground) {
  RGBQUAD table[kWcdColourTableSize];
  ASSERT_EQ(256, AddColorTableToDib(table, 100, 200, kWhite, kGray, kWhite));
  struct Case {
    int index;
    COLORREF colour;
  };
  const Case cases[] = {{0, kWhite},   {99, kWhite}, {100, kWhite},
                        {150, RGB(192, 192, 192)},  // halfway: (255 + 128) / 2 rounded
                        {200, kGray},  {201, kWhite}, {255, kWhite}};
  for (const Case& c : cases) EXPECT_EQ(c.colour, At(table, c.index)) << c.index;
  for (int i = 101; i <= 200; ++i) EXPECT_LE(table[i].rgbRed, table[i - 1].rgbRed) << i;
  for (const RGBQUAD& q : table) EXPECT_EQ(0, q.rgbReserved);

  // A black background and red colour ramp per channel; past the range the
  // last argument.
  ASSERT_EQ(256, AddColorTableToDib(table, 0, 255, RGB(0, 0, 0), RGB(255, 0, 0), kWhite));
  EXPECT_EQ(RGB(0, 0, 0), At(table, 0));
  EXPECT_EQ(RGB(1, 0, 0), At(table, 1));
  EXPECT_EQ(RGB(255, 0, 0), At(table, 255));
  ASSERT_EQ(256, AddColorTableToDib(table, 10, 20, RGB(0, 0, 0), RGB(255, 0, 0), RGB(1, 2, 3)));
  EXPECT_EQ(RGB(1, 2, 3), At(table, 21));
}

TEST(WaterColumnColors, EmptyRangesAndNullTables) {
  RGBQUAD table[kWcdColourTableSize];
  // Low above high: background up to low, the last argument after it.
  ASSERT_EQ(256, AddColorTableToDib(table, 200, 100, RGB(9, 9, 9), kGray, kWhite));
  EXPECT_EQ(RGB(9, 9, 9), At(table, 150));
  EXPECT_EQ(RGB(9, 9, 9), At(table, 200));
  EXPECT_EQ(kWhite, At(table, 201));
  ASSERT_EQ(256, AddEA400ColorTableToDib(table, 50, 50, RGB(9, 9, 9), kWhite));
  EXPECT_EQ(RGB(9, 9, 9), At(table, 50));
  EXPECT_EQ(kWhite, At(table, 51));
  EXPECT_EQ(0, AddColorTableToDib(nullptr, 0, 255, 0, 0, 0));
  EXPECT_EQ(0, AddEA400ColorTableToDib(nullptr, 0, 255, 0, 0));
}

TEST(WaterColumnColors, Ea400BandsStretchedOverTheRange) {
  RGBQUAD table[kWcdColourTableSize];
  const COLORREF background = RGB(240, 240, 240);
  ASSERT_EQ(256, AddEA400ColorTableToDib(table, 0, 255, background, kWhite));
  // Twelve bands of 256 / 12 entries; the first is the background.
  EXPECT_EQ(background, At(table, 0));
  EXPECT_EQ(background, At(table, 21));
  EXPECT_NE(background, At(table, 22));
  EXPECT_EQ(RGB(127, 63, 0), At(table, 255));  // strongest: brown
  int bands = 1;
  for (int i = 1; i < 256; ++i)
    if (At(table, i) != At(table, i - 1)) ++bands;
  EXPECT_EQ(12, bands);
  // Stretched over 100 ... 200: background up to the first band's end, then
  // the bands, white past 200.
  ASSERT_EQ(256, AddEA400ColorTableToDib(table, 100, 200, background, kWhite));
  EXPECT_EQ(background, At(table, 0));
  EXPECT_EQ(background, At(table, 100));
  EXPECT_EQ(RGB(127, 63, 0), At(table, 200));
  EXPECT_EQ(kWhite, At(table, 201));
}

}  // namespace
