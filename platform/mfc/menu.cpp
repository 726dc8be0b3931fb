// CMenu over the menu model: the handle maps, the forwarding members and the
// popup tracking through the chooser hook.
#include "platform/mfc/menu.h"

#include <mutex>

#include "platform/mfc/handle_map.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/no_destructor.h"

// CMenu methods mostly pass the held handle to the Win32-style menu functions, while a handle map
// links handles back to their objects. Attach and Detach keep m_hMenu and the permanent map in
// step, and creating, loading and destroying go through them. Popup tracking checks its arguments,
// tells the owner, asks the installed chooser for a command and then returns or sends it. The
// chooser is shared by all threads under a mutex.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// A function-local static is built on first use, so code running during static initialisation can
// already look up menus.
Zav::platform::HandleMap<CMenu, HMENU>& Menus() {
  static Zav::platform::NoDestructor<Zav::platform::HandleMap<CMenu, HMENU>> menus;
  return menus.get();
}

std::mutex g_chooser_mutex;
Zav::platform::PopupChooser g_chooser;

}  // namespace

CMenu::~CMenu() {
  if (m_hMenu != nullptr) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  return Menus().FromHandle(menu, [](HMENU handle) {
    auto wrapper = std::make_unique<CMenu>();
    wrapper->m_hMenu = handle;  // not attached: the permanent map does not know it
    return wrapper;
  });
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) { return Menus().Permanent(menu); }

void CMenu::DeleteTempMap() {
  // Clearing the handle keeps the destructor from destroying a menu the temporary wrapper merely
  // refers to.
  Menus().DeleteTemporaries([](CMenu& wrapper) { wrapper.m_hMenu = nullptr; });
}

// A refusal changes nothing, so the caller still owns the handle it passed.
BOOL CMenu::Attach(HMENU menu) {
  if (menu == nullptr || m_hMenu != nullptr) return FALSE;
  m_hMenu = menu;
  Menus().Attach(menu, this);
  return TRUE;
}

HMENU CMenu::Detach() {
  const HMENU menu = m_hMenu;
  if (menu != nullptr) Menus().Detach(menu, this);
  m_hMenu = nullptr;
  return menu;
}

// A null handle from a failed creation or load makes Attach return FALSE, so these four need no
// check of their own.
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCSTR name) { return Attach(::LoadMenuA(nullptr, name)); }
BOOL CMenu::LoadMenuIndirect(const void* menu_template) { return Attach(::LoadMenuIndirectW(menu_template)); }

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Detach runs first, so the map entry is gone before the handle dies. The object holds no menu
  // afterwards, even if the destruction fails.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR item) { return ::AppendMenuA(m_hMenu, flags, id, item); }
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCWSTR item) { return ::AppendMenuW(m_hMenu, flags, id, item); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  return ::InsertMenuA(m_hMenu, position, flags, id, item);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  return ::InsertMenuW(m_hMenu, position, flags, id, item);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  return ::ModifyMenuA(m_hMenu, position, flags, id, item);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  return ::ModifyMenuW(m_hMenu, position, flags, id, item);
}
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, flags));
}

// Positions first to last, both included, form the group. With 2, 4 and item 3, position 3 gets
// the radio mark and 2 and 4 lose their check. An item outside the range leaves the whole group
// unchecked.
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
  if (!(flags & MF_BYPOSITION)) return FALSE;  // by command has no order to walk
  if (first > last || last >= GetMenuItemCount()) return FALSE;
  for (UINT position = first; position <= last; ++position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // Type and state are read first so that their other bits survive being written back.
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    ::GetMenuItemInfoA(m_hMenu, position, TRUE, &info);
    if (position == item) {
      info.fType |= MFT_RADIOCHECK;
      info.fState |= MFS_CHECKED;
    } else {
      info.fState &= ~MFS_CHECKED;
    }
    ::SetMenuItemInfoA(m_hMenu, position, TRUE, &info);
  }
  return TRUE;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
int CMenu::GetMenuString(UINT item, LPSTR text, int max_count, UINT flags) const {
  return ::GetMenuStringA(m_hMenu, item, text, max_count, flags);
}
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // The first call, without a buffer, measures the text; the second copies it with one more
  // character for the terminating null.
  const int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
  if (length <= 0) {
    text.Empty();
    return 0;
  }
  LPSTR buffer = text.GetBuffer(length + 1);
  const int copied = ::GetMenuStringA(m_hMenu, item, buffer, length + 1, flags);
  text.ReleaseBuffer(copied);
  return copied;
}
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
// The result may be a temporary wrapper, so it must not be kept beyond the next DeleteTempMap.
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL by_position) {
  return ::GetMenuItemInfoA(m_hMenu, item, by_position, info);
}
BOOL CMenu::SetMenuItemInfo(UINT item, LPMENUITEMINFOA info, BOOL by_position) {
  return ::SetMenuItemInfoA(m_hMenu, item, by_position, info);
}
BOOL CMenu::SetMenuItemBitmaps(UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  return ::SetMenuItemBitmaps(m_hMenu, position, flags, unchecked, checked);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT exclude) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner != nullptr ? owner->m_hWnd : nullptr, exclude);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT /*draw*/) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT /*measure*/) {}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner, LPCRECT /*exclude*/) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Without TPM_RETURNCMD the choice is delivered by message, which needs a window to receive it.
  if (owner == nullptr && !(flags & TPM_RETURNCMD)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // This is sent before the chooser runs, so the owner can still update the items that will be
  // shown.
  if (owner != nullptr) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  Zav::platform::PopupChooser chooser;
  {
    std::lock_guard lock(g_chooser_mutex);
    // The chooser is copied under the lock and called after it is released, so it can run for long
    // or itself call SetPopupChooser without a deadlock.
    chooser = g_chooser;
  }
  const UINT chosen = chooser ? chooser(menu, flags, x, y) : 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen == 0) return FALSE;
  // The high word 0 marks a command from a menu; accelerators send 1. The id is cut to its low 16
  // bits.
  SendMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

namespace Zav::platform {

PopupChooser SetPopupChooser(PopupChooser chooser) {
  std::lock_guard lock(g_chooser_mutex);
  PopupChooser previous = std::move(g_chooser);
  g_chooser = std::move(chooser);
  // The old chooser is handed out rather than destroyed here, so its destructor does not run under
  // the lock.
  return previous;
}

void DeleteTempMaps() {
  CMenu::DeleteTempMap();
  CWnd::DeleteTempMap();
}

}  // namespace Zav::platform
