// Shared pieces of the bitmap-menu tests: a builder of standard menu
// templates registered as program resources, the menu font's text widths in
// the DC the menu measures with, and a walk over every popup of a menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/controls/bitmap_menu.h"
#include "display/controls/main_window_dc.h"
#include "platform/win32/module_resources.h"

namespace bitmap_menu_test {

// A standard menu template built item by item (texts as UTF-16 units).
class MenuTemplate {
 public:
  MenuTemplate() { words_ = {0, 0}; }
  MenuTemplate& Popup(const std::u16string& text, bool last = false) {
    words_.push_back(static_cast<std::uint16_t>(MF_POPUP | (last ? MF_END : 0)));
    Text(text);
    return *this;
  }
  MenuTemplate& Item(std::uint16_t id, const std::u16string& text, bool last = false) {
    words_.push_back(static_cast<std::uint16_t>(last ? MF_END : 0));
    words_.push_back(id);
    Text(text);
    return *this;
  }
  MenuTemplate& Separator() { return Item(0, u""); }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words_) {
      bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return bytes;
  }

 private:
  void Text(const std::u16string& text) {
    for (char16_t c : text) words_.push_back(static_cast<std::uint16_t>(c));
    words_.push_back(0);
  }
  std::vector<std::uint16_t> words_;
};

inline void RegisterMenu(UINT id, const std::vector<std::uint8_t>& bytes) {
  Zav::platform::RegisterProgramResource(RT_MENU, MAKEINTRESOURCEA(id), bytes.data(),
                                         static_cast<DWORD>(bytes.size()));
}

// The width of `text` in the menu font, measured where the menu measures.
inline int MenuTextWidth(const CString& text) {
  Zav::display::MainWindowDC measuring;
  CFont font;
  Zav::display::CreateMenuFont(font);
  CFont* previous = measuring.Dc()->SelectObject(&font);
  const int width = static_cast<int>(measuring.Dc()->GetTextExtent(text).cx);
  measuring.Dc()->SelectObject(previous);
  return width;
}

inline std::wstring Wide(const wchar_t* text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

// Calls `visit` for every CBitmapMenu popup below `menu`, depth first.
inline void ForEachPopup(CBitmapMenu& menu, const std::function<void(CBitmapMenu&)>& visit) {
  const int count = static_cast<int>(menu.GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    if (auto* popup = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(::GetSubMenu(menu.m_hMenu, i)))) {
      visit(*popup);
      ForEachPopup(*popup, visit);
    }
  }
}

// The two menu looks the drawing code knows (its flat-menu setting).
inline constexpr int kFlat = 1;
inline constexpr int kClassic = 0;

// The text of the item at `position`.
inline CString MenuString(CMenu& menu, int position) {
  CString text;
  menu.GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
  return text;
}

// From the item's type: a popup's state holds its item count where
// MF_OWNERDRAW would be.
inline bool OwnerDrawn(CMenu& menu, int position) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE;
  return ::GetMenuItemInfoA(menu.m_hMenu, static_cast<UINT>(position), TRUE, &info) &&
         (info.fType & MFT_OWNERDRAW) != 0;
}

}  // namespace bitmap_menu_test
