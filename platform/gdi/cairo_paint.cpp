// Painting a DC's surface into a cairo context through a cairo image surface
// that views the pixels in place (bottom-up DIB sections are copied first,
// as cairo needs a positive stride).
#include "platform/gdi/cairo_paint.h"

#include <cstring>
#include <vector>

#include "platform/gdi/dc_internal.h"

namespace Zav::platform {

bool PaintDcToCairo(cairo_t* cr, HDC dc, const RECT& area, int x, int y) {
  using namespace Zav::gdi;
  auto d = FindDc(dc);
  if (!cr || !d) return false;
  BitmapObject* bitmap = TargetBitmap(*d);
  if (!bitmap) return false;
  if (bitmap->shadowed()) bitmap->Pull();
  Surface& s = bitmap->surface;
  const DeviceRect r = DeviceRect{area.left, area.top, area.right, area.bottom}.intersect(s.bounds());
  if (r.empty()) return true;
  const int width = r.right - r.left, height = r.bottom - r.top;
  std::vector<Pixel> copy;
  unsigned char* data = nullptr;
  int stride = 0;
  if (s.stride() > 0 && !s.monochrome()) {
    data = reinterpret_cast<unsigned char*>(s.row(r.top) + r.left);
    stride = static_cast<int>(s.stride() * 4);
  } else {
    copy.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
      std::memcpy(&copy[static_cast<std::size_t>(row) * width], s.row(r.top + row) + r.left,
                  sizeof(Pixel) * static_cast<std::size_t>(width));
    data = reinterpret_cast<unsigned char*>(copy.data());
    stride = width * 4;
  }
  cairo_surface_t* image = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, stride);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, image, x, y);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
  return true;
}

}  // namespace Zav::platform
