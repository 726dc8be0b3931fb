// The one bridge from the raster to a window: paints a rectangle of a memory
// DC's surface into a cairo context unconverted (the surface's bytes are
// cairo's RGB24). The window shell calls it from its paint handler.
#pragma once

#include <cairo.h>

#include "platform/gdi/gdi_types.h"

namespace Zav::platform {

// Paints the device rectangle `area` of the bitmap selected into `dc` (or a
// printer DC's page) with its top-left corner at (x, y) of `cr`, replacing
// what is there (CAIRO_OPERATOR_SOURCE). False for a DC without a bitmap.
bool PaintDcToCairo(cairo_t* cr, HDC dc, const RECT& area, int x, int y);

}  // namespace Zav::platform
