// A raster image in a memory DC (a 32-bit DIB section) that controls draw
// into through the GDI, read back as pixels or handed to the toolkit as a
// bitmap; how owner-drawn items and images of static controls reach the
// native side unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

class wxBitmap;

namespace Zav::ui {

class RasterImage {
 public:
  // A width x height image (at least 1 x 1), black.
  RasterImage(int width, int height);
  ~RasterImage();
  RasterImage(const RasterImage&) = delete;
  RasterImage& operator=(const RasterImage&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels as 0x00RRGGBB, top row first.
  std::vector<std::uint32_t> Pixels() const;
  wxBitmap ToBitmap() const;

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// `pixels` (0x00RRGGBB, width x height) as a toolkit bitmap.
wxBitmap BitmapOfPixels(const std::vector<std::uint32_t>& pixels, int width, int height);

}  // namespace Zav::ui
