// The 32-bit pixel surface: owned storage or a view of a DIB section's bits,
// and the one rectangle fill everything else builds on.
#include "platform/gdi/surface.h"

#include <algorithm>
#include <utility>

namespace Zav::gdi {

DeviceRect DeviceRect::intersect(const DeviceRect& o) const {
  DeviceRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  // Every empty result becomes the same default rectangle, so callers never see inverted edges.
  if (r.empty()) return {};
  return r;
}

// top_ points into own_, so own_ must be declared before it in the class. The stride counts
// pixels.
Surface::Surface(int width, int height, bool monochrome, Pixel fill)
    : width_(width), height_(height), monochrome_(monochrome),
      own_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill),
      top_(own_.data()), stride_(width) {}

// A view: own_ stays empty and the caller's pixels must outlive the surface.
Surface::Surface(int width, int height, Pixel* top_row, std::ptrdiff_t stride)
    : width_(width), height_(height), top_(top_row), stride_(stride) {}

Surface::Surface(Surface&& o) noexcept { *this = std::move(o); }

Surface& Surface::operator=(Surface&& o) noexcept {
  if (this == &o) return *this;
  // Must be read before own_ is moved away, as it tells storage from a view.
  const bool owned = o.top_ == o.own_.data();
  width_ = o.width_;
  height_ = o.height_;
  monochrome_ = o.monochrome_;
  stride_ = o.stride_;
  own_ = std::move(o.own_);
  // Storage is pointed at through its new owner; a view keeps its pointer.
  top_ = owned ? own_.data() : o.top_;
  o.top_ = nullptr;
  o.width_ = o.height_ = 0;
  return *this;
}

void Surface::Fill(DeviceRect r, Pixel p) {
  r = r.intersect(bounds());
  if (r.empty()) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill(row(y) + r.left, row(y) + r.right, p);
}

}  // namespace Zav::gdi
