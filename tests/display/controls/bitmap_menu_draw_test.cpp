// Measuring and drawing bitmap-menu items, checked pixel by pixel in memory
// DCs: the sizes of both looks, the choice of look, the flat check box, mark
// and radio dot, grayed and selected items in both looks, item images given
// directly, embossed disabled images by both methods, tab splitting, the
// colour arithmetic and the classic-theme answer read from a test hive.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/controls/bitmap_menu.h"
#include "display/controls/main_window_dc.h"
#include "platform/mfc/cmd_target.h"
#include "platform/win32/registry.h"
#include "tests/display/controls/bitmap_menu_test_support.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace {

COLORREF Sys(int index) { return GetSysColor(index); }

// A 32-bit memory DC of its own size, filled with one colour.
class Canvas {
 public:
  // A new memory DC holds only a 1 x 1 monochrome bitmap, so the 32-bit bitmap has to be selected
  // before the fill. At 32 bits the colours read back by At are exact, which the equality checks
  // need.
  Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    dc_.CreateCompatibleDC(nullptr);
    bitmap_.CreateBitmap(width, height, 1, 32, nullptr);
    previous_ = dc_.SelectObject(&bitmap_);
    dc_.FillSolidRect(0, 0, width, height, fill);
  }
  // Members are destroyed in reverse order, bitmap_ before dc_. GDI does not delete a bitmap that
  // is still selected, so the old one goes back first.
  ~Canvas() { dc_.SelectObject(previous_); }
  CDC& Dc() { return dc_; }
  COLORREF At(int x, int y) const { return dc_.GetPixel(x, y); }
  // Row by row from the top left, so two canvases of equal size can be compared with == as whole
  // pictures.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) pixels.push_back(At(x, y));
    }
    return pixels;
  }

 private:
  int width_;
  int height_;
  CDC dc_;
  CBitmap bitmap_;
  CBitmap* previous_ = nullptr;
};

// Sets the class-wide look for one test and restores it.
class ScopedStyle {
 public:
  // The old values are saved in the initialiser list, before the body overwrites them. Both the
  // themed and the unthemed style get the same value, so the look under test does not depend on
  // the theme of the machine.
  ScopedStyle(int style, BOOL effects)
      : themed_(CBitmapMenu::s_drawStyleThemed),
        unthemed_(CBitmapMenu::s_drawStyleUnthemed),
        effects_(CBitmapMenu::s_imageEffects) {
    CBitmapMenu::s_drawStyleThemed = style;
    CBitmapMenu::s_drawStyleUnthemed = style;
    CBitmapMenu::s_imageEffects = effects;
  }
  // Runs on an early return from a failed ASSERT as well, so a changed look does not leak into the
  // next test.
  ~ScopedStyle() {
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
constexpr UINT kCommand = 500;
// Right and bottom are exclusive: the item covers columns 10 to 169 and rows 5 to 26. Drawing code
// that forgot to add left or top would miss every expected pixel.
constexpr RECT kItem{10, 5, 170, 27};  // 22 pixels high, not at the origin

// A popup holding one command item whose record the tests draw.
struct OneItemMenu {
  OneItemMenu() {
    menu.CreatePopupMenu();
    menu.AppendItem(L"Item", 0, kCommand);
    record = menu.m_items.GetAt(0);
  }
  // Fills in the structure as Windows does for an owner-drawn menu: hwndItem carries the menu
  // handle and itemData the record. Calling DrawItem directly needs no window and lets a test
  // choose the exact item state.
  void Draw(CDC& dc, UINT state, RECT rect = kItem) {
    DRAWITEMSTRUCT draw{ODT_MENU, 0, kCommand, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu.m_hMenu),
                        dc.m_hDC, rect, reinterpret_cast<ULONG_PTR>(record)};
    menu.DrawItem(&draw);
  }
  CBitmapMenu menu;
  // Borrowed from menu.m_items, which keeps the record; the pointer is good only while the item
  // stays in the menu.
  CBitmapMenuData* record = nullptr;
};

// Measures in the same menu font the item code is expected to use. The string is measured whole,
// with the tab as one more character, because GetTextExtentPoint32W does not expand tabs.
int MenuFontTextWidth(const wchar_t* text) {
  Zav::display::MainWindowDC measuring;
  CFont font;
  Zav::display::CreateMenuFont(font);
  CFont* previous = measuring.Dc()->SelectObject(&font);
  SIZE size{};
  ::GetTextExtentPoint32W(measuring.Dc()->m_hDC, text, static_cast<int>(std::wcslen(text)), &size);
  // The font object is destroyed before the DC wrapper, so it must be out of the DC by then.
  measuring.Dc()->SelectObject(previous);
  return size.cx;
}

TEST(BitmapMenuColours, LightenAndDarkenTruncateWithinTheirFactorRange) {
  // Lightening moves each channel towards 255 by the factor and darkening towards 0, both
  // truncating: 128 at 0.5 gives 128 + 63.5 = 191 and 64, and 10 at 0.3 gives 10 + 73.5 = 83 and
  // 7. A factor of 1.0 still counts and gives white or black; 0.0, 1.5 and -0.2 return the colour
  // unchanged.
  struct Case {
    COLORREF colour;
    double factor;
    COLORREF lightened;
    COLORREF darkened;
  } cases[] = {
      {RGB(0, 128, 255), 0.5, RGB(127, 191, 255), RGB(0, 64, 127)},
      {RGB(0, 128, 255), 1.0, RGB(255, 255, 255), RGB(0, 0, 0)},
      {RGB(10, 20, 30), 0.3, RGB(83, 90, 97), RGB(7, 14, 21)},
      {RGB(0, 128, 255), 0.0, RGB(0, 128, 255), RGB(0, 128, 255)},
      {RGB(0, 128, 255), 1.5, RGB(0, 128, 255), RGB(0, 128, 255)},
      {RGB(0, 128, 255), -0.2, RGB(0, 128, 255), RGB(0, 128, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(c.lightened, CBitmapMenu::LightenColor(c.colour, c.factor));
    EXPECT_EQ(c.darkened, CBitmapMenu::DarkenColor(c.colour, c.factor));
  }
  // Without its top byte the value is black, and 255 * 0.5 truncates to 127 in each channel.
  EXPECT_EQ(RGB(127, 127, 127), CBitmapMenu::LightenColor(0x01000000u, 0.5)) << "the top byte is dropped";
}

TEST(BitmapMenuMeasure, SizesOfBothLooks) {
  const int menuHeight = GetSystemMetrics(SM_CYMENU);
  const wchar_t* text = L"Open\tCtrl+O";
  const int cx = MenuFontTextWidth(text);
  ASSERT_GT(cx, 0);
  // The heights are the system menu height with a lower bound, halved for separators. With a menu
  // height of 20 a flat item becomes 22 high, a flat separator max(10, 11) = 11 and a classic
  // separator max(10, 9) = 10. Turning the image effects off takes 3 pixels from the flat width
  // and 3 from the lower bound.
  struct Case {
    const char* what;
    int style;
    BOOL effects;
    bool separator;
    int width;
    int height;
  } cases[] = {
      {"flat separator", kFlat, TRUE, true, 0, std::max(menuHeight / 2, 11)},
      {"flat item", kFlat, TRUE, false, 16 + 8 + cx + 7, std::max(menuHeight, 22)},
      {"flat without effects", kFlat, FALSE, false, 16 + 8 + cx + 4, std::max(menuHeight, 19)},
      {"classic separator", kClassic, TRUE, true, 0, std::max(menuHeight / 2, 9)},
      {"classic item", kClassic, TRUE, false, 2 * 16 + 1 + cx, std::max(menuHeight, 19)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedStyle style(c.style, c.effects);
    CBitmapMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Command id 0 is what makes the item a separator.
    ASSERT_TRUE(menu.AppendItem(c.separator ? L"" : text, 0, c.separator ? 0 : 7));
    // The item id stays 7 even for separators, so only the record in itemData can tell MeasureItem
    // which kind it is measuring.
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, 7, 0, 0, reinterpret_cast<ULONG_PTR>(menu.m_items.GetAt(0))};
    menu.MeasureItem(&measure);
    EXPECT_EQ(static_cast<UINT>(c.width), measure.itemWidth);
    EXPECT_EQ(static_cast<UINT>(c.height), measure.itemHeight);
  }
}

TEST(BitmapMenuMeasure, ANullTextMeasuresAsEmpty) {
  ScopedStyle style(kFlat, TRUE);
  // The record stands alone and the menu has neither a handle nor items, so MeasureItem has to
  // manage with itemData. The text adds nothing and the fixed parts remain: 16 + 8 + 7 = 31.
  CBitmapMenuData record;
  record.m_flags = MF_OWNERDRAW;
  CBitmapMenu menu;
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 7, 0, 0, reinterpret_cast<ULONG_PTR>(&record)};
  menu.MeasureItem(&measure);
  EXPECT_EQ(16u + 8u + 7u, measure.itemWidth);
}

TEST(BitmapMenuDraw, LookFollowsTheRasterCapabilitiesAndTheStyle) {
  // The flat style gives the flat look only on a device without a palette; RC_PALETTE forces the
  // classic one. The classic style stays classic even where the device would allow the flat look.
  struct Case {
    int style;
    int caps;
    BOOL flat;
  } cases[] = {
      {kFlat, 0, TRUE},
      {kFlat, RC_PALETTE, FALSE},
      {kFlat, GetDeviceCaps(::GetDC(nullptr), RASTERCAPS), TRUE},
      {kClassic, 0, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caps);
    ScopedStyle style(c.style, TRUE);
    EXPECT_EQ(c.flat, CBitmapMenu::IsFlatLook(c.caps));
  }
}

// The mark's 21 pixels: seven columns of three from the given rows down.
std::vector<POINT> MarkPixels(int x, int y) {
  // The top row of each column. The stroke falls for three columns and then rises for four: column
  // 0 covers rows 2 to 4, column 2 rows 4 to 6 and column 6 rows 0 to 2, so the mark fits a 7 x 7
  // square.
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  std::vector<POINT> pixels;
  for (int i = 0; i < 7; ++i) {
    for (int k = 0; k < 3; ++k) pixels.push_back(POINT{x + i, y + kTop[i] + k});
  }
  return pixels;
}

// All coordinates are canvas coordinates; markX and markY give the top left corner of the mark's 7
// x 7 square.
bool IsMarkPixel(int x, int y, int markX, int markY) {
  for (const POINT& p : MarkPixels(markX, markY)) {
    if (p.x == x && p.y == y) return true;
  }
  return false;
}

TEST(BitmapMenuDraw, CheckedFlatItemWithoutImageShowsTheBoxAndTheMark) {
  ScopedStyle style(kFlat, TRUE);
  OneItemMenu item;
  Canvas canvas(200, 40, RGB(1, 2, 3));
  item.Draw(canvas.Dc(), ODS_CHECKED);

  const int l = kItem.left;
  const int t = kItem.top;
  const COLORREF hi = Sys(COLOR_HIGHLIGHT);
  const COLORREF fill = CBitmapMenu::LightenColor(hi, 0.3);
  // The box is 16 x 16 at (4, 3) in the item, centred in height because (22 - 16) / 2 = 3. Its
  // last column is l + 19 and its last row t + 18.
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(hi, canvas.At(l + 4 + x, t + 3)) << "top frame " << x;
    EXPECT_EQ(hi, canvas.At(l + 4 + x, t + 3 + 15)) << "bottom frame " << x;
  }
  EXPECT_EQ(hi, canvas.At(l + 4, t + 10));
  EXPECT_EQ(hi, canvas.At(l + 19, t + 10));
  EXPECT_NE(hi, canvas.At(l + 3, t + 10)) << "nothing left of the box";
  // Checks the 14 x 14 pixels inside the frame one by one. The mark starts at (9, 7) and ends at
  // column 15 and row 13, so it lies wholly within them; everything else must be the fill.
  for (int y = 1; y < 15; ++y) {
    for (int x = 1; x < 15; ++x) {
      const int px = l + 4 + x;
      const int py = t + 3 + y;
      const COLORREF expected = IsMarkPixel(px, py, l + 9, t + 7) ? Sys(COLOR_MENUTEXT) : fill;
      EXPECT_EQ(expected, canvas.At(px, py)) << px - l << "," << py - t;
    }
  }
}

TEST(BitmapMenuDraw, ClassicCheckedItemShowsTheSunkenBoxAndTheMark) {
  ScopedStyle style(kClassic, TRUE);
  OneItemMenu item;
  Canvas canvas(200, 40, RGB(1, 2, 3));
  item.Draw(canvas.Dc(), ODS_CHECKED);
  // dy = (22 - 15 - 4) / 2 = 1: the box is (l + 1, t + 2, l + 19, t + 18).
  const int l = kItem.left;
  const int t = kItem.top;
  // The classic background follows the theme: face colour with a theme, menu colour without. The
  // box fill below is derived from it.
  const COLORREF bg = CBitmapMenu::IsThemeActive() ? Sys(COLOR_3DFACE) : Sys(COLOR_MENU);
  EXPECT_EQ(Sys(COLOR_3DSHADOW), canvas.At(l + 1, t + 2)) << "sunken edge, top left";
  // The box's right and bottom are exclusive, so its last pixel is (l + 18, t + 17).
  EXPECT_EQ(Sys(COLOR_3DHILIGHT), canvas.At(l + 18, t + 17)) << "sunken edge, bottom right";
  const COLORREF fill = CBitmapMenu::LightenColor(bg, 0.15);
  // One pixel of edge on each side leaves 16 x 14 pixels inside. The mark sits at (7, 8) here, not
  // at the flat look's (9, 7).
  for (int y = t + 3; y < t + 17; ++y) {
    for (int x = l + 2; x < l + 18; ++x) {
      const COLORREF expected = IsMarkPixel(x, y, l + 7, t + 8) ? Sys(COLOR_MENUTEXT) : fill;
      EXPECT_EQ(expected, canvas.At(x, y)) << x - l << "," << y - t;
    }
  }
}

TEST(BitmapMenuDraw, RadioCheckedItemShowsTheDotInsteadOfTheMark) {
  ScopedStyle style(kFlat, TRUE);
  OneItemMenu item;
  CCmdUI state;  // the framework's command-state update makes the radio check
  state.m_nID = kCommand;
  // The position of the item in the menu; the popup's only item is at 0.
  state.m_nIndex = 0;
  state.m_pMenu = &item.menu;
  state.SetRadio(TRUE);
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_CHECKMARKS;
  ASSERT_TRUE(::GetMenuItemInfoA(item.menu.m_hMenu, kCommand, FALSE, &info));
  // The drawing can only tell radio from check by this bitmap, so without it the pixel checks
  // below would fail for a reason outside the drawing code.
  ASSERT_NE(nullptr, info.hbmpChecked) << "the framework marks radio items";
  Canvas canvas(200, 40, RGB(1, 2, 3));
  item.Draw(canvas.Dc(), ODS_CHECKED);

  const int x = kItem.left + 9;
  const int y = kItem.top + 7;
  const COLORREF text = Sys(COLOR_MENUTEXT);
  const COLORREF fill = CBitmapMenu::LightenColor(Sys(COLOR_HIGHLIGHT), 0.3);
  // This pixel separates the two shapes: the mark's third column covers rows 4 to 6 only, so a
  // check mark would leave (2, 2) in the fill colour.
  EXPECT_EQ(text, canvas.At(x + 2, y + 2)) << "the dot's middle";
  EXPECT_EQ(text, canvas.At(x + 3, y + 3));
  // The mark's last column starts at row 0, so a check mark would paint this pixel, while the dot
  // ends at column 5.
  EXPECT_EQ(fill, canvas.At(x + 6, y)) << "the mark's top right is not drawn";
  EXPECT_EQ(fill, canvas.At(x + 6, y + 3));
  EXPECT_EQ(fill, canvas.At(x, y + 6)) << "outside the 6 x 6 dot";
}

TEST(BitmapMenuDraw, GrayedFlatItemIsNeverDrawnSelected) {
  ScopedStyle style(kFlat, TRUE);
  OneItemMenu item;
  Canvas grayed(200, 40, RGB(1, 2, 3));
  item.Draw(grayed.Dc(), ODS_SELECTED | ODS_GRAYED);
  // Graying wins over selection in the flat look. The probe lies near the right end, away from the
  // gutter and the text, where a selection would show as fill.
  EXPECT_EQ(Sys(COLOR_WINDOW), grayed.At(kItem.right - 3, kItem.top + 2)) << "window colour, not the selection";
  EXPECT_EQ(Sys(COLOR_WINDOW), grayed.At(kItem.right - 1, kItem.bottom - 1));
  EXPECT_EQ(RGB(1, 2, 3), grayed.At(kItem.right, kItem.top)) << "nothing outside the item";

  Canvas selected(200, 40, RGB(1, 2, 3));
  item.Draw(selected.Dc(), ODS_SELECTED);
  const BOOL themed = CBitmapMenu::IsThemeActive();
  // The fill is lighter without effects of a theme: factor 0.4 unthemed against 0.25 themed. The
  // probe is two columns inside the frame, which takes the last column.
  EXPECT_EQ(CBitmapMenu::LightenColor(Sys(COLOR_HIGHLIGHT), themed ? 0.25 : 0.4),
            selected.At(kItem.right - 3, kItem.top + 2));
  EXPECT_EQ(Sys(COLOR_HIGHLIGHT), selected.At(kItem.right - 1, kItem.top + 2)) << "the selection frame";
}

// Right and bottom are exclusive, as in GDI. Colours must match exactly, so smoothed text is found
// only through pixels it covers fully.
bool HasPixel(const Canvas& canvas, const RECT& area, COLORREF colour) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (canvas.At(x, y) == colour) return true;
    }
  }
  return false;
}

TEST(BitmapMenuDraw, ClassicGrayedSelectedItemIsSelectedWithTextInTheMenuColour) {
  ScopedStyle style(kClassic, TRUE);
  OneItemMenu item;
  // Letters with straight upright strokes are likely to cover whole pixels, which HasPixel needs
  // to find the text colour.
  item.record->SetText(L"IIIIIIII HHHH");
  const COLORREF bg = CBitmapMenu::IsThemeActive() ? Sys(COLOR_3DFACE) : Sys(COLOR_MENU);
  Canvas canvas(200, 40, RGB(1, 2, 3));
  item.Draw(canvas.Dc(), ODS_SELECTED | ODS_GRAYED);
  EXPECT_EQ(Sys(COLOR_HIGHLIGHT), canvas.At(kItem.left + 1, kItem.top + 1)) << "the whole item is selected";
  EXPECT_EQ(Sys(COLOR_HIGHLIGHT), canvas.At(kItem.right - 1, kItem.bottom - 1));
  // The text area starts 9 + 16 = 25 pixels into the item, past the image column, so only text can
  // bring in a colour other than the selection.
  const RECT text{kItem.left + 9 + 16, kItem.top, kItem.right, kItem.bottom};
  EXPECT_TRUE(HasPixel(canvas, text, bg)) << "text in the menu background colour";
  EXPECT_FALSE(HasPixel(canvas, text, Sys(COLOR_HIGHLIGHTTEXT)));
  EXPECT_FALSE(HasPixel(canvas, text, Sys(COLOR_GRAYTEXT)));
}

TEST(BitmapMenuDraw, CheckImagesConfiguredButNotLoadedLeaveAnEmptyBox) {
  ScopedStyle style(kFlat, TRUE);
  OneItemMenu item;
  // Setting the ids loads nothing, so the image list stays null, as the assertion confirms. The
  // ids alone already switch the drawing from the small box with a mark to a larger framed box.
  item.menu.m_checkBitmapId = 5;
  item.menu.m_selectedCheckBitmapId = 6;
  ASSERT_EQ(nullptr, item.menu.m_checkImages);
  Canvas canvas(200, 40, RGB(1, 2, 3));
  item.Draw(canvas.Dc(), ODS_CHECKED);
  const int l = kItem.left;
  const int t = kItem.top;
  const COLORREF hi = Sys(COLOR_HIGHLIGHT);
  const COLORREF fill = CBitmapMenu::LightenColor(hi, 0.4);
  EXPECT_EQ(hi, canvas.At(l + 1, t + 1)) << "the framed box";
  // The frame runs from (1, 1) to column 21 of the 23-pixel gutter and to the item's last row but
  // one.
  EXPECT_EQ(hi, canvas.At(l + 23 - 2, kItem.bottom - 2));
  for (const POINT& p : MarkPixels(l + 9, t + 7)) EXPECT_EQ(fill, canvas.At(p.x, p.y)) << "no mark";
}

TEST(BitmapMenuDraw, ItemImageFromItsOwnList) {
  ScopedStyle style(kFlat, TRUE);
  OneItemMenu item;
  Canvas image(16, 15, RGB(200, 0, 0));
  auto* list = new CImageList;  // owned by the record
  ASSERT_TRUE(list->Create(16, 15, ILC_COLORDDB | ILC_MASK, 1, 1));
  CBitmap bitmap;
  bitmap.CreateBitmap(16, 15, 1, 32, nullptr);
  {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* previous = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 16, 15, RGB(200, 0, 0));
    // The bitmap must be out of the DC before the image list reads it, because a bitmap selected
    // in a DC cannot be used for that.
    dc.SelectObject(previous);
  }
  // The mask colour is the face colour; the image is plain red, so all its 16 x 15 pixels are
  // opaque.
  ASSERT_EQ(0, list->Add(&bitmap, Sys(COLOR_3DFACE)));
  item.record->m_imageList = list;
  item.record->m_bitmapId = 0;
  item.record->m_imageIndex = 0;

  // dx = trunc((23 - 16) / 2 + 0.5) = 4, dy = trunc((22 - 15) / 2 + 0.5) = 4
  struct Case {
    UINT state;
    // Added to both x and y: a checked item draws its image at (3, 3) instead of (4, 4), while
    // selection alone does not move it.
    int shift;
  } cases[] = {{0, 0}, {ODS_SELECTED, 0}, {ODS_SELECTED | ODS_CHECKED, -1}, {ODS_CHECKED, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Canvas canvas(200, 40, RGB(1, 2, 3));
    item.Draw(canvas.Dc(), c.state);
    const int x = kItem.left + 4 + c.shift;
    const int y = kItem.top + 4 + c.shift;
    EXPECT_EQ(RGB(200, 0, 0), canvas.At(x, y));
    EXPECT_EQ(RGB(200, 0, 0), canvas.At(x + 15, y + 14));
    // The first column to the right of the image, so a stretched or repeated image would be
    // noticed.
    EXPECT_NE(RGB(200, 0, 0), canvas.At(x + 16, y + 7));
  }

  // Grayed: the image is rendered by the image members, which give nothing
  // yet, so only the frames show.
  Canvas grayed(200, 40, RGB(1, 2, 3));
  item.Draw(grayed.Dc(), ODS_GRAYED);
  EXPECT_FALSE(HasPixel(grayed, kItem, RGB(200, 0, 0)));
}

TEST(BitmapMenuDraw, TextWithTwoTabsDrawsBeforeTheFirstAndAfterTheLast) {
  ScopedStyle style(kFlat, TRUE);
  // Each call uses a fresh menu and canvas, so equal pixel lists mean that the texts were drawn
  // alike.
  auto draw = [](const wchar_t* text) {
    OneItemMenu item;
    item.record->SetText(text);
    Canvas canvas(200, 40, RGB(1, 2, 3));
    item.Draw(canvas.Dc(), 0);
    return canvas.Pixels();
  };
  const auto both = draw(L"Left\tMiddle\tRight");
  // The middle part is dropped: the first tab ends the left part and the last tab starts the right
  // one.
  EXPECT_EQ(draw(L"Left\tRight"), both);
  EXPECT_NE(draw(L"Left"), both) << "the right part is drawn";
  EXPECT_NE(draw(L"Left\tMiddle"), both);

  OneItemMenu item;
  item.record->SetText(static_cast<const wchar_t*>(nullptr));
  Canvas canvas(200, 40, RGB(1, 2, 3));
  item.Draw(canvas.Dc(), 0);
  EXPECT_EQ(draw(L""), canvas.Pixels()) << "a null text draws as empty";
}

TEST(BitmapMenuDraw, SeparatorsOfBothLooks) {
  for (int look : {kFlat, kClassic}) {
    SCOPED_TRACE(look);
    ScopedStyle style(look, TRUE);
    CBitmapMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(L"", 0, 0));
    Canvas canvas(200, 40, RGB(1, 2, 3));
    // The separator is 10 rows high, so its line lies at 5 + 10 / 2 = 10 with the highlight in row
    // 11. In the flat look the line is probed at column 45, past the 23-pixel gutter; in the
    // classic look column 20 already belongs to it.
    DRAWITEMSTRUCT draw{ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(menu.m_hMenu),
                        canvas.Dc().m_hDC, RECT{10, 5, 170, 15}, reinterpret_cast<ULONG_PTR>(menu.m_items.GetAt(0))};
    menu.DrawItem(&draw);
    // The etched line at the middle row: shadow above highlight.
    const int x = look == kFlat ? 10 + 23 + 7 + 5 : 20;
    EXPECT_EQ(Sys(COLOR_3DSHADOW), canvas.At(x, 10));
    EXPECT_EQ(Sys(COLOR_3DHILIGHT), canvas.At(x, 11));
  }
}

// The embossed image of a 4 x 4 bitmap, black on the left half and face
// colour on the right, drawn at (2, 2) over a background.
void ExpectEmbossed(const Canvas& canvas, COLORREF background) {
  // The black area turns into shadow, with a highlight copy one pixel right and down behind it.
  // What remains visible of the copy is column 2 in rows 1 to 4 and pixel (1, 4), so it reaches
  // one row below the 4 x 4 image. The loop goes one pixel further still, to see that the
  // background is untouched there.
  for (int j = -1; j <= 5; ++j) {
    for (int i = -1; i <= 5; ++i) {
      const bool black = i >= 0 && i <= 1 && j >= 0 && j <= 3;
      const bool moved = i - 1 >= 0 && i - 1 <= 1 && j - 1 >= 0 && j - 1 <= 3;
      const COLORREF expected = black ? Sys(COLOR_3DSHADOW) : moved ? Sys(COLOR_3DHILIGHT) : background;
      EXPECT_EQ(expected, canvas.At(2 + i, 2 + j)) << i << "," << j;
    }
  }
}

TEST(BitmapMenuDraw, EmbossedDisabledImageByBothMethods) {
  const COLORREF background = RGB(30, 160, 90);
  for (bool dib : {false, true}) {
    SCOPED_TRACE(dib ? "DIB" : "mask");
    CBitmap image;
    image.CreateBitmap(4, 4, 1, 32, nullptr);
    {
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      CBitmap* previous = dc.SelectObject(&image);
      dc.FillSolidRect(0, 0, 2, 4, RGB(0, 0, 0));
      // The face colour counts as transparent, so the right half has to show the canvas
      // background.
      dc.FillSolidRect(2, 0, 2, 4, Sys(COLOR_3DFACE));
      // GDI allows a bitmap in one DC at a time, so it is released here before the drawing methods
      // need it.
      dc.SelectObject(previous);
    }
    Canvas canvas(10, 10, background);
    CBitmapMenu menu;
    if (dib) {
      menu.DrawDisabledImageDib(canvas.Dc().m_hDC, 2, 2, 4, 4, static_cast<HBITMAP>(image.m_hObject), 0, 0,
                                background);
    } else {
      menu.DrawDisabledImageMask(&canvas.Dc(), 2, 2, 4, 4, &image, 0, 0, background);
    }
    ExpectEmbossed(canvas, background);
  }
}

// Reads the theme value from a hive of the helper's own and answers with
// exit codes: 0 when IsThemeActive and IsClassicTheme give what args[1] says
// and a selected flat item is filled as the theme demands.
ZAV_TEST_HELPER(bitmap_menu_theme) {
  ::setenv("ZAV_REGISTRY_DIR", args.at(0).c_str(), 1);
  // The arguments are the hive directory, the theme value or "-" for none, and the expected
  // answer. The environment variable is set in this helper process only, so the test process keeps
  // its own registry.
  const bool expectClassic = args.at(2) == "classic";
  if (args.at(1) != "-") {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      // A code apart from 2 to 5, so a failed setup is not mistaken for a wrong answer.
      return 10;
    }
    const std::string& value = args.at(1);
    // A null name writes the key's default value, and the size counts the terminating null, as
    // REG_SZ requires.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
  if (CBitmapMenu::IsThemeActive() != (expectClassic ? FALSE : TRUE)) return 2;
  if (CBitmapMenu::IsClassicTheme() != (expectClassic ? TRUE : FALSE)) return 3;
  // No ScopedStyle here: the item is drawn with the style the class starts with, which must be
  // flat for the colours below.
  OneItemMenu item;
  Canvas canvas(200, 40, RGB(1, 2, 3));
  item.Draw(canvas.Dc(), ODS_SELECTED);
  const COLORREF sel = CBitmapMenu::LightenColor(Sys(COLOR_HIGHLIGHT), expectClassic ? 0.4 : 0.25);
  if (canvas.At(kItem.right - 3, kItem.top + 2) != sel) return 4;
  Canvas plain(200, 40, RGB(1, 2, 3));
  item.Draw(plain.Dc(), 0);
  const COLORREF gutter = expectClassic ? CBitmapMenu::LightenColor(Sys(COLOR_3DFACE), 0.25) : Sys(COLOR_3DFACE);
  if (plain.At(kItem.left + 5, kItem.top + 5) != gutter) return 5;
  return 0;
}

TEST(BitmapMenuTheme, ClassicThemeFileNameTurnsTheThemeOff) {
  // The file name decides, in any case and with or without a directory. "Classic.theme" alone is
  // not enough, and an absent value counts as themed.
  struct Case {
    const char* value;
    const char* answer;
  } cases[] = {
      {"C:\\WINDOWS\\Resources\\Themes\\WINDOWS CLASSIC.THEME", "classic"},
      {"Windows Classic.theme", "classic"},
      {"C:\\Themes\\Aero.theme", "themed"},
      {"Classic.theme", "themed"},
      {"-", "themed"},  // no value at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::filesystem::path hive = std::filesystem::temp_directory_path() / zav_test::UniqueName("menu_theme");
    std::filesystem::create_directories(hive);
    zav_test::HelperProcess helper("bitmap_menu_theme", {hive.string(), c.value, c.answer});
    // The exit code names the failed check: 2 and 3 the two answers, 4 the selection fill, 5 the
    // gutter colour.
    EXPECT_EQ(0, helper.Wait());
    // Only after Wait, since the helper reads its registry from this directory while it runs.
    std::filesystem::remove_all(hive);
  }
}

TEST(BitmapMenuTheme, VersionCodeOfThisPlatform) {
  EXPECT_EQ(8, CBitmapMenu::GetOsVersionCode());
  // The stored code must agree with what the function returns.
  EXPECT_EQ(8, CBitmapMenu::s_osVersionCode);
  EXPECT_TRUE(CBitmapMenu::HasNewShell());
}

}  // namespace
