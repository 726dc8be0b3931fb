// The byte readers behind the bitmap and icon resource loaders: a packed DIB
// (RT_BITMAP, AfxLoadSysColorBitmap), an icon image (RT_ICON) and an icon
// group (RT_GROUP_ICON), each read within the size it is given. Internal to
// platform/gdi; the fuzz target calls them on bytes outside the resource table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/gdi/gdi_types.h"

namespace Zav::gdi {

// A resource's bytes; data null (size 0) when there is none.
struct ResourceBytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// A packed DIB (header, masks, colour table, bits) as a 32-bit bitmap. With
// `system_colours`, only 1-, 4- and 8-bit DIBs, their table's black, grey,
// silver and white taken from the button colours. Null when damaged
// (ERROR_INVALID_PARAMETER) or too large (ERROR_NOT_ENOUGH_MEMORY).
HBITMAP BitmapFromPackedDib(ResourceBytes block, bool system_colours);

// An icon image: a DIB of twice the icon's height, the colour rows followed
// by the 1-bit AND mask. Null when damaged.
HICON IconFromImageBytes(ResourceBytes block);

// An icon group: the image nearest 32 × 32, the deepest of those, looked up
// by its id through `image`. Null when damaged or the image is.
HICON IconFromGroupBytes(ResourceBytes group, const std::function<ResourceBytes(WORD id)>& image);

}  // namespace Zav::gdi
