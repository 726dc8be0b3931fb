// Message, notification and style values of the dialog controls (buttons,
// edits, statics, list boxes) and of the dialog manager, as code written for
// Windows sends and tests them.
#pragma once

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/win32/message_box.h"
#include "platform/mfc/window_messages.h"
#include "platform/mfc/window_system.h"

#ifndef BM_GETCHECK
// Supplies the numbers and structures through which dialogs and their controls talk: messages sent
// to a control, notification codes sent back to its parent, and the style bits that decide how a
// control answers. Related macros stand behind a test of one name from their group, so a header
// that has defined that name earlier must supply the whole group. The structures travel by pointer
// in message parameters, and the two functions at the end work on the enabled state of a window.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#endif
#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2
#endif
#ifndef BS_TYPEMASK
// The button types are numbers in the low four bits, not flags: BS_AUTORADIOBUTTON (0x9) contains
// the bit of BS_DEFPUSHBUTTON (0x1). Mask with BS_TYPEMASK, then compare for equality.
#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_CHECKBOX 0x2u
#define BS_AUTOCHECKBOX 0x3u
#define BS_RADIOBUTTON 0x4u
#define BS_3STATE 0x5u
#define BS_AUTO3STATE 0x6u
#define BS_GROUPBOX 0x7u
#define BS_AUTORADIOBUTTON 0x9u
#define BS_OWNERDRAW 0xBu
#define BS_TYPEMASK 0xFu
#endif

#ifndef EM_GETSEL
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5
#endif
#ifndef EN_CHANGE
// Edit notifications travel in the high word of WM_COMMAND's wparam, above the control id.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#endif
#ifndef ES_MULTILINE
#define ES_MULTILINE 0x0004u
#define ES_PASSWORD 0x0020u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
#endif

#ifndef STM_SETICON
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#endif
#ifndef SS_TYPEMASK
#define SS_ICON 0x3u
#define SS_BITMAP 0xEu
#define SS_TYPEMASK 0x1Fu
#endif
#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#endif

#ifndef LB_ADDSTRING
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#endif
#ifndef LB_ERR
#define LB_OKAY 0
#define LB_ERR (-1)
#endif
#ifndef LBS_NOTIFY
#define LBS_NOTIFY 0x0001u
#endif
#ifndef CBN_EDITCHANGE
#define CBN_EDITCHANGE 5
#endif
#ifndef CBS_DROPDOWN
#define CBS_DROPDOWN 0x0002u
// Contains the bit of CBS_DROPDOWN, so testing that bit alone matches both styles.
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_OWNERDRAWFIXED 0x0010u
#define CBS_HASSTRINGS 0x0200u
#endif

#ifndef NM_CLICK
// Unsigned wrapping gives 0xFFFFFFFE, the bits of -2, so it compares equal to an unsigned
// notification code.
#define NM_CLICK (0u - 2u)
#define NM_RCLICK (0u - 5u)
#endif
#ifndef L_MAX_URL_LENGTH
#define MAX_LINKID_TEXT 48
#define L_MAX_URL_LENGTH 2084
#endif
// A link of a link control ("SysLink") as NM_CLICK reports it.
struct LITEM {
  UINT mask;
  int iLink;
  UINT state;
  UINT stateMask;
  WCHAR szID[MAX_LINKID_TEXT];
  WCHAR szUrl[L_MAX_URL_LENGTH];
};
struct NMLINK {
  // Must stay first: WM_NOTIFY receivers read the pointer as an NMHDR before they know which
  // larger structure it is.
  NMHDR hdr;
  LITEM item;
};
using PNMLINK = NMLINK*;

#ifndef WM_HELP
#define WM_HELP 0x0053
#endif
#ifndef WM_GETDLGCODE
#define WM_GETDLGCODE 0x0087
#endif
#ifndef WM_NEXTDLGCTL
#define WM_NEXTDLGCTL 0x0028
#endif
#ifndef DM_GETDEFID
#define DM_GETDEFID 0x0400
#define DM_SETDEFID 0x0401
#define DC_HASDEFID 0x534B
#endif
#ifndef DLGC_WANTARROWS
// These are bits to be combined; a default push button answers DLGC_BUTTON | DLGC_DEFPUSHBUTTON.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
#endif

#ifndef HELPINFO_WINDOW
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002
#endif
struct HELPINFO {
  UINT cbSize;
  // Tells whether iCtrlId names a control (HELPINFO_WINDOW) or a menu item (HELPINFO_MENUITEM).
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

// Enables or disables a window (WS_DISABLED in its kept style); returns
// whether it was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
// Looks at the window's own style only, not at a disabled parent; FALSE for a handle that is not a
// window.
BOOL IsWindowEnabled(HWND window);
