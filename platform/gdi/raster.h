// The rasterisers behind the drawing calls, in device pixels: one-pixel lines
// without their last point, brush spans (solid and the 8 × 8 hatches aligned
// to the device origin), the ROP3 truth table and the one sampling loop that
// every copy and stretch goes through. Everything is clipped to a visible
// rectangle before a pixel is touched, so far-away shapes cost nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/dc_internal.h"

namespace Zav::gdi {

// A line from a to b without b, in p.
void RasterLine(Surface& s, const DeviceRect& visible, DPoint a, DPoint b, Pixel p);

// What a brush paints at a pixel: solid, a hatch (with the background colour
// behind it, or nothing when transparent), or nothing (null brush).
struct BrushPaint {
  enum class Kind { None, Solid, Hatch } kind = Kind::None;
  Pixel color = 0;
  Pixel background = 0;
  bool opaque = true;
  const std::uint8_t* hatch = nullptr;  // 8 rows, bit 7 is column 0

  // The pattern pixel for a ROP (hatch background always painted).
  Pixel PatternAt(int x, int y) const {
    if (kind != Kind::Hatch) return color;
    return (hatch[y & 7] >> (7 - (x & 7))) & 1 ? color : background;
  }
};

// The brush `brush` as it paints on `s` under the state's colours; a brush
// value 1 .. 31 stands for the system colour one below it (FillRect's
// COLOR_x + 1 form).
BrushPaint PaintOf(const Surface& s, const DcState& state, const BrushObject* brush);
BrushPaint PaintOfHandle(const Surface& s, const DcState& state, HBRUSH brush, bool* valid);

// Paints [x0, x1) of row y (already clipped) with the brush.
void PaintSpan(Surface& s, int y, int x0, int x1, const BrushPaint& paint);
// Paints a device rectangle (clipped here to visible).
void PaintRect(Surface& s, const DeviceRect& visible, DeviceRect r, const BrushPaint& paint);

// The pen of the DC as a pixel, or false when it draws nothing.
bool PenPixel(const Surface& s, const DcState& state, Pixel* p);

// ROP3: each result bit is bit (P·4 + S·2 + D) of the code, for every bit
// of the three pixels.
inline Pixel Rop3(std::uint8_t code, Pixel p, Pixel s, Pixel d) {
  switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x5A: return p ^ d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x33: return ~s & 0xFFFFFF;
    default: break;
  }
  Pixel r = 0;
  for (int i = 0; i < 8; ++i) {
    if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & 0xFFFFFF;
}
inline bool RopUsesSource(std::uint8_t c) { return ((c >> 2) ^ c) & 0x33; }
inline bool RopUsesPattern(std::uint8_t c) { return ((c >> 4) ^ c) & 0x0F; }

// An extent on one axis in device pixels: start, size (>= 0), and whether
// its pixels run backwards (a negative width, or an axis the mapping flips).
struct Span {
  std::int64_t start;
  std::int64_t size;
  bool mirror;
};

// The span of a logical extent x .. x + w under a mapping of the axis. A
// negative w mirrors and covers x + w + 1 .. x, as on Windows.
template <class Map>
Span MakeSpan(Map&& map, std::int64_t x, std::int64_t w) {
  const bool negative = w < 0;
  const std::int64_t lo = negative ? x + w + 1 : x;
  const std::int64_t hi = negative ? x + 1 : x + w;
  const std::int64_t a = map(lo), b = map(hi);
  const bool flipped = b < a;
  return {std::min(a, b), flipped ? a - b : b - a, negative != flipped};
}

// The stretch rule: destination pixel i of n takes source pixel
// ⌊(2i + 1) × m / (2n)⌋ of m.
inline std::int64_t StretchIndex(std::int64_t i, std::int64_t m, std::int64_t n) {
  if (m == n) return i;
  return ((2 * i + 1) * m) / (2 * n);
}

// The one copy loop: maps the destination spans onto the source spans
// (mirroring where the signs differ) and writes ROP3(pattern, sample(x, y),
// destination) into every visible destination pixel whose source pixel lies
// inside [0, source_width) × [0, source_height). `sample` returns source
// pixels already converted to the destination's format.
template <class Sample>
void BlitLoop(Surface& dst, const DeviceRect& visible, Span dx, Span dy, Span sx, Span sy, int source_width,
              int source_height, std::uint8_t rop, const BrushPaint& pattern, Sample&& sample) {
  const bool mirror_x = dx.mirror != sx.mirror;
  const bool mirror_y = dy.mirror != sy.mirror;
  if (dx.size == 0 || dy.size == 0 || sx.size == 0 || sy.size == 0) return;
  const std::int64_t x_begin = std::max<std::int64_t>(visible.left, dx.start);
  const std::int64_t x_end = std::min<std::int64_t>(visible.right, dx.start + dx.size);
  const std::int64_t y_begin = std::max<std::int64_t>(visible.top, dy.start);
  const std::int64_t y_end = std::min<std::int64_t>(visible.bottom, dy.start + dy.size);
  if (x_begin >= x_end || y_begin >= y_end) return;
  const bool uses_pattern = RopUsesPattern(rop);
  // The source column of every visible destination column, once.
  std::vector<int> columns(static_cast<std::size_t>(x_end - x_begin));
  for (std::int64_t x = x_begin; x < x_end; ++x) {
    std::int64_t i = StretchIndex(x - dx.start, sx.size, dx.size);
    if (mirror_x) i = sx.size - 1 - i;
    const std::int64_t source_x = sx.start + i;
    columns[static_cast<std::size_t>(x - x_begin)] =
        source_x < 0 || source_x >= source_width ? -1 : static_cast<int>(source_x);
  }
  for (std::int64_t y = y_begin; y < y_end; ++y) {
    std::int64_t j = StretchIndex(y - dy.start, sy.size, dy.size);
    if (mirror_y) j = sy.size - 1 - j;
    const std::int64_t source_y = sy.start + j;
    if (source_y < 0 || source_y >= source_height) continue;
    Pixel* out = dst.row(static_cast<int>(y));
    const int sy_int = static_cast<int>(source_y);
    for (std::int64_t x = x_begin; x < x_end; ++x) {
      const int source_x = columns[static_cast<std::size_t>(x - x_begin)];
      if (source_x < 0) continue;
      const Pixel s = sample(source_x, sy_int);
      if (rop == 0xCC) {
        out[x] = s;
        continue;
      }
      const Pixel p = uses_pattern ? pattern.PatternAt(static_cast<int>(x), static_cast<int>(y)) : 0;
      out[x] = Rop3(rop, p, s, out[x] & 0xFFFFFF);
    }
  }
}

}  // namespace Zav::gdi
