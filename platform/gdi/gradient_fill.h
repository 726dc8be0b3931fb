// GradientFill's rectangle form: many rectangles, each of its own colour or
// shaded between two, in one call (its records as on Windows).
#pragma once

#include "platform/gdi/gdi_types.h"

using COLOR16 = USHORT;
// A corner of a gradient and its colour; each channel 0 ... 0xFF00 (the
// colour byte in the high 8 bits).
struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};
using PTRIVERTEX = TRIVERTEX*;
static_assert(sizeof(TRIVERTEX) == 16, "TRIVERTEX is 16 bytes");
// A rectangle between two vertices (indices into the vertex array).
struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};
inline constexpr ULONG GRADIENT_FILL_RECT_H = 0x00000000;
inline constexpr ULONG GRADIENT_FILL_RECT_V = 0x00000001;
inline constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x00000002;

// Rectangles, each between two vertices of `vertices` (logical coordinates;
// the upper-left corner included, the lower-right one excluded, as FillRect),
// shaded from the colour of the vertex on the left to that of the vertex on
// the right (GRADIENT_FILL_RECT_H) or from the top one to the bottom one
// (GRADIENT_FILL_RECT_V): pixel k of n takes first + (last - first) x k / n
// of each 16-bit channel. Two vertices of one colour give a solid rectangle.
// Triangle meshes are not supported (FALSE), nor are vertex indices outside
// the array (FALSE, nothing drawn).
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertex_count, const void* mesh, ULONG mesh_count,
                  ULONG mode);
