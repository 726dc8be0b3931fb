// The pixel surface every drawing call works on: 32 bits per pixel, bytes
// B, G, R, X in memory (cairo's RGB24), so a window paint hands it to cairo
// unconverted. A surface either owns its pixels or views a DIB section's
// 32-bit bits (bottom-up sections through a negative row stride).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace Zav::gdi {

// A pixel: 0x00RRGGBB; the high byte is ignored on reading and kept 0 on writing.
using Pixel = std::uint32_t;

inline constexpr Pixel kBlackPixel = 0x000000;
inline constexpr Pixel kWhitePixel = 0xFFFFFF;

// COLORREF (0x00BBGGRR, palette flags in the high byte ignored) to a pixel and back.
constexpr Pixel PixelOf(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ColorOf(Pixel p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// The monochrome rule: white when 0.299 R + 0.587 G + 0.114 B >= 128.
constexpr bool IsLightColor(COLORREF c) {
  return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) >= 128 * 1000;
}

// A device rectangle, right and bottom excluded.
struct DeviceRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  DeviceRect intersect(const DeviceRect& o) const;
};

class Surface {
 public:
  Surface() = default;
  // An owned surface of width × height pixels filled with `fill`.
  Surface(int width, int height, bool monochrome, Pixel fill = kBlackPixel);
  // A view of 32-bit pixels owned elsewhere; `stride` in pixels, negative
  // when row 0 is the last row in memory.
  Surface(int width, int height, Pixel* top_row, std::ptrdiff_t stride);

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&&) noexcept;
  Surface& operator=(Surface&&) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  // Monochrome surfaces hold only kBlackPixel and kWhitePixel.
  bool monochrome() const { return monochrome_; }
  std::ptrdiff_t stride() const { return stride_; }
  DeviceRect bounds() const { return {0, 0, width_, height_}; }

  Pixel* row(int y) { return top_ + y * stride_; }
  const Pixel* row(int y) const { return top_ + y * stride_; }
  Pixel get(int x, int y) const { return row(y)[x] & 0xFFFFFF; }
  void set(int x, int y, Pixel p) { row(y)[x] = p; }

  // The pixel this surface stores for a colour (the monochrome rule applied).
  Pixel PixelFor(COLORREF c) const {
    if (monochrome_) return IsLightColor(c) ? kWhitePixel : kBlackPixel;
    return PixelOf(c);
  }

  // Fills `r` (clipped to the surface) with p.
  void Fill(DeviceRect r, Pixel p);

 private:
  int width_ = 0;
  int height_ = 0;
  bool monochrome_ = false;
  std::vector<Pixel> own_;
  Pixel* top_ = nullptr;
  std::ptrdiff_t stride_ = 0;
};

}  // namespace Zav::gdi
