// CWnd as far as it needs no window system: a handle with its object
// (FromHandle, Attach/Detach), subclassing that routes the handle's messages
// through WindowProc and the message map, command and notification dispatch
// with reflection of control notifications back to the control (OnChildNotify),
// DefWindowProc passing on to the handler that was there before, posted
// messages and timers. Headless models such as combo boxes become CWnds this
// way; the window backend gives CWnd real windows on top of the same dispatch.
#pragma once

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/window_messages.h"
#include "platform/mfc/window_system.h"
#include "platform/mfc/window_tree.h"
#include "platform/mfc/point_size_rect.h"

class CMenu;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  // The place markers of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object attached to `window`, else this thread's temporary wrapper,
  // deleted when the thread is next idle (DeleteTempMap); null for null.
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);
  static void DeleteTempMap();
  // The desktop window's object.
  static CWnd* GetDesktopWindow();

  // Binds the object to an existing handle (FALSE for null or when bound);
  // messages are not routed to it (SubclassWindow does that).
  BOOL Attach(HWND window);
  HWND Detach();
  // Attaches and routes the window's messages through WindowProc; what the
  // map does not handle goes on to the window's previous handler.
  // PreSubclassWindow runs first. FALSE for a window that does not exist.
  BOOL SubclassWindow(HWND window);
  HWND UnsubclassWindow();
  virtual void PreSubclassWindow();

  // Creates the window through the installed window system (FALSE
  // headless): PreCreateWindow may change the record first; WM_CREATE
  // answering -1 stops the creation. The window is subclassed by this object.
  virtual BOOL CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y, int width,
                        int height, HWND parent, HMENU menu_or_id, LPVOID param = nullptr);
  virtual BOOL Create(LPCSTR class_name, LPCSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      LPVOID param = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCT& create);

  // WM_DESTROY and WM_NCDESTROY, then the native window (if any) goes, the
  // handle is gone (posts to it fail) and PostNcDestroy runs.
  virtual BOOL DestroyWindow();

  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
  }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
  void GetWindowText(CString& text) const;
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  BOOL SetMenu(CMenu* menu);
  CMenu* GetMenu() const;
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  CDC* BeginPaint(LPPAINTSTRUCT paint);
  void EndPaint(LPPAINTSTRUCT paint) { ::EndPaint(m_hWnd, paint); }
  CDC* GetWindowDC();
  int SetScrollPos(int bar, int position, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, position, redraw); }
  int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, bar, minimum, maximum, redraw);
  }
  void GetScrollRange(int bar, LPINT minimum, LPINT maximum) const { ::GetScrollRange(m_hWnd, bar, minimum, maximum); }
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE) {
    return ::SetScrollInfo(m_hWnd, bar, info, redraw) != 0 || info != nullptr;
  }
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) {
    if (info == nullptr) return FALSE;
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
  }
  void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const { return ::GetWindowPlacement(m_hWnd, placement); }
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement) { return ::SetWindowPlacement(m_hWnd, placement); }
  BOOL SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags) {
    return ::SetLayeredWindowAttributes(m_hWnd, key, alpha, flags);
  }
  BOOL GetLayeredWindowAttributes(COLORREF* key, BYTE* alpha, DWORD* flags) const {
    return ::GetLayeredWindowAttributes(m_hWnd, key, alpha, flags);
  }
  // Sends the message to every descendant (with `deep`, children's children too).
  void SendMessageToDescendants(UINT message, WPARAM wparam = 0, LPARAM lparam = 0, BOOL deep = TRUE);
  virtual void PostNcDestroy();

  // Dispatch: the map first, then DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // DefWindowProc with the message being handled.
  LRESULT Default();
  // WM_COMMAND: control notifications are first reflected to the control,
  // then the command is routed through OnCmdMsg.
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  // WM_NOTIFY: reflected to the sending control first, then ON_NOTIFY entries.
  virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  // A control's turn at its own notification; the default looks for the
  // reflected entries (ON_NOTIFY_REFLECT) in the control's map.
  virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  // Gives the message being handled to the object of `child` for reflection.
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
  // Keys and mouse messages before dispatch; TRUE when taken (frames
  // translate accelerators here). The base takes nothing.
  virtual BOOL PreTranslateMessage(MSG* message);
  // Offers `message` to PreTranslateMessage of its window and then of each
  // parent in turn, up to and including `stop` (null: the top); TRUE as soon
  // as one takes it. The message loop calls this before dispatching keys.
  static BOOL WalkPreTranslateTree(HWND stop, MSG* message);

  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

  // Handlers of the ON_WM_ entries; each passes the message on (Default).
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg void OnWindowPosChanged(WINDOWPOS* position);
  afx_msg void OnWindowPosChanging(WINDOWPOS* position);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnSetFocus(CWnd* old_focus);
  afx_msg void OnKillFocus(CWnd* new_focus);
  afx_msg void OnSysCommand(UINT id, LPARAM lparam);
  afx_msg void OnSysColorChange();
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnPaletteChanged(CWnd* focus);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT key, UINT repeat, UINT flags);
  afx_msg void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu);
  afx_msg void OnMenuSelect(UINT item, UINT flags, HMENU menu);
  afx_msg LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT draw);
  afx_msg void OnCaptureChanged(CWnd* window);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg void OnNcLButtonDown(UINT hit_test, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnContextMenu(CWnd* window, CPoint point);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hit_test, UINT message);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);

  // A DC for drawing on the window's client area (from the window system);
  // headless only the desktop window has one (the screen DC, drawing goes
  // nowhere). ReleaseDC frees what GetDC or GetWindowDC gave.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  Zav::platform::WindowMessageHandler super_;  // the handler before subclassing
  bool subclassed_ = false;
};

// The application's main window, answered alike on every thread (workers
// started with AfxBeginThread included); null until the application sets one,
// so headless code may ask.
CWnd* AfxGetMainWnd();

namespace Zav::platform {

// Sets what AfxGetMainWnd answers (the application does this when its main
// frame exists, and null when it goes).
void SetMainWindow(CWnd* window);

}  // namespace Zav::platform

// DCs for a window's paint handler, its client area and its whole window.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* window);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
