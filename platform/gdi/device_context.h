// Device contexts: memory DCs, the screen DC, their saved states, selected
// objects, colours and modes, the logical-to-device mapping (MM_TEXT and
// MM_ANISOTROPIC) and rectangular clipping.
#pragma once

#include "platform/gdi/gdi_types.h"

// A memory DC compatible with `dc` (any DC, or null for the screen), holding
// the shared 1 × 1 monochrome bitmap until a bitmap is selected.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory or printer DC; its selected objects are released, not
// deleted. FALSE for a bad handle or a screen DC from GetDC.
BOOL DeleteDC(HDC dc);

// GetDC(NULL): a DC of the screen's format (32 bits, 96 dpi) sized like the
// primary monitor; what is drawn on it goes nowhere. Null for a window handle
// (windows bring their own DCs). ReleaseDC frees it: 1, or 0 for a bad handle.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Saves objects, colours, modes, alignment, mapping, clip and current
// position; returns the save level (1, 2, ...), or 0 for a bad handle.
int SaveDC(HDC dc);
// Restores level `saved` (positive), or the one |saved| levels back
// (negative), dropping the later ones. FALSE for a level that does not exist.
BOOL RestoreDC(HDC dc, int saved);

// Selects a pen, brush, font or bitmap (memory DCs only) and returns the one
// it replaces; a region becomes the clip region (the result is then the
// region type). Null (or HGDI_ERROR for a region) for a bad handle, a bitmap
// on a non-memory DC, or a bitmap whose kind the DC cannot hold.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// HORZRES, VERTRES, BITSPIXEL (32), PLANES (1), RASTERCAPS (never RC_PALETTE),
// LOGPIXELSX/Y (96, printers 300), TECHNOLOGY, SIZEPALETTE (0), NUMCOLORS (-1),
// HORZSIZE/VERTSIZE (mm), PHYSICAL*; 0 for other indices or a bad handle.
int GetDeviceCaps(HDC dc, int index);

// Colours and modes; each setter returns the previous value (CLR_INVALID or
// 0 for a bad handle).
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

// Mapping: device = (logical − window origin) × viewport extent / window
// extent + viewport origin, rounded half away from zero in 64 bits. MM_TEXT
// has extents (1, 1) and ignores extent setters (TRUE); a zero extent is
// refused (FALSE). Setters return the old value through the last argument.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT point);
BOOL GetViewportOrgEx(HDC dc, LPPOINT point);
BOOL GetWindowExtEx(HDC dc, LPSIZE size);
BOOL GetViewportExtEx(HDC dc, LPSIZE size);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);

// Clipping. The clip region is a device rectangle. IntersectClipRect takes
// logical units. Results: NULLREGION, SIMPLEREGION, or ERROR_REGION.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);
// The visible part of the DC (clip ∩ device) in logical units.
int GetClipBox(HDC dc, LPRECT rect);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// The current position, in logical units.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT point);

// Printer escapes: none is supported; answers 0.
int Escape(HDC dc, int escape, int count, LPCSTR input, LPVOID output);
