// Drawing calls on a DC: lines, shapes, fills, edges, pixels and the block
// transfers with their raster operations. Coordinates are logical; shapes
// exclude their right and bottom edge and their outlines lie inside.
// Lines are one pixel wide and leave out their last point.
#pragma once

#include "platform/gdi/gdi_types.h"

// A line with the DC's pen from the current position to (x, y), which becomes
// the current position.
BOOL LineTo(HDC dc, int x, int y);
// Lines through `count` points (at least 2): every joint is drawn, the last
// point is not; the current position is neither used nor moved.
BOOL Polyline(HDC dc, const POINT* points, int count);
// A closed shape filled with the brush (alternate rule) and outlined with the pen.
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);

// Fills with `brush` (a brush handle, or COLOR_x + 1); 1, or 0 for a bad handle.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel frame inside the rectangle in the brush.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverts every other pixel of the rectangle's one-pixel frame; drawing it
// twice restores the pixels.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// One-pixel 3-D borders in the system colours (BDR_x / EDGE_x, BF_x sides;
// BF_ADJUST shrinks the rectangle by what was drawn).
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);

// The colour set (as stored: monochrome bitmaps give black or white), or
// CLR_INVALID outside the visible area.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// Block transfers. `rop` is a ROP3 code in its Windows form (code in bits
// 16-23). Colour into monochrome: the source DC's background colour becomes
// white (1), others black; monochrome into colour: black takes the
// destination's text colour, white its background colour.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop);
// Destination pixel i takes source pixel ⌊(2i + 1) × source size / (2 ×
// destination size)⌋ in every stretch mode; sizes of opposite sign mirror.
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                int source_width, int source_height, DWORD rop);
// Moves the pixels of `scroll` (null: the whole DC) by (dx, dy) logical
// units, inside `clip` (null: no further limit); the uncovered rectangle
// goes to `update_rect` and `update` when given.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT update_rect);
