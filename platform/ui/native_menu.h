// The native-menu bridge: shows a menu of the HMENU model as a wx menu bar or
// popup, rebuilt from the model (texts with their & mnemonics, the
// accelerator text after the tab shown but never bound, checks, grey state,
// separators, and an item's image when the owner's item-image hook gives
// one), and turns what the user does into the owner's messages:
// WM_INITMENUPOPUP before a popup shows (then the popup is synchronised with
// the model again), WM_MENUSELECT on highlight and when the menu closes, and
// WM_COMMAND for a choice.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/mfc/window_messages.h"
#include "platform/win32/menu.h"

class wxMenu;
class wxMenuBar;
class wxMenuEvent;
class wxCommandEvent;
class wxEvtHandler;

namespace Zav::ui {

// A 32-bit image for a menu item: width × height pixels, rows top down, each
// 0xAARRGGBB.
struct MenuItemImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Given the menu and the item's position, fills an image and answers true,
// or answers false for an item without one.
using MenuItemImageHook = std::function<bool(HMENU menu, int position, MenuItemImage& image)>;

class NativeMenuBridge {
 public:
  // `owner` receives the menu messages.
  explicit NativeMenuBridge(HWND owner);
  ~NativeMenuBridge();
  NativeMenuBridge(const NativeMenuBridge&) = delete;
  NativeMenuBridge& operator=(const NativeMenuBridge&) = delete;

  // Installs the item-image hook (empty: no item shows an image); menus built
  // afterwards use it.
  void SetItemImageHook(MenuItemImageHook hook);
  // The process-wide hook that bridges without a hook of their own use
  // (menu code that owns item images installs it once).
  static void SetDefaultItemImageHook(MenuItemImageHook hook);

  // A new wx menu bar showing `bar` (top-level items become its menus); the
  // caller owns it (a frame takes it with SetMenuBar).
  wxMenuBar* BuildMenuBar(HMENU bar);
  // A new wx menu showing `popup`; the caller owns it.
  wxMenu* BuildMenu(HMENU popup);

  // Routes the menu events of `handler` (the frame, or the window a popup is
  // shown for) to the owner.
  void Bind(wxEvtHandler* handler);

  // The command id of a wx item id, 0 when unknown.
  UINT CommandOf(int wx_id) const;
  // The model menu a wx menu shows, or null.
  HMENU ModelOf(const wxMenu* menu) const;

  // What the events do, callable directly: the popup `menu` is about to show
  // (WM_INITMENUPOPUP, then its items are synchronised with the model); an
  // item was highlighted; an item was chosen (WM_COMMAND).
  void OnMenuOpen(wxMenu* menu);
  void OnHighlight(int wx_id);
  void OnChoice(int wx_id);
  // The whole menu closed (WM_MENUSELECT with flags 0xFFFF and no menu).
  void OnMenuClosed();

 private:
  void Fill(wxMenu* menu, HMENU model);
  int WxIdOf(UINT command);

  HWND owner_;
  MenuItemImageHook hook_;
  std::map<int, UINT> commands_;          // wx id -> command id
  std::map<UINT, int> wx_ids_;            // command id -> wx id
  std::map<const wxMenu*, HMENU> models_;  // wx menus this bridge built
  int next_wx_id_;
};

}  // namespace Zav::ui
