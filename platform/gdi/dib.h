// Device-independent bitmaps: DIB sections (whose bits are the drawing
// surface: what the caller writes, GDI reads), conversions between DIBs and
// bitmaps, and StretchDIBits. Every BITMAPINFO is checked first (see
// dib_format.h for the rules); a bad one gives 0, null or GDI_ERROR with
// ERROR_INVALID_PARAMETER and nothing past the header is read.
#pragma once

#include "platform/gdi/gdi_types.h"

// A DIB section of 1, 4, 8, 16, 24 or 32 bits, top-down (negative height) or
// bottom-up, rows padded to 4 bytes, zero-filled; *bits receives the bits.
// `section` and `offset` are not supported (must be null / 0). Sizes above
// 1 GiB: ERROR_NOT_ENOUGH_MEMORY.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// A bitmap of the DC's format (as CreateCompatibleBitmap) of the header's
// size; with CBM_INIT filled from `bits` described by `info`.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);

// Copies `lines` rows from row `start` (in the DIB's row order: 0 is the
// bottom row of a bottom-up DIB) of the bitmap into `bits` in the format of
// `info` (16, 24 or 32 bits). With null `bits` and biBitCount 0, fills the
// header from the bitmap. Result: rows copied, 0 on failure. The bitmap must
// not be selected into a DC other than `dc`... (any DC is accepted here).
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);

// Sets rows `start` .. start + lines of the bitmap from `bits`. Result: rows set, 0 on failure.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// Stretches the source rectangle of the DIB (source y counted from the
// bottom row for bottom-up DIBs, as on Windows) onto the destination
// rectangle with the stretch rule of StretchBlt and the ROP3 `rop`.
// Result: the number of source rows, or 0 (GDI_ERROR for a bad header).
int StretchDIBits(HDC dc, int x, int y, int width, int height, int source_x, int source_y, int source_width,
                  int source_height, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
