// Raster images for the native side: a DIB section in a memory DC.
#include "platform/ui/raster_image.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>

namespace Zav::ui {

RasterImage::RasterImage(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  dc_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes row 0 the top one, and 32-bit rows need no padding, so Pixels() can
  // copy the whole block at once.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (dc_ != nullptr && bitmap_ != nullptr) old_ = SelectObject(dc_, bitmap_);
}

RasterImage::~RasterImage() {
  // The first bitmap goes back in before the deletes: GDI does not delete a bitmap still selected
  // into a DC.
  if (dc_ != nullptr && old_ != nullptr) SelectObject(dc_, old_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
}

std::vector<std::uint32_t> RasterImage::Pixels() const {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  // Without a DIB section the answer is still width_ * height_ pixels, all black.
  if (bits_ == nullptr) return pixels;
  std::memcpy(pixels.data(), bits_, pixels.size() * sizeof(std::uint32_t));  // bytes B, G, R, X
  // GDI leaves the fourth byte undefined, so it is cleared to keep the 0x00RRGGBB form.
  for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
  return pixels;
}

wxBitmap RasterImage::ToBitmap() const { return BitmapOfPixels(Pixels(), width_, height_); }

wxBitmap BitmapOfPixels(const std::vector<std::uint32_t>& pixels, int width, int height) {
  wxImage image(width, height);
  unsigned char* rgb = image.GetData();
  // Stops at the shorter of the two sizes; pixels not given stay black, as wxImage starts cleared.
  // 0x00102030 becomes the bytes 0x10, 0x20, 0x30.
  for (std::size_t i = 0; i < pixels.size() && i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) {
    rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
  }
  return wxBitmap(image);
}

}  // namespace Zav::ui
