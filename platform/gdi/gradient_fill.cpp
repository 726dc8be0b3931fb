// GradientFill's rectangle form on the software raster.
#include "platform/gdi/gradient_fill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/raster.h"

using namespace Zav::gdi;

namespace {

// The colour of a vertex as the DC's surface stores it.
Pixel VertexPixel(const Surface& s, const TRIVERTEX& v) {
  return s.PixelFor(RGB(static_cast<BYTE>(v.Red >> 8), static_cast<BYTE>(v.Green >> 8), static_cast<BYTE>(v.Blue >> 8)));
}

// Channel c of `from` moved i / n of the way to `to`, in 16-bit units, as a byte.
BYTE Between(COLOR16 from, COLOR16 to, std::int64_t i, std::int64_t n) {
  const std::int64_t v = from + (static_cast<std::int64_t>(to) - from) * i / n;
  return static_cast<BYTE>(v >> 8);
}

}  // namespace

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertex_count, const void* mesh, ULONG mesh_count,
                  ULONG mode) {
  auto d = FindDc(dc);
  if (!d || (mesh_count > 0 && (!vertices || !mesh))) return FALSE;
  if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return FALSE;
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  for (ULONG i = 0; i < mesh_count; ++i) {
    if (rects[i].UpperLeft >= vertex_count || rects[i].LowerRight >= vertex_count) return FALSE;
  }
  Target t(*d);
  if (!t.surface()) return TRUE;
  Surface& s = *t.surface();
  const DeviceRect& v = t.visible();
  const DcState& st = d->state;
  const bool horizontal = mode == GRADIENT_FILL_RECT_H;
  // Without scaling a logical rectangle is only moved onto the device: the
  // many small solid squares of a plot's dots are then clipped and filled
  // here directly. A square that repeats the one before it in place and
  // colour would write the same pixels again and is passed over.
  const bool unscaled = st.viewport_ext.cx == st.window_ext.cx && st.viewport_ext.cy == st.window_ext.cy;
  const std::int64_t shift_x = static_cast<std::int64_t>(st.viewport_org.x) - st.window_org.x;
  const std::int64_t shift_y = static_cast<std::int64_t>(st.viewport_org.y) - st.window_org.y;
  bool have_last = false;
  DeviceRect last_rect;
  Pixel last_pixel = 0;
  for (ULONG i = 0; i < mesh_count; ++i) {
    const TRIVERTEX& a = vertices[rects[i].UpperLeft];
    const TRIVERTEX& b = vertices[rects[i].LowerRight];
    const bool solid = a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
    if (solid && unscaled) {
      const std::int64_t x0 = std::max<std::int64_t>(std::min(a.x, b.x) + shift_x, v.left);
      const std::int64_t x1 = std::min<std::int64_t>(std::max(a.x, b.x) + shift_x, v.right);
      const std::int64_t y0 = std::max<std::int64_t>(std::min(a.y, b.y) + shift_y, v.top);
      const std::int64_t y1 = std::min<std::int64_t>(std::max(a.y, b.y) + shift_y, v.bottom);
      if (x0 >= x1 || y0 >= y1) continue;
      const DeviceRect shown{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
      const Pixel p = VertexPixel(s, a);
      if (have_last && p == last_pixel && shown.left == last_rect.left && shown.top == last_rect.top &&
          shown.right == last_rect.right && shown.bottom == last_rect.bottom) {
        continue;
      }
      have_last = true;
      last_rect = shown;
      last_pixel = p;
      if (shown.right - shown.left == 4) {
        // The plot's big dots: a row of four pixels is one 16-byte store.
        const Pixel four[4] = {p, p, p, p};
        for (int y = shown.top; y < shown.bottom; ++y) std::memcpy(s.row(y) + shown.left, four, sizeof four);
        continue;
      }
      for (int y = shown.top; y < shown.bottom; ++y) {
        Pixel* row = s.row(y);
        for (int x = shown.left; x < shown.right; ++x) row[x] = p;
      }
      continue;
    }
    have_last = false;
    const DeviceRect r = DeviceRectOf(st, a.x, a.y, b.x, b.y);
    if (solid) {
      PaintRect(s, v, r, BrushPaint{BrushPaint::Kind::Solid, VertexPixel(s, a)});
      continue;
    }
    const DeviceRect shown = r.intersect(v);
    if (shown.empty()) continue;
    // The vertex nearer the left (top) edge on the device gives the first colour.
    const DPoint da = ToDevice(st, a.x, a.y), db = ToDevice(st, b.x, b.y);
    const bool a_first = horizontal ? da.x <= db.x : da.y <= db.y;
    const TRIVERTEX& first = a_first ? a : b;
    const TRIVERTEX& last = a_first ? b : a;
    const std::int64_t n = horizontal ? r.right - r.left : r.bottom - r.top;
    auto colour_at = [&](std::int64_t k) {
      return s.PixelFor(RGB(Between(first.Red, last.Red, k, n), Between(first.Green, last.Green, k, n),
                            Between(first.Blue, last.Blue, k, n)));
    };
    for (int y = shown.top; y < shown.bottom; ++y) {
      Pixel* row = s.row(y);
      if (!horizontal) {
        std::fill(row + shown.left, row + shown.right, colour_at(y - r.top));
        continue;
      }
      for (int x = shown.left; x < shown.right; ++x) row[x] = colour_at(x - r.left);
    }
  }
  return TRUE;
}
