// CWnd's headless half: the handle maps, subclassing through the handler
// registry, and the dispatch of messages, commands and notifications.
#include "platform/mfc/wnd.h"

#include <atomic>

#include "platform/gdi/device_context.h"
#include "platform/mfc/handle_map.h"
#include "platform/mfc/menu.h"
#include "platform/win32/no_destructor.h"

// Ties CWnd objects to window handles and routes messages to them. SubclassWindow attaches an
// object and replaces the window's registered handler with one that notes the message in t_current
// and calls WindowProc; what OnWndMsg leaves unhandled goes on to the replaced handler, kept in
// super_. WM_COMMAND and WM_NOTIFY are first offered to the control that sent them, then to
// OnCmdMsg, while other messages are looked up in the message map. Default and ReflectLastMsg read
// t_current, so they work only while a handler runs on the same thread. Creation and device
// contexts come from the installed window system.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace {

Zav::platform::HandleMap<CWnd, HWND>& Windows() {
  static Zav::platform::NoDestructor<Zav::platform::HandleMap<CWnd, HWND>> windows;
  return windows.get();
}

// The message being handled on this thread (for Default and reflection).
thread_local MSG t_current{};

// Makes `message` the current one while a handler runs.
class CurrentMessage {
 public:
  // The previous message is saved because handlers nest: when a WM_COMMAND handler sends another
  // message to a subclassed window and then calls Default, t_current must hold the WM_COMMAND
  // again.
  CurrentMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) : saved_(t_current) {
    t_current = {window, message, wparam, lparam, 0, {0, 0}};
  }
  ~CurrentMessage() { t_current = saved_; }
  CurrentMessage(const CurrentMessage&) = delete;
  CurrentMessage& operator=(const CurrentMessage&) = delete;

 private:
  MSG saved_;
};

}  // namespace

// Lets go of the window without destroying it. A subclassed window must get its old handler back,
// because the installed one captures this object. After DestroyWindow the handle is null and
// nothing is left to do.
CWnd::~CWnd() {
  if (m_hWnd != nullptr) {
    if (subclassed_) {
      UnsubclassWindow();
    } else {
      Detach();
    }
  }
}

CWnd* CWnd::FromHandle(HWND window) {
  return Windows().FromHandle(window, [](HWND handle) {
    // A temporary wrapper gets the handle and nothing more: it is not subclassed, so the window's
    // messages do not pass through it.
    auto wrapper = std::make_unique<CWnd>();
    wrapper->m_hWnd = handle;
    return wrapper;
  });
}

CWnd* CWnd::FromHandlePermanent(HWND window) { return Windows().Permanent(window); }

void CWnd::DeleteTempMap() {
  // The handle is cleared before the wrapper is deleted, so that ~CWnd finds null and does not
  // call back into the map to detach.
  Windows().DeleteTemporaries([](CWnd& wrapper) { wrapper.m_hWnd = nullptr; });
}

CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

BOOL CWnd::Attach(HWND window) {
  // An object holds one handle at a time; a second Attach fails until Detach has run.
  if (window == nullptr || m_hWnd != nullptr) return FALSE;
  m_hWnd = window;
  Windows().Attach(window, this);
  return TRUE;
}

// Gives up the handle and returns it, null when there was none. The window itself and its
// registered handler stay as they are, so a subclassed object goes through UnsubclassWindow
// instead.
HWND CWnd::Detach() {
  const HWND window = m_hWnd;
  if (window != nullptr) Windows().Detach(window, this);
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!::IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!Attach(window)) return FALSE;
  // The hook runs with m_hWnd already set but before the old handler is read, so a handler that an
  // override registers here becomes super_.
  PreSubclassWindow();
  super_ = Zav::platform::window_handler(window);
  subclassed_ = true;
  // The handler captures this object by pointer, so it must be replaced or removed before the
  // object dies; UnsubclassWindow and DestroyWindow do so.
  Zav::platform::register_window_handler(window, [this](UINT message, WPARAM wparam, LPARAM lparam) {
    CurrentMessage current(m_hWnd, message, wparam, lparam);
    return WindowProc(message, wparam, lparam);
  });
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  if (!subclassed_) return nullptr;
  // The old handler goes back only if the window still exists, since registering one for a
  // destroyed handle would enter that handle in the registry again.
  if (::IsWindow(m_hWnd)) Zav::platform::register_window_handler(m_hWnd, super_);
  super_ = nullptr;
  subclassed_ = false;
  return Detach();
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) return FALSE;
  // The handle is copied because Detach clears m_hWnd while the cleanup below still needs it. Both
  // messages are sent first, while the object is attached and its handler registered, so that its
  // own OnDestroy and OnNcDestroy can run.
  const HWND window = m_hWnd;
  ::SendMessage(window, WM_DESTROY, 0, 0);
  ::SendMessage(window, WM_NCDESTROY, 0, 0);
  if (auto* system = Zav::platform::GetWindowSystem()) system->Destroy(window);
  super_ = nullptr;
  subclassed_ = false;
  Detach();
  // The registry, the parent table and the kept styles are all keyed by handle, so each must drop
  // its entry for this window.
  Zav::platform::register_window_handler(window, nullptr);
  Zav::platform::forget_window_relation(window);
  Zav::platform::ForgetKeptState(window);
  // This comes last because an override may delete the object; no member is touched afterwards.
  PostNcDestroy();
  return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*create*/) { return TRUE; }

BOOL CWnd::CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu_or_id, LPVOID param) {
  auto* system = Zav::platform::GetWindowSystem();
  if (system == nullptr) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
  }
  // The structure lists height before width and y before x, the reverse of the parameters.
  CREATESTRUCT create{param, nullptr, menu_or_id, parent, height, width, y, x, static_cast<LONG>(style),
                      window_name, class_name, ex_style};
  // An override may change the structure in place, and the window system then gets the changed
  // values. FALSE cancels the creation before any native window is made.
  if (!PreCreateWindow(create)) return FALSE;
  return system->Create(this, create) != nullptr;
}

BOOL CWnd::Create(LPCSTR class_name, LPCSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID param) {
  // Turns the rectangle into a position and size: left 10, top 20, right 110, bottom 70 gives x
  // 10, y 20, width 100, height 50. WS_CHILD is always added, and the control id travels in the
  // menu parameter, as it does for child windows in Windows.
  return CreateEx(0, class_name, window_name, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags) {
  HWND after = nullptr;
  // The four special objects are recognised by address, since they have no window whose handle
  // could tell them apart. A null insert_after stays null, which equals HWND_TOP.
  if (insert_after == &wndTop) after = HWND_TOP;
  else if (insert_after == &wndBottom) after = HWND_BOTTOM;
  else if (insert_after == &wndTopMost) after = HWND_TOPMOST;
  else if (insert_after == &wndNoTopMost) after = HWND_NOTOPMOST;
  else if (insert_after != nullptr) after = insert_after->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::GetWindowText(CString& text) const {
  // The buffer holds at most 1023 characters and the terminator. It starts zeroed, so the text
  // comes out empty if the call writes nothing.
  char buffer[1024] = {};
  ::GetWindowTextA(m_hWnd, buffer, sizeof buffer);
  text = buffer;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetStyle();
  // Removal comes before adding, so a bit in both masks ends up set. Example: style 0x50000000
  // (child, visible), remove 0x10000000, add 0x08000000 gives 0x48000000.
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
  // The added flags make the call ignore the zero position, size and order, so that only the
  // caller's flags, such as SWP_FRAMECHANGED, take effect.
  if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetExStyle();
  const DWORD changed = (style & ~remove) | add;
  // FALSE means that nothing changed, not that the call failed; the flags are then not applied
  // either.
  if (changed == style) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
  if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu != nullptr ? menu->m_hMenu : nullptr); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

CDC* CWnd::BeginPaint(LPPAINTSTRUCT paint) { return CDC::FromHandle(::BeginPaint(m_hWnd, paint)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wparam, LPARAM lparam, BOOL deep) {
  // The loop runs over a copy of the child list, so a handler may create or destroy windows
  // meanwhile.
  for (const HWND child : Zav::platform::children_of(m_hWnd)) {
    ::SendMessage(child, message, wparam, lparam);
    if (deep) {
      // The object is looked up after the send, because the handler may have destroyed it. The
      // walk goes deeper only through children with a permanent object; windows below other
      // children are not reached.
      if (CWnd* object = FromHandlePermanent(child)) object->SendMessageToDescendants(message, wparam, lparam, TRUE);
    }
  }
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wparam, lparam, &result)) result = DefWindowProc(message, wparam, lparam);
  return result;
}

// FALSE means unhandled and leaves the result untouched, which makes WindowProc pass the message
// to DefWindowProc. A handled WM_COMMAND answers 1; for the others the handler fills in the
// answer.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  LRESULT answer = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wparam, lparam)) return FALSE;
    answer = 1;
  } else if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    // The null check must come first, as OnNotify reads the header without testing it.
    if (header == nullptr || !OnNotify(wparam, lparam, &answer)) return FALSE;
  } else {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, 0, 0);
    if (entry == nullptr) return FALSE;
    entry->pfn(this, message, wparam, lparam, nullptr, answer);
  }
  if (result != nullptr) *result = answer;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // An object that is not subclassed has no earlier handler, and the answer is then 0.
  return super_ ? super_(message, wparam, lparam) : 0;
}

// Passes on the message as it arrived, so arguments that a handler changed for itself do not reach
// the earlier handler.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const auto control = reinterpret_cast<HWND>(lparam);
  // Without a control the high word tells only menu from accelerator and is dropped: wparam
  // 0x00010065 gives id 101 with CN_COMMAND. With a control it is the notification code:
  // 0x03000065 gives id 101 and code 0x0300.
  int code = CN_COMMAND;  // a menu (0) or an accelerator (1)
  if (control != nullptr) {
    if (ReflectLastMsg(control)) return TRUE;  // the control took its own notification
    code = HIWORD(wparam);
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wparam*/, LPARAM lparam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  if (header->hwndFrom != nullptr && ReflectLastMsg(header->hwndFrom, result)) return TRUE;
  AFX_NOTIFY notify{result, header};
  // The notification code goes in the low word and WM_NOTIFY in the high word, which sets these
  // apart from WM_COMMAND codes. Code -2, for example, becomes 0x004EFFFE.
  return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  return ReflectChildNotify(message, wparam, lparam, result);
}

// Looks in the control's own message map for the message shifted by WM_REFLECT_BASE. The shift
// keeps a control's own notification, handed back by its parent, apart from one that its children
// send it. FALSE lets the parent go on handling the message.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  LRESULT answer = 0;
  const AFX_MSGMAP_ENTRY* entry = nullptr;
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header == nullptr) return FALSE;
    entry = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, header->code, 0);
    if (entry == nullptr) return FALSE;
    AFX_NOTIFY notify{&answer, header};
    entry->pfn(this, WM_REFLECT_BASE + WM_NOTIFY, wparam, lparam, &notify, answer);
  } else {
    // Only WM_COMMAND carries a notification code in the high word; other reflected messages, such
    // as WM_DRAWITEM, are looked up with code 0.
    const UINT code = message == WM_COMMAND ? HIWORD(wparam) : 0;
    entry = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + message, code, 0);
    if (entry == nullptr) return FALSE;
    entry->pfn(this, WM_REFLECT_BASE + message, wparam, lparam, nullptr, answer);
  }
  if (result != nullptr) *result = answer;
  return TRUE;
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  // Only a permanent object is asked, since a temporary wrapper is a plain CWnd without the
  // control's message map. The message offered is the one this thread is handling now, so the
  // parent must still be inside its handler.
  CWnd* control = FromHandlePermanent(child);
  if (control == nullptr) return FALSE;
  return control->OnChildNotify(t_current.message, t_current.wParam, t_current.lParam, result);
}

BOOL CWnd::PreTranslateMessage(MSG* /*message*/) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message) {
  if (message == nullptr) return FALSE;
  // Offers the message to its target first and then to each parent in turn, skipping windows
  // without a permanent object. The first TRUE ends the walk.
  for (HWND window = message->hwnd; window != nullptr; window = ::GetParent(window)) {
    CWnd* object = FromHandlePermanent(window);
    if (object != nullptr && object->PreTranslateMessage(message)) return TRUE;
    // Tested after the offer, so the stop window itself is still asked. If it is not among the
    // parents, the walk ends at the top-level window.
    if (window == stop) break;
  }
  return FALSE;
}

namespace {
std::atomic<CWnd*> g_main_window{nullptr};
}  // namespace

CWnd* AfxGetMainWnd() { return g_main_window.load(); }

void Zav::platform::SetMainWindow(CWnd* window) { g_main_window.store(window); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::SendMessage(m_hWnd, message, wparam, lparam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
  return ::PostMessageA(m_hWnd, message, wparam, lparam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse_ms, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
namespace {

// The permanent CMenu of the popup (below `menu`) that holds item `id`; a
// popup item's id is the handle of the popup it opens.
CMenu* FindPopupOfItem(HMENU menu, UINT id, int depth = 0) {
  // The depth limit ends the recursion even if a menu is, directly or not, its own submenu.
  if (menu == nullptr || depth > 16) return nullptr;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const HMENU sub = ::GetSubMenu(menu, i);
    if (sub != nullptr) {
      // Item ids are 32 bits wide, so a 64-bit popup handle may arrive cut: handle 0x123456780 is
      // also matched by id 0x23456780.
      if (reinterpret_cast<UINT_PTR>(sub) == id || static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub)) == id) {
        return CMenu::FromHandlePermanent(menu);
      }
      if (CMenu* found = FindPopupOfItem(sub, id, depth + 1)) return found;
    } else if (::GetMenuItemID(menu, i) == id) {
      return CMenu::FromHandlePermanent(menu);
    }
  }
  return nullptr;
}

}  // namespace

// Owner-drawn menu items go to the CMenu object of the popup holding them
// (through the window's menu); other owner-drawn controls to the message's
// default handling.
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT measure) {
  if (measure != nullptr && measure->CtlType == ODT_MENU) {
    // The measure structure names no menu, only the item, so the popup is searched for below the
    // window's own menu. An item of a popup outside that menu is not found and falls through to
    // Default.
    if (CMenu* menu = FindPopupOfItem(::GetMenu(m_hWnd), measure->itemID)) {
      menu->MeasureItem(measure);
      return;
    }
  }
  // An owner-drawn control measures itself (reflection to its object).
  if (measure != nullptr && measure->CtlType != ODT_MENU && ReflectLastMsg(::GetDlgItem(m_hWnd, static_cast<int>(measure->CtlID)))) {
    return;
  }
  Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT draw) {
  if (draw != nullptr && draw->CtlType == ODT_MENU) {
    // For menu items hwndItem carries the menu handle, so unlike in OnMeasureItem no search is
    // needed.
    if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(draw->hwndItem))) {
      menu->DrawItem(draw);
      return;
    }
  }
  // For controls hwndItem is the control's window, which gets the message reflected.
  if (draw != nullptr && draw->CtlType != ODT_MENU && ReflectLastMsg(draw->hwndItem)) return;
  Default();
}
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

CDC* CWnd::GetDC() {
  if (m_hWnd == nullptr) return nullptr;
  // The desktop handle is not a window of the window system, so its context is asked for with a
  // null window, which means the whole screen. ReleaseDC makes the same distinction, so a context
  // goes back the way it came.
  if (m_hWnd == ::GetDesktopWindow()) return CDC::FromHandle(::GetDC(nullptr));
  auto* system = Zav::platform::GetWindowSystem();
  // The window system expects windows that exist, so the check is made before the call.
  if (system == nullptr || !::IsWindow(m_hWnd)) return nullptr;
  return CDC::FromHandle(system->GetDC(m_hWnd, false));
}

int CWnd::ReleaseDC(CDC* dc) {
  if (dc == nullptr) return 0;
  if (m_hWnd == ::GetDesktopWindow()) return ::ReleaseDC(nullptr, dc->m_hDC);
  auto* system = Zav::platform::GetWindowSystem();
  return system != nullptr ? system->ReleaseDC(m_hWnd, dc->m_hDC) : 0;
}

// These objects serve as markers for SetWindowPos, which compares their addresses.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window->m_hWnd) {
  const HDC dc = ::BeginPaint(m_hWnd, &m_ps);
  // If BeginPaint gives no context, m_hDC stays null, and the destructor then skips EndPaint.
  if (dc != nullptr) Attach(dc);
}

CPaintDC::~CPaintDC() {
  if (m_hDC != nullptr) {
    // The handle is detached first, so the base class no longer holds it when EndPaint gives it
    // back.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
  }
}

// Keeps the window's handle rather than the CWnd, so the destructor can release the context
// without the object.
CClientDC::CClientDC(CWnd* window) : m_hWnd(window->m_hWnd) {
  auto* system = Zav::platform::GetWindowSystem();
  const HDC dc = system != nullptr && ::IsWindow(m_hWnd) ? system->GetDC(m_hWnd, false) : nullptr;
  if (dc != nullptr) Attach(dc);
}

CClientDC::~CClientDC() {
  if (m_hDC == nullptr) return;
  const HDC dc = Detach();
  // The window system is asked for again, as it may have been uninstalled since the constructor
  // ran.
  if (auto* system = Zav::platform::GetWindowSystem()) system->ReleaseDC(m_hWnd, dc);
}

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window->m_hWnd) {
  const HDC dc = ::GetWindowDC(m_hWnd);
  if (dc != nullptr) Attach(dc);
}

CWindowDC::~CWindowDC() {
  if (m_hDC == nullptr) return;
  const HDC dc = Detach();
  // The context came from the GetWindowDC call but is released directly through the window system,
  // like that of CClientDC.
  if (auto* system = Zav::platform::GetWindowSystem()) system->ReleaseDC(m_hWnd, dc);
}
