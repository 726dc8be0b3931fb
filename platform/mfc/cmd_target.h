// CCmdTarget with message maps, and CCmdUI. A class's message map is a table
// of entries chained to its base class's table; each entry holds the message
// (or command and notification code with an id range) and a small thunk that
// calls the class's handler with the framework's signature for that entry.
// Commands are looked up through OnCmdMsg, which routing classes override to
// ask other targets in turn (view, document, frame, application).
#pragma once

#include "platform/mfc/object.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/mfc/window_messages.h"
#include "platform/win32/types.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// OnCmdMsg codes: a command, and the question for its user-interface state.
#ifndef CN_COMMAND
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)
#endif

// Control notification codes of the entries below.
#ifndef BN_CLICKED
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#endif

#ifndef afx_msg
#define afx_msg
#endif

// Calls one handler: the target, the message parameters, the command extra
// (CCmdUI*, AFX_NOTIFY*) and the message's answer to set.
using AfxMessageThunk = void (*)(CCmdTarget* target, UINT message, WPARAM wparam, LPARAM lparam, void* extra,
                                 LRESULT& result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;                    // window message; 0 ends the table
  UINT nCode;                       // command or notification code
  UINT nID;                         // first control or command id
  UINT nLastID;                     // last id of the range
  const UINT* pRegisteredMessage;   // ON_REGISTERED_MESSAGE: the variable holding the id
  AfxMessageThunk pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// What a found command handler is (OnCmdMsg with a handler-info argument).
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  const AFX_MSGMAP_ENTRY* pEntry;
};

// The extra of a WM_NOTIFY command: the record and where the answer goes.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Marks an entry as ON_REGISTERED_MESSAGE (the real id is read at dispatch).
inline constexpr UINT kAfxRegisteredMessageEntry = 0xC000;

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;

  // Looks `id` up in this object's message maps, most derived first: with
  // `handler_info`, only whether a handler exists (filling it); else calls
  // it. `code` is CN_COMMAND (or a control notification), CN_UPDATE_COMMAND_UI
  // with a CCmdUI* extra, or MAKELONG(notification, WM_NOTIFY) with an
  // AFX_NOTIFY* extra. TRUE when handled; an update handler that calls
  // ContinueRouting answers FALSE so routing goes on.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info);

  // The first entry for a window message (registered messages included) in
  // the map chain of `map`, or null.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of one command's user interface (a menu item, a status-bar pane,
// a tool-bar button), set by update handlers.
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;        // the popup holding the item, or null
  CMenu* m_pSubMenu = nullptr;     // the popup the item opens, or null
  CMenu* m_pParentMenu = nullptr;
  CWnd* m_pOther = nullptr;        // a bar or window instead of a menu
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;

  // Enables or greys the item (MF_GRAYED for a menu item).
  virtual void Enable(BOOL on = TRUE);
  // 0 unchecked, 1 checked (MF_CHECKED), 2 indeterminate (shown checked).
  virtual void SetCheck(int check = 1);
  // A radio check: the item is checked with the radio mark as its
  // checked-state bitmap (MFT_RADIOCHECK and hbmpChecked).
  virtual void SetRadio(BOOL on = TRUE);
  // Replaces a menu item's text, keeping its id and state.
  virtual void SetText(LPCSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks `target` for the state; when nobody changed the enable state and
  // `disable_if_no_handler`, greys the item unless a command handler exists.
  // TRUE when an update handler answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL disable_if_no_handler);
};

namespace Zav::platform {

// The checked-state bitmap SetRadio gives a menu item: a 13 x 13 black dot
// made once through the GDI, unless another source is installed (the owner
// of themed menus may give its own).
using RadioMarkSource = HBITMAP (*)();
void SetRadioMarkSource(RadioMarkSource source);
HBITMAP RadioMarkBitmap();

// Updates the items of `popup` the way a frame does before the popup shows:
// each command item (not separators, not popups) gets a CCmdUI routed to
// `target`; with `auto_enable`, an item whose command nobody handles is
// greyed unless its id is 0xF000 or above (system commands).
void UpdatePopupCommandState(CCmdTarget* target, CMenu* popup, BOOL auto_enable);

}  // namespace Zav::platform

// ---- Message-map declaration ------------------------------------------------------
#define DECLARE_MESSAGE_MAP()                                    \
 protected:                                                      \
  static const AFX_MSGMAP* GetThisMessageMap();           \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                 \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                     \
    using ThisClass [[maybe_unused]] = theClass;                               \
    using TheBaseClass = baseClass;                                            \
    static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                      \
  { 0, 0, 0, 0, nullptr, nullptr }                                             \
  }                                                                            \
  ;                                                                            \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &map;                                                                 \
  }

// ---- Entries ------------------------------------------------------------------------
#define ZAV_MSG_THUNK(body)                                                                        \
  [](CCmdTarget* zav_target, [[maybe_unused]] UINT zav_message, [[maybe_unused]] WPARAM wParam,    \
     [[maybe_unused]] LPARAM lParam, [[maybe_unused]] void* zav_extra, LRESULT& zav_result) {       \
    [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(zav_target);                        \
    zav_result = 0;                                                                                \
    body;                                                                                          \
  }

#define ZAV_CONTROL_ENTRY(code, id, memberFxn) \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, ZAV_MSG_THUNK(self->memberFxn())},

// void memberFxn()
#define ON_COMMAND(id, memberFxn) ZAV_CONTROL_ENTRY(CN_COMMAND, id, memberFxn)
// void memberFxn(UINT id)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                        \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr,                 \
   ZAV_MSG_THUNK(self->memberFxn(static_cast<UINT>(wParam)))},
// void memberFxn(CCmdUI*)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                           \
  {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id), \
   nullptr, ZAV_MSG_THUNK(self->memberFxn(static_cast<CCmdUI*>(zav_extra)))},
#define ON_BN_CLICKED(id, memberFxn) ZAV_CONTROL_ENTRY(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ZAV_CONTROL_ENTRY(CBN_SELCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ZAV_CONTROL_ENTRY(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ZAV_CONTROL_ENTRY(LBN_DBLCLK, id, memberFxn)
// void memberFxn(NMHDR*, LRESULT*)
#define ON_NOTIFY(code, id, memberFxn)                                                              \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr,       \
   ZAV_MSG_THUNK(self->memberFxn(static_cast<AFX_NOTIFY*>(zav_extra)->pNMHDR,                       \
                                 static_cast<AFX_NOTIFY*>(zav_extra)->pResult))},
// void memberFxn(NMHDR*, LRESULT*), on the control that sent the notification
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                          \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, nullptr,                             \
   ZAV_MSG_THUNK(self->memberFxn(static_cast<AFX_NOTIFY*>(zav_extra)->pNMHDR,                       \
                                 static_cast<AFX_NOTIFY*>(zav_extra)->pResult))},
// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0, nullptr, ZAV_MSG_THUNK(zav_result = self->memberFxn(wParam, lParam))},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                        \
  {kAfxRegisteredMessageEntry, 0, 0, 0, &(nMessageVariable),                      \
   ZAV_MSG_THUNK(zav_result = self->memberFxn(wParam, lParam))},

// Window messages with the framework's handler signatures.
#define ZAV_WM(message, call) {message, 0, 0, 0, nullptr, ZAV_MSG_THUNK(call)},
#define ON_WM_CREATE() ZAV_WM(WM_CREATE, zav_result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY() ZAV_WM(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() ZAV_WM(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() ZAV_WM(WM_CLOSE, self->OnClose())
#define ON_WM_TIMER() ZAV_WM(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)))
#define ON_WM_SIZE() \
  ZAV_WM(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
#define ON_WM_MOVE() ZAV_WM(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
#define ON_WM_PAINT() ZAV_WM(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() ZAV_WM(WM_NCPAINT, self->OnNcPaint())
#define ON_WM_WINDOWPOSCHANGED() \
  ZAV_WM(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_WINDOWPOSCHANGING() \
  ZAV_WM(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_GETMINMAXINFO() ZAV_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)))
#define ON_WM_SETFOCUS() ZAV_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_KILLFOCUS() ZAV_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_SYSCOMMAND() ZAV_WM(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam))
#define ON_WM_SYSCOLORCHANGE() ZAV_WM(WM_SYSCOLORCHANGE, self->OnSysColorChange())
#define ON_WM_QUERYNEWPALETTE() ZAV_WM(WM_QUERYNEWPALETTE, zav_result = self->OnQueryNewPalette())
#define ON_WM_PALETTECHANGED() \
  ZAV_WM(WM_PALETTECHANGED, self->OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_SHOWWINDOW() ZAV_WM(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))
#define ON_WM_ACTIVATE()                                                                              \
  ZAV_WM(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                       static_cast<BOOL>(HIWORD(wParam))))
#define ON_WM_KEYDOWN() \
  ZAV_WM(WM_KEYDOWN, self->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_KEYUP() ZAV_WM(WM_KEYUP, self->OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_CHAR() ZAV_WM(WM_CHAR, self->OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_SYSKEYDOWN() \
  ZAV_WM(WM_SYSKEYDOWN, self->OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_INITMENUPOPUP()                                                                          \
  ZAV_WM(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),   \
                                                 LOWORD(lParam), static_cast<BOOL>(HIWORD(lParam))))
#define ON_WM_MENUSELECT() \
  ZAV_WM(WM_MENUSELECT, self->OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)))
#define ON_WM_MENUCHAR()                                                                 \
  ZAV_WM(WM_MENUCHAR, zav_result = self->OnMenuChar(LOWORD(wParam), HIWORD(wParam),      \
                                                    CMenu::FromHandle(reinterpret_cast<HMENU>(lParam))))
#define ON_WM_MEASUREITEM()                                                                    \
  ZAV_WM(WM_MEASUREITEM,                                                                       \
         self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
#define ON_WM_DRAWITEM() \
  ZAV_WM(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
#define ON_WM_CAPTURECHANGED() \
  ZAV_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))

// Messages whose handlers take a point (signed 16-bit client or screen
// coordinates) or a drawing context; the classes come with wnd.h.
#define ZAV_LPARAM_POINT CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))
#define ZAV_MOUSE(message, member) ZAV_WM(message, self->member(static_cast<UINT>(wParam), ZAV_LPARAM_POINT))
#define ON_WM_MOUSEMOVE() ZAV_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() ZAV_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() ZAV_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ZAV_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZAV_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() ZAV_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() ZAV_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() ZAV_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() ZAV_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_NCLBUTTONDOWN() ZAV_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_MOUSEWHEEL()                                                                            \
  ZAV_WM(WM_MOUSEWHEEL, zav_result = self->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), \
                                                        ZAV_LPARAM_POINT))
#define ON_WM_CONTEXTMENU() \
  ZAV_WM(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), ZAV_LPARAM_POINT))
#define ON_WM_NCHITTEST() ZAV_WM(WM_NCHITTEST, zav_result = self->OnNcHitTest(ZAV_LPARAM_POINT))
#define ON_WM_SETCURSOR()                                                                            \
  ZAV_WM(WM_SETCURSOR, zav_result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                      LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_ERASEBKGND() \
  ZAV_WM(WM_ERASEBKGND, zav_result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))
