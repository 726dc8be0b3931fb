// The Win32 menu model without a window system: HMENU handles over a tree of
// items kept in the process (texts as UTF-16, flags with their Windows values,
// owner-draw data and check-mark bitmaps), with the calls that build, query and
// change menus and LoadMenu over the program's resource table. Windows show
// these menus natively by reading the model; tests read it directly.
#pragma once

#include <cstddef>

#include "platform/win32/last_error.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/types.h"

// Distinct handle types, as on Windows, so overloads on them work. HBITMAP is
// declared the same way by the drawing layer, so both declarations agree.
struct HMENU__;
using HMENU = HMENU__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;

#ifndef ERROR_INVALID_MENU_HANDLE
#define ERROR_INVALID_MENU_HANDLE 1401
#endif
#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456
#endif

#ifndef RT_MENU
#define RT_MENU MAKEINTRESOURCEA(4)
#endif

// ---- Item flags ------------------------------------------------------------------
#ifndef MF_INSERT
#define MF_INSERT 0x00000000u
#define MF_CHANGE 0x00000080u
#define MF_APPEND 0x00000100u
#define MF_DELETE 0x00000200u
#define MF_REMOVE 0x00001000u
#define MF_BYCOMMAND 0x00000000u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MF_ENABLED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_UNCHECKED 0x00000000u
#define MF_CHECKED 0x00000008u
#define MF_USECHECKBITMAPS 0x00000200u
#define MF_STRING 0x00000000u
#define MF_BITMAP 0x00000004u
#define MF_OWNERDRAW 0x00000100u
#define MF_POPUP 0x00000010u
#define MF_MENUBARBREAK 0x00000020u
#define MF_MENUBREAK 0x00000040u
#define MF_UNHILITE 0x00000000u
#define MF_HILITE 0x00000080u
#define MF_DEFAULT 0x00001000u
#define MF_SYSMENU 0x00002000u
#define MF_HELP 0x00004000u
#define MF_RIGHTJUSTIFY 0x00004000u
#define MF_MOUSESELECT 0x00008000u
#define MF_END 0x00000080u
#endif

#ifndef MFT_STRING
#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200u
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000u
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
#define MFS_GRAYED 0x00000003u
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT
#endif

#ifndef MIIM_STATE
#define MIIM_STATE 0x00000001u
#define MIIM_ID 0x00000002u
#define MIIM_SUBMENU 0x00000004u
#define MIIM_CHECKMARKS 0x00000008u
#define MIIM_TYPE 0x00000010u
#define MIIM_DATA 0x00000020u
#define MIIM_STRING 0x00000040u
#define MIIM_BITMAP 0x00000080u
#define MIIM_FTYPE 0x00000100u
#endif

// Item information for Get/SetMenuItemInfo (the wide form keeps UTF-16 units
// in its wchar_t elements, as every wide text here does).
struct MENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
};
struct MENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
};
using MENUITEMINFO = MENUITEMINFOA;
using LPMENUITEMINFOA = MENUITEMINFOA*;
using LPCMENUITEMINFOA = const MENUITEMINFOA*;
using LPMENUITEMINFOW = MENUITEMINFOW*;
using LPCMENUITEMINFOW = const MENUITEMINFOW*;
using LPMENUITEMINFO = MENUITEMINFOA*;
using LPCMENUITEMINFO = const MENUITEMINFOA*;

// ---- Creation and destruction ----------------------------------------------------
// A new empty menu bar or popup. Handles are never given out twice in a run.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and, recursively, every popup it holds. FALSE with
// ERROR_INVALID_MENU_HANDLE for a handle that is not (or no longer) a menu.
BOOL DestroyMenu(HMENU menu);
// Whether the handle names a live menu.
BOOL IsMenu(HMENU menu);

// ---- Adding, changing and removing items -----------------------------------------
// `flags` holds MF_BYPOSITION or MF_BYCOMMAND together with the item's type and
// state. `new_item` is the text (MF_STRING), the item data (MF_OWNERDRAW) or the
// bitmap (MF_BITMAP); `id_or_popup` the command id, or the popup's handle with
// MF_POPUP. By position, -1 (0xFFFFFFFF) appends; by command the item with that
// id is searched depth-first through the popups and the new item goes in front
// of it, in its menu. FALSE with ERROR_INVALID_MENU_HANDLE or
// ERROR_MENU_ITEM_NOT_FOUND (including a position beyond the end).
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id_or_popup, LPCSTR new_item);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id_or_popup, LPCWSTR new_item);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCSTR new_item);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCWSTR new_item);
// Replaces the item's type, state, id, popup and content; item data and
// check-mark bitmaps survive unless the new flags give new ones. A popup the
// item held before and no longer holds is destroyed, as on Windows.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCSTR new_item);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCWSTR new_item);
// Takes the item out; a popup it held stays a live menu.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Takes the item out and destroys a popup it held, recursively.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);

inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR i, LPCSTR t) { return AppendMenuA(m, f, i, t); }
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR i, LPCSTR t) { return InsertMenuA(m, p, f, i, t); }
inline BOOL ModifyMenu(HMENU m, UINT p, UINT f, UINT_PTR i, LPCSTR t) { return ModifyMenuA(m, p, f, i, t); }

// ---- State ------------------------------------------------------------------------
// The previous MF_CHECKED/MF_UNCHECKED state, or 0xFFFFFFFF for a missing item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The previous MF_ENABLED/MF_GRAYED/MF_DISABLED state, or -1 for a missing item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; for a popup (item count << 8) | its low flags; 0xFFFFFFFF
// for a missing item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text (converted to the ANSI code page for the A form) into
// `text` (at most `max_count` - 1 characters and a zero); with a null buffer
// or `max_count` 0, the length only. 0 for a missing item (ERROR_MENU_ITEM_NOT_FOUND).
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int max_count, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int max_count, UINT flags);
inline int GetMenuString(HMENU m, UINT i, LPSTR t, int n, UINT f) { return GetMenuStringA(m, i, t, n, f); }
// The id of the item at `position`; -1 for a popup or a missing item.
UINT GetMenuItemID(HMENU menu, int position);
// The number of items; -1 (ERROR_INVALID_MENU_HANDLE) for a bad handle.
int GetMenuItemCount(HMENU menu);
// The popup at `position`; null when the item is not a popup.
HMENU GetSubMenu(HMENU menu, int position);
// The item information asked for by fMask (MIIM_STATE, ID, SUBMENU,
// CHECKMARKS, DATA, STRING, FTYPE, TYPE, BITMAP). MIIM_STRING copies at most cch - 1
// characters into dwTypeData and sets cch to the text's length.
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOA info);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOW info);
// Sets what fMask names. MIIM_STRING gives the item a text without changing
// its type (an owner-drawn item stays owner-drawn and keeps its data).
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOA info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOW info);
inline BOOL GetMenuItemInfo(HMENU m, UINT i, BOOL p, LPMENUITEMINFOA x) { return GetMenuItemInfoA(m, i, p, x); }
inline BOOL SetMenuItemInfo(HMENU m, UINT i, BOOL p, LPCMENUITEMINFOA x) { return SetMenuItemInfoA(m, i, p, x); }
// The bitmaps shown for the unchecked and checked state.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);

// ---- Templates ----------------------------------------------------------------------
// A menu from a standard menu template (WORD version 0, WORD header offset;
// items of WORD option, WORD id unless MF_POPUP, zero-ended UTF-16 text;
// MF_END closes a level). A separator (option 0, id 0, empty text) becomes
// MF_SEPARATOR. Null with ERROR_INVALID_DATA for a template that runs past
// `size` bytes, lacks an MF_END or nests deeper than 8 levels.
HMENU LoadMenuIndirectW(const void* menu_template, std::size_t size);
// The same for a template without a size: it must lie inside a resource of the
// program's table, whose end bounds the reading (else ERROR_INVALID_PARAMETER).
HMENU LoadMenuIndirectW(const void* menu_template);
inline HMENU LoadMenuIndirectA(const void* t) { return LoadMenuIndirectW(t); }
inline HMENU LoadMenuIndirect(const void* t) { return LoadMenuIndirectW(t); }
// The RT_MENU resource `name` of the program (in the user-interface language
// where one exists), loaded as above.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
inline HMENU LoadMenu(HINSTANCE i, LPCSTR n) { return LoadMenuA(i, n); }

namespace Zav::platform {

// The deepest nesting of popups a template may have.
inline constexpr int kMaxMenuDepth = 8;

}  // namespace Zav::platform
