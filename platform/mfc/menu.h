// CMenu: the framework's object over an HMENU of the menu model. An attached
// menu is found again by CMenu::FromHandle (so IsKindOf tells a derived
// menu); a foreign handle gets a temporary wrapper that lives until the
// thread is next idle. Destroying the object destroys the menu it still holds.
// TrackPopupMenu shows a popup through a chooser hook: the window backend
// installs the real one, headless use and tests install their own.
#pragma once

#include <functional>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/win32/menu.h"

#ifndef TPM_LEFTALIGN
#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u
#endif

class CWnd;

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)

 public:
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;

  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  // The attached object of `menu`, else a temporary wrapper (see above).
  static CMenu* FromHandle(HMENU menu);
  static CMenu* FromHandlePermanent(HMENU menu);
  // Deletes this thread's temporary wrappers (the idle step of the loop).
  static void DeleteTempMap();

  // Attach fails (FALSE) for a null handle or when one is already held.
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(LPCSTR name);
  BOOL LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }
  BOOL LoadMenuIndirect(const void* menu_template);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
  BOOL AppendMenu(UINT flags, UINT_PTR id, LPCWSTR item);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR item);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR item);
  BOOL RemoveMenu(UINT position, UINT flags);
  BOOL DeleteMenu(UINT position, UINT flags);
  UINT CheckMenuItem(UINT item, UINT flags);
  UINT EnableMenuItem(UINT item, UINT flags);
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuString(UINT item, LPSTR text, int max_count, UINT flags) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  UINT GetMenuItemID(int position) const;
  UINT GetMenuItemCount() const;
  CMenu* GetSubMenu(int position) const;
  BOOL GetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL by_position = FALSE);
  BOOL SetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL by_position = FALSE);
  BOOL SetMenuItemBitmaps(UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);

  // Shows the popup at screen point (x, y) for `owner`. With TPM_RETURNCMD
  // the chosen command is returned and nothing is sent; otherwise the choice
  // is sent to the owner as WM_COMMAND and TRUE returned. 0 when dismissed.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT exclude = nullptr);

  // Owner-drawn items: called with the records of WM_DRAWITEM and
  // WM_MEASUREITEM for this menu's items. The base does nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT draw);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT measure);
};

// The Win32 call behind CMenu::TrackPopupMenu (see above); `owner` may be null
// with TPM_RETURNCMD.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT exclude);

namespace Zav::platform {

// Chooses an item of a tracked popup: given the popup, the flags and the
// screen point, answers the chosen command id or 0 for a dismissed popup.
// Before it runs, WM_INITMENUPOPUP (system-menu flag FALSE) is sent to the
// owner. The default chooser dismisses at once.
using PopupChooser = std::function<UINT(HMENU popup, UINT flags, int x, int y)>;
// Installs `chooser` (empty: the default) and returns the previous one.
PopupChooser SetPopupChooser(PopupChooser chooser);

// Deletes the temporary wrappers of every handle kind on this thread.
void DeleteTempMaps();

}  // namespace Zav::platform
