// The window calls over the installed window system, and the state kept for
// every window (styles, layered attributes, menu, a headless window's text).
#include "platform/mfc/window_system.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/gdi/objects.h"
#include "platform/mfc/window_tree.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/display_monitors.h"
#include "platform/win32/no_destructor.h"

namespace {

// Implements the Win32 window calls on top of an optional installed WindowSystem. Styles, text,
// menu, scroll bars and layered attributes are kept here in a table by window handle, whether or
// not a system is installed. A typical setter checks the handle, copies the kept state, changes
// the copy, stores it and then tells the system, so the system finds the new values when it reads
// them back. Without a system many calls still succeed on the kept state alone, while those that
// need real geometry or a drawing surface fail.
std::atomic<Zav::platform::WindowSystem*> g_system{nullptr};

// The mutex guards all three members. focus and capture serve the headless case; with a window
// system installed, the focus and capture calls go to it and leave these two alone.
struct KeptTable {
  std::mutex mutex;
  std::map<HWND, Zav::platform::KeptWindowState> states;
  HWND focus = nullptr;
  HWND capture = nullptr;
};

// Built on first use, so it is ready even for calls made while other static objects are still
// being constructed.
KeptTable& Kept() {
  static Zav::platform::NoDestructor<KeptTable> table;
  return table.get();
}

Zav::platform::WindowSystem* System() { return g_system.load(); }

// Sets the last error on failure. Plain queries such as IsWindowVisible call IsWindow directly
// instead and leave the last error untouched by this file.
bool Exists(HWND window) {
  if (::IsWindow(window)) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

// Returns a copy, so a change takes effect only once it is passed to SetKeptState. A window with
// no entry gives a default-constructed state, and storing that creates the entry.
Zav::platform::KeptWindowState StateOf(HWND window) {
  Zav::platform::KeptWindowState state;
  Zav::platform::GetKeptState(window, state);
  return state;
}

}  // namespace

namespace Zav::platform {

// The pointer is stored without taking ownership, and callers go on using it after loading it, so
// the object must outlive every call that may have picked it up. Null returns to headless
// behaviour.
void SetWindowSystem(WindowSystem* system) { g_system.store(system); }
WindowSystem* GetWindowSystem() { return g_system.load(); }

bool GetKeptState(HWND window, KeptWindowState& state) {
  KeptTable& table = Kept();
  std::lock_guard lock(table.mutex);
  const auto found = table.states.find(window);
  if (found == table.states.end()) return false;
  state = found->second;
  return true;
}

void SetKeptState(HWND window, const KeptWindowState& state) {
  KeptTable& table = Kept();
  std::lock_guard lock(table.mutex);
  table.states[window] = state;
}

// Clears focus and capture as well, so that neither keeps naming a window that is gone.
void ForgetKeptState(HWND window) {
  KeptTable& table = Kept();
  std::lock_guard lock(table.mutex);
  table.states.erase(window);
  if (table.focus == window) table.focus = nullptr;
  if (table.capture == window) table.capture = nullptr;
}

}  // namespace Zav::platform

namespace {

// Class names match without regard to case: Button and BUTTON share one key. Only the ASCII
// letters a to z are folded, so the result does not depend on the locale.
std::string ClassKey(LPCSTR name) {
  std::string key = name != nullptr ? name : "";
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

struct ClassTable {
  std::mutex mutex;
  // These classes count as registered from the start. They have no entry in brushes, so
  // ClassBrushOf answers null for them until they are registered explicitly.
  std::map<std::string, UINT> styles = {{"AFXWND", 0},
                                        {"AFXFRAMEORVIEW", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
                                        {"AFXCONTROLBAR", 0}};
  std::map<std::string, HBRUSH> brushes;  // the classes' background brushes
};

ClassTable& Classes() {
  static Zav::platform::NoDestructor<ClassTable> table;
  return table.get();
}

}  // namespace

BOOL RegisterClassA(const WNDCLASSA* window_class) {
  if (window_class == nullptr || window_class->lpszClassName == nullptr || *window_class->lpszClassName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ClassTable& table = Classes();
  std::lock_guard lock(table.mutex);
  // Registering a name again replaces both its style and its brush. The two maps change under one
  // lock, so no reader sees the style of one registration with the brush of another.
  table.styles[ClassKey(window_class->lpszClassName)] = window_class->style;
  table.brushes[ClassKey(window_class->lpszClassName)] = window_class->hbrBackground;
  return TRUE;
}

BOOL AfxRegisterClass(WNDCLASSA* window_class) { return RegisterClassA(window_class); }

// 0 can mean an unknown class or one registered without style bits; IsRegisteredClass tells them
// apart.
UINT ClassStyleOf(LPCSTR class_name) {
  if (class_name == nullptr) return 0;
  ClassTable& table = Classes();
  std::lock_guard lock(table.mutex);
  const auto found = table.styles.find(ClassKey(class_name));
  return found == table.styles.end() ? 0 : found->second;
}

bool IsRegisteredClass(LPCSTR class_name) {
  if (class_name == nullptr) return false;
  ClassTable& table = Classes();
  std::lock_guard lock(table.mutex);
  return table.styles.count(ClassKey(class_name)) != 0;
}

HBRUSH ClassBrushOf(LPCSTR class_name) {
  if (class_name == nullptr) return nullptr;
  ClassTable& table = Classes();
  std::lock_guard lock(table.mutex);
  const auto found = table.brushes.find(ClassKey(class_name));
  return found == table.brushes.end() ? nullptr : found->second;
}

BOOL DestroyWindow(HWND window) {
  if (!Exists(window)) return FALSE;
  // A window with a permanent CWnd is destroyed entirely through that object, and none of the
  // steps below run here.
  if (CWnd* object = CWnd::FromHandlePermanent(window)) return object->DestroyWindow();
  // Both messages go out while the handler is still registered; after its removal SendMessage
  // would answer 0 and the window would never see them.
  SendMessage(window, WM_DESTROY, 0, 0);
  SendMessage(window, WM_NCDESTROY, 0, 0);
  // The system lets go of the window while its handler, parent relation and kept state are still
  // present; those are dropped afterwards.
  if (auto* system = System()) system->Destroy(window);
  Zav::platform::register_window_handler(window, nullptr);
  Zav::platform::forget_window_relation(window);
  Zav::platform::ForgetKeptState(window);
  return TRUE;
}

// The result is whether the window was visible before, not whether the call worked, so FALSE is
// also the normal answer when showing a hidden window.
BOOL ShowWindow(HWND window, int command) {
  if (!Exists(window)) return FALSE;
  Zav::platform::KeptWindowState state = StateOf(window);
  const BOOL was_visible = (state.style & WS_VISIBLE) != 0;
  if (command == SW_HIDE) {
    state.style &= ~WS_VISIBLE;
  } else {
    // Every command other than SW_HIDE sets the bit, the minimising ones included, since a
    // minimised window still counts as visible.
    state.style |= WS_VISIBLE;
  }
  Zav::platform::SetKeptState(window, state);
  if (auto* system = System()) system->Show(window, command);
  return was_visible;
}

BOOL IsWindowVisible(HWND window) {
  if (!::IsWindow(window)) return FALSE;
  if (auto* system = System()) return system->IsVisible(window);
  return (StateOf(window).style & WS_VISIBLE) != 0;
}

BOOL IsIconic(HWND window) {
  if (!::IsWindow(window)) return FALSE;
  auto* system = System();
  return system != nullptr ? system->IsIconic(window) : (StateOf(window).style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND window) {
  if (!::IsWindow(window)) return FALSE;
  auto* system = System();
  return system != nullptr ? system->IsZoomed(window) : (StateOf(window).style & WS_MAXIMIZE) != 0;
}

// Applies the z-order first, then visibility, then position and size. Headless, the rectangle is
// not kept and the call still reports success.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  if (!Exists(window)) return FALSE;
  Zav::platform::KeptWindowState state = StateOf(window);
  if (!(flags & SWP_NOZORDER)) {
    const DWORD before = state.ex_style;
    // Other values of insert_after, such as null or a sibling window, leave the topmost bit as it
    // was.
    if (insert_after == HWND_TOPMOST) state.ex_style |= WS_EX_TOPMOST;
    if (insert_after == HWND_NOTOPMOST || insert_after == HWND_BOTTOM) state.ex_style &= ~WS_EX_TOPMOST;
    Zav::platform::SetKeptState(window, state);
    // The system hears of a style change only when the bit really flipped; making a topmost window
    // topmost again sends nothing.
    if (before != state.ex_style) {
      if (auto* system = System()) system->StylesChanged(window);
    }
    if (insert_after == HWND_BOTTOM) {
      if (auto* system = System()) system->ToBottom(window);
    }
  }
  // SW_SHOWNA shows the window without activating it. If both the show and the hide flag are
  // given, hiding comes second and wins.
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  auto* system = System();
  // As on Windows, a negative width or height makes an empty window.
  return system != nullptr ? system->SetPosition(window, x, y, std::max(cx, 0), std::max(cy, 0), flags) : TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // The null insert_after is ignored because of SWP_NOZORDER, so a move keeps the window's place
  // in the z-order.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Fails without a window system, as no rectangle is kept here. The handle is tested last, so a
// null rect or a missing system returns FALSE without setting the last error here.
BOOL GetWindowRect(HWND window, LPRECT rect) {
  auto* system = System();
  if (rect == nullptr || system == nullptr || !Exists(window)) return FALSE;
  return system->WindowRect(window, *rect);
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  auto* system = System();
  if (rect == nullptr || system == nullptr || !Exists(window)) return FALSE;
  return system->ClientRect(window, *rect);
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!Exists(window)) return FALSE;
  auto* system = System();
  return system != nullptr ? system->Invalidate(window, rect, erase) : TRUE;
}

BOOL UpdateWindow(HWND window) {
  if (!Exists(window)) return FALSE;
  auto* system = System();
  return system != nullptr ? system->Update(window) : TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!Exists(window)) return FALSE;
  Zav::platform::KeptWindowState state = StateOf(window);
  // Null is stored as an empty text. GetWindowTextA reads this kept copy and does not ask the
  // system.
  state.text = text != nullptr ? text : "";
  Zav::platform::SetKeptState(window, state);
  if (auto* system = System()) return system->SetText(window, state.text.c_str());
  return TRUE;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (text == nullptr || size <= 0 || !Exists(window)) return 0;
  const std::string kept = StateOf(window).text;
  // One byte is reserved for the terminator: Hello with size 4 gives Hel and returns 3. Sizes of 0
  // and below were turned away above, so the subtraction cannot wrap when cast.
  const std::size_t n = std::min(kept.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(text, kept.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

// Headless, this swaps the stored handle and returns the old one; null clears the focus, and no
// focus messages are sent from here.
HWND SetFocus(HWND window) {
  if (auto* system = System()) return system->SetFocus(window);
  KeptTable& table = Kept();
  std::lock_guard lock(table.mutex);
  const HWND previous = table.focus;
  table.focus = window;
  return previous;
}

HWND GetFocus() {
  if (auto* system = System()) return system->GetFocus();
  KeptTable& table = Kept();
  std::lock_guard lock(table.mutex);
  return table.focus;
}

HWND SetCapture(HWND window) {
  if (auto* system = System()) return system->SetCapture(window);
  KeptTable& table = Kept();
  std::lock_guard lock(table.mutex);
  const HWND previous = table.capture;
  table.capture = window;
  return previous;
}

BOOL ReleaseCapture() {
  if (auto* system = System()) return system->ReleaseCapture();
  KeptTable& table = Kept();
  std::lock_guard lock(table.mutex);
  // Headless release succeeds even when nothing held the capture.
  table.capture = nullptr;
  return TRUE;
}

HWND GetCapture() {
  if (auto* system = System()) return system->GetCapture();
  KeptTable& table = Kept();
  std::lock_guard lock(table.mutex);
  return table.capture;
}

BOOL SetMenu(HWND window, HMENU menu) {
  if (!Exists(window)) return FALSE;
  // Null is accepted and takes the menu away; any other handle must name an existing menu, or the
  // old menu stays in place.
  if (menu != nullptr && !IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  Zav::platform::KeptWindowState state = StateOf(window);
  state.menu = menu;
  Zav::platform::SetKeptState(window, state);
  auto* system = System();
  return system != nullptr ? system->SetMenu(window, menu) : TRUE;
}

HMENU GetMenu(HWND window) { return StateOf(window).menu; }

BOOL DrawMenuBar(HWND window) {
  if (!Exists(window)) return FALSE;
  auto* system = System();
  return system != nullptr ? system->DrawMenuBar(window) : TRUE;
}

// Painting needs an installed system to supply the device context, so headless callers get null
// and must skip their drawing.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  auto* system = System();
  if (paint == nullptr || system == nullptr || !Exists(window)) return nullptr;
  return system->BeginPaint(window, *paint);
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  auto* system = System();
  if (paint == nullptr || system == nullptr || !Exists(window)) return FALSE;
  return system->EndPaint(window, *paint);
}

HDC GetWindowDC(HWND window) {
  auto* system = System();
  if (system == nullptr || !Exists(window)) return nullptr;
  return system->GetDC(window, true);
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  // The caller must set length before the call; it is the check that both sides mean the same
  // struct layout.
  if (placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!Exists(window)) return FALSE;
  RECT rect{};
  auto* system = System();
  // The system reports the restored rectangle, which can differ from the current one while the
  // window is maximised. Without a system GetWindowRect fails, and so does this call.
  if (system != nullptr ? !system->NormalRect(window, rect) : !GetWindowRect(window, &rect)) return FALSE;
  placement->flags = 0;
  const BOOL zoomed = system != nullptr ? system->ZoomedForPlacement(window) : IsZoomed(window);
  // Minimised takes precedence, so a window that is both minimised and zoomed is reported as
  // SW_SHOWMINIMIZED.
  placement->showCmd = IsIconic(window) ? SW_SHOWMINIMIZED : (zoomed ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  // On Windows -1, -1 stands for no position set.
  placement->ptMinPosition = {-1, -1};
  placement->ptMaxPosition = {-1, -1};
  placement->rcNormalPosition = rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  if (placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!Exists(window)) return FALSE;
  RECT r = placement->rcNormalPosition;
  // As on Windows, a rectangle that lies on no monitor (a stored placement
  // from another screen layout) is moved onto the primary one, size kept.
  bool on_screen = false;
  for (const RECT& monitor : Zav::platform::display_monitors()) {
    // The strict comparisons ask for real overlap: on a monitor spanning 0 to 1920, a window whose
    // left edge is 1920 does not count, while one starting at 1919 does.
    on_screen = on_screen || (r.left < monitor.right && r.right > monitor.left && r.top < monitor.bottom &&
                              r.bottom > monitor.top);
  }
  if (!on_screen) {
    const RECT primary = Zav::platform::primary_display_monitor();
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    // With the primary monitor at 0, 0, a stored rectangle from 5000, 100 to 5400, 400 becomes 0,
    // 0 to 400, 300.
    r = {primary.left, primary.top, primary.left + width, primary.top + height};
  }
  // The normal rectangle is set before the show command, so a maximise or minimise is applied on
  // top of it rather than being undone by the move.
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, static_cast<int>(placement->showCmd));
  return TRUE;
}

namespace {

bool ScrollBarIndex(int bar, std::size_t& index) {
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // SB_HORZ is 0 and SB_VERT is 1, so the bar number serves directly as the index into the kept
  // scroll array.
  index = static_cast<std::size_t>(bar);
  return true;
}

// The last position is the one where the page just reaches nMax: range 0 to 99 with page 10 gives
// 99 - 9 = 90, so 95 becomes 90. With page 0 the whole range up to 99 is open.
int ClampedPosition(const SCROLLINFO& info, int position) {
  const int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
  // A page larger than the range would put the top below nMin, and std::clamp requires ordered
  // bounds. Range 0 to 99 with page 200 gives -100, which is raised to 0.
  const int highest = std::max(info.nMin, info.nMax - page);
  return std::clamp(position, info.nMin, highest);
}

}  // namespace

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL /*redraw*/) {
  std::size_t index = 0;
  if (info == nullptr || !Exists(window) || !ScrollBarIndex(bar, index)) return 0;
  Zav::platform::KeptWindowState state = StateOf(window);
  // A reference into the local copy, so the edits below reach the table through the SetKeptState
  // call at the end.
  SCROLLINFO& kept = state.scroll[index];
  if (info->fMask & SIF_RANGE) {
    kept.nMin = info->nMin;
    kept.nMax = info->nMax;
  }
  if (info->fMask & SIF_PAGE) kept.nPage = info->nPage;
  if (info->fMask & SIF_POS) kept.nPos = info->nPos;
  // Runs even when SIF_POS is absent, because a smaller range or larger page can leave the old
  // position out of bounds.
  kept.nPos = ClampedPosition(kept, kept.nPos);
  Zav::platform::SetKeptState(window, state);
  return kept.nPos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  std::size_t index = 0;
  if (info == nullptr || !Exists(window) || !ScrollBarIndex(bar, index)) return FALSE;
  const SCROLLINFO kept = StateOf(window).scroll[index];
  if (info->fMask & SIF_RANGE) {
    info->nMin = kept.nMin;
    info->nMax = kept.nMax;
  }
  if (info->fMask & SIF_PAGE) info->nPage = kept.nPage;
  if (info->fMask & SIF_POS) info->nPos = kept.nPos;
  // No separate drag position is kept, so the tracking position equals the settled one.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = kept.nPos;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  std::size_t index = 0;
  if (!Exists(window) || !ScrollBarIndex(bar, index)) return 0;
  // Read before the update, because SetScrollInfo returns the new, clamped position while this
  // call has to return the old one.
  const int previous = StateOf(window).scroll[index].nPos;
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, position, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return previous;
}

int GetScrollPos(HWND window, int bar) {
  std::size_t index = 0;
  if (!Exists(window) || !ScrollBarIndex(bar, index)) return 0;
  return StateOf(window).scroll[index].nPos;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
  std::size_t index = 0;
  // Checked here because the result of SetScrollInfo is a position, where 0 is a valid answer and
  // cannot signal failure.
  if (!Exists(window) || !ScrollBarIndex(bar, index)) return FALSE;
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  // On failure neither output is written.
  if (minimum == nullptr || maximum == nullptr || !GetScrollInfo(window, bar, &info)) return FALSE;
  *minimum = info.nMin;
  *maximum = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int /*bar*/, BOOL /*show*/) { return ::IsWindow(window); }

LONG GetWindowLongA(HWND window, int index) {
  if (!Exists(window)) return 0;
  const Zav::platform::KeptWindowState state = StateOf(window);
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(state.style);
    case GWL_EXSTYLE: return static_cast<LONG>(state.ex_style);
    // The control id belongs to the window's parent relation, not to the kept state, which is why
    // SetWindowLongA also treats it apart.
    case GWL_ID: return ::GetDlgCtrlID(window);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

// Returns the previous value, and 0 on failure. As a previous value may itself be 0, the result
// alone does not show an error.
LONG SetWindowLongA(HWND window, int index, LONG value) {
  if (!Exists(window)) return 0;
  if (index == GWL_ID) {  // a new control id under the same parent
    const LONG previous = ::GetDlgCtrlID(window);
    Zav::platform::set_window_relation(window, ::GetParent(window), static_cast<int>(value));
    return previous;
  }
  Zav::platform::KeptWindowState state = StateOf(window);
  LONG previous = 0;
  if (index == GWL_STYLE) {
    previous = static_cast<LONG>(state.style);
    state.style = static_cast<DWORD>(value);
  } else if (index == GWL_EXSTYLE) {
    previous = static_cast<LONG>(state.ex_style);
    const bool was_layered = (state.ex_style & WS_EX_LAYERED) != 0;
    state.ex_style = static_cast<DWORD>(value);
    // Acts only when the layered bit goes from set to clear, so changing other extended bits keeps
    // the key and alpha.
    if (was_layered && !(state.ex_style & WS_EX_LAYERED)) {
      state.alpha = 255;  // clearing the style restores an opaque, unshaped window
      state.key = 0;
      state.layered_flags = 0;
    }
  } else {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  Zav::platform::SetKeptState(window, state);
  if (auto* system = System()) {
    system->StylesChanged(window);
    // Sent for any extended style change, after the general notice, since the bit may have been
    // set or cleared.
    if (index == GWL_EXSTYLE) system->LayeredChanged(window);
  }
  return previous;
}

BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
  if (!Exists(window)) return FALSE;
  Zav::platform::KeptWindowState state = StateOf(window);
  // WS_EX_LAYERED must already be set, for instance through SetWindowLongA; otherwise nothing is
  // stored.
  if (!(state.ex_style & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  state.key = key;
  state.alpha = alpha;
  state.layered_flags = flags;
  Zav::platform::SetKeptState(window, state);
  if (auto* system = System()) system->LayeredChanged(window);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
  if (!Exists(window)) return FALSE;
  const Zav::platform::KeptWindowState state = StateOf(window);
  if (!(state.ex_style & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Each output is optional, so a caller can ask for the alpha alone by passing null for the
  // others.
  if (key != nullptr) *key = state.key;
  if (alpha != nullptr) *alpha = state.alpha;
  if (flags != nullptr) *flags = state.layered_flags;
  return TRUE;
}

namespace {

// Fails for a null system or an unknown window, and the two conversions below then leave the
// caller's point unchanged.
bool ClientOrigin(HWND window, POINT& origin) {
  auto* system = Zav::platform::GetWindowSystem();
  return system != nullptr && ::IsWindow(window) && system->ClientOrigin(window, origin);
}

}  // namespace

BOOL Zav::platform::WindowSystem::ClientOrigin(HWND window, POINT& origin) {
  RECT outer{};
  RECT client{};
  if (!WindowRect(window, outer) || !ClientRect(window, client)) return FALSE;
  // Takes the client area to sit flush with the left and bottom edges, with any caption or menu
  // above it. An outer rectangle from 100, 100 to 500, 400 with a client height of 280 gives the
  // origin 100, 120. A system with other frames has to override this.
  origin = {outer.left, outer.bottom - (client.bottom - client.top)};
  return TRUE;
}

// Default for a system that keeps no separate restored rectangle; GetWindowPlacement then reports
// the current one.
BOOL Zav::platform::WindowSystem::NormalRect(HWND window, RECT& rect) { return WindowRect(window, rect); }

BOOL ClientToScreen(HWND window, LPPOINT point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(window, origin)) return FALSE;
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

// Exact inverse of ClientToScreen as long as the window does not move: with origin 100, 120, the
// screen point 150, 150 becomes 50, 30.
BOOL ScreenToClient(HWND window, LPPOINT point) {
  POINT origin{};
  if (point == nullptr || !ClientOrigin(window, origin)) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* update, HRGN region, UINT flags) {
  if (!Exists(window)) return FALSE;
  RECT box{};
  // An explicit rectangle wins over the region, and a region is widened to its bounding box. If
  // the box cannot be had, update stays null and is passed on as no rectangle.
  if (update == nullptr && region != nullptr && GetRgnBox(region, &box) != 0) update = &box;
  if (flags & RDW_INVALIDATE) InvalidateRect(window, update, (flags & RDW_ERASE) != 0);
  if (flags & RDW_ALLCHILDREN) {
    // The update area is in this window's coordinates, so children get null instead. The same
    // flags go down, which carries the redraw through every level.
    for (HWND child : Zav::platform::children_of(window)) RedrawWindow(child, nullptr, nullptr, flags);
  }
  // Comes after the invalidation, so the area just marked is included. Children reached above have
  // already been updated in their own calls.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(window);
  return TRUE;
}
