// The window calls of code written for Windows (CreateWindowEx, ShowWindow,
// SetWindowPos, rectangles, invalidation and painting, texts, focus, capture,
// window menus, styles and layered-window attributes) over a window system
// that the window backend installs. Without one (headless use) windows cannot
// be created, and the calls answer for headless windows from the state kept
// here: styles, extended styles and layered attributes are kept for every
// window, so the rules on them hold with or without a window system.
#pragma once

#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/mfc/window_messages.h"
#include "platform/win32/menu.h"
#include "platform/win32/types.h"
#include "platform/win32/window_placement.h"

class CWnd;

// ---- Styles ---------------------------------------------------------------------------
#ifndef WS_OVERLAPPED
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_LAYERED 0x00080000u
#endif
#ifndef CS_DBLCLKS
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u
#endif

// ---- ShowWindow and SetWindowPos ------------------------------------------------------
#include "platform/win32/show_window.h"
#ifndef SWP_NOSIZE
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOREDRAW 0x0008u
#define SWP_NOACTIVATE 0x0010u
#define SWP_FRAMECHANGED 0x0020u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u
#endif
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(std::intptr_t{1});
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t{-1});
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(std::intptr_t{-2});

#ifndef ERROR_INVALID_INDEX
#define ERROR_INVALID_INDEX 1413
#endif
#ifndef GWL_STYLE
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
#endif

#ifndef LWA_COLORKEY
#define LWA_COLORKEY 0x00000001u
#define LWA_ALPHA 0x00000002u
#endif

// A window class as registered: only its style and name matter here
// (CS_DBLCLKS decides whether double clicks are reported).
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using WNDCLASS = WNDCLASSA;

#ifndef SB_HORZ
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#endif
#ifndef SIF_RANGE
#define SIF_RANGE 0x0001u
#define SIF_PAGE 0x0002u
#define SIF_POS 0x0004u
#define SIF_DISABLENOSCROLL 0x0008u
#define SIF_TRACKPOS 0x0010u
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#endif

using LPINT = int*;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

namespace Zav::platform {

// What the window backend provides. Every call gets a window that exists.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Makes the native window of `object` for `create` (style, size, parent,
  // menu) and returns its handle, already subclassed by `object`, after
  // WM_CREATE; null when creation failed or WM_CREATE answered -1.
  virtual HWND Create(CWnd* object, CREATESTRUCTA& create) = 0;
  virtual void Destroy(HWND window) = 0;
  virtual BOOL Show(HWND window, int command) = 0;
  virtual BOOL IsVisible(HWND window) = 0;
  virtual BOOL IsIconic(HWND window) = 0;
  virtual BOOL IsZoomed(HWND window) = 0;
  virtual BOOL SetPosition(HWND window, int x, int y, int cx, int cy, UINT flags) = 0;
  virtual BOOL WindowRect(HWND window, RECT& rect) = 0;
  virtual BOOL ClientRect(HWND window, RECT& rect) = 0;
  virtual BOOL Invalidate(HWND window, const RECT* rect, BOOL erase) = 0;
  virtual BOOL Update(HWND window) = 0;
  virtual BOOL SetText(HWND window, LPCSTR text) = 0;
  virtual int GetText(HWND window, LPSTR text, int size) = 0;
  virtual HWND SetFocus(HWND window) = 0;
  virtual HWND GetFocus() = 0;
  virtual HWND SetCapture(HWND window) = 0;
  virtual BOOL ReleaseCapture() = 0;
  virtual HWND GetCapture() = 0;
  virtual BOOL SetMenu(HWND window, HMENU menu) = 0;
  virtual BOOL DrawMenuBar(HWND window) = 0;
  virtual HDC BeginPaint(HWND window, PAINTSTRUCT& paint) = 0;
  virtual BOOL EndPaint(HWND window, const PAINTSTRUCT& paint) = 0;
  virtual HDC GetDC(HWND window, bool whole_window) = 0;
  virtual int ReleaseDC(HWND window, HDC dc) = 0;
  // Styles changed (kept here); the backend passes on what it can.
  virtual void StylesChanged(HWND window) = 0;
  // Puts the window below all others (SetWindowPos with HWND_BOTTOM, after
  // the top-most style is gone); place, size and activation stay.
  virtual void ToBottom(HWND window) = 0;
  virtual void LayeredChanged(HWND window) = 0;
  // Where the client area's top-left corner is on the screen. The default:
  // the window rectangle's left edge, its bottom less the client height.
  virtual BOOL ClientOrigin(HWND window, POINT& origin);
  // The window's rectangle when it is neither maximised nor minimised: the
  // one it had before it was, while it is (what un-maximising gives back).
  // The default: the window rectangle.
  virtual BOOL NormalRect(HWND window, RECT& rect);
  // Whether GetWindowPlacement tells the window maximised: as IsZoomed,
  // unless the backend knows better at this moment (a window manager's
  // state that the toolkit has not heard of yet). No default: a window
  // system placed in front of another passes it on, or the stored show
  // state of a maximised end would be the toolkit's late word.
  virtual BOOL ZoomedForPlacement(HWND window) = 0;
};

// Installs the window system (null: headless again). Not owned.
void SetWindowSystem(WindowSystem* system);
WindowSystem* GetWindowSystem();

// The kept window state behind GetStyle and the layered attributes.
struct KeptWindowState {
  DWORD style = 0;
  DWORD ex_style = 0;
  BYTE alpha = 255;
  COLORREF key = 0;
  DWORD layered_flags = 0;
  HMENU menu = nullptr;
  std::string text;  // a headless window's text
  SCROLLINFO scroll[2] = {{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}, {sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0}};
};
bool GetKeptState(HWND window, KeptWindowState& state);
void SetKeptState(HWND window, const KeptWindowState& state);
void ForgetKeptState(HWND window);

}  // namespace Zav::platform

// Registers a class name (compared without ASCII case) with its style;
// FALSE for a null or empty name. The framework's own class names
// ("AfxWnd", "AfxFrameOrView", "AfxControlBar") exist from the start, the
// frame-or-view class with CS_DBLCLKS.
BOOL RegisterClassA(const WNDCLASSA* window_class);
BOOL AfxRegisterClass(WNDCLASSA* window_class);
// The style of a registered class; 0 for an unknown or null name.
UINT ClassStyleOf(LPCSTR class_name);
// Whether a class of that name was registered (or is the framework's own).
bool IsRegisteredClass(LPCSTR class_name);
// The background brush the class was registered with; null for none.
HBRUSH ClassBrushOf(LPCSTR class_name);

// Destroys the window: WM_DESTROY and WM_NCDESTROY, then the handle is gone.
BOOL DestroyWindow(HWND window);
// Headless windows keep WS_VISIBLE only. The previous visibility.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// HWND_TOPMOST sets WS_EX_TOPMOST, HWND_NOTOPMOST and HWND_BOTTOM clear it;
// HWND_BOTTOM then puts the window below all others.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
BOOL DrawMenuBar(HWND window);
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetWindowDC(HWND window);
// The show state and normal rectangle; FALSE unless `placement->length` is 44.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
// Moves the window to the normal rectangle (onto the primary monitor, size
// kept, when the rectangle lies on no monitor) and applies the show command.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
// Scroll bars: their range, page and position are kept per window and bar
// (SB_HORZ, SB_VERT); they are not shown. The position is clamped to the
// range (less the page, as Windows does).
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);
// GWL_STYLE and GWL_EXSTYLE (kept for every window), GWL_ID (setting it
// changes the control id, as MFC does for a bar that takes a framework id).
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
// FALSE (ERROR_INVALID_PARAMETER) without WS_EX_LAYERED; mode, alpha and key kept.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
// Client and screen coordinates, from the window system's client origin (a
// top-level window's client excludes only its menu bar, at the top; a bar's
// its borders). FALSE for a window without a rectangle (headless) or a null
// point.
BOOL ClientToScreen(HWND window, LPPOINT point);
BOOL ScreenToClient(HWND window, LPPOINT point);

#ifndef RDW_INVALIDATE
#define RDW_INVALIDATE 0x0001u
#define RDW_INTERNALPAINT 0x0002u
#define RDW_ERASE 0x0004u
#define RDW_VALIDATE 0x0008u
#define RDW_NOERASE 0x0020u
#define RDW_ALLCHILDREN 0x0080u
#define RDW_UPDATENOW 0x0100u
#define RDW_ERASENOW 0x0200u
#define RDW_FRAME 0x0400u
#endif
// Invalidates `update` (or the region's bounding box, or the whole client)
// with RDW_INVALIDATE (erasing with RDW_ERASE), the children's too with
// RDW_ALLCHILDREN, and paints at once with RDW_UPDATENOW or RDW_ERASENOW.
BOOL RedrawWindow(HWND window, const RECT* update, HRGN region, UINT flags);
