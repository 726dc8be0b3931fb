// Lines, brush spans and the hatch patterns of the software raster.
#include "platform/gdi/raster.h"

#include "platform/gdi/system_look.h"

namespace Zav::gdi {
namespace {

// The six hatches, 8 rows each, bit 7 is column 0, aligned to device (0, 0).
constexpr std::uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL  (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL  (/)
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

}  // namespace

// Walks one pixel per step k along the longer axis and rounds the position on the other one. From
// (0, 0) to (4, 2), n is 4 and the pixels are (0, 0), (1, 1), (2, 1) and (3, 2).
void RasterLine(Surface& s, const DeviceRect& visible, DPoint a, DPoint b, Pixel p) {
  const std::int64_t dx = b.x - a.x;
  const std::int64_t dy = b.y - a.y;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  const std::int64_t n = std::max(adx, ady);  // pixels drawn: the last point is left out
  if (n == 0 || visible.empty()) return;
  const bool x_major = adx >= ady;
  const std::int64_t major0 = x_major ? a.x : a.y;
  const std::int64_t minor0 = x_major ? a.y : a.x;
  const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t minor_delta = x_major ? dy : dx;
  const std::int64_t minor_abs = minor_delta < 0 ? -minor_delta : minor_delta;
  const int minor_sign = minor_delta < 0 ? -1 : 1;
  const std::int64_t lo = x_major ? visible.left : visible.top;
  const std::int64_t hi = x_major ? visible.right : visible.bottom;
  const std::int64_t minor_lo = x_major ? visible.top : visible.left;
  const std::int64_t minor_hi = x_major ? visible.bottom : visible.right;
  // Steps k whose major coordinate lies inside the visible range.
  std::int64_t k0 = major_step > 0 ? lo - major0 : major0 - (hi - 1);
  // Running backwards, major = major0 - k. With lo 0, hi 10 and major0 12, k goes from 3 (pixel 9)
  // up to but not including 13 (k = 12 is pixel 0).
  std::int64_t k1 = major_step > 0 ? hi - major0 : major0 - lo + 1;
  k0 = std::max<std::int64_t>(k0, 0);
  // Step n would be the point b itself, which is left out.
  k1 = std::min<std::int64_t>(k1, n);
  if (k0 >= k1) return;
  // minor(k) = minor0 ± round(k × |minor delta| / n), half away from zero,
  // kept as quotient and remainder of (2k|d| + n) / 2n and stepped exactly.
  // A line starting inside the visible range (the usual case) needs no division.
  std::int64_t q = 0;
  // At k = 0 the formula is n / 2n: quotient 0, remainder n.
  std::int64_t r = n;
  if (k0 > 0) {
    // The product of two 64-bit distances can pass 64 bits; the quotient fits again, as k0 < n
    // keeps it within minor_abs.
    const __int128 start = static_cast<__int128>(2) * k0 * minor_abs + n;
    q = static_cast<std::int64_t>(start / (2 * static_cast<__int128>(n)));
    r = static_cast<std::int64_t>(start % (2 * static_cast<__int128>(n)));
  }
  for (std::int64_t k = k0; k < k1; ++k) {
    const std::int64_t minor = minor0 + minor_sign * q;
    if (minor >= minor_lo && minor < minor_hi) {
      const std::int64_t major = major0 + major_step * k;
      if (x_major) {
        s.set(static_cast<int>(major), static_cast<int>(minor), p);
      } else {
        s.set(static_cast<int>(minor), static_cast<int>(major), p);
      }
    }
    r += 2 * minor_abs;
    // minor_abs is at most n, so one subtraction per step is enough and r stays in [0, 2n).
    while (r >= 2 * n) {
      r -= 2 * n;
      ++q;
    }
  }
}

// The result holds converted pixels and a pointer into the static hatch table, nothing of the
// brush, so it stays usable after the brush is released.
BrushPaint PaintOf(const Surface& s, const DcState& state, const BrushObject* brush) {
  BrushPaint paint;
  if (!brush || brush->style == BS_NULL) return paint;
  paint.color = s.PixelFor(brush->color);
  paint.background = s.PixelFor(state.bk_color);
  paint.opaque = state.bk_mode == OPAQUE;
  if (brush->style == BS_HATCHED) {
    paint.kind = BrushPaint::Kind::Hatch;
    // An index outside the table is pulled to its nearest end: 9 paints as HS_DIAGCROSS.
    paint.hatch = kHatches[std::clamp(brush->hatch, 0, 5)];
  } else {
    paint.kind = BrushPaint::Kind::Solid;
  }
  return paint;
}

BrushPaint PaintOfHandle(const Surface& s, const DcState& state, HBRUSH handle, bool* valid) {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  *valid = true;
  // Small values are tested before the lookup, as they are numbers and not objects: COLOR_BTNFACE
  // + 1 is 16 and asks for system colour 15.
  if (value >= 1 && value <= 31) {
    BrushPaint paint;
    paint.kind = BrushPaint::Kind::Solid;
    paint.color = s.PixelFor(GetSysColor(static_cast<int>(value - 1)));
    return paint;
  }
  auto brush = FindAs<BrushObject>(handle, ObjectKind::Brush);
  // Kind None also comes back for a null brush, so only `valid` tells a bad handle from a brush
  // that paints nothing.
  if (!brush) {
    *valid = false;
    return {};
  }
  return PaintOf(s, state, brush.get());
}

// Writes straight into the row without a bounds test, so callers must clip both y and the columns
// first.
void PaintSpan(Surface& s, int y, int x0, int x1, const BrushPaint& paint) {
  if (x0 >= x1) return;
  Pixel* row = s.row(y);
  switch (paint.kind) {
    case BrushPaint::Kind::None: return;
    case BrushPaint::Kind::Solid: std::fill(row + x0, row + x1, paint.color); return;
    case BrushPaint::Kind::Hatch: {
      const std::uint8_t bits = paint.hatch[y & 7];
      for (int x = x0; x < x1; ++x) {
        // Column 9 is pattern column 1, which is bit 6. Counting from the device origin lets the
        // hatches of neighbouring shapes join.
        if ((bits >> (7 - (x & 7))) & 1) {
          row[x] = paint.color;
        } else if (paint.opaque) {
          row[x] = paint.background;
        }
      }
      return;
    }
  }
}

void PaintRect(Surface& s, const DeviceRect& visible, DeviceRect r, const BrushPaint& paint) {
  r = r.intersect(visible);
  if (r.empty()) return;
  for (int y = r.top; y < r.bottom; ++y) PaintSpan(s, y, r.left, r.right, paint);
}

// Writes *p only when it returns true, so callers must test the result before using the pixel.
bool PenPixel(const Surface& s, const DcState& state, Pixel* p) {
  const auto* pen = static_cast<const PenObject*>(state.pen.get());
  if (!pen || pen->style == PS_NULL) return false;
  *p = s.PixelFor(pen->color);
  return true;
}

}  // namespace Zav::gdi
