// The window message ids (Windows values) and the records that travel with
// them: MSG as the queue holds it, CREATESTRUCT, WINDOWPOS, NMHDR and the
// owner-draw records. Shared by the headless models and the window backend.
#pragma once

#include "platform/mfc/window_messages.h"
#include "platform/win32/menu.h"
#include "platform/win32/types.h"
#include "platform/win32/window_placement.h"

// Declared the same way by the drawing layer.
struct HDC__;
using HDC = HDC__*;

#ifndef WM_NULL
// Gives portable code the Windows numbers, flag bits, packing macros and record layouts that
// window messages are made of. Each group of macros is guarded by one of its own names, so a group
// is taken or skipped as a whole when another header has already defined that name. A sender packs
// two 16-bit values into one parameter with the MAKE macros, and the receiver takes them apart
// with LOWORD, HIWORD or the signed GET_X and GET_Y forms. Larger payloads travel as a pointer to
// one of the structs.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
// Upper bound for range tests from WM_KEYFIRST; it lies above WM_SYSCHAR, so such a test also
// accepts ids that have no name here.
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
// Equal to WM_MOUSEWHEEL, so a test from WM_MOUSEFIRST has to include this bound or it drops the
// wheel. The WM_NC mouse messages lie outside the range.
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTECHANGED 0x0311
#define WM_HOTKEY 0x0312
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_APP 0x8000
#define WM_USER 0x0400
#endif

// The framework's private messages (values as the framework has them).
#ifndef WM_IDLEUPDATECMDUI
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_SETMESSAGESTRING 0x0362
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_SIZEPARENT 0x0361
#define WM_KICKIDLE 0x036A
#endif
// Messages reflected back to the control that sent them: the message plus this base.
#ifndef WM_REFLECT_BASE
#define WM_REFLECT_BASE 0xBC00
#endif

// WM_GETICON and WM_SETICON kinds.
#ifndef ICON_SMALL
#define ICON_SMALL 0
#define ICON_BIG 1
#define ICON_SMALL2 2
#endif

// WM_SYSCOMMAND codes.
#ifndef SC_SIZE
#define SC_SIZE 0xF000
// Windows uses the low four bits of the WM_SYSCOMMAND wParam itself, so mask with 0xFFF0 before
// comparing: 0xF012 becomes 0xF010, which is SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_CONTEXTHELP 0xF180
#endif

// WM_SIZE kinds.
#ifndef SIZE_RESTORED
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#endif

// Hit-test codes.
#ifndef HTCLIENT
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#endif
#ifndef HTMENU
#define HTSYSMENU 3
#define HTMENU 5
#define HTBORDER 18
#endif

// Mouse-message key flags.
#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#endif

// WM_MENUCHAR answers.
#ifndef MNC_IGNORE
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3
#endif

// PeekMessage options.
#ifndef PM_NOREMOVE
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
#endif

// Owner-draw control types.
#ifndef ODT_MENU
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
// The ODS and ODA values are bits that can be combined, so test them with &; the ODT values above
// are plain numbers to compare for equality.
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#endif
#ifndef ODS_COMBOBOXEDIT
#define ODS_COMBOBOXEDIT 0x1000  // the closed box of an owner-drawn combo
#endif

// Packing and unpacking of message parameters. Coordinates in an LPARAM are
// signed 16-bit values.
#ifndef MAKELONG
#define MAKELONG(low, high) \
  static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16))
#endif
#ifndef LOWORD
// Both halves come out unsigned: 0x00050003 gives 3 here and 5 from HIWORD.
#define LOWORD(value) static_cast<WORD>(static_cast<DWORD_PTR>(value) & 0xFFFF)
#define HIWORD(value) static_cast<WORD>((static_cast<DWORD_PTR>(value) >> 16) & 0xFFFF)
#endif
#ifndef MAKEWPARAM
// MAKELONG yields a signed LONG. The step through DWORD keeps a set top bit from being
// sign-extended into a 64-bit parameter: low 0 and high 0x8000 give 0x80000000, not
// 0xFFFFFFFF80000000.
#define MAKEWPARAM(low, high) static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high)))
#define MAKELPARAM(low, high) static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(low, high)))
#define MAKELRESULT(low, high) static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(low, high)))
#endif
#ifndef GET_X_LPARAM
// The cast to short restores the sign: a low word of 0xFFFB becomes -5, where LOWORD alone would
// give 65531. Negative coordinates occur on monitors left of or above the primary one.
#define GET_X_LPARAM(lparam) static_cast<int>(static_cast<short>(LOWORD(lparam)))
#define GET_Y_LPARAM(lparam) static_cast<int>(static_cast<short>(HIWORD(lparam)))
#endif

// A message as the queue holds it.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  // On Windows this is the cursor position in screen coordinates, not relative to hwnd.
  POINT pt;
};
using LPMSG = MSG*;
using PMSG = MSG*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height comes before width and y before x, so a positional initialiser for a window 300 wide
  // and 200 high at x 10, y 20 lists 200, 300, 20, 10.
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTA;
using LPCREATESTRUCT = CREATESTRUCTA*;

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  // SWP_* bits; with SWP_NOMOVE, SWP_NOSIZE or SWP_NOZORDER set, the matching fields above carry
  // no request.
  UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

// Travels with WM_GETMINMAXINFO, whose receiver overwrites the limits it wants to change and
// leaves the others as they came.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// The header every WM_NOTIFY record starts with.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  // A receiver checks the code through this header before it casts the pointer to a larger record,
  // so the header must be that record's first member.
  UINT code;
};
using LPNMHDR = NMHDR*;

// Works in both directions: the sender fills in the identifying fields and the receiver answers by
// writing itemWidth and itemHeight.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// itemAction takes ODA bits and itemState ODS bits. For ODT_MENU, Windows passes the menu handle
// in hwndItem, so check CtlType before using it as a window.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
