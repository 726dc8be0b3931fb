// Images of bitmap-menu items with bitmap and tool-bar resources registered
// by the tests: masks, effect images, copying, tool-bar loading, check
// images, swatches, the hand-over from a toolbar definition's list, and the
// images the native menus are given.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "display/controls/bitmap_menu.h"
#include "display/controls/toolbar_definition_zav_resource.h"
#include "platform/gdi/system_look.h"
#include "platform/ui/tool_bar.h"
#include "tests/display/controls/bitmap_menu_test_support.h"

namespace {

using bitmap_menu_test::MenuTemplate;
using bitmap_menu_test::RegisterMenu;

// The 4-bit strips use this as their background: the loader replaces it with the system face
// colour, which is also the default mask. A 24-bit strip with this background keeps it unchanged.
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Sets the class-wide look for one test and restores it.
class ScopedLook {
 public:
  // The initialisers save the old values before the body overwrites them. Both style fields get
  // the same value, so a test's result does not depend on whether a theme is active on the
  // machine.
  ScopedLook(int style, BOOL effects)
      : themed_(CBitmapMenu::s_drawStyleThemed),
        unthemed_(CBitmapMenu::s_drawStyleUnthemed),
        effects_(CBitmapMenu::s_imageEffects) {
    CBitmapMenu::s_drawStyleThemed = style;
    CBitmapMenu::s_drawStyleUnthemed = style;
    CBitmapMenu::s_imageEffects = effects;
  }
  // Runs also when a failed ASSERT returns early from the test, so the static look cannot leak
  // into the tests that follow.
  ~ScopedLook() {
    CBitmapMenu::s_drawStyleThemed = themed_;
    CBitmapMenu::s_drawStyleUnthemed = unthemed_;
    CBitmapMenu::s_imageEffects = effects_;
  }

 private:
  int themed_;
  int unthemed_;
  BOOL effects_;
};
using bitmap_menu_test::kFlat;
using bitmap_menu_test::kClassic;

// Appends a word low byte first, the order resource data uses: 0x0102 becomes 02 01.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Builds just the 40-byte info header. The height is passed as positive, which means rows stored
// bottom up, so both DIB builders write the last row first. A `used` of 0 stands for the full
// colour table of the bit depth.
std::vector<std::uint8_t> Header(int width, int height, int bits, DWORD used) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biClrUsed = used;
  std::vector<std::uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

// A packed 4-bit DIB of `colours` (0x00RRGGBB per pixel, rows top down),
// whose table holds the distinct colours.
std::vector<std::uint8_t> Dib4(int width, int height, const std::vector<COLORREF>& pixels) {
  // The table lists colours in order of first appearance, so for a strip the background gets index
  // 0. Callers must keep to 16 distinct colours, since an index has to fit in four bits.
  std::vector<COLORREF> table;
  for (COLORREF c : pixels)
    if (std::find(table.begin(), table.end(), c) == table.end()) table.push_back(c);
  // The header says biClrUsed 0, which at 4 bits means 16 entries. A shorter table would make a
  // reader take the first pixel bytes for colours.
  table.resize(16, 0);
  std::vector<std::uint8_t> bytes = Header(width, height, 4, 0);
  for (COLORREF c : table) {
    // Table entries are stored blue, green, red, reserved, whereas a COLORREF has red in its
    // lowest byte, so the components are written one by one.
    bytes.push_back(GetBValue(c));
    bytes.push_back(GetGValue(c));
    bytes.push_back(GetRValue(c));
    bytes.push_back(0);
  }
  // Rows are padded to a multiple of four bytes: 32 pixels are 128 bits, (128 + 31) / 32 = 4
  // double words, 16 bytes.
  const int stride = ((width * 4 + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
      const auto index = static_cast<std::uint8_t>(
          std::find(table.begin(), table.end(), pixels[static_cast<size_t>(y) * width + x]) - table.begin());
      // The left pixel of a pair goes in the high nibble: indices 1 and 2 side by side make the
      // byte 0x12.
      row[static_cast<size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

// Has no colour table, so the pixels follow the header directly and the loader's 16-colour mapping
// does not apply. Tests use it when a strip's exact colours must survive loading.
std::vector<std::uint8_t> Dib24(int width, int height, const std::vector<COLORREF>& pixels) {
  std::vector<std::uint8_t> bytes = Header(width, height, 24, 0);
  // The same rounding to four bytes: a width of 5 needs 15 bytes and gets (120 + 31) / 32 * 4 =
  // 16.
  const int stride = ((width * 24 + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
      const COLORREF c = pixels[static_cast<size_t>(y) * width + x];
      row[static_cast<size_t>(x) * 3] = GetBValue(c);
      row[static_cast<size_t>(x) * 3 + 1] = GetGValue(c);
      row[static_cast<size_t>(x) * 3 + 2] = GetRValue(c);
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

// A strip of `count` images of w x h, image i a square of fills[i] on `background`.
std::vector<COLORREF> Strip(int w, int h, const std::vector<COLORREF>& fills, COLORREF background) {
  // Each image keeps a border of three background pixels. At 16 x 15 the fill covers x 3 to 12 and
  // y 3 to 11, so the tests read (0, 0) for the background and (5, 5) or (6, 6) for the fill. The
  // images lie side by side: pixel (5, 5) of image 1 in a strip of two is at 5 * 32 + 16 + 5 =
  // 181.
  const int count = static_cast<int>(fills.size());
  std::vector<COLORREF> pixels(static_cast<size_t>(w) * count * h, background);
  for (int i = 0; i < count; ++i)
    for (int y = 3; y < h - 3; ++y)
      for (int x = 3; x < w - 3; ++x) pixels[static_cast<size_t>(y) * w * count + i * w + x] = fills[i];
  return pixels;
}

// A bitmap resource starts at the info header, without the file header a .bmp file has, so the
// builders' bytes can be registered as they are.
void RegisterBitmap(UINT id, const std::vector<std::uint8_t>& bytes) {
  Zav::platform::RegisterProgramResource(RT_BITMAP, MAKEINTRESOURCEA(id), bytes.data(),
                                         static_cast<DWORD>(bytes.size()));
}

// Writes the tool-bar resource as 16-bit words: version 1, image width, image height, number of
// ids, then the ids. An id of 0 is a separator; it counts as a button but has no image in the
// strip.
void RegisterToolBar(UINT id, int w, int h, const std::vector<std::uint16_t>& ids) {
  std::vector<std::uint8_t> bytes;
  Put16(bytes, 1);
  Put16(bytes, static_cast<std::uint16_t>(w));
  Put16(bytes, static_cast<std::uint16_t>(h));
  Put16(bytes, static_cast<std::uint16_t>(ids.size()));
  for (std::uint16_t v : ids) Put16(bytes, v);
  Zav::platform::RegisterProgramResource(RT_TOOLBAR, MAKEINTRESOURCEA(id), bytes.data(),
                                         static_cast<DWORD>(bytes.size()));
}

// Image `index` of `list` drawn transparently over `background` at (0, 0) of a 64 x 64 bitmap.
class Drawn {
 public:
  // A new memory DC holds a monochrome 1 x 1 bitmap, so a 32-bit one is selected to read colours
  // back exactly. Pixels the image's mask leaves out keep `background`, which is how the tests
  // tell masked from drawn.
  Drawn(HIMAGELIST list, int index, COLORREF background) {
    memory_.CreateCompatibleDC(nullptr);
    bitmap_.CreateBitmap(64, 64, 1, 32, nullptr);
    old_ = memory_.SelectObject(&bitmap_);
    memory_.FillSolidRect(0, 0, 64, 64, background);
    ImageList_Draw(list, index, memory_.m_hDC, 0, 0, ILD_TRANSPARENT);
  }
  // GDI does not delete a bitmap that is still selected into a DC, and `bitmap_` is destroyed
  // before `memory_`, so the old bitmap has to go back first.
  ~Drawn() { memory_.SelectObject(old_); }
  COLORREF At(int x, int y) const { return memory_.GetPixel(x, y); }

 private:
  CDC memory_;
  CBitmap bitmap_;
  CBitmap* old_ = nullptr;
};

// Adds the menu's own records to those of its popups. Tests compare the sum before and after a
// call to show that unknown commands did not create records.
int RecordCount(CBitmapMenu& menu) {
  int count = static_cast<int>(menu.m_items.GetSize());
  bitmap_menu_test::ForEachPopup(menu, [&](CBitmapMenu& popup) { count += static_cast<int>(popup.m_items.GetSize()); });
  return count;
}

// Returns the record at the first place the search finds, or null when no menu has the command.
// For 501, which is in both popups, this is just one of two records.
CBitmapMenuData* RecordOf(CBitmapMenu& menu, UINT command) {
  int position = -1;
  CBitmapMenu* holder = menu.FindMenuWithCommand(command, position);
  return holder != nullptr ? holder->m_items.GetAt(position) : nullptr;
}

// Menu 46601: popup "A" with 501, 502 and a separator; popup "B" with 601, 501.
void RegisterTwoPopups() {
  // Command 501 is in both popups on purpose, so a test can check that a second occurrence gets
  // its image too.
  RegisterMenu(46601, MenuTemplate()
                          .Popup(u"A")
                          .Item(501, u"One")
                          .Item(502, u"Two")
                          .Item(0, u"", true)
                          .Popup(u"B", true)
                          .Item(601, u"Six")
                          .Item(501, u"One again", true)
                          .Bytes());
}

TEST(BitmapMenuImages, SixteenColourGreyBecomesTheFaceColourAndShowsThrough) {
  ScopedLook look(kClassic, FALSE);
  RegisterBitmap(46701, Dib4(32, 15, Strip(16, 15, {RGB(255, 0, 0), RGB(0, 0, 255)}, kSilver)));
  CBitmapMenu menu;
  CImageList list;
  ASSERT_TRUE(list.Create(16, 15, ILC_COLORDDB | ILC_MASK, 1, 1));
  ASSERT_TRUE(menu.AddBitmapToImageList(list, 46701));
  ASSERT_EQ(2, list.GetImageCount());
  // Drawn over green, a colour the strip does not contain, so green in the corner can only come
  // from the mask.
  Drawn second(list.m_hImageList, 1, RGB(0, 255, 0));
  EXPECT_EQ(RGB(0, 255, 0), second.At(0, 0)) << "the grey background is masked";
  EXPECT_EQ(RGB(0, 0, 255), second.At(5, 5));

  // The caller owns the returned bitmap and deletes it.
  HBITMAP system = CBitmapMenu::LoadSysColorBitmapResource(46701);
  EXPECT_NE(nullptr, system);
  ::DeleteObject(system);
}

TEST(BitmapMenuImages, ABitmapBackgroundMasksItsOwnColourInstead) {
  ScopedLook look(kClassic, FALSE);
  RegisterBitmap(46702, Dib24(16, 15, Strip(16, 15, {RGB(10, 200, 10)}, kMagenta)));
  struct Case {
    const char* fault;
    bool background;
    COLORREF corner;
  };
  const Case cases[] = {
      {"the magenta background is transparent", true, RGB(0, 0, 0)},
      {"without it the face colour is the mask", false, kMagenta},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    CBitmapMenu menu;
    // The first case sets the colour twice and must still have it. The second sets and then clears
    // it, so it checks that clearing brings back the face colour, not merely that the face colour
    // is the default.
    if (c.background) menu.SetBitmapBackground(kMagenta);
    menu.SetBitmapBackground(kMagenta);
    if (!c.background) menu.ClearBitmapBackground();
    EXPECT_EQ(c.background ? kMagenta : GetSysColor(COLOR_3DFACE), menu.MaskColour());
    CImageList list;
    ASSERT_TRUE(list.Create(16, 15, ILC_COLORDDB | ILC_MASK, 1, 1));
    ASSERT_TRUE(menu.AddBitmapToImageList(list, 46702));
    Drawn image(list.m_hImageList, 0, RGB(0, 0, 0));
    EXPECT_EQ(c.corner, image.At(0, 0));
    EXPECT_EQ(RGB(10, 200, 10), image.At(6, 6));
    // The system colour loader takes 16-colour bitmaps only and returns null for others, whatever
    // the mask colour is.
    EXPECT_EQ(nullptr, CBitmapMenu::LoadSysColorBitmapResource(46702)) << "24 bits are not 16 colours";
  }
}

TEST(BitmapMenuImages, TheFlatLookAddsALightenedCopyAndAShadow) {
  ScopedLook look(kFlat, TRUE);
  // A 24-bit strip keeps its colours: its background is the face colour itself.
  RegisterBitmap(46703, Dib24(32, 15, Strip(16, 15, {RGB(0, 0, 0), RGB(0, 0, 255)}, GetSysColor(COLOR_3DFACE))));
  CBitmapMenu menu;
  CImageList list;
  ASSERT_TRUE(list.Create(16, 15, ILC_COLORDDB | ILC_MASK, 1, 1));
  ASSERT_TRUE(menu.AddBitmapToImageList(list, 46703));
  // The strip's own images keep indices 0 and 1. Index 2 is the lightened copy of image 0 and
  // index 3 its shadow, so two images become four.
  ASSERT_EQ(4, list.GetImageCount()) << "a strip of two gains two made from its first image";
  Drawn lightened(list.m_hImageList, 2, RGB(0, 255, 0));
  EXPECT_EQ(CBitmapMenu::LightenColor(RGB(0, 0, 0), 0.3), lightened.At(6, 6));
  Drawn shadow(list.m_hImageList, 3, RGB(0, 255, 0));
  // The expected shadow follows the theme state: the plain system shadow colour with a theme, the
  // same colour lightened by 0.5 without one.
  COLORREF shadowColour = GetSysColor(COLOR_3DSHADOW);
  if (!CBitmapMenu::IsThemeActive()) shadowColour = CBitmapMenu::LightenColor(shadowColour, 0.5);
  EXPECT_EQ(shadowColour, shadow.At(6, 6));
  EXPECT_EQ(RGB(0, 255, 0), shadow.At(0, 0)) << "the face-coloured rest is masked";
}

TEST(BitmapMenuImages, MissingOrShortBitmapsDoNotLoad) {
  CBitmapMenu menu;
  CImageList list;
  ASSERT_TRUE(list.Create(16, 15, ILC_COLORDDB | ILC_MASK, 1, 1));
  // No test registers 46799, so it stands for a missing resource here and in the tests below.
  EXPECT_FALSE(menu.AddBitmapToImageList(list, 46799));
  std::vector<std::uint8_t> shortHeader = Header(16, 15, 4, 0);
  // Twenty of the header's 40 bytes still include the bit count at offset 14, but not biClrUsed at
  // offset 32. A loader therefore has to check the size before it reads the header.
  shortHeader.resize(20);
  RegisterBitmap(46704, shortHeader);
  EXPECT_FALSE(menu.AddBitmapToImageList(list, 46704));
  EXPECT_EQ(nullptr, CBitmapMenu::LoadSysColorBitmapResource(46704));
  EXPECT_EQ(0, list.GetImageCount());
}

TEST(BitmapMenuImages, ColourCountsOfBitmapHeaders) {
  struct Case {
    WORD bits;
    DWORD used;
    int count;
  };
  // With biClrUsed 0 the count comes from the bit depth, 2 to the power of bits up to 8 and 0
  // above. Otherwise biClrUsed wins: 8 bits with 16 used gives 16. The last case needs more than
  // 16 bits; cut to a word, 0x10010 would come out as 16.
  const Case cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {24, 0, 0}, {32, 0, 0}, {8, 16, 16}, {8, 0x10010, 0x10010}};
  for (const Case& c : cases) {
    BITMAPINFOHEADER header{};
    header.biBitCount = c.bits;
    header.biClrUsed = c.used;
    EXPECT_EQ(c.count, CBitmapMenu::GetBitmapColorCount(&header)) << c.bits << " " << c.used;
  }
  EXPECT_EQ(0, CBitmapMenu::GetBitmapColorCount(nullptr));
}

TEST(BitmapMenuImages, CopyingOneImageGivesAListOfThreeInTheFlatLook) {
  CImageList source;
  ASSERT_TRUE(source.Create(16, 15, ILC_COLOR32 | ILC_MASK, 6, 1));
  for (int i = 0; i < 6; ++i) {
    // Image i is a plain grey of 0x10 * (i + 1), so image 5 is 0x606060. Equal components make the
    // byte order of DWORD and COLORREF irrelevant.
    std::vector<DWORD> pixels(16 * 15, static_cast<DWORD>(0x101010 * (i + 1)));
    HBITMAP image = ::CreateBitmap(16, 15, 1, 32, pixels.data());
    ImageList_Add(source.m_hImageList, image, nullptr);
    ::DeleteObject(image);
  }
  struct Case {
    int style;
    BOOL effects;
    int images;
  };
  // The two extra images need both the flat look and the effects switch; with either one missing,
  // the copy stands alone.
  const Case cases[] = {{kFlat, TRUE, 3}, {kFlat, FALSE, 1}, {kClassic, TRUE, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.images);
    ScopedLook look(c.style, c.effects);
    CBitmapMenu menu;
    CImageList target;
    ASSERT_TRUE(menu.CopyImage(&source, 5, &target));
    ASSERT_EQ(c.images, target.GetImageCount());
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(target.m_hImageList, &cx, &cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(15, cy);
    // The copied image is at index 0 of the target whatever its index in the source was.
    Drawn copy(target.m_hImageList, 0, RGB(0, 255, 0));
    EXPECT_EQ(RGB(0x60, 0x60, 0x60), copy.At(4, 4));
  }
  CBitmapMenu menu;
  CImageList target;
  EXPECT_FALSE(menu.CopyImage(nullptr, 0, &target));
  // A negative index is refused, unlike index 9 below, which is past the six images and still
  // returns TRUE.
  EXPECT_FALSE(menu.CopyImage(&source, -1, &target));
  EXPECT_FALSE(menu.CopyImage(&source, 0, nullptr));
  EXPECT_TRUE(menu.CopyImage(&source, 9, &target)) << "a bad index leaves an empty list";
  EXPECT_EQ(0, target.GetImageCount());
}

TEST(BitmapMenuImages, ToolbarImagesGrowTheMenuButNotPopupsWithoutItsCommands) {
  ScopedLook look(kClassic, FALSE);
  // Neither popup contains 700 or 701, so only the top menu takes on the 20 x 20 size and the
  // popups stay at 16 x 15.
  RegisterToolBar(46710, 20, 20, {700, 701});
  RegisterBitmap(46710, Dib24(40, 20, Strip(20, 20, {RGB(255, 0, 0), RGB(0, 0, 255)}, kSilver)));
  RegisterTwoPopups();
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(46601));
  const int records = RecordCount(menu);
  ASSERT_TRUE(menu.LoadToolbarImages(46710));
  EXPECT_EQ(20, menu.m_imageWidth);
  EXPECT_EQ(20, menu.m_imageHeight);
  bitmap_menu_test::ForEachPopup(menu, [](CBitmapMenu& popup) {
    EXPECT_EQ(16, popup.m_imageWidth);
    EXPECT_EQ(15, popup.m_imageHeight);
  });
  EXPECT_EQ(records, RecordCount(menu)) << "commands the menu lacks get no record";

  // A smaller bar never shrinks the menu (its strip, narrower than the
  // menu's images, cannot fill the menu-sized list, so the load fails).
  RegisterToolBar(46711, 8, 8, {700});
  RegisterBitmap(46711, Dib24(8, 8, Strip(8, 8, {RGB(255, 0, 0)}, kSilver)));
  menu.LoadToolbarImages(46711);
  EXPECT_EQ(20, menu.m_imageWidth);
  EXPECT_EQ(20, menu.m_imageHeight);

  const UINT both[] = {46711, 46712};
  EXPECT_FALSE(menu.LoadToolbarImages(both, 2)) << "46712 is missing";
  // With a count of 0 there is nothing to load, and the call succeeds.
  EXPECT_TRUE(menu.LoadToolbarImages(both, 0));
}

TEST(BitmapMenuImages, ABarStartingWithASeparatorUsesTheButtonIndexForImageZero) {
  ScopedLook look(kClassic, FALSE);
  // Buttons: separator, 501 (image 0), 502 (image 1), 999 (image 2).
  RegisterToolBar(46720, 16, 15, {0, 501, 502, 999});
  RegisterBitmap(46720, Dib24(48, 15, Strip(16, 15, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)}, kSilver)));
  RegisterTwoPopups();
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(46601));
  const int records = RecordCount(menu);
  ASSERT_TRUE(menu.LoadToolbarImages(46720));
  EXPECT_EQ(records, RecordCount(menu));
  struct Case {
    UINT command;
    COLORREF colour;
  };
  // Both commands end up blue. 502 has image 1 and gets it. 501 has image 0, for which the
  // button's position is used instead; it follows the separator at position 1, so it also gets
  // image 1. Red, the real image 0, is not used for either.
  const Case cases[] = {{501, RGB(0, 0, 255)}, {502, RGB(0, 0, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CBitmapMenuData* record = RecordOf(menu, c.command);
    ASSERT_NE(nullptr, record);
    ASSERT_NE(nullptr, record->m_imageList);
    // The record's list starts with the copied image, so its index is 0 and not the index in the
    // strip. AddToolbarImages, tested below, stores the strip's index and bitmap id instead.
    EXPECT_EQ(0, record->m_bitmapId);
    EXPECT_EQ(0, record->m_imageIndex);
    Drawn image(record->m_imageList->m_hImageList, 0, RGB(0, 0, 0));
    EXPECT_EQ(c.colour, image.At(5, 5));
  }
  // Both occurrences of 501 got the image.
  int position = -1;
  // The search for a further match is given the menus and positions found so far, so the first hit
  // must be added to both arrays before the call.
  CArray<CBitmapMenu*, CBitmapMenu*> menus;
  CArray<int, int&> positions;
  CBitmapMenu* first = menu.FindMenuWithCommand(501, position);
  menus.Add(first);
  positions.Add(position);
  CBitmapMenu* second = menu.FindNextMenuWithCommand(501, position, menus, positions);
  ASSERT_NE(nullptr, second);
  ASSERT_NE(first, second);
  EXPECT_NE(nullptr, second->m_items.GetAt(position)->m_imageList);

  // Resources that are missing or cut short fail the load.
  EXPECT_FALSE(menu.LoadToolbarImages(46799));
  // Read as words this is version 1, size 16 x 15, a count of 9 and a single id. The bitmap
  // registered with it is complete, so the failure comes from the tool-bar data.
  const std::uint8_t cut[] = {1, 0, 16, 0, 15, 0, 9, 0, 1, 0};
  Zav::platform::RegisterProgramResource(RT_TOOLBAR, MAKEINTRESOURCEA(46721), cut, sizeof cut);
  RegisterBitmap(46721, Dib24(16, 15, Strip(16, 15, {RGB(1, 1, 1)}, kSilver)));
  EXPECT_FALSE(menu.LoadToolbarImages(46721));
}

TEST(BitmapMenuImages, ABarOfTheCallersGivesItsCommandsTheWholeStrip) {
  ScopedLook look(kClassic, FALSE);
  RegisterToolBar(46725, 16, 15, {0, 501, 502, 999});
  RegisterBitmap(46725, Dib24(48, 15, Strip(16, 15, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)}, kSilver)));
  RegisterTwoPopups();
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(46601));
  const int records = RecordCount(menu);
  CToolBar bar;
  ASSERT_TRUE(bar.Create(nullptr, WS_CHILD, 46725));
  ASSERT_TRUE(bar.LoadToolBar(46725));
  menu.AddToolbarImages(bar, 46725);
  EXPECT_EQ(records, RecordCount(menu));
  CBitmapMenuData* two = RecordOf(menu, 502);
  ASSERT_NE(nullptr, two->m_imageList);
  EXPECT_EQ(3, two->m_imageList->GetImageCount()) << "the whole strip";
  EXPECT_EQ(46725, two->m_bitmapId);
  // The separator takes no image, so 502, the third button, has image 1.
  EXPECT_EQ(1, two->m_imageIndex) << "the button's image index";
  EXPECT_EQ(static_cast<UINT>(MF_OWNERDRAW), two->m_flags);

  // A bitmap that does not load leaves the items without images.
  menu.AddToolbarImages(bar, 46799);
  // `two` is still the same record: the failed load resets its image fields in place instead of
  // replacing it.
  EXPECT_EQ(nullptr, two->m_imageList);
  EXPECT_EQ(-1, two->m_bitmapId);
  EXPECT_EQ(-1, two->m_imageIndex);
  bar.DestroyWindow();
}

TEST(BitmapMenuImages, LookupStoresOnlyImageIndicesAboveZero) {
  RegisterToolBar(46730, 16, 15, {801, 0, 802, 803});
  RegisterBitmap(46730, Dib24(48, 15, Strip(16, 15, {1, 2, 3}, kSilver)));
  struct Case {
    UINT command;
    BOOL found;
    int index;
  };
  // 7 is a marker that shows whether the output was written. 801 is found but has image 0, so the
  // marker stays; a caller must preset the index to tell this case apart. 802 has image 1 because
  // the separator before it takes none.
  const Case cases[] = {{801, TRUE, 7}, {802, TRUE, 1}, {803, TRUE, 2}, {804, FALSE, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CBitmapMenu menu;
    int index = 7;
    EXPECT_EQ(c.found, menu.LookupToolbarImageIndex(c.command, 46730, index));
    EXPECT_EQ(c.index, index);
  }
  CBitmapMenu menu;
  int index = 7;
  EXPECT_FALSE(menu.LookupToolbarImageIndex(801, 46799, index));
}

TEST(BitmapMenuImages, CheckImagesNeedBothIdsAndBothBitmaps) {
  ScopedLook look(kClassic, FALSE);
  RegisterBitmap(46740, Dib4(16, 15, Strip(16, 15, {RGB(0, 0, 0)}, kSilver)));
  RegisterBitmap(46741, Dib4(16, 15, Strip(16, 15, {RGB(255, 255, 255)}, kSilver)));
  CBitmapMenu menu;
  // If either id is 0 the call changes nothing, so both ids stay at -1 and no list is made.
  menu.SetCheckImages(0, 5);
  menu.SetCheckImages(46740, 0);
  EXPECT_EQ(nullptr, menu.m_checkImages);
  EXPECT_EQ(-1, menu.m_checkBitmapId);
  EXPECT_EQ(-1, menu.m_selectedCheckBitmapId);

  menu.SetCheckImages(46740, 46741);
  ASSERT_NE(nullptr, menu.m_checkImages);
  // One image from each bitmap.
  EXPECT_EQ(2, menu.m_checkImages->GetImageCount());
  EXPECT_EQ(46740, menu.m_checkBitmapId);
  EXPECT_EQ(46741, menu.m_selectedCheckBitmapId);

  menu.SetCheckImages(46740, 46799);
  EXPECT_EQ(nullptr, menu.m_checkImages) << "a failed load drops the list";
  EXPECT_EQ(46799, menu.m_selectedCheckBitmapId) << "and keeps the ids";
}

TEST(BitmapMenuImages, PopupsSharingAFailedCheckListLoseItToo) {
  ScopedLook look(kClassic, FALSE);
  RegisterBitmap(46742, Dib4(16, 15, Strip(16, 15, {RGB(0, 0, 0)}, kSilver)));
  RegisterTwoPopups();
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(46601));
  menu.SetCheckImages(46742, 46742);
  ASSERT_NE(nullptr, menu.m_checkImages);
  // Popups made after the list share it by pointer.
  bitmap_menu_test::ForEachPopup(menu, [&](CBitmapMenu& popup) {
    // The popups already exist at this point, so the test sets up the sharing by hand.
    popup.m_checkImages = menu.m_checkImages;
    popup.m_sharedCheckImages = TRUE;
  });
  // Refilled in place, the popups keep sharing it.
  menu.SetCheckImages(46742, 46742);
  bitmap_menu_test::ForEachPopup(menu, [&](CBitmapMenu& popup) { EXPECT_EQ(menu.m_checkImages, popup.m_checkImages); });
  // A failed refill deletes it; no popup may keep pointing at it.
  menu.SetCheckImages(46742, 46798);
  EXPECT_EQ(nullptr, menu.m_checkImages);
  bitmap_menu_test::ForEachPopup(menu, [&](CBitmapMenu& popup) { EXPECT_EQ(nullptr, popup.m_checkImages); });
}

TEST(BitmapMenuImages, ASmallerSwatchIsCentredOnTheMenuBackground) {
  CBitmapMenu menu;
  // The expected background depends on the theme, so the test passes with and without one.
  const COLORREF background = GetSysColor(CBitmapMenu::IsThemeActive() ? COLOR_3DFACE : COLOR_MENU);
  const COLORREF fill = RGB(200, 30, 30);
  const COLORREF pen = RGB(0, 0, 90);
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  CBitmap screenBitmap;
  screenBitmap.CreateBitmap(4, 4, 1, 32, nullptr);
  CBitmap* oldScreen = screen.SelectObject(&screenBitmap);  // a colour DC to be compatible with
  struct Case {
    int inner[2];
    RECT rect;
    bool filledAround;
  };
  // The rectangles follow from centring in 16 x 15: (16 - 10) / 2 = 3 and (15 - 8) / 2 = 3,
  // rounded down, so a 10 x 8 swatch covers 3, 3 to 13, 11. The full-size swatch leaves no
  // background around it to check.
  const Case cases[] = {{{10, 8}, {3, 3, 13, 11}, true}, {{16, 15}, {0, 0, 16, 15}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner[0]);
    CBitmap swatch;
    menu.MakeColourSwatch(&screen, swatch, c.inner[0], c.inner[1], 16, 15, fill, pen, -1);
    ASSERT_NE(nullptr, swatch.m_hObject);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* old = memory.SelectObject(&swatch);
    // The right and bottom edges are exclusive, so the last pen pixel is one less. Two pixels in
    // from the corner is past the outline and shows the fill.
    EXPECT_EQ(pen, memory.GetPixel(c.rect.left, c.rect.top));
    EXPECT_EQ(pen, memory.GetPixel(c.rect.right - 1, c.rect.bottom - 1));
    EXPECT_EQ(fill, memory.GetPixel(c.rect.left + 2, c.rect.top + 2));
    if (c.filledAround) {
      EXPECT_EQ(background, memory.GetPixel(c.rect.right, c.rect.bottom));
      EXPECT_EQ(background, memory.GetPixel(2, 2));
    }
    memory.SelectObject(old);
  }
  // `screenBitmap` is destroyed before `screen`, so it must be selected out first.
  screen.SelectObject(oldScreen);
}

TEST(BitmapMenuImages, ModifyItemImageOfAnAbsentCommandAddsNoRecord) {
  RegisterTwoPopups();
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(46601));
  const int records = RecordCount(menu);
  CImageList source;
  source.Create(16, 15, ILC_COLOR32 | ILC_MASK, 1, 1);
  // The cast chooses the wide overload; a bare nullptr would fit the narrow one equally well.
  // Command 4242 is in neither popup.
  EXPECT_FALSE(menu.ModifyItemImage(static_cast<const wchar_t*>(nullptr), 4242, &source, 0));
  EXPECT_FALSE(menu.ModifyItemImage("text", 4242, nullptr, 0));
  EXPECT_EQ(records, RecordCount(menu));
}

TEST(BitmapMenuImages, ModifyItemImageWithoutASourceDropsTheImageButKeepsTheList) {
  ScopedLook look(kClassic, FALSE);
  RegisterTwoPopups();
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(46601));
  CImageList source;
  source.Create(16, 15, ILC_COLOR32 | ILC_MASK, 1, 1);
  // The pixels are left undefined; this test needs an image to exist and does not look at its
  // colours.
  HBITMAP image = ::CreateBitmap(16, 15, 1, 32, nullptr);
  ImageList_Add(source.m_hImageList, image, nullptr);
  ::DeleteObject(image);
  EXPECT_TRUE(menu.ModifyItemImage("Neu", 502, &source, 0));
  CBitmapMenuData* record = RecordOf(menu, 502);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(CString("Neu"), record->GetText());
  EXPECT_NE(0u, record->m_flags & MF_OWNERDRAW);
  // MF_BYPOSITION only says how a menu call finds its item, so it must not remain in the record's
  // flags.
  EXPECT_EQ(0u, record->m_flags & MF_BYPOSITION);
  // Kept to show that the second call leaves the same list object in place. Afterwards the two -1
  // values, not a null list, say that the item has no image.
  CImageList* kept = record->m_imageList;
  ASSERT_NE(nullptr, kept);
  EXPECT_TRUE(menu.ModifyItemImage(static_cast<const wchar_t*>(nullptr), 502, nullptr, 0));
  EXPECT_EQ(-1, record->m_bitmapId);
  EXPECT_EQ(-1, record->m_imageIndex);
  EXPECT_EQ(kept, record->m_imageList);
  EXPECT_EQ(CString("Neu"), record->GetText());
  // The native menu still has the item's text.
  int position = -1;
  CBitmapMenu* holder = menu.FindMenuWithCommand(502, position);
  char text[32] = {};
  ::GetMenuStringA(holder->m_hMenu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ("Neu", text);
}

TEST(BitmapMenuImages, AttachingAListSkipsCommandsTheMenuLacks) {
  ScopedLook look(kFlat, TRUE);
  RegisterTwoPopups();
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(46601));
  const int records = RecordCount(menu);
  Zav::UI::Customizable::CCommandSetBase set;
  CToolbarDefinitionZavResource definition(&set, "");
  // 4242 sits between two commands the menu has, so skipping it must not stop 601 from getting its
  // image.
  CImageList* list = definition.CreateImageList({502, 4242, 601}, {7015, 7016, 7001}, 0, 0, 1);
  EXPECT_TRUE(AttachToolbarImagesToMenu(&menu, {502, 4242, 601}, list));
  EXPECT_EQ(24, menu.m_imageWidth) << "the size of image 0";
  EXPECT_EQ(records, RecordCount(menu));
  for (UINT command : {502u, 601u}) {
    CBitmapMenuData* record = RecordOf(menu, command);
    ASSERT_NE(nullptr, record->m_imageList) << command;
    // One copied image plus the two the flat look with effects adds.
    EXPECT_EQ(3, record->m_imageList->GetImageCount()) << command;
  }
  EXPECT_EQ(nullptr, RecordOf(menu, 501)->m_imageList);
  EXPECT_EQ(2, list->GetImageCount() - 1) << "the caller's list is untouched";
  // Attaching does not take over the list; the caller still releases it through the definition
  // that created it.
  definition.ReleaseImageList(list);
  // A null list is accepted and counts as success.
  EXPECT_TRUE(AttachToolbarImagesToMenu(&menu, {502}, nullptr));
}

TEST(BitmapMenuImages, NativeMenusGetTheRecordsImage) {
  ScopedLook look(kFlat, TRUE);
  RegisterTwoPopups();
  CBitmapMenu menu;
  ASSERT_TRUE(menu.LoadMenuResource(46601));
  CImageList source;
  source.Create(16, 15, ILC_COLOR32 | ILC_MASK, 1, 1);
  // In a 32-bit bitmap a DWORD is 0x00RRGGBB, so 0x00C0C0C0 equals kSilver and is masked out by
  // ImageList_AddMasked. The square covers 2 to 11 both ways: (5, 5) lies inside it and (0, 0)
  // outside.
  std::vector<DWORD> pixels(16 * 15, 0x00C0C0C0);
  for (int y = 2; y < 12; ++y)
    for (int x = 2; x < 12; ++x) pixels[static_cast<size_t>(y) * 16 + x] = 0x002080F0;
  HBITMAP image = ::CreateBitmap(16, 15, 1, 32, pixels.data());
  ImageList_AddMasked(source.m_hImageList, image, kSilver);
  ::DeleteObject(image);
  ASSERT_TRUE(menu.ModifyItemImage(static_cast<const wchar_t*>(nullptr), 502, &source, 0));
  int position = -1;
  CBitmapMenu* holder = menu.FindMenuWithCommand(502, position);
  int width = 0;
  int height = 0;
  std::vector<DWORD> argb;
  ASSERT_TRUE(CBitmapMenu::ItemImagePixels(holder->m_hMenu, position, width, height, argb));
  EXPECT_EQ(16, width);
  EXPECT_EQ(15, height);
  ASSERT_EQ(16u * 15u, argb.size());
  // The colour comes back as it went in, with alpha 0xFF added; swapped red and blue would give
  // 0xFFF08020.
  EXPECT_EQ(0xFF2080F0u, argb[5 * 16 + 5]);
  EXPECT_EQ(0u, argb[0] >> 24) << "the masked corner is transparent";

  // 502 is the second item of popup "A", so the one before it is 501, which has a record but no
  // image.
  EXPECT_FALSE(CBitmapMenu::ItemImagePixels(holder->m_hMenu, position - 1 < 0 ? 0 : position - 1, width, height, argb))
      << "an item without image";
  CMenu plain;
  plain.CreatePopupMenu();
  // The same command id as the item with the image, so a lookup by command alone would wrongly
  // succeed here.
  plain.AppendMenu(MF_STRING, 502, "x");
  EXPECT_FALSE(CBitmapMenu::ItemImagePixels(plain.m_hMenu, 0, width, height, argb)) << "not a bitmap menu";
}

}  // namespace
