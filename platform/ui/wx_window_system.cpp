// The wx window system: the table of native windows, the toolkit events
// turned into messages, geometry, menus and the raster paint cycle.
#include "platform/ui/wx_window_system.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/region.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gdi/cairo_paint.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/control_messages.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/frame_placement.h"
#include "platform/ui/toolkit_extents_record.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/native_menu.h"
#include "platform/ui/reported_window_state.h"
#include "platform/ui/screen_position.h"
#include "platform/ui/x_capture.h"
#include "platform/ui/x_keyboard.h"
#include "platform/win32/code_page.h"
#include "platform/win32/keyboard_state.h"

namespace Zav::ui {

namespace {

// A window's rectangle on the screen: a top-level window's as the toolkit
// keeps it, a child's from its top-level window's kept root origin
// (ScreenPointOf), with no round trip to the X server.
wxRect ScreenRectOf(wxWindow& window) {
  if (window.IsTopLevel()) return window.GetScreenRect();
  return wxRect(ScreenPointOf(window, wxPoint(0, 0)), window.GetSize());
}

struct Native {
  wxWindow* window = nullptr;
  wxFrame* frame = nullptr;  // when top level
  HDC image_dc = nullptr;
  HBITMAP image = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  int width = 0;
  int height = 0;
  RECT invalid{0, 0, 0, 0};
  bool erase = false;
  int saved_dc = 0;
  bool iconic = false;
  bool in_paint = false;  // inside the toolkit's paint event
  bool double_clicks = false;  // the class has CS_DBLCLKS
  HICON icons[2] = {nullptr, nullptr};  // small and big, as WM_SETICON gave them
  HFONT font = nullptr;                 // as WM_SETFONT gave it
  bool redraw = true;                   // WM_SETREDRAW
  bool moving = false;                  // a caption drag asked for by WM_NCLBUTTONDOWN
  wxPoint move_grip;                    // the pointer's offset from the frame's corner
  HDC window_dc = nullptr;              // a top-level window as composed (its window DC)
  HBITMAP window_image = nullptr;
  HGDIOBJ window_old = nullptr;
  bool frame_dirty = true;              // WM_NCPAINT is due before the next WM_PAINT
  RECT announced{0, 0, 0, 0};           // the place last given by WM_WINDOWPOSCHANGED
  bool announced_once = false;
  // Its key-coloured pixels (client coordinates) while its frame has a colour
  // key, kept between paints so that a paint rescans only what it painted.
  cairo_region_t* keyed = nullptr;
  COLORREF keyed_for = CLR_INVALID;
  bool shaped = false;  // a frame whose window has a shape now
  // Drawn outside a paint (through GetDC) or as the frame of a bordered
  // window: looked at again for key-coloured pixels at the next paint.
  RECT drawn{0, 0, 0, 0};
  // A frame's menu bar, held off the frame from its first show until the
  // toolkit has shown it, where a window manager tells decorations: wx then
  // shows a frame only once the manager has told them, first laying it out
  // at 2 x 1 pixels, where no menu bar fits.
  bool shown_once = false;
  wxMenuBar* held_menus = nullptr;
  // A frame's placement: its asked place, normal rectangle and outer
  // rectangle through a change of decorations, as a window manager handles
  // them (frame_placement.h).
  std::unique_ptr<FramePlacement> placement;
  // A child's borders (WM_NCCALCSIZE): its image is the whole window, the
  // client lies inside them.
  RECT insets{0, 0, 0, 0};
  std::vector<int> client_dc_saves;  // GetDC of a bordered client: the saved states to restore
  bool Bordered() const { return insets.left != 0 || insets.top != 0 || insets.right != 0 || insets.bottom != 0; }
  RECT ToImage(RECT r) const {
    return RECT{r.left + insets.left, r.top + insets.top, r.right + insets.left, r.bottom + insets.top};
  }
  // The client size: the toolkit's less the borders.
  wxSize Client() const {
    const wxSize size = window->GetClientSize();
    return wxSize(std::max<int>(size.x - insets.left - insets.right, 0),
                  std::max<int>(size.y - insets.top - insets.bottom, 0));
  }
  std::unique_ptr<NativeMenuBridge> bridge;
};

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }


void Union(RECT& into, const RECT& add) {
  if (IsEmptyRect(add)) return;
  if (IsEmptyRect(into)) {
    into = add;
    return;
  }
  into.left = std::min(into.left, add.left);
  into.top = std::min(into.top, add.top);
  into.right = std::max(into.right, add.right);
  into.bottom = std::max(into.bottom, add.bottom);
}

// The virtual key of a wx key code (letters and digits are their ASCII codes).
int VirtualKeyOf(int code) {
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == ' ') return code;
  switch (code) {
    case WXK_RETURN: case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_TAB: return VK_TAB;
    case WXK_BACK: return VK_BACK;
    case WXK_DELETE: return VK_DELETE;
    case WXK_INSERT: return VK_INSERT;
    case WXK_HOME: return VK_HOME;
    case WXK_END: return VK_END;
    case WXK_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: return VK_NEXT;
    case WXK_LEFT: return VK_LEFT;
    case WXK_RIGHT: return VK_RIGHT;
    case WXK_UP: return VK_UP;
    case WXK_DOWN: return VK_DOWN;
    case WXK_SHIFT: return VK_SHIFT;
    case WXK_CONTROL: return VK_CONTROL;
    case WXK_ALT: return VK_MENU;
    case WXK_CAPITAL: return VK_CAPITAL;
    case WXK_NUMLOCK: return VK_NUMLOCK;
    case WXK_SCROLL: return VK_SCROLL;
    case WXK_MENU:
    case WXK_WINDOWS_MENU: return VK_APPS;
    default:
      if (code >= WXK_F1 && code <= WXK_F12) return VK_F1 + (code - WXK_F1);
      return 0;
  }
}

// Caps Lock and Num Lock as the X server has them toggled, for GetKeyState
// while a key or mouse message is handled (`key` is down or up when it is
// one of the two).
void SetLockKeys(int key = 0, bool down = false) {
  bool caps = false;
  bool num = false;
  if (!ReadLockKeys(caps, num)) return;
  Zav::platform::SetKeyState(VK_CAPITAL, key == VK_CAPITAL && down, caps);
  Zav::platform::SetKeyState(VK_NUMLOCK, key == VK_NUMLOCK && down, num);
}

class WxWindowSystem final : public Zav::platform::WindowSystem {
 public:
  HWND Create(CWnd* object, CREATESTRUCTA& create) override;
  void Destroy(HWND window) override;
  BOOL Show(HWND window, int command) override;
  BOOL IsVisible(HWND window) override;
  BOOL IsIconic(HWND window) override;
  BOOL IsZoomed(HWND window) override;
  BOOL SetPosition(HWND window, int x, int y, int cx, int cy, UINT flags) override;
  BOOL WindowRect(HWND window, RECT& rect) override;
  BOOL ClientRect(HWND window, RECT& rect) override;
  BOOL Invalidate(HWND window, const RECT* rect, BOOL erase) override;
  BOOL Update(HWND window) override;
  BOOL SetText(HWND window, LPCSTR text) override;
  int GetText(HWND, LPSTR, int) override { return 0; }
  HWND SetFocus(HWND window) override;
  HWND GetFocus() override;
  HWND SetCapture(HWND window) override;
  BOOL ReleaseCapture() override;
  HWND GetCapture() override { return capture_; }
  BOOL SetMenu(HWND window, HMENU menu) override;
  BOOL DrawMenuBar(HWND window) override;
  HDC BeginPaint(HWND window, PAINTSTRUCT& paint) override;
  BOOL EndPaint(HWND window, const PAINTSTRUCT& paint) override;
  HDC GetDC(HWND window, bool whole_window) override;
  int ReleaseDC(HWND window, HDC dc) override;
  void StylesChanged(HWND window) override;
  void ToBottom(HWND window) override;
  void LayeredChanged(HWND window) override;

  Native* Find(HWND window) {
    const auto found = natives_.find(window);
    return found == natives_.end() ? nullptr : &found->second;
  }
  // The frame whose X window is `xid`, or null.
  HWND FrameOfXWindow(unsigned long xid) {
    for (auto& [handle, native] : natives_) {
      if (native.frame != nullptr && FrameXWindow(*native.frame) == xid) return handle;
    }
    return nullptr;
  }
  HWND HandleOf(const wxWindow* window) const {
    for (const auto& [handle, native] : natives_) {
      if (native.window == window) return handle;
    }
    return nullptr;
  }

 private:
  void Bind(HWND handle, Native& native);
  void ResizeImage(Native& native, int width, int height);
  void OnPaint(HWND handle);
  void Mouse(HWND handle, UINT message, const wxMouseEvent& event);
  // False when the key was neither translated nor known (the toolkit then
  // goes on and makes the character event).
  bool Key(HWND handle, const wxKeyEvent& event, bool down);
  // `painted`, when given, is the child whose `area` was just painted.
  void UpdateShape(HWND top, HWND painted = nullptr, const RECT& area = RECT{0, 0, 0, 0});
  void ApplyOpacity(HWND window);
  // The frame's decorations for its caption style (its placement keeps
  // the outer rectangle through the change).
  void ApplyCaption(HWND window);
  BOOL NormalRect(HWND window, RECT& rect) override;
  BOOL ZoomedForPlacement(HWND window) override;
  // WM_WINDOWPOSCHANGED for a place or visibility that changed since the last one.
  void Announce(HWND handle, UINT flags);
  void Wheel(HWND handle, const wxMouseEvent& event);
  void Activated(HWND handle, bool active);
  // Asks a child for its borders (WM_NCCALCSIZE); a change repaints it whole.
  void UpdateInsets(HWND handle);
  // A child's place is in its parent's client: the parent's borders come first.
  wxPoint ParentOffset(HWND handle) {
    Native* parent = Find(::GetParent(handle));
    return parent != nullptr ? wxPoint(parent->insets.left, parent->insets.top) : wxPoint(0, 0);
  }
  BOOL ClientOrigin(HWND window, POINT& origin) override;

  std::map<HWND, Native> natives_;
  HWND capture_ = nullptr;
};

// The top-level window a window belongs to.
HWND TopLevelOf(HWND window) {
  for (HWND parent = ::GetParent(window); parent != nullptr; parent = ::GetParent(parent)) window = parent;
  return window;
}

WxWindowSystem& System() {
  static WxWindowSystem* system = new WxWindowSystem();  // lives as long as windows may
  return *system;
}

// The server reported a change of a frame's _NET_WM_STATE, which the
// toolkit turns into an event only for some states (a maximise one way
// makes none): its placement judges it after the toolkit's pass over it.
void FrameStateReported(unsigned long xid) {
  const HWND handle = System().FrameOfXWindow(xid);
  Native* native = handle != nullptr ? System().Find(handle) : nullptr;
  if (native == nullptr || native->frame == nullptr) return;
  native->frame->CallAfter([handle] {
    Native* n = System().Find(handle);
    if (n != nullptr && n->placement) n->placement->StateReported();
  });
}

// The frame icon as the toolkit takes it: the icon drawn over the face colour.
wxIcon ToWxIcon(HICON icon) {
  constexpr int kSide = 32;
  HDC screen = ::GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, kSide, kSide};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  FillRect(dc, &all, face);
  DeleteObject(face);
  DrawIconEx(dc, 0, 0, icon, kSide, kSide, 0, nullptr, DI_NORMAL);
  wxImage picture(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      picture.SetRGB(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  wxIcon result;
  result.CopyFromBitmap(wxBitmap(picture));
  return result;
}

LRESULT IconMessage(HWND handle, UINT message, WPARAM kind, LPARAM icon);
LRESULT StateMessage(HWND handle, UINT message, WPARAM wparam, LPARAM lparam);

// What windows do by default with the pointer's messages: the wheel and the
// context menu go up to the parent when a child leaves them; a right button
// let go, the menu key and Shift+F10 ask for the context menu (the keyboard
// with the point -1, -1); the client area is the only part a hit test finds
// (a frame's menu bar above it); the cursor is the parent's to set first.
// F1 asks for help on the window that has the keyboard (WM_HELP), which
// goes up to its top-level window; there it becomes the help command, which
// the frame routes to the application's help.
LRESULT PointerMessage(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND parent = ::GetParent(handle);
  switch (message) {
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      return parent != nullptr ? ::SendMessage(parent, message, wparam, lparam) : 0;
    case WM_HELP:
      if (parent != nullptr) return ::SendMessage(parent, message, wparam, lparam);
      ::SendMessage(handle, WM_COMMAND, ID_HELP, 0);
      return TRUE;
    case WM_SETCURSOR:
      return parent != nullptr ? ::SendMessage(parent, WM_SETCURSOR, wparam, lparam) : FALSE;
    case WM_RBUTTONUP: {
      POINT at{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
      ::ClientToScreen(handle, &at);
      ::SendMessage(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle),
                    MAKELPARAM(static_cast<SHORT>(at.x), static_cast<SHORT>(at.y)));
      return 0;
    }
    case WM_KEYUP:
      if (wparam == VK_APPS) ::SendMessage(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), -1);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wparam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        ::SendMessage(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), -1);
      }
      if (message == WM_KEYDOWN && wparam == VK_F1 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        HELPINFO info{};
        info.cbSize = sizeof(info);
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = ::GetDlgCtrlID(handle);
        info.hItemHandle = handle;
        ::SendMessage(handle, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      }
      return 0;
    default: {  // WM_NCHITTEST
      POINT at{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
      RECT outer{};
      RECT client{};
      if (!::GetWindowRect(handle, &outer) || !::GetClientRect(handle, &client)) return HTNOWHERE;
      if (at.x < outer.left || at.x >= outer.right || at.y < outer.top || at.y >= outer.bottom) return HTNOWHERE;
      ::ScreenToClient(handle, &at);
      if (at.x >= 0 && at.y >= 0 && at.x < client.right && at.y < client.bottom) return HTCLIENT;
      return ::GetParent(handle) == nullptr && at.y < 0 ? HTMENU : HTBORDER;
    }
  }
}

// The behaviour of a native window for what its object leaves: close
// destroys, paint validates, erase fills with the window colour.
LRESULT DefaultNativeHandler(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      ::DestroyWindow(handle);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      ::BeginPaint(handle, &paint);
      ::EndPaint(handle, &paint);
      return 0;
    }
    case WM_SETICON:
    case WM_GETICON:
      return IconMessage(handle, message, wparam, lparam);
    case WM_SETTEXT:
      return ::SetWindowTextA(handle, reinterpret_cast<LPCSTR>(lparam));
    case WM_GETTEXT:
      return ::GetWindowTextA(handle, reinterpret_cast<LPSTR>(lparam), static_cast<int>(wparam));
    case WM_GETTEXTLENGTH: {
      char text[1024] = {};
      return ::GetWindowTextA(handle, text, sizeof text);
    }
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETREDRAW:
    case WM_NCLBUTTONDOWN:
      return StateMessage(handle, message, wparam, lparam);
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
    case WM_SETCURSOR:
    case WM_NCHITTEST:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_HELP:
      return PointerMessage(handle, message, wparam, lparam);
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(handle, &client);
      HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
      FillRect(reinterpret_cast<HDC>(wparam), &client, face);
      DeleteObject(face);
      return 1;
    }
    default:
      return 0;
  }
}

HWND WxWindowSystem::Create(CWnd* object, CREATESTRUCTA& create) {
  const HWND handle = Zav::platform::new_headless_window_handle();
  Zav::platform::register_window_handler(handle, [handle](UINT message, WPARAM wparam, LPARAM lparam) {
    return DefaultNativeHandler(handle, message, wparam, lparam);
  });
  const bool child = (static_cast<DWORD>(create.style) & WS_CHILD) != 0;
  Native* parent = child ? Find(create.hwndParent) : nullptr;
  if (child && parent == nullptr) {
    Zav::platform::register_window_handler(handle, nullptr);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Zav::platform::set_window_relation(handle, child ? create.hwndParent : nullptr,
                                     child ? static_cast<int>(reinterpret_cast<UINT_PTR>(create.hMenu)) : 0);
  Zav::platform::KeptWindowState state;
  state.style = static_cast<DWORD>(create.style) & ~WS_VISIBLE;
  state.ex_style = create.dwExStyle;
  state.text = create.lpszName != nullptr ? create.lpszName : "";
  Zav::platform::SetKeptState(handle, state);

  Native& native = natives_[handle];
  wxPoint position(create.x, create.y);
  if (child) position += wxPoint(parent->insets.left, parent->insets.top);
  const wxSize size(create.cx > 0 ? create.cx : 400, create.cy > 0 ? create.cy : 300);
  if (child) {
    native.window = new wxWindow(parent->window, wxID_ANY, position, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS);
    native.window->Hide();
  } else {
    native.frame = new wxFrame();
    BeforeTopLevelWindowIsMade(*native.frame);
    SetStateHook(&FrameStateReported);
    native.frame->Create(nullptr, wxID_ANY, wxString::FromUTF8(state.text.c_str()), position, size);
    native.window = native.frame;
    native.placement = std::make_unique<FramePlacement>(
        *native.frame, handle, (state.style & WS_CAPTION) == WS_CAPTION, [this, handle] {
          const Native* n = Find(handle);
          return n != nullptr && n->iconic;
        });
  }
  native.window->SetBackgroundStyle(wxBG_STYLE_PAINT);
  native.double_clicks = (ClassStyleOf(create.lpszClass) & CS_DBLCLKS) != 0;
  Bind(handle, native);
  const wxSize client = native.window->GetClientSize();
  ResizeImage(native, client.x, client.y);

  object->SubclassWindow(handle);
  UpdateInsets(handle);
  if (!child && create.hMenu != nullptr) ::SetMenu(handle, create.hMenu);
  if (::SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    object->DestroyWindow();
    return nullptr;
  }
  Native* made = Find(handle);
  if (made == nullptr) return nullptr;
  const wxSize now = made->Client();
  ::SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(now.x, now.y));
  if (static_cast<DWORD>(create.style) & WS_VISIBLE) ::ShowWindow(handle, SW_SHOW);
  return handle;
}

void WxWindowSystem::Bind(HWND handle, Native& native) {
  wxWindow* w = native.window;
  w->Bind(wxEVT_PAINT, [this, handle](wxPaintEvent&) { OnPaint(handle); });
  w->Bind(wxEVT_SIZE, [this, handle](wxSizeEvent& event) {
    Native* n = Find(handle);
    if (n == nullptr) return;
    const wxSize whole = n->window->GetClientSize();
    ResizeImage(*n, whole.x, whole.y);
    UpdateInsets(handle);
    n = Find(handle);
    if (n == nullptr) return;
    const wxSize client = n->Client();
    const WPARAM kind = n->iconic ? SIZE_MINIMIZED : (n->frame && n->frame->IsMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
    ::SendMessage(handle, WM_SIZE, kind, MAKELPARAM(client.x, client.y));
    Announce(handle, 0);
    if (Native* framed = Find(handle); framed != nullptr && framed->placement) framed->placement->Changed();
    event.Skip(false);
  });
  w->Bind(wxEVT_MOVE, [this, handle](wxMoveEvent& event) {
    Announce(handle, 0);
    if (Native* framed = Find(handle); framed != nullptr && framed->placement) framed->placement->Changed();
    event.Skip();
  });
  w->Bind(wxEVT_MOUSEWHEEL, [this, handle](wxMouseEvent& event) { Wheel(handle, event); });
  if (native.frame != nullptr) {
    native.frame->Bind(wxEVT_SHOW, [this, handle](wxShowEvent& event) {
      event.Skip();
      Native* n = Find(handle);
      if (n == nullptr || !event.IsShown()) return;
      n->placement->Shown();
      if (n->held_menus == nullptr) return;
      n->frame->SetMenuBar(n->held_menus);
      n->held_menus = nullptr;
    });
    native.frame->Bind(wxEVT_CLOSE_WINDOW, [handle](wxCloseEvent& event) {
      if (event.CanVeto()) event.Veto();
      ::SendMessage(handle, WM_CLOSE, 0, 0);
    });
    native.frame->Bind(wxEVT_ACTIVATE, [this, handle](wxActivateEvent& event) {
      Activated(handle, event.GetActive());
      event.Skip();
    });
    native.frame->Bind(wxEVT_ICONIZE, [this, handle](wxIconizeEvent& event) {
      Native* n = Find(handle);
      if (n == nullptr) return;
      if (!event.IsIconized() && n->iconic) {
        // A restore by the window manager arrives while the window still counts as minimised.
        ::SendMessage(handle, WM_SYSCOMMAND, SC_RESTORE, 0);
      }
      n->iconic = event.IsIconized();
      n->placement->StateChanged();
    });
    native.frame->Bind(wxEVT_MAXIMIZE, [this, handle](wxMaximizeEvent& event) {
      Native* n = Find(handle);
      if (n == nullptr) return;
      if (n->iconic) {
        // Maximised straight from the minimised state: announced while still minimised.
        ::SendMessage(handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        n->iconic = false;
      }
      n->placement->StateChanged();
      event.Skip();
    });
  }
  const std::pair<wxEventTypeTag<wxMouseEvent>, UINT> buttons[] = {
      {wxEVT_LEFT_DOWN, WM_LBUTTONDOWN},   {wxEVT_LEFT_UP, WM_LBUTTONUP},     {wxEVT_LEFT_DCLICK, WM_LBUTTONDBLCLK},
      {wxEVT_RIGHT_DOWN, WM_RBUTTONDOWN},  {wxEVT_RIGHT_UP, WM_RBUTTONUP},    {wxEVT_RIGHT_DCLICK, WM_RBUTTONDBLCLK},
      {wxEVT_MIDDLE_DOWN, WM_MBUTTONDOWN}, {wxEVT_MIDDLE_UP, WM_MBUTTONUP},   {wxEVT_MOTION, WM_MOUSEMOVE}};
  for (const auto& [type, message] : buttons) {
    const UINT m = message;
    const bool top_level = native.frame != nullptr;
    w->Bind(type, [this, handle, m, top_level](wxMouseEvent& event) {
      Mouse(handle, m, event);
      // A press on a top-level window's own area (a dialog's background or
      // group box, the frame around its bars) leaves the focus where it is,
      // as on the desktop: the toolkit would otherwise focus the window,
      // which passes the focus on to the control after the focused one, as
      // Tab does. Its child windows (a view) take the focus on a press.
      event.Skip(!(top_level && m == WM_LBUTTONDOWN));
    });
  }
  if (native.frame != nullptr) {
    // The caption drag: motion moves the frame, the button's release ends it.
    native.frame->Bind(wxEVT_MOTION, [this, handle](wxMouseEvent& event) {
      Native* n = Find(handle);
      if (n != nullptr && n->moving) n->frame->Move(wxGetMousePosition() - n->move_grip);
      event.Skip();
    });
    native.frame->Bind(wxEVT_LEFT_UP, [this, handle](wxMouseEvent& event) {
      Native* n = Find(handle);
      if (n != nullptr && n->moving) {
        n->moving = false;
        if (n->frame->HasCapture()) n->frame->ReleaseMouse();
      }
      event.Skip();
    });
    native.frame->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this, handle](wxMouseCaptureLostEvent&) {
      if (Native* n = Find(handle)) n->moving = false;
    });
  }
  w->Bind(wxEVT_KEY_DOWN, [this, handle](wxKeyEvent& event) {
    if (!Key(handle, event, true)) event.Skip();
  });
  w->Bind(wxEVT_KEY_UP, [this, handle](wxKeyEvent& event) { Key(handle, event, false); });
  w->Bind(wxEVT_CHAR, [handle](wxKeyEvent& event) {
    // The character in the ANSI code page, or the control character of Ctrl+letter.
    const wxChar32 unicode = static_cast<wxChar32>(event.GetUnicodeKey());
    if (unicode == 0 || unicode == WXK_NONE) return;
    const std::string ansi = Zav::platform::Utf8ToAnsi(wxString(wxUniChar(unicode)).utf8_string());
    if (ansi.size() != 1) return;
    const UINT kind = event.AltDown() ? WM_SYSCHAR : WM_CHAR;
    MSG message{handle, kind, static_cast<WPARAM>(static_cast<unsigned char>(ansi[0])), 1, 0, {0, 0}};
    if (CWnd::WalkPreTranslateTree(nullptr, &message)) return;
    ::SendMessage(handle, kind, message.wParam, message.lParam);
    // Alt+letter goes on to the menu bar's mnemonics, as the system's default
    // handling of WM_SYSCHAR opens the menu the letter names.
    if (kind == WM_SYSCHAR) event.Skip();
  });
  w->Bind(wxEVT_SET_FOCUS, [handle](wxFocusEvent& event) {
    ::SendMessage(handle, WM_SETFOCUS, 0, 0);
    event.Skip();
  });
  w->Bind(wxEVT_KILL_FOCUS, [handle](wxFocusEvent& event) {
    ::SendMessage(handle, WM_KILLFOCUS, 0, 0);
    event.Skip();
  });
}

void WxWindowSystem::Mouse(HWND handle, UINT message, const wxMouseEvent& event) {
  Native* native = Find(handle);
  if (native == nullptr) return;
  if (!native->double_clicks) {  // without CS_DBLCLKS a double click is a second press
    if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
    if (message == WM_RBUTTONDBLCLK) message = WM_RBUTTONDOWN;
  }
  SetLockKeys();
  Zav::platform::SetKeyState(VK_SHIFT, event.ShiftDown());
  Zav::platform::SetKeyState(VK_CONTROL, event.ControlDown());
  WPARAM keys = 0;
  if (event.LeftIsDown()) keys |= MK_LBUTTON;
  if (event.RightIsDown()) keys |= MK_RBUTTON;
  if (event.MiddleIsDown()) keys |= MK_MBUTTON;
  if (event.ShiftDown()) keys |= MK_SHIFT;
  if (event.ControlDown()) keys |= MK_CONTROL;
  const int x = event.GetX() - native->insets.left;  // client coordinates (negative on the borders)
  const int y = event.GetY() - native->insets.top;
  const LPARAM point = MAKELPARAM(static_cast<SHORT>(x), static_cast<SHORT>(y));
  const bool asks = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                    message == WM_MBUTTONDOWN;
  if (asks && capture_ == nullptr) {
    // Which part the pointer is over, then the cursor for it (not while a
    // window holds the capture: it gets the mouse wherever the pointer is).
    POINT at{x, y};
    ::ClientToScreen(handle, &at);
    const LRESULT hit =
        ::SendMessage(handle, WM_NCHITTEST, 0, MAKELPARAM(static_cast<SHORT>(at.x), static_cast<SHORT>(at.y)));
    if (!::IsWindow(handle)) return;
    ::SendMessage(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), MAKELPARAM(static_cast<WORD>(hit), message));
    if (!::IsWindow(handle)) return;
  }
  ::SendMessage(handle, message, keys, point);
}

void WxWindowSystem::Wheel(HWND handle, const wxMouseEvent& event) {
  if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
  SetLockKeys();
  Zav::platform::SetKeyState(VK_SHIFT, event.ShiftDown());
  Zav::platform::SetKeyState(VK_CONTROL, event.ControlDown());
  WORD keys = 0;
  if (event.LeftIsDown()) keys |= MK_LBUTTON;
  if (event.RightIsDown()) keys |= MK_RBUTTON;
  if (event.MiddleIsDown()) keys |= MK_MBUTTON;
  if (event.ShiftDown()) keys |= MK_SHIFT;
  if (event.ControlDown()) keys |= MK_CONTROL;
  // One notch is WHEEL_DELTA (120) in either system.
  const int delta = event.GetWheelDelta() > 0 ? event.GetWheelRotation() * 120 / event.GetWheelDelta() : 0;
  const Native* native = Find(handle);
  if (native == nullptr) return;
  POINT at{event.GetX() - native->insets.left, event.GetY() - native->insets.top};
  ::ClientToScreen(handle, &at);
  ::SendMessage(handle, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta))),
                MAKELPARAM(static_cast<SHORT>(at.x), static_cast<SHORT>(at.y)));
}

// A top-level window activated with none of its windows focused (a frame
// whose only window that takes the focus is a bar floating in a window of
// its own) gets the focus itself, as the system gives it, and passes it on
// (a frame to its view): the keys the user types then reach a window of the
// program, whose accelerators act on them, without a click into it first.
// A frame about to get the focus may realise its palette; when it did, every
// top-level window hears that the palette changed.
void WxWindowSystem::Activated(HWND handle, bool active) {
  Native* activated = Find(handle);
  if (!active || activated == nullptr) return;
  if (activated->frame != nullptr && !FocusLiesInside(*activated->frame)) {
    ::SendMessage(handle, WM_SETFOCUS, 0, 0);
    if (Find(handle) == nullptr) return;
  }
  if (::SendMessage(handle, WM_QUERYNEWPALETTE, 0, 0) == 0) return;
  std::vector<HWND> tops;
  for (const auto& [other, native] : natives_) {
    if (native.frame != nullptr) tops.push_back(other);
  }
  for (const HWND top : tops) {
    if (::IsWindow(top)) ::SendMessage(top, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(handle), 0);
  }
}

void WxWindowSystem::Announce(HWND handle, UINT flags) {
  Native* native = Find(handle);
  if (native == nullptr) return;
  wxRect r = native->window->GetRect();
  if (native->frame == nullptr) r.Offset(-ParentOffset(handle));
  const RECT now{r.x, r.y, r.x + r.width, r.y + r.height};
  const RECT& was = native->announced;
  const bool moved = !native->announced_once || now.left != was.left || now.top != was.top;
  const bool sized = !native->announced_once || now.right - now.left != was.right - was.left ||
                     now.bottom - now.top != was.bottom - was.top;
  if (!moved && !sized && !(flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) return;
  native->announced = now;
  native->announced_once = true;
  if (sized) native->frame_dirty = true;
  WINDOWPOS position{handle, nullptr, r.x, r.y, r.width, r.height,
                     flags | SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0u : SWP_NOMOVE) | (sized ? 0u : SWP_NOSIZE)};
  ::SendMessage(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

bool WxWindowSystem::Key(HWND handle, const wxKeyEvent& event, bool down) {
  const int key = VirtualKeyOf(event.GetKeyCode());
  if (key == 0) return false;
  Zav::platform::SetKeyState(VK_SHIFT, event.ShiftDown());
  Zav::platform::SetKeyState(VK_CONTROL, event.RawControlDown());
  Zav::platform::SetKeyState(VK_MENU, event.AltDown());
  Zav::platform::SetKeyState(key, down);
  SetLockKeys(key, down);
  const bool system = event.AltDown();
  const UINT kind = static_cast<UINT>(down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP));
  MSG message{handle, kind,
              static_cast<WPARAM>(key), 1, 0, {0, 0}};
  if (down && CWnd::WalkPreTranslateTree(nullptr, &message)) return true;
  ::SendMessage(handle, message.message, message.wParam, message.lParam);
  return false;  // the character event follows
}

void WxWindowSystem::ResizeImage(Native& native, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (native.image_dc != nullptr && width == native.width && height == native.height) return;
  if (native.image_dc == nullptr) native.image_dc = CreateCompatibleDC(nullptr);
  HDC screen = ::GetDC(nullptr);
  const HBITMAP image = CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(nullptr, screen);
  const HGDIOBJ previous = SelectObject(native.image_dc, image);
  if (native.image != nullptr) {
    DeleteObject(native.image);
  } else {
    native.old_bitmap = previous;
  }
  native.image = image;
  native.width = width;
  native.height = height;
  native.invalid = {0, 0, width, height};
  native.erase = true;
}

void WxWindowSystem::OnPaint(HWND handle) {
  Native* native = Find(handle);
  if (native == nullptr) return;
  wxPaintDC dc(native->window);
  wxRegionIterator region(native->window->GetUpdateRegion());
  RECT exposed{0, 0, 0, 0};
  for (; region; ++region) {
    const wxRect r = region.GetRect();
    Union(exposed, RECT{r.x, r.y, r.x + r.width, r.y + r.height});
  }
  {
    // Exposure invalidates: the client's part, and the frame when the borders were exposed.
    const wxSize client = native->Client();
    RECT inside{exposed.left - native->insets.left, exposed.top - native->insets.top,
                exposed.right - native->insets.left, exposed.bottom - native->insets.top};
    const bool beyond = inside.left < 0 || inside.top < 0 || inside.right > client.x || inside.bottom > client.y;
    if (native->Bordered() && !IsEmptyRect(exposed) && beyond) native->frame_dirty = true;
    inside = {std::max<LONG>(inside.left, 0), std::max<LONG>(inside.top, 0), std::min<LONG>(inside.right, client.x),
              std::min<LONG>(inside.bottom, client.y)};
    Union(native->invalid, inside);
  }
  const bool frame_due = native->frame_dirty && native->Bordered();
  if ((!IsEmptyRect(native->invalid) || frame_due) && native->redraw) {
    native->in_paint = true;
    Union(native->drawn, native->ToImage(native->invalid));
    if (native->frame_dirty) Union(native->drawn, RECT{0, 0, native->width, native->height});
    if (native->frame_dirty) {
      // The frame first (a window without borders has none to draw; its
      // window DC is its image), then the client.
      native->frame_dirty = false;
      ::SendMessage(handle, WM_NCPAINT, 1, 0);
      native = Find(handle);
      if (native == nullptr) return;
    }
    if (!IsEmptyRect(native->invalid)) ::SendMessage(handle, WM_PAINT, 0, 0);
    native = Find(handle);  // the handler may have destroyed the window
    if (native == nullptr) return;
    native->in_paint = false;
  }
  if (!IsEmptyRect(native->drawn)) {
    const RECT drawn = native->drawn;
    native->drawn = RECT{0, 0, 0, 0};
    UpdateShape(TopLevelOf(handle), handle, drawn);
    native = Find(handle);
    if (native == nullptr) return;
  }
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  auto* cr = gc != nullptr ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
  if (cr == nullptr || IsEmptyRect(exposed)) return;
  Zav::platform::PaintDcToCairo(cr, native->image_dc, exposed, exposed.left, exposed.top);
}

void WxWindowSystem::Destroy(HWND window) {
  Native* native = Find(window);
  if (native == nullptr) return;
  if (capture_ == window) ReleaseCapture();
  for (const HWND child : Zav::platform::children_of(window)) {
    if (CWnd* object = CWnd::FromHandlePermanent(child)) {
      object->DestroyWindow();
    } else {
      ::DestroyWindow(child);
    }
  }
  native = Find(window);
  if (native == nullptr) return;
  SelectObject(native->image_dc, native->old_bitmap);
  DeleteObject(native->image);
  DeleteDC(native->image_dc);
  if (native->keyed != nullptr) cairo_region_destroy(native->keyed);
  delete native->held_menus;
  if (native->window_dc != nullptr) {
    SelectObject(native->window_dc, native->window_old);
    DeleteObject(native->window_image);
    DeleteDC(native->window_dc);
  }
  native->window->Destroy();  // a frame deletes its menu bar with it
  natives_.erase(window);
}

BOOL WxWindowSystem::Show(HWND window, int command) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  const bool was = native->window->IsShown();
  if (native->frame != nullptr && command != SW_HIDE && !native->shown_once) {
    native->shown_once = true;
    if (WindowManagerTellsDecorations()) {
      native->held_menus = native->frame->GetMenuBar();  // back on the frame when the toolkit shows it
      if (native->held_menus != nullptr) native->frame->SetMenuBar(nullptr);
    }
  }
  switch (command) {
    case SW_HIDE: native->window->Hide(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      native->window->Show();
      if (native->frame) native->frame->Iconize(true);
      native->iconic = true;
      break;
    case SW_MAXIMIZE:
      native->window->Show();
      if (native->frame) native->frame->Maximize(true);
      break;
    case SW_RESTORE:
      native->window->Show();
      if (native->frame) {
        native->frame->Iconize(false);
        native->frame->Maximize(false);
      }
      native->iconic = false;
      break;
    default: native->window->Show(); break;
  }
  const bool now = native->window->IsShown();
  if (now && !was && native->frame != nullptr) ApplyOpacity(window);
  if (now != was) {
    native->frame_dirty = true;
    Announce(window, now ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  }
  return was;
}

BOOL WxWindowSystem::IsVisible(HWND window) {
  Native* native = Find(window);
  return native != nullptr && native->window->IsShownOnScreen() ? TRUE : FALSE;
}

BOOL WxWindowSystem::IsIconic(HWND window) {
  Native* native = Find(window);
  return native != nullptr && native->iconic ? TRUE : FALSE;
}

BOOL WxWindowSystem::IsZoomed(HWND window) {
  Native* native = Find(window);
  return native != nullptr && native->frame != nullptr && native->frame->IsMaximized() ? TRUE : FALSE;
}

BOOL WxWindowSystem::SetPosition(HWND window, int x, int y, int cx, int cy, UINT flags) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  const wxPoint offset = native->frame != nullptr ? wxPoint(0, 0) : ParentOffset(window);
  // A frame's corner as the program sees it (a corner asked again counts
  // until the toolkit hears of it).
  wxRect now = native->placement ? native->placement->Outer() : native->window->GetRect();
  now.Offset(-offset);
  const int nx = (flags & SWP_NOMOVE) ? now.x : x;
  const int ny = (flags & SWP_NOMOVE) ? now.y : y;
  const int ncx = (flags & SWP_NOSIZE) ? now.width : cx;
  const int ncy = (flags & SWP_NOSIZE) ? now.height : cy;
  // Announced here with the caller's flags; the toolkit's events for this
  // change then find nothing new.
  if (ncx != now.width || ncy != now.height) native->frame_dirty = true;
  native->announced = {nx, ny, nx + ncx, ny + ncy};
  native->announced_once = true;
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    if (native->placement) native->placement->MovedOrSizedByTheProgram();
    native->window->SetSize(nx + offset.x, ny + offset.y, ncx, ncy);
  }
  if (native->placement && (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))) {
    native->placement->Asked(wxRect(nx, ny, ncx, ncy));
  }
  if ((flags & SWP_FRAMECHANGED) || ncx != now.width || ncy != now.height) UpdateInsets(window);
  WINDOWPOS position{window, nullptr, nx, ny, ncx, ncy, flags};
  ::SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  return TRUE;
}

BOOL WxWindowSystem::WindowRect(HWND window, RECT& rect) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  const wxRect r = native->placement ? native->placement->Outer() : ScreenRectOf(*native->window);
  rect = {r.x, r.y, r.x + r.width, r.y + r.height};
  return TRUE;
}

// The toolkit hears of a window manager's maximise or restore only as it
// reads the events the server sent meanwhile, which a program asked for its
// placement (at its end, to store it) may not have done yet: the server's
// state decides, where a manager runs.
BOOL WxWindowSystem::ZoomedForPlacement(HWND window) {
  Native* native = Find(window);
  if (native == nullptr || native->frame == nullptr) return IsZoomed(window);
  const std::optional<bool> server = FrameMaximisedOnServer(*native->frame);
  return server.value_or(native->frame->IsMaximized()) ? TRUE : FALSE;
}

BOOL WxWindowSystem::NormalRect(HWND window, RECT& rect) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  const wxRect r = native->placement ? native->placement->Normal() : ScreenRectOf(*native->window);
  rect = {r.x, r.y, r.x + r.width, r.y + r.height};
  return TRUE;
}

BOOL WxWindowSystem::ClientRect(HWND window, RECT& rect) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  const wxSize size = native->Client();
  rect = {0, 0, size.x, size.y};
  return TRUE;
}

BOOL WxWindowSystem::ClientOrigin(HWND window, POINT& origin) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  const wxPoint at = ScreenPointOf(*native->window, wxPoint(native->insets.left, native->insets.top));
  origin = {at.x, at.y};
  return TRUE;
}

void WxWindowSystem::UpdateInsets(HWND handle) {
  Native* native = Find(handle);
  if (native == nullptr || native->frame != nullptr) return;  // a frame's decorations are the toolkit's
  const wxSize size = native->window->GetClientSize();
  RECT rect{0, 0, size.x, size.y};
  ::SendMessage(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
  native = Find(handle);
  if (native == nullptr) return;
  const RECT insets{std::clamp<LONG>(rect.left, 0, size.x), std::clamp<LONG>(rect.top, 0, size.y),
                    std::clamp<LONG>(size.x - rect.right, 0, size.x), std::clamp<LONG>(size.y - rect.bottom, 0, size.y)};
  if (insets.left == native->insets.left && insets.top == native->insets.top && insets.right == native->insets.right &&
      insets.bottom == native->insets.bottom) {
    return;
  }
  native->insets = insets;
  native->frame_dirty = true;
  const wxSize client = native->Client();
  native->invalid = {0, 0, client.x, client.y};
  native->erase = true;
  native->window->Refresh(false);
}

BOOL WxWindowSystem::Invalidate(HWND window, const RECT* rect, BOOL erase) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  const wxSize client = native->Client();
  const RECT area = rect != nullptr ? *rect : RECT{0, 0, client.x, client.y};
  Union(native->invalid, area);
  if (erase) native->erase = true;
  const RECT shown = native->ToImage(area);
  native->window->RefreshRect(wxRect(shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top), false);
  return TRUE;
}

BOOL WxWindowSystem::Update(HWND window) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  native->window->Update();
  return TRUE;
}

BOOL WxWindowSystem::SetText(HWND window, LPCSTR text) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  native->window->SetLabel(wxString::FromUTF8(Zav::platform::AnsiToDisplayUtf8(text).c_str()));
  return TRUE;
}

HWND WxWindowSystem::SetFocus(HWND window) {
  const HWND previous = GetFocus();
  if (Native* native = Find(window)) FocusInItsWindow(*native->window);
  return previous;
}

HWND WxWindowSystem::GetFocus() { return HandleOf(wxWindow::FindFocus()); }

HWND WxWindowSystem::SetCapture(HWND window) {
  const HWND previous = capture_;
  Native* native = Find(window);
  if (native == nullptr) return previous;
  if (capture_ != nullptr) ReleaseCapture();
  native->window->CaptureMouse();
  capture_ = window;
  return previous;
}

BOOL WxWindowSystem::ReleaseCapture() {
  Native* native = Find(capture_);
  const HWND released = capture_;
  capture_ = nullptr;
  if (native != nullptr && native->window->HasCapture()) native->window->ReleaseMouse();
  if (released != nullptr) ::SendMessage(released, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

BOOL WxWindowSystem::SetMenu(HWND window, HMENU menu) {
  Native* native = Find(window);
  if (native == nullptr || native->frame == nullptr) return FALSE;
  if (menu == nullptr) {
    wxMenuBar* old = native->frame->GetMenuBar();
    native->frame->SetMenuBar(nullptr);
    delete old;
    delete native->held_menus;
    native->held_menus = nullptr;
    return TRUE;
  }
  if (!native->bridge) {
    native->bridge = std::make_unique<NativeMenuBridge>(window);
    native->bridge->Bind(native->frame);
  }
  wxMenuBar* built = native->bridge->BuildMenuBar(menu);
  if (native->held_menus != nullptr) {  // still waiting for the toolkit's show
    delete native->held_menus;
    native->held_menus = built;
    return TRUE;
  }
  wxMenuBar* old = native->frame->GetMenuBar();
  native->frame->SetMenuBar(built);
  delete old;
  return TRUE;
}

BOOL WxWindowSystem::DrawMenuBar(HWND window) {
  const HMENU menu = ::GetMenu(window);
  return menu != nullptr ? SetMenu(window, menu) : TRUE;
}

HDC WxWindowSystem::BeginPaint(HWND window, PAINTSTRUCT& paint) {
  Native* native = Find(window);
  if (native == nullptr) return nullptr;
  paint = PAINTSTRUCT{};
  paint.hdc = native->image_dc;
  paint.rcPaint = native->invalid;
  const wxSize client = native->Client();
  paint.rcPaint.right = std::min<LONG>(paint.rcPaint.right, client.x);  // the client's part only
  paint.rcPaint.bottom = std::min<LONG>(paint.rcPaint.bottom, client.y);
  paint.fErase = native->erase ? TRUE : FALSE;
  native->invalid = {0, 0, 0, 0};
  native->erase = false;
  native->saved_dc = SaveDC(native->image_dc);
  if (native->Bordered()) SetViewportOrgEx(native->image_dc, native->insets.left, native->insets.top, nullptr);
  IntersectClipRect(native->image_dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                    paint.rcPaint.bottom);
  if (paint.fErase && ::SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(native->image_dc), 0) != 0) {
    paint.fErase = FALSE;
  }
  return native->image_dc;
}

BOOL WxWindowSystem::EndPaint(HWND window, const PAINTSTRUCT& paint) {
  Native* native = Find(window);
  if (native == nullptr) return FALSE;
  if (native->saved_dc != 0) RestoreDC(native->image_dc, native->saved_dc);
  native->saved_dc = 0;
  // Outside the toolkit's paint event the screen is brought up to date by one.
  const RECT r = native->ToImage(paint.rcPaint);
  if (!native->in_paint && !IsEmptyRect(r)) {
    native->window->RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
  }
  return TRUE;
}

HDC WxWindowSystem::GetDC(HWND window, bool whole_window) {
  Native* native = Find(window);
  if (native == nullptr) return nullptr;
  if (native->Bordered()) {
    // A bordered window: its client inside the borders, or its whole image.
    int saved = 0;
    if (!whole_window) {
      saved = SaveDC(native->image_dc);
      SetViewportOrgEx(native->image_dc, native->insets.left, native->insets.top, nullptr);
      const wxSize client = native->Client();
      IntersectClipRect(native->image_dc, 0, 0, client.x, client.y);
    }
    native->client_dc_saves.push_back(saved);
    return native->image_dc;
  }
  if (!whole_window || native->frame == nullptr) return native->image_dc;
  // The top-level window as composed: what the X server shows of it (native
  // parts such as the menu bar) where it can be read, else the face colour,
  // and the raster-painted children in place from their images.
  const wxSize size = native->window->GetSize();
  if (native->window_dc == nullptr) native->window_dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.x, -size.y, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (image == nullptr) return nullptr;
  const HGDIOBJ previous = SelectObject(native->window_dc, image);
  if (native->window_image != nullptr) {
    DeleteObject(native->window_image);
  } else {
    native->window_old = previous;
  }
  native->window_image = image;
  const wxPoint origin = ScreenRectOf(*native->window).GetPosition();
  std::vector<std::uint32_t> shown;
  if (native->window->IsShownOnScreen() && CaptureScreenArea(origin.x, origin.y, size.x, size.y, shown)) {
    std::memcpy(bits, shown.data(), shown.size() * sizeof(std::uint32_t));
  } else {
    RECT all{0, 0, size.x, size.y};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
    FillRect(native->window_dc, &all, face);
    DeleteObject(face);
  }
  for (auto& [handle, child] : natives_) {
    if (child.frame != nullptr || TopLevelOf(handle) != window || !child.window->IsShownOnScreen()) continue;
    const wxPoint at = ScreenRectOf(*child.window).GetPosition() - origin;
    BitBlt(native->window_dc, at.x, at.y, child.width, child.height, child.image_dc, 0, 0, SRCCOPY);
  }
  return native->window_dc;
}

int WxWindowSystem::ReleaseDC(HWND window, HDC dc) {
  Native* native = Find(window);
  if (native == nullptr) return 0;
  if (dc != nullptr && dc == native->window_dc) return 1;  // kept for the next composition
  if (dc != native->image_dc) return 0;
  if (!native->in_paint) Union(native->drawn, RECT{0, 0, native->width, native->height});
  if (!native->client_dc_saves.empty()) {
    if (native->client_dc_saves.back() != 0) RestoreDC(native->image_dc, native->client_dc_saves.back());
    native->client_dc_saves.pop_back();
  }
  native->window->Refresh(false);
  return 1;
}

void WxWindowSystem::StylesChanged(HWND window) {
  Native* native = Find(window);
  if (native == nullptr || native->frame == nullptr) return;
  Zav::platform::KeptWindowState state;
  Zav::platform::GetKeptState(window, state);
  long style = native->frame->GetWindowStyleFlag();
  style = (state.ex_style & WS_EX_TOPMOST) ? (style | wxSTAY_ON_TOP) : (style & ~wxSTAY_ON_TOP);
  native->frame->SetWindowStyleFlag(style);
  if (state.ex_style & WS_EX_TOPMOST) PrepareToLowerKeepingTheKeyboard();
  ApplyCaption(window);
}

void WxWindowSystem::ApplyCaption(HWND window) {
  Native* native = Find(window);
  if (native == nullptr || !native->placement) return;
  Zav::platform::KeptWindowState state;
  Zav::platform::GetKeptState(window, state);
  native->placement->CaptionChanged((state.style & WS_CAPTION) == WS_CAPTION);
}

void WxWindowSystem::ToBottom(HWND window) {
  Native* native = Find(window);
  if (native == nullptr) return;
  if (native->frame != nullptr) {
    LowerKeepingTheKeyboard(*native->frame);
  } else {
    native->window->Lower();
  }
}

void WxWindowSystem::LayeredChanged(HWND window) {
  Native* native = Find(window);
  if (native == nullptr || native->frame == nullptr) return;
  Zav::platform::KeptWindowState state;
  Zav::platform::GetKeptState(window, state);
  ApplyOpacity(window);
  UpdateShape(window);
}

// With LWA_ALPHA the frame's window has the kept alpha as its opacity;
// otherwise it is opaque. Applied again when the frame is shown, since a
// frame is realised by its first show.
void WxWindowSystem::ApplyOpacity(HWND window) {
  Native* native = Find(window);
  if (native == nullptr || native->frame == nullptr) return;
  Zav::platform::KeptWindowState state;
  Zav::platform::GetKeptState(window, state);
  const bool alpha = (state.ex_style & WS_EX_LAYERED) && (state.layered_flags & LWA_ALPHA);
  SetFrameOpacity(*native->frame, alpha ? state.alpha : 255);
}

// Finds the key-coloured pixels of `area` of a window's image again: read
// once into a 32-bit image, then row by row into runs.
void RescanKeyed(Native& native, RECT area, COLORREF key) {
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, native.width);
  area.bottom = std::min<LONG>(area.bottom, native.height);
  if (IsEmptyRect(area)) return;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const cairo_rectangle_int_t whole{area.left, area.top, width, height};
  cairo_region_subtract_rectangle(native.keyed, &whole);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (copy == nullptr) return;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, copy);
  BitBlt(dc, 0, 0, width, height, native.image_dc, area.left, area.top, SRCCOPY);
  // A 32-bit pixel holds red, green and blue from the high byte down.
  const std::uint32_t wanted = (static_cast<std::uint32_t>(GetRValue(key)) << 16) |
                               (static_cast<std::uint32_t>(GetGValue(key)) << 8) | GetBValue(key);
  std::vector<cairo_rectangle_int_t> runs;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    int run = -1;
    for (int x = 0; x <= width; ++x) {
      const bool keyed_pixel = x < width && (row[x] & 0x00FFFFFFu) == wanted;
      if (keyed_pixel && run < 0) run = x;
      if (!keyed_pixel && run >= 0) {
        runs.push_back({area.left + run, area.top + y, x - run, 1});
        run = -1;
      }
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(copy);
  if (runs.empty()) return;
  cairo_region_t* found = cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
  cairo_region_union(native.keyed, found);
  cairo_region_destroy(found);
}

// With LWA_COLORKEY the frame's shape leaves out exactly the key-coloured
// pixels of its raster-painted children; without it the frame is whole. Each
// child's key-coloured pixels are kept, and only the painted part of a child
// is looked at again after a paint (all of it when the key changed).
void WxWindowSystem::UpdateShape(HWND top, HWND painted, const RECT& area) {
  Native* frame_native = Find(top);
  if (frame_native == nullptr || frame_native->frame == nullptr) return;
  wxFrame* frame = frame_native->frame;
  Zav::platform::KeptWindowState state;
  Zav::platform::GetKeptState(top, state);
  const bool keyed = (state.ex_style & WS_EX_LAYERED) && (state.layered_flags & LWA_COLORKEY);
  if (!keyed) {
    // Paints no longer keep the children's key-coloured pixels: the next key
    // looks at all of each child again.
    for (auto& [handle, native] : natives_) {
      if (native.keyed == nullptr || TopLevelOf(handle) != top) continue;
      cairo_region_destroy(native.keyed);
      native.keyed = nullptr;
      native.keyed_for = CLR_INVALID;
    }
    if (frame_native->shaped && SetFrameShape(*frame, nullptr)) {
      frame_native->shaped = false;
      frame->Refresh(true);  // what the shape left out is drawn again
    }
    return;
  }
  wxPoint origin;
  wxSize size;
  if (!FrameBounds(*frame, origin.x, origin.y, size.x, size.y)) return;  // shaped after its first show
  const cairo_rectangle_int_t whole{0, 0, size.x, size.y};
  cairo_region_t* outline = cairo_region_create_rectangle(&whole);
  const COLORREF key = state.key & 0x00FFFFFFu;
  for (auto& [handle, native] : natives_) {
    if (native.frame != nullptr || TopLevelOf(handle) != top || !native.window->IsShownOnScreen()) continue;
    if (native.keyed == nullptr || native.keyed_for != key) {
      if (native.keyed != nullptr) cairo_region_destroy(native.keyed);
      native.keyed = cairo_region_create();
      native.keyed_for = key;
      RescanKeyed(native, RECT{0, 0, native.width, native.height}, key);
    } else if (handle == painted) {
      RescanKeyed(native, area, key);
    }
    const cairo_rectangle_int_t client{0, 0, native.width, native.height};
    cairo_region_intersect_rectangle(native.keyed, &client);  // a smaller image keeps nothing outside
    const wxPoint at = ScreenRectOf(*native.window).GetPosition() - origin;
    cairo_region_t* placed = cairo_region_copy(native.keyed);
    cairo_region_translate(placed, at.x, at.y);
    cairo_region_subtract(outline, placed);
    cairo_region_destroy(placed);
  }
  frame_native->shaped = SetFrameShape(*frame, outline);
  cairo_region_destroy(outline);
}

LRESULT StateMessage(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  Native* native = System().Find(handle);
  if (native == nullptr) return 0;
  switch (message) {
    case WM_SETFONT:
      native->font = reinterpret_cast<HFONT>(wparam);
      if (lparam != 0) native->window->Refresh(false);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(native->font);
    case WM_NCLBUTTONDOWN:
      // A caption drag (how windows without a caption let the user move
      // them): the frame follows the pointer until the button comes up.
      if (static_cast<int>(wparam) == HTCAPTION && native->frame != nullptr) {
        native->moving = true;
        native->move_grip = wxGetMousePosition() - native->frame->GetPosition();
        if (!native->frame->HasCapture()) native->frame->CaptureMouse();
      }
      return 0;
    default:  // WM_SETREDRAW: while off, nothing is painted; the owner invalidates when it turns it on
      native->redraw = wparam != 0;
      return 0;
  }
}

LRESULT IconMessage(HWND handle, UINT message, WPARAM kind, LPARAM icon) {
  Native* native = System().Find(handle);
  if (native == nullptr) return 0;
  const int slot = kind == ICON_BIG ? 1 : 0;
  HICON& kept = native->icons[slot];
  if (message == WM_GETICON) return reinterpret_cast<LRESULT>(kept != nullptr ? kept : native->icons[1 - slot]);
  const HICON previous = kept;
  kept = reinterpret_cast<HICON>(icon);
  if (native->frame != nullptr && kept != nullptr && slot == 1) native->frame->SetIcon(ToWxIcon(kept));
  return reinterpret_cast<LRESULT>(previous);
}

}  // namespace

void InstallWxWindowSystem() { Zav::platform::SetWindowSystem(&System()); }

wxWindow* WxWindowOf(HWND window) {
  Native* native = System().Find(window);
  return native != nullptr ? native->window : nullptr;
}

NativeMenuBridge* MenuBridgeOf(HWND window) {
  Native* native = System().Find(window);
  return native != nullptr ? native->bridge.get() : nullptr;
}

bool FramePlacementSettled(HWND frame) {
  Native* native = System().Find(frame);
  return native == nullptr || !native->placement || native->placement->Settled();
}

bool FramePlacementHoldsANewSize(HWND frame) {
  Native* native = System().Find(frame);
  return native != nullptr && native->placement && native->placement->HoldsANewSize();
}

void ReparentNative(HWND child, HWND parent) {
  Native* moving = System().Find(child);
  Native* holder = System().Find(parent);
  if (moving == nullptr || holder == nullptr) return;
  moving->window->Reparent(holder->window);
  Zav::platform::set_window_relation(child, parent, ::GetDlgCtrlID(child));
}

HDC ClientImageOf(HWND window) {
  Native* native = System().Find(window);
  return native != nullptr ? native->image_dc : nullptr;
}

}  // namespace Zav::ui
