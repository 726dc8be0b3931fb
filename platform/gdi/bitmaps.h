// Device-dependent bitmaps: monochrome (1 bit) and colour (32 bits, the
// screen's format), and the bitmap resources of the program.
#pragma once

#include "platform/gdi/gdi_types.h"

// `bits_pixel` 1 (rows of `bits` padded to 16 bits, 1 = white) or 32 (bytes
// B, G, R, X); planes must be 1. Width or height 0 gives the shared 1 × 1
// monochrome bitmap. Null with ERROR_INVALID_PARAMETER for negative sizes or
// another format, with ERROR_NOT_ENOUGH_MEMORY above 32767 per side or 1 GiB.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_pixel, const void* bits);

// A bitmap of the DC's format: monochrome for a memory DC still holding its
// default 1 × 1 bitmap (or one holding a monochrome bitmap), 32 bits for every
// other DC. Sizes as CreateBitmap; the new bitmap is black.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

namespace Zav::gdi {
// Whether a bitmap created for `dc` would be monochrome.
bool DcMakesMonochrome(HDC dc);
// A new bitmap object in the table, black; null (last error set) for bad sizes.
HBITMAP NewBitmap(int width, int height, bool monochrome);
}  // namespace Zav::gdi
