// What the drawing calls share inside platform/gdi: the logical-to-device
// mapping in 64 bits, and the drawing target of a DC (its surface, the visible
// device rectangle, and the write-back of DIB sections kept as a shadow).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/object_table.h"

namespace Zav::gdi {

// n / d rounded half away from zero; d != 0.
std::int64_t RoundDiv(__int128 n, std::int64_t d);

struct DPoint {
  std::int64_t x;
  std::int64_t y;
};

// Logical to device and back under the state's mapping.
std::int64_t DeviceX(const DcState& s, std::int64_t x);
std::int64_t DeviceY(const DcState& s, std::int64_t y);
inline DPoint ToDevice(const DcState& s, std::int64_t x, std::int64_t y) { return {DeviceX(s, x), DeviceY(s, y)}; }
DPoint ToLogical(const DcState& s, std::int64_t x, std::int64_t y);
// Device pixels per logical unit along y, as a factor (for font heights).
double ScaleY(const DcState& s);

int ClampInt(std::int64_t v);

// A logical rectangle mapped and normalised into a device rectangle (clamped
// to a range that cannot overflow later arithmetic).
DeviceRect DeviceRectOf(const DcState& s, std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom);

// The surface a DC draws on and the part of it that is visible. A DIB section
// held as a shadow is refreshed when the target is made and written back
// when it ends. A DC without a surface (the screen DC) has none: drawing
// calls then succeed and change nothing.
class Target {
 public:
  explicit Target(DeviceContext& dc);
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  Surface* surface() const { return surface_; }
  const DeviceRect& visible() const { return visible_; }

 private:
  BitmapObject* bitmap_ = nullptr;
  Surface* surface_ = nullptr;
  DeviceRect visible_;
};

// The bitmap a DC draws on (selected bitmap or printer page); null for the screen.
BitmapObject* TargetBitmap(DeviceContext& dc);

// The size of the DC's device (selected bitmap, page or monitor).
DeviceRect DeviceBounds(DeviceContext& dc);

}  // namespace Zav::gdi
