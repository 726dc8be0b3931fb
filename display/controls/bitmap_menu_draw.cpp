// Measuring and drawing the bitmap menu's owner-drawn items in its two looks:
// the flat look (light image column, tinted selection with a highlight frame,
// 16-pixel check boxes) and the classic look (menu colour, 3-D image frames,
// embossed disabled text), with the shared check mark, radio dot, embossed
// disabled image and colour arithmetic. Also the class-wide style settings,
// the version code and the one-time theme look-up.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>

#include "display/controls/bitmap_menu.h"
#include "display/controls/main_window_dc.h"
#include "display/controls/memory_dc.h"
#include "platform/win32/process_info.h"
#include "platform/win32/registry.h"

// ---- Class-wide settings -------------------------------------------------------------------

int CBitmapMenu::s_drawStyleUnthemed = 1;
int CBitmapMenu::s_drawStyleThemed = 1;
// While TRUE, a grayed item under the cursor keeps its selected look in that style; while FALSE,
// LookOf drops the selection. Each look reads its own flag.
BOOL CBitmapMenu::s_selectDisabledClassic = TRUE;
BOOL CBitmapMenu::s_selectDisabledFlat = FALSE;
// Read when items are measured and again when they are drawn. A change between the two leaves item
// widths that no longer match the drawn layout.
BOOL CBitmapMenu::s_imageEffects = TRUE;
// Filled by a run-time initialiser. Until that has run the value is 0, which IsThemeActive takes
// as a system without themes.
int CBitmapMenu::s_osVersionCode = CBitmapMenu::GetOsVersionCode();
BOOL CBitmapMenu::s_classicTheme = FALSE;
BOOL CBitmapMenu::s_classicThemeRead = FALSE;

namespace {

// The one draw style value that selects the flat look; any other value gives the classic look.
constexpr int kFlatStyle = 1;
constexpr int kCheckBoxSize = 16;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr DWORD kBrushWhereSourceBlack = 0xE20746;      // mono source: brush where 0, destination where 1
constexpr DWORD kBrushWhereDibBlack = 0xB8074A;         // colour source: brush where black, destination where white
constexpr const char* kThemeKey = "Software\\Microsoft\\Plus!\\Themes\\Current";
constexpr const char* kClassicThemeName = "Windows Classic.theme";
constexpr DWORD kThemeValueBufferSize = 260;

COLORREF Sys(int index) { return GetSysColor(index); }

int Truncated(double value) { return static_cast<int>(value); }

int ChannelLightened(int v, double f) { return Truncated(v + (255 - v) * f); }
int ChannelDarkened(int v, double f) { return Truncated(v - v * f); }

// Folds only A to Z, so the result does not depend on the locale. The loop stops at the shorter
// string's end, and the last comparison is true only when both strings ended together.
bool EqualIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a;
    char y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

// Reads the current theme file name once per process.
void ReadThemeOnce() {
  if (CBitmapMenu::s_classicThemeRead) return;
  // Set before the key is opened, so a failed read also counts as done. The theme then stays "not
  // classic" and the registry is not asked again.
  CBitmapMenu::s_classicThemeRead = TRUE;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kThemeKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  char value[kThemeValueBufferSize] = {};
  // One byte is held back for the terminator, because a registry string may be stored without one.
  // A value longer than 259 bytes makes the query fail and leaves the flag FALSE.
  DWORD size = sizeof(value) - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) == ERROR_SUCCESS) {
    value[std::min<DWORD>(size, sizeof(value) - 1)] = '\0';
    const std::size_t length = std::strlen(value);
    const std::size_t nameLength = std::strlen(kClassicThemeName);
    // Only the end of the value is compared, so a folder path in front of the file name does not
    // matter. The length test keeps the pointer from starting before the buffer.
    if (length >= nameLength && EqualIgnoringAsciiCase(value + length - nameLength, kClassicThemeName)) {
      CBitmapMenu::s_classicTheme = TRUE;
    }
  }
  RegCloseKey(key);
}

// The item's state and what it shows, worked out once for both looks.
struct ItemLook {
  bool selected = false;
  bool grayed = false;
  bool checked = false;
  bool separator = false;
  // The check glyph comes from the menu's shared check list. It rules out hasImage and
  // drawnCheckBox.
  bool usesCheckImages = false;
  // The record has an image of its own. A bitmap id of 0 (copied from a list) counts, only -1 does
  // not.
  bool hasImage = false;
  bool selectedImage = false;
  bool grayedImage = false;
  // Fallback for a checked item with no image and no check bitmap to use: the box and its mark are
  // drawn with GDI calls.
  bool drawnCheckBox = false;
};

// Turns the ODS_ state bits and the record into the flags both looks branch on. Both callers pass
// their style's select-disabled setting negated as the last argument.
ItemLook LookOf(const CBitmapMenu& menu, const CBitmapMenuData& record, UINT state, bool clearSelectedWhenGrayed) {
  ItemLook look;
  look.selected = (state & ODS_SELECTED) != 0;
  look.grayed = (state & ODS_GRAYED) != 0;
  look.checked = (state & ODS_CHECKED) != 0;
  // Must come before the image flags are worked out, since they are derived from `selected`.
  if (look.grayed && clearSelectedWhenGrayed) look.selected = false;
  look.separator = (record.m_flags & MF_SEPARATOR) != 0;
  // Needs a checked item without a bitmap. The selected-check id counts only while the item is
  // selected, the plain check id in either state.
  look.usesCheckImages = look.checked && record.m_bitmapId < 0 &&
                         ((look.selected && menu.m_selectedCheckBitmapId > 0) || menu.m_checkBitmapId > 0);
  if (!look.usesCheckImages && record.m_bitmapId != -1) {
    look.hasImage = true;
    look.selectedImage = look.selected && !look.grayed;
    look.grayedImage = look.grayed;
  }
  look.drawnCheckBox = !look.usesCheckImages && record.m_bitmapId < 0 && look.checked;
  return look;
}

// The parts of an item text: before the first tab and after the last.
struct TextParts {
  std::wstring left;
  std::wstring right;
  bool tabbed = false;
};

// "Open\tCtrl+O" gives "Open" and "Ctrl+O". With several tabs the middle is dropped: "a\tb\tc"
// gives "a" and "c". A null text gives two empty parts.
TextParts SplitText(const wchar_t* text) {
  TextParts parts;
  if (text == nullptr) return parts;
  const std::wstring whole(text);
  const std::size_t first = whole.find(L'\t');
  if (first == std::wstring::npos) {
    parts.left = whole;
    return parts;
  }
  parts.tabbed = true;
  parts.left = whole.substr(0, first);
  parts.right = whole.substr(whole.rfind(L'\t') + 1);
  return parts;
}

// The rectangle is taken by value, so both parts of a text can start from the same one.
// DT_NOPREFIX is not set, so "&" underlines the next character instead of being drawn.
void DrawTextPart(CDC* dc, const std::wstring& text, RECT rect, UINT align) {
  if (text.empty()) return;
  ::DrawTextW(dc->m_hDC, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER | align);
}

void DrawTextParts(CDC* dc, const TextParts& parts, const RECT& rect) {
  DrawTextPart(dc, parts.left, rect, DT_LEFT);
  if (parts.tabbed) DrawTextPart(dc, parts.right, rect, DT_RIGHT);
}

void DrawImage(CDC* dc, const CBitmapMenuData& record, int index, POINT at) {
  if (record.m_imageList == nullptr || record.m_imageList->m_hImageList == nullptr) return;
  record.m_imageList->Draw(dc, index, at, ILD_TRANSPARENT);
}

// Tells whether a list holds the effect images: index 1 is the lightened copy and index 2 the
// shadow. A missing list counts as 0, so the effect branches are skipped.
int ImageCount(const CBitmapMenuData& record) {
  return record.m_imageList != nullptr && record.m_imageList->m_hImageList != nullptr
             ? record.m_imageList->GetImageCount()
             : 0;
}

// Whether the item is a radio item: the framework puts a checked-state
// bitmap on radio-checked items.
BOOL IsRadioItem(LPDRAWITEMSTRUCT draw) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_CHECKMARKS;
  // For a menu item, hwndItem carries the menu handle. The FALSE argument makes itemID a command
  // id, not a position. A failed query counts as not radio.
  if (!::GetMenuItemInfoA(reinterpret_cast<HMENU>(draw->hwndItem), draw->itemID, FALSE, &info)) return FALSE;
  return info.hbmpChecked != nullptr;
}

void Fill(CDC* dc, const RECT& rect, COLORREF colour) {
  CBrush brush(colour);
  dc->FillRect(&rect, &brush);
}

}  // namespace

// ---- Settings and system facts ---------------------------------------------------------------

int CBitmapMenu::GetOsVersionCode() {
  const DWORD version = GetVersion();
  // The high bit of GetVersion marks the Windows 9x family, and the low byte is the major version.
  const bool windows9x = (version & 0x80000000u) != 0;
  const int major = static_cast<int>(version & 0xFF);
  if (windows9x && major < 4) return 0;
  auto information = std::unique_ptr<OSVERSIONINFOA>(new (std::nothrow) OSVERSIONINFOA{});
  // Without memory for the details, only the family is known, so a basic code for that family is
  // returned.
  if (!information) return windows9x ? 2 : 1;
  // GetVersionExA requires the size to be set first. If the call failed, the zeroed fields would
  // give the basic code of the family.
  information->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  GetVersionExA(information.get());
  const DWORD infoMajor = information->dwMajorVersion;
  const DWORD infoMinor = information->dwMinorVersion;
  if (windows9x) {
    if (infoMajor == 4 && infoMinor == 10) return 3;
    if (infoMajor == 4 && infoMinor == 90) return 4;
    return 2;
  }
  if (infoMajor < 4) return 1;
  if (infoMajor == 4) return 5;
  if (infoMajor == 5) {
    if (infoMinor == 0) return 6;
    if (infoMinor == 1) return 7;
    return 1;
  }
  // Reached for each major version above 5. Versions 6.0 and 10.0 both give 8, so the exact number
  // reported there makes no difference.
  return 8;
}

BOOL CBitmapMenu::IsThemeActive() {
  // Early codes answer without touching the registry.
  if (s_osVersionCode <= 6) return FALSE;
  ReadThemeOnce();
  return !s_classicTheme;
}

BOOL CBitmapMenu::IsClassicTheme() {
  ReadThemeOnce();
  return s_classicTheme;
}

BOOL CBitmapMenu::HasNewShell() { return s_osVersionCode >= 2; }

int CBitmapMenu::GetDrawStyle() { return IsThemeActive() ? s_drawStyleThemed : s_drawStyleUnthemed; }

BOOL CBitmapMenu::IsFlatStyle() { return GetDrawStyle() == kFlatStyle; }

BOOL CBitmapMenu::GetSelectDisabled() { return IsFlatStyle() ? s_selectDisabledFlat : s_selectDisabledClassic; }

BOOL CBitmapMenu::IsFlatLook(int rasterCaps) { return !(rasterCaps & RC_PALETTE) && IsFlatStyle(); }

// For example, channel 192 with factor 0.25 becomes 192 + 63 * 0.25 = 207.75, cut to 207. Factor 1
// gives white.
COLORREF CBitmapMenu::LightenColor(COLORREF colour, double factor) {
  // Written as a negated range test so that a NaN factor also returns the colour unchanged.
  if (!(factor > 0.0 && factor <= 1.0)) return colour;
  return RGB(ChannelLightened(GetRValue(colour), factor), ChannelLightened(GetGValue(colour), factor),
             ChannelLightened(GetBValue(colour), factor));
}

// The counterpart towards black: channel 192 with factor 0.5 becomes 96, and factor 1 gives black.
COLORREF CBitmapMenu::DarkenColor(COLORREF colour, double factor) {
  if (!(factor > 0.0 && factor <= 1.0)) return colour;
  return RGB(ChannelDarkened(GetRValue(colour), factor), ChannelDarkened(GetGValue(colour), factor),
             ChannelDarkened(GetBValue(colour), factor));
}

// ---- Measuring -------------------------------------------------------------------------------

void CBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  if (measure == nullptr) return;
  const auto* record = reinterpret_cast<const CBitmapMenuData*>(measure->itemData);
  const int w = m_imageWidth;
  const int h = m_imageHeight;
  const bool flat = IsFlatStyle() != FALSE;
  // The room around the image. In the flat look it must equal `pad` in DrawItemFlat, or text and
  // image column no longer fit the measured width.
  const int a = flat && s_imageEffects ? 7 : 4;
  const int menuHeight = GetSystemMetrics(SM_CYMENU);

  if (record != nullptr && (record->m_flags & MF_SEPARATOR)) {
    measure->itemWidth = 0;
    // With h = 15, a = 7 and a menu height of 20 this is max(10, 11) = 11. The zero width leaves
    // the popup's width to the other items.
    measure->itemHeight = static_cast<UINT>(std::max(menuHeight / 2, (h + a) / 2));
    return;
  }

  // Declared outside the block below, so the font outlives the DC it is selected into.
  CFont font;
  Zav::display::CreateMenuFont(font);
  int cx = 0;
  {
    Zav::display::MainWindowDC measuring;
    CDC* dc = measuring.Dc();
    // Without a DC the text width stays 0 and the item is sized for its image column and margins
    // only.
    if (dc != nullptr) {
      CFont* previous = nullptr;
      if (s_osVersionCode >= 2 && font.m_hObject != nullptr) previous = dc->SelectObject(&font);
      const wchar_t* text = record != nullptr && record->m_text != nullptr ? record->m_text : L"";
      const int length = static_cast<int>(std::wcslen(text));
      if (s_osVersionCode != 0) {
        SIZE size{};
        ::GetTextExtentPoint32W(dc->m_hDC, text, length, &size);
        cx = size.cx;
      } else if (length > 0) {
        const CString ansi = record->GetText();
        RECT rect{};
        ::DrawTextA(dc->m_hDC, ansi.GetString(), ansi.GetLength(), &rect, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        const int t = rect.right - rect.left;
        // Adds three pixels, then three more per average character width, in integer arithmetic: t
        // = 57 and 6 characters give 60 + 3 * 10 = 90.
        cx = (t + 3) + 3 * ((t + 3) / length);
      }
      if (previous != nullptr) dc->SelectObject(previous);
    }
  }
  // The flat width is the image column (w + a), a gap of 8 and the text, matching the text start
  // in DrawItemFlat. With w = 16, a = 7 and cx = 100 it is 131; the classic width is 133.
  measure->itemWidth = static_cast<UINT>(flat ? w + 8 + cx + a : 2 * w + 1 + cx);
  measure->itemHeight = static_cast<UINT>(std::max(menuHeight, h + a));
}

// ---- Drawing ---------------------------------------------------------------------------------

void CBitmapMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
  // Both drawing methods dereference the record without testing it, so they rely on this check.
  if (draw == nullptr || draw->itemData == 0 || draw->hDC == nullptr) return;
  if (IsFlatLook(::GetDeviceCaps(draw->hDC, RASTERCAPS))) {
    DrawItemFlat(draw);
  } else {
    DrawItemClassic(draw);
  }
}

// Paints in layers: background or selection, image frame and image, check box, then text. Later
// steps draw over earlier ones, so their order matters.
void CBitmapMenu::DrawItemClassic(LPDRAWITEMSTRUCT draw) {
  const auto& record = *reinterpret_cast<const CBitmapMenuData*>(draw->itemData);
  CDC* dc = CDC::FromHandle(draw->hDC);
  const RECT item = draw->rcItem;
  const int l = item.left;
  const int t = item.top;
  const int r = item.right;
  const int b = item.bottom;
  const int w = m_imageWidth;
  const int h = m_imageHeight;
  const COLORREF bg = IsThemeActive() ? Sys(COLOR_3DFACE) : Sys(COLOR_MENU);
  const ItemLook look = LookOf(*this, record, draw->itemState, !s_selectDisabledClassic);

  if (look.separator) {
    Fill(dc, item, bg);
    RECT edge = item;
    edge.top = t + (b - t) / 2;
    dc->DrawEdge(&edge, EDGE_ETCHED, BF_TOP);
    return;
  }

  COLORREF textColour = Sys(COLOR_MENUTEXT);
  if (look.selected) {
    const bool column = look.usesCheckImages || look.hasImage || look.checked;
    // With something in the image column the highlight starts to the right of its frame: for w =
    // 16 the frame ends at l + 20 and the highlight begins at l + 21. Otherwise the whole item is
    // filled.
    const RECT selection = column ? RECT{l + w + 5, t, r, b} : item;
    Fill(dc, selection, Sys(COLOR_HIGHLIGHT));
    textColour = Sys(COLOR_HIGHLIGHTTEXT);
  } else {
    Fill(dc, item, bg);
    dc->Draw3dRect(&item, bg, bg);
  }

  // Centres the frame, which is h + 4 high: an item of 23 with h = 15 gives 2. It is held at 0
  // when the item is too low. `inner` lies one pixel inside `outer`, and the image two.
  const int dy = std::max(0, (b - t - h - 4) / 2);
  const RECT inner{l + 1, t + dy + 1, l + w + 3, t + dy + h + 3};
  const RECT outer{l, t + dy, l + w + 4, t + dy + h + 4};
  const POINT at{l + 2, t + dy + 2};
  const bool newShell = HasNewShell() != FALSE;
  if (look.usesCheckImages || look.hasImage) {
    dc->Draw3dRect(&inner, bg, bg);
    if (look.usesCheckImages && m_checkImages != nullptr) {
      Fill(dc, inner, bg);
      dc->Draw3dRect(&outer, bg, bg);
      // The check list holds the normal check at index 0 and the selected one at index 1.
      m_checkImages->Draw(dc, look.selected ? 1 : 0, at, ILD_TRANSPARENT);
    } else if (look.grayedImage) {
      CBitmap image;
      // Rendered over the face colour, which the mask method then recognises as background and
      // leaves out of the embossing.
      RenderImage(dc, record.m_imageList, record.m_imageIndex, image);
      dc->Draw3dRect(&outer, bg, bg);
      if (image.m_hObject != nullptr) {
        if (m_dibDisabledImages) {
          DrawDisabledImageDib(dc->m_hDC, at.x, at.y, w, h, static_cast<HBITMAP>(image.m_hObject), 0, 0, bg);
        } else {
          DrawDisabledImageMask(dc, at.x, at.y, w, h, &image, 0, 0, bg);
        }
      }
    } else if (look.selectedImage) {
      Fill(dc, inner, bg);
      if (newShell) {
        if (look.checked) {
          // Shadow at the top left and highlight at the bottom right look pressed in, which marks
          // a checked item; the swapped colours below look raised.
          dc->Draw3dRect(&outer, Sys(COLOR_3DSHADOW), Sys(COLOR_3DHILIGHT));
        } else {
          dc->Draw3dRect(&outer, Sys(COLOR_3DHILIGHT), Sys(COLOR_3DSHADOW));
        }
      }
      DrawImage(dc, record, record.m_imageIndex, at);
    } else if (look.checked) {
      Fill(dc, inner, LightenColor(bg, 0.15));
      if (newShell) dc->Draw3dRect(&outer, Sys(COLOR_3DSHADOW), Sys(COLOR_3DHILIGHT));
      DrawImage(dc, record, record.m_imageIndex, at);
    } else {
      Fill(dc, inner, bg);
      dc->Draw3dRect(&outer, bg, bg);
      DrawImage(dc, record, record.m_imageIndex, at);
    }
  }

  // Drawn in the same rectangle an image would use. The two cannot collide, since drawnCheckBox
  // needs a negative bitmap id.
  if (look.drawnCheckBox) DrawCheckBoxClassic(dc, &inner, look.selected, IsRadioItem(draw));

  const TextParts parts = SplitText(record.m_text);
  RECT text{l + 9 + w, t - 1, r, b - 1};
  // Keeps the right-aligned accelerator one image width away from the item's right edge.
  if (parts.tabbed) text.right -= w;
  const int previousMode = dc->SetBkMode(TRANSPARENT);
  if (!look.grayed) {
    dc->SetTextColor(textColour);
  } else if (look.selected) {
    dc->SetTextColor(bg);
  } else {
    dc->SetTextColor(Sys(COLOR_3DHILIGHT));
    // The light copy goes one pixel down and right and must be drawn first, so that the gray text
    // lands on top and the copy shows only as an edge.
    const RECT embossed{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    DrawTextParts(dc, parts, embossed);
    dc->SetTextColor(Sys(COLOR_GRAYTEXT));
  }
  DrawTextParts(dc, parts, text);
  dc->SetBkMode(previousMode);
}

// Lays the item out as an image column `gw` wide, a gap of 8 and the text. After the optional
// switch to an off-screen DC, all drawing goes through `dc`, whichever DC that is.
void CBitmapMenu::DrawItemFlat(LPDRAWITEMSTRUCT draw) {
  const auto& record = *reinterpret_cast<const CBitmapMenuData*>(draw->itemData);
  const RECT item = draw->rcItem;
  const int l = item.left;
  const int t = item.top;
  const int r = item.right;
  const int b = item.bottom;
  const int w = m_imageWidth;
  const int h = m_imageHeight;
  const bool themed = IsThemeActive() != FALSE;
  const COLORREF gutter = themed ? Sys(COLOR_3DFACE) : LightenColor(Sys(COLOR_3DFACE), 0.25);
  const COLORREF window = Sys(COLOR_WINDOW);
  const COLORREF hi = Sys(COLOR_HIGHLIGHT);
  const COLORREF sel = LightenColor(hi, themed ? 0.25 : 0.4);
  const int pad = s_imageEffects ? 7 : 4;
  const int gw = w + pad;
  const ItemLook look = LookOf(*this, record, draw->itemState, !s_selectDisabledFlat);

  // A grayed item is composed off screen with the menu font and copied at the end.
  CDC* dc = CDC::FromHandle(draw->hDC);
  CFont font;
  CFont* previousFont = nullptr;
  std::optional<CMemoryDC> offScreen;
  // Uses the same condition under which LookOf clears the selection, so an item composed here is
  // drawn unselected.
  if (look.grayed && !s_selectDisabledFlat) {
    offScreen.emplace(dc, &item);
    dc = &*offScreen;
    // A DC that was just made does not have the menu's font selected, so it is created and
    // selected here.
    if (Zav::display::CreateMenuFont(font)) previousFont = dc->SelectObject(&font);
  }

  const RECT gutterRect{l, t, l + gw, b};
  if (look.separator) {
    Fill(dc, item, window);
    // The line starts one more `pad` right of the image column: w = 16 and pad = 7 put it at l +
    // 30. The column is filled afterwards.
    RECT edge{l + gw + pad, t + (b - t) / 2, r, b};
    dc->DrawEdge(&edge, EDGE_ETCHED, BF_TOP);
    Fill(dc, gutterRect, gutter);
    dc->Draw3dRect(&gutterRect, gutter, gutter);
  } else {
    if (look.selected) {
      // The tint covers the image column too, unlike the classic look, which leaves the column out
      // when it shows something.
      Fill(dc, item, sel);
      dc->Draw3dRect(&item, hi, hi);
    } else {
      Fill(dc, item, window);
      Fill(dc, gutterRect, gutter);
      dc->Draw3dRect(&item, window, window);
      dc->Draw3dRect(&gutterRect, gutter, gutter);
    }

    // Rounds half up before cutting: an item height of 22 with h = 15 gives 3.5 + 0.5 = 4. A
    // negative result, when the image is larger than its space, becomes 0.
    const int dy = std::max(0, Truncated((b - t - h) * 0.5 + 0.5));
    const int dx = std::max(0, Truncated((gw - w) * 0.5 + 0.5));
    POINT at{l + dx, t + dy};
    const RECT box{l + 1, t + 1, l + gw - 1, b - 1};
    if (look.usesCheckImages || look.hasImage) {
      if (look.usesCheckImages && m_checkImages != nullptr) {
        Fill(dc, box, gutter);
        m_checkImages->Draw(dc, look.selected ? 1 : 0, at, ILD_TRANSPARENT);
      } else if (look.grayedImage) {
        CBitmap image;
        RenderImage(dc, record.m_imageList, record.m_imageIndex, image);
        // Has to match what lies under the image, because both emboss methods fill the image area
        // with this colour.
        const COLORREF background = look.selected ? sel : gutter;
        if (image.m_hObject != nullptr) {
          if (m_dibDisabledImages) {
            DrawDisabledImageDib(dc->m_hDC, at.x, at.y, w, h, static_cast<HBITMAP>(image.m_hObject), 0, 0,
                                 background);
          } else {
            DrawDisabledImageMask(dc, at.x, at.y, w, h, &image, 0, 0, background);
          }
        }
        // Drawn again after the image, so that the selection frame ends up on top.
        if (look.selected) dc->Draw3dRect(&item, hi, hi);
      } else if (look.selectedImage) {
        Fill(dc, box, sel);
        if (look.checked) {
          dc->Draw3dRect(&box, hi, hi);
          // Moves the image by the same pixel as the checked, unselected case below, so it does
          // not jump when the selection reaches it.
          at.x -= 1;
          at.y -= 1;
        }
        // The effect images are made from image 0 only, so another index is drawn plainly. The
        // count test covers lists that were filled without effects.
        if (record.m_imageIndex == 0 && ImageCount(record) > 2 && s_imageEffects && !look.checked) {
          // The shadow goes first, one pixel down and right, then the image one pixel up and left
          // over it, which makes the image look lifted.
          DrawImage(dc, record, 2, POINT{at.x + 1, at.y + 1});
          DrawImage(dc, record, 0, POINT{at.x - 1, at.y - 1});
        } else {
          DrawImage(dc, record, record.m_imageIndex, at);
        }
      } else if (look.checked) {
        Fill(dc, box, LightenColor(hi, 0.4));
        dc->Draw3dRect(&box, hi, hi);
        DrawImage(dc, record, record.m_imageIndex, POINT{at.x - 1, at.y - 1});
      } else {
        Fill(dc, box, gutter);
        dc->Draw3dRect(&box, gutter, gutter);
        // In the resting state the lightened copy stands in for the image when the list has one;
        // the full colours appear on selection.
        const bool lightened = record.m_imageIndex == 0 && ImageCount(record) > 1 && s_imageEffects;
        DrawImage(dc, record, lightened ? 1 : record.m_imageIndex, at);
      }
    }

    if (look.drawnCheckBox) {
      // Centres the box in the image column: gw = 23 gives 3.5 + 0.5 = 4, and an item height of 22
      // gives 3.5, cut to 3.
      const int x0 = std::max(0, Truncated((gw - kCheckBoxSize) * 0.5 + 0.5));
      const int y0 = std::max(0, Truncated((b - t - kCheckBoxSize) * 0.5 + 0.5));
      const RECT checkBox{l + x0, t + y0, l + x0 + kCheckBoxSize, t + y0 + kCheckBoxSize};
      DrawCheckBoxFlat(dc, &checkBox, IsRadioItem(draw), &hi);
    }

    const TextParts parts = SplitText(record.m_text);
    RECT text{l + gw + 8, t - 1, r, b - 1};
    if (parts.tabbed) text.right -= w;
    const int previousMode = dc->SetBkMode(TRANSPARENT);
    if (!look.grayed) {
      // Selected items keep the normal menu text colour here, since the selection is a light tint
      // and not the full highlight colour.
      dc->SetTextColor(Sys(COLOR_MENUTEXT));
    } else if (themed || look.selected) {
      dc->SetTextColor(Sys(COLOR_GRAYTEXT));
    } else {
      dc->SetTextColor(LightenColor(Sys(COLOR_GRAYTEXT), 0.4));
    }
    DrawTextParts(dc, parts, text);
    dc->SetBkMode(previousMode);
  }

  // `dc` may be the off-screen DC, so the font must be put back before the reset below destroys
  // that DC.
  if (previousFont != nullptr) dc->SelectObject(previousFont);
  offScreen.reset();
}

// ---- Shared parts ----------------------------------------------------------------------------

void CBitmapMenu::DrawCheckMark(CDC* dc, int x, int y, COLORREF colour) {
  CPen pen(PS_SOLID, 1, colour);
  CPen* previous = dc->SelectObject(&pen);
  // Each stroke runs from its first row to the row before the second: three pixels.
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) {
    dc->MoveTo(x + i, y + kTop[i]);
    dc->LineTo(x + i, y + kTop[i] + 3);
  }
  // The old pen goes back before `pen` is destroyed, since GDI does not delete an object still
  // selected into a DC.
  dc->SelectObject(previous);
}

void CBitmapMenu::DrawRadioDot(CDC* dc, int x, int y, COLORREF colour) {
  // The pen has the brush's colour, so the outline merges with the filled dot.
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CPen* previousPen = dc->SelectObject(&pen);
  CBrush* previousBrush = dc->SelectObject(&brush);
  dc->Ellipse(x, y, x + 6, y + 6);
  dc->SelectObject(previousBrush);
  dc->SelectObject(previousPen);
}

// The offsets of dot and mark are fixed and suit the 18 x 17 box of the default 16 x 15 image
// size. A larger image size enlarges the box but does not move the mark.
BOOL CBitmapMenu::DrawCheckBoxClassic(CDC* dc, LPCRECT box, BOOL selected, BOOL radio) {
  const COLORREF bg = IsThemeActive() ? Sys(COLOR_3DFACE) : Sys(COLOR_MENU);
  Fill(dc, *box, selected ? bg : LightenColor(bg, 0.15));
  if (HasNewShell()) {
    RECT edge = *box;
    dc->DrawEdge(&edge, BDR_SUNKENOUTER, BF_RECT);
  }
  if (radio) {
    DrawRadioDot(dc, box->left + 6, box->top + 5, Sys(COLOR_MENUTEXT));
  } else {
    DrawCheckMark(dc, box->left + 6, box->top + 6, Sys(COLOR_MENUTEXT));
  }
  return TRUE;
}

// `frameColour` must not be null. The offsets below fit a box of kCheckBoxSize: a 7-pixel mark at
// +5 leaves 5 pixels on the left and 4 on the right.
BOOL CBitmapMenu::DrawCheckBoxFlat(CDC* dc, LPCRECT box, BOOL radio, const COLORREF* frameColour) {
  const COLORREF frame = *frameColour;
  Fill(dc, *box, LightenColor(frame, 0.3));
  dc->Draw3dRect(box, frame, frame);
  if (radio) {
    DrawRadioDot(dc, box->left + 5, box->top + 4, Sys(COLOR_MENUTEXT));
  } else {
    DrawCheckMark(dc, box->left + 5, box->top + 4, Sys(COLOR_MENUTEXT));
  }
  return TRUE;
}

void CBitmapMenu::DrawDisabledImageMask(CDC* dc, int x, int y, int cx, int cy, CBitmap* image, int sourceX,
                                        int sourceY, COLORREF background) {
  // A mask of the image: white where it shows the face or highlight colour.
  CDC maskDC;
  maskDC.CreateCompatibleDC(dc);
  CBitmap mask;
  // One bit per pixel: a blit from a colour DC sets a bit where the pixel equals the source DC's
  // background colour and clears it elsewhere.
  mask.CreateBitmap(cx, cy, 1, 1, nullptr);
  CBitmap* previousMask = maskDC.SelectObject(&mask);
  maskDC.PatBlt(0, 0, cx, cy, WHITENESS);

  CDC imageDC;
  imageDC.CreateCompatibleDC(dc);
  CBitmap* previousImage = imageDC.SelectObject(image);
  imageDC.SetBkColor(Sys(COLOR_3DFACE));
  maskDC.BitBlt(0, 0, cx, cy, &imageDC, sourceX, sourceY, SRCCOPY);
  imageDC.SetBkColor(Sys(COLOR_3DHILIGHT));
  // SRCPAINT ORs the highlight-coloured pixels into the mask, so the bits still 0 are the parts of
  // the image to emboss.
  maskDC.BitBlt(0, 0, cx, cy, &imageDC, sourceX, sourceY, SRCPAINT);

  // The highlight copy one pixel down and right, then the shadow over it.
  imageDC.FillSolidRect(0, 0, cx, cy, background);
  // A one-bit source shows its 0 bits in the text colour and its 1 bits in the background colour.
  // With white and black the 0 bits arrive as white, where the raster operation paints the brush.
  imageDC.SetBkColor(kBlack);
  imageDC.SetTextColor(kWhite);
  CBrush highlight(Sys(COLOR_3DHILIGHT));
  CBrush* previousBrush = imageDC.SelectObject(&highlight);
  imageDC.BitBlt(0, 0, cx, cy, &maskDC, 0, 0, kBrushWhereSourceBlack);
  // This block reaches one pixel beyond the final copy. Only its last column and row stay visible,
  // the part of the highlight that the bitmap cannot hold.
  dc->BitBlt(x + 1, y + 1, cx, cy, &imageDC, 0, 0, SRCCOPY);
  // The highlight again, now offset inside the bitmap. The unshifted one from before is covered
  // exactly by the shadow drawn next.
  imageDC.BitBlt(1, 1, cx, cy, &maskDC, 0, 0, kBrushWhereSourceBlack);
  CBrush shadow(Sys(COLOR_3DSHADOW));
  imageDC.SelectObject(&shadow);
  imageDC.BitBlt(0, 0, cx, cy, &maskDC, 0, 0, kBrushWhereSourceBlack);
  dc->BitBlt(x, y, cx, cy, &imageDC, 0, 0, SRCCOPY);

  // Restoring the old objects frees the brushes and the mask for their destructors, and the
  // caller's bitmap for deletion.
  imageDC.SelectObject(previousBrush);
  imageDC.SelectObject(previousImage);
  maskDC.SelectObject(previousMask);
}

// Works on the target DC directly and only reads `image`, so unlike in the mask method the bitmap
// keeps its contents.
void CBitmapMenu::DrawDisabledImageDib(HDC dc, int x, int y, int cx, int cy, HBITMAP image, int sourceX,
                                       int sourceY, COLORREF background) {
  const HDC imageDC = ::CreateCompatibleDC(dc);
  const HDC dibDC = ::CreateCompatibleDC(imageDC);
  // BITMAPINFO has room for one colour entry only, while a one-bit bitmap needs two. Entry 0 stays
  // zeroed, which is black, and entry 1 is set to white.
  struct TwoColourInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = cx;
  info.header.biHeight = cy;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.colours[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
  void* bits = nullptr;
  const HBITMAP dib =
      ::CreateDIBSection(dibDC, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previousDib = dib != nullptr ? ::SelectObject(dibDC, dib) : nullptr;
  const HGDIOBJ previousImage = ::SelectObject(imageDC, image);
  ::BitBlt(dibDC, 0, 0, cx, cy, imageDC, sourceX, sourceY, SRCCOPY);

  // The background fills just cx x cy. The highlight, drawn one pixel down and right, can touch
  // one more column and row, where the target shows through its white parts.
  const RECT area{x, y, x + cx, y + cy};
  const HBRUSH fill = ::CreateSolidBrush(background);
  ::FillRect(dc, &area, fill);
  ::DeleteObject(fill);

  const HBRUSH highlight = ::CreateSolidBrush(Sys(COLOR_3DHILIGHT));
  const HGDIOBJ previousBrush = ::SelectObject(dc, highlight);
  ::BitBlt(dc, x + 1, y + 1, cx, cy, dibDC, 0, 0, kBrushWhereDibBlack);
  // Drawn second and without an offset, so the shadow covers the highlight except along the lower
  // right edges.
  const HBRUSH shadow = ::CreateSolidBrush(Sys(COLOR_3DSHADOW));
  ::SelectObject(dc, shadow);
  ::BitBlt(dc, x, y, cx, cy, dibDC, 0, 0, kBrushWhereDibBlack);
  ::SelectObject(dc, previousBrush);
  ::DeleteObject(highlight);
  ::DeleteObject(shadow);

  // Both bitmaps leave their DCs before anything is deleted: the DIB could not be deleted while
  // selected, and `image` belongs to the caller.
  if (previousImage != nullptr) ::SelectObject(imageDC, previousImage);
  if (previousDib != nullptr) ::SelectObject(dibDC, previousDib);
  if (dib != nullptr) ::DeleteObject(dib);
  ::DeleteDC(dibDC);
  ::DeleteDC(imageDC);
}
