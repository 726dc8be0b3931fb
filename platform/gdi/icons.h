// Icons and the program's bitmap and icon resources: icons built from a
// colour bitmap and a mask (1 where the destination shows through), drawn
// as (destination AND mask) XOR colour; bitmaps and icons read from the
// program's resources within their size (a damaged one gives null); and the
// framework's system-colour bitmap loader.
#pragma once

#include <memory>

#include "platform/gdi/gdi_types.h"
#include "platform/win32/module_resources.h"

#ifndef RT_BITMAP
#define RT_BITMAP MAKEINTRESOURCEA(2)
#endif
#ifndef RT_ICON
#define RT_ICON MAKEINTRESOURCEA(3)
#endif
#ifndef RT_GROUP_ICON
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#endif
#ifndef IDI_APPLICATION
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#endif

// A bitmap resource (a packed DIB: header, colour table, bits) as a 32-bit
// bitmap. Null when absent or damaged (ERROR_INVALID_PARAMETER), above
// 32767 per side or 1 GiB (ERROR_NOT_ENOUGH_MEMORY).
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
#define LoadBitmap LoadBitmapA

// The icon group `name` of the program, in the image nearest 32 × 32; with a
// null instance, IDI_APPLICATION is a built-in icon. Null when absent or damaged.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
#define LoadIcon LoadIconA

// Icon `index` of `file` when the file is the program itself: index n is the
// n-th icon group by ascending id, a negative index the group of id -index,
// UINT_MAX gives the number of groups. Null for other files or no such icon.
HICON ExtractIconA(HINSTANCE instance, LPCSTR file, UINT index);
#define ExtractIcon ExtractIconA

// An icon from `info`: hbmColor (any bitmap) and hbmMask (monochrome; twice
// the height when hbmColor is null, the upper half AND, the lower XOR).
HICON CreateIconIndirect(PICONINFO info);
// New copies of the icon's mask and colour bitmaps (the caller deletes them).
BOOL GetIconInfo(HICON icon, PICONINFO info);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);

// Draws the icon at (x, y) sized cx × cy (0: the icon's size). A
// flicker-free brush fills the area first. DI_MASK, DI_IMAGE, DI_NORMAL.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker_free, UINT flags);

// A bitmap resource of at most 8 bits whose table colours black, (128, 128,
// 128), (192, 192, 192) and white become COLOR_BTNTEXT, COLOR_BTNSHADOW,
// COLOR_BTNFACE and COLOR_BTNHIGHLIGHT. Null for other bitmaps or a damaged one.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, HRSRC resource, BOOL mono = FALSE);

namespace Zav::gdi {
// The icon record behind a handle (internal use by image lists).
struct IconObject;
HICON InsertIcon(std::shared_ptr<IconObject> icon);
}  // namespace Zav::gdi
