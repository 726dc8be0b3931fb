// The resource-bitmap stand-in: lists of every size class and mode, unknown
// icons and out-of-range arguments, and the derived modes and palettes.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_object.h"
#include "platform/suite/zav_resource_bitmaps.h"

namespace {

// The tests loop over this list and take its size, 11, as the number of different pictures. A new
// icon has to be added here to be covered.
const std::vector<RegisteredIcons> kAll = {IconViewProperties, IconSystemProperties, IconGrid,   IconBigDots,
                                           IconLines,          IconAutoRange,        IconAnnotation,
                                           IconColours,        IconAbout,            IconContextHelp,
                                           IconHelpTopics};

// Stands for the background in rendered pixels. A picture that used this colour itself would have
// those pixels counted as background.
constexpr DWORD kKey = 0xFF00FF;

int Covered(const std::vector<DWORD>& pixels) {
  int covered = 0;
  for (DWORD p : pixels) covered += p != kKey ? 1 : 0;
  return covered;
}

TEST(ZavResourceBitmaps, EveryIconIsItsOwnPictureAtEverySize) {
  // Pairs a size class with its picture size. Class 0 is not square: it is 16 wide and 15 high.
  const std::pair<int, SIZE> sizes[] = {{0, {16, 15}}, {1, {24, 24}}, {2, {32, 32}}, {3, {48, 48}}, {4, {64, 64}}};
  for (const auto& [size, image] : sizes) {
    SCOPED_TRACE(size);
    // Whole pixel arrays are the keys, so two icons with the same picture fall together and leave
    // the set smaller than kAll.
    std::set<std::vector<DWORD>> distinct;
    for (RegisteredIcons id : kAll) {
      ASSERT_TRUE(CZavResourceBitmaps::IsKnownIcon(id));
      const std::vector<DWORD> pixels = CZavResourceBitmaps::RenderPixels(id, image.cx, image.cy, 0, 0, kKey);
      const int covered = Covered(pixels);
      // More than an eighth must be drawn, which for 16 by 15 means over 240 / 8 = 30 pixels.
      EXPECT_GT(covered, image.cx * image.cy / 8) << id << " is drawn";
      EXPECT_LT(covered, image.cx * image.cy) << id << " leaves some background";
      distinct.insert(pixels);
    }
    EXPECT_EQ(kAll.size(), distinct.size());
  }
}

TEST(ZavResourceBitmaps, ListsHoldOneImageOfTheClassSizePerId) {
  struct Case {
    int size;
    int mode;
    int palette;
    int width;
    int height;
  };
  // The last two rows pass sizes, modes and palettes outside the valid values; their lists come
  // out with the smallest size, 16 by 15.
  const Case cases[] = {{0, 0, 0, 16, 15}, {1, 1, 1, 24, 24}, {2, 2, 2, 32, 32}, {3, 0, 3, 48, 48},
                        {4, 0, 0, 64, 64}, {9, 7, 8, 16, 15}, {-1, -1, -1, 16, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The unknown id 4711 still takes a place in the list. The count stays 3 and IconAbout keeps
    // index 2, so an image index matches the position in the ids given.
    CImageList* list = CZavResourceBitmaps::CreateImageList(
        {IconGrid, static_cast<RegisteredIcons>(4711), IconAbout}, static_cast<ButtonSize>(c.size),
        static_cast<ImageListMode>(c.mode), static_cast<PaletteMode>(c.palette), nullptr);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(3, list->GetImageCount());
    IMAGEINFO info{};
    ASSERT_TRUE(list->GetImageInfo(2, &info));
    EXPECT_EQ(c.width, info.rcImage.right - info.rcImage.left);
    EXPECT_EQ(c.height, info.rcImage.bottom - info.rcImage.top);
    // The unknown id is an empty, transparent image: drawn over green it leaves green.
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(64, 64, 1, 32, nullptr);
    // The bitmap selected before is kept and put back below, because GDI does not delete a bitmap
    // that is still selected into a device context. The target is declared after the context and
    // so is destroyed first.
    CBitmap* old = memory.SelectObject(&target);
    memory.FillSolidRect(0, 0, 64, 64, RGB(0, 255, 0));
    ImageList_Draw(list->m_hImageList, 1, memory.m_hDC, 0, 0, ILD_TRANSPARENT);
    // Every third pixel is read in both directions, which for 16 by 15 gives 6 times 5 = 30
    // samples.
    for (int y = 0; y < c.height; y += 3)
      for (int x = 0; x < c.width; x += 3) ASSERT_EQ(RGB(0, 255, 0), memory.GetPixel(x, y)) << x << "," << y;
    memory.SelectObject(old);
    CZavResourceBitmaps::FreeImageList(list);
  }
  // No ids still give a real list with no images, not null, and it has to be freed like the
  // others.
  CImageList* empty = CZavResourceBitmaps::CreateImageList({}, ButtonSize16, ImageListNormal, PaletteNormal, nullptr);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(0, empty->GetImageCount());
  CZavResourceBitmaps::FreeImageList(empty);
  CZavResourceBitmaps::FreeImageList(nullptr);
  CZavResourceBitmaps::DeleteIcon(nullptr);
}

TEST(ZavResourceBitmaps, ModesAndPalettesRecolourTheSameShape) {
  const std::vector<DWORD> normal = CZavResourceBitmaps::RenderPixels(IconColours, 24, 24, 0, 0, kKey);
  for (int mode = 0; mode <= 2; ++mode) {
    for (int palette = 0; palette <= 3; ++palette) {
      // The trace shows the mode in the tens and the palette in the units: 21 is mode 2 with
      // palette 1.
      SCOPED_TRACE(mode * 10 + palette);
      const std::vector<DWORD> pixels = CZavResourceBitmaps::RenderPixels(IconColours, 24, 24, mode, palette, kKey);
      ASSERT_EQ(normal.size(), pixels.size());
      bool differs = false;
      for (size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(normal[i] == kKey, pixels[i] == kKey) << "the shape stays, and no colour reads as the key";
        differs = differs || pixels[i] != normal[i];
      }
      // Palette 2 leaves the normal mode as it is, so two of the twelve combinations must match
      // the first rendering exactly. The other ten must differ from it in at least one pixel.
      const bool plain = mode == 0 && (palette == 0 || palette == 2);
      EXPECT_EQ(!plain, differs);
    }
  }
  // Disabled images are grey.
  for (DWORD p : CZavResourceBitmaps::RenderPixels(IconColours, 24, 24, 2, 0, kKey)) {
    // The key has unequal channels, FF, 00 and FF, and would fail the grey check, so background
    // pixels are skipped. For the rest, red and green must equal blue.
    if (p == kKey) continue;
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
    EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
  }
  // A width of zero gives an empty array, not an error.
  EXPECT_TRUE(CZavResourceBitmaps::RenderPixels(IconGrid, 0, 5, 0, 0, kKey).empty());
  EXPECT_FALSE(CZavResourceBitmaps::IsKnownIcon(4711));
}

}  // namespace
