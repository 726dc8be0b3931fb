// Creating, inspecting and deleting GDI objects: pens, brushes, rectangle
// regions, the stock objects and the count of GDI objects a process holds.
// Bitmaps are in bitmaps.h and dib.h, fonts in text.h.
#pragma once

#include "platform/gdi/gdi_types.h"

// A pen of PS_SOLID or PS_NULL (other styles draw solid); every width draws
// one pixel wide. Null with ERROR_INVALID_PARAMETER for a negative width.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);

HBRUSH CreateSolidBrush(COLORREF color);
// HS_HORIZONTAL .. HS_DIAGCROSS: fixed 8 × 8 patterns aligned to the device
// origin; the hatch in `color`, the rest in the background colour when the
// background mode is OPAQUE, untouched when TRANSPARENT. Null for another index.
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// Rectangle regions (normalised). Coordinates are device pixels when the
// region is selected as a clip region.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// The region's rectangle; NULLREGION, SIMPLEREGION or ERROR_REGION (bad handle).
int GetRgnBox(HRGN region, LPRECT rect);

// The stock objects named in gdi_types.h; null for other indices.
HGDIOBJ GetStockObject(int index);

// Deletes a pen, brush, font, bitmap, region or palette. TRUE for a stock
// object, which stays. FALSE for an unknown or stale handle, and for an
// object selected into a device context (which keeps it).
BOOL DeleteObject(HGDIOBJ object);

// Copies the object's record (LOGPEN, LOGBRUSH, LOGFONTA, BITMAP or DIBSECTION)
// into `buffer`, at most `size` bytes; with a null buffer the size needed.
// 0 for a bad handle.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectA

// OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_PAL, OBJ_DC or
// OBJ_MEMDC; 0 for a bad handle.
DWORD GetObjectType(HGDIOBJ object);

// The pen, brush, font, bitmap or palette (OBJ_PEN, OBJ_BRUSH, OBJ_FONT,
// OBJ_BITMAP, OBJ_PAL) selected into `dc`; null for another type or a bad
// handle. Only memory DCs hold a bitmap.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// GR_GDIOBJECTS: the GDI objects and device contexts this process holds, stock
// objects not counted. Other flags: 0. The process handle is not looked at.
DWORD GetGuiResources(HANDLE process, DWORD flags);

// Palettes have no effect on a 32-bit screen: these answer as a true-colour
// device does (the previous palette, 0 entries realised).
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
UINT RealizePalette(HDC dc);
