// Lines and shapes: LineTo, Polyline, Polygon, Rectangle and Ellipse, mapped
// to device pixels and rasterised inside the visible rectangle only.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/drawing.h"
#include "platform/gdi/raster.h"

using namespace Zav::gdi;

namespace {

// Null when the state has no brush, which PaintOf turns into paint of kind None.
const BrushObject* BrushOf(const DcState& s) { return static_cast<const BrushObject*>(s.brush.get()); }

}  // namespace

BOOL LineTo(HDC dc, int x, int y) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  const POINT from = d->state.current;
  // The position moves before any drawing is decided, so the next LineTo starts here even when
  // this one has no surface or a null pen.
  d->state.current = {x, y};
  Target t(*d);
  Pixel pen;
  if (!t.surface() || !PenPixel(*t.surface(), d->state, &pen)) return TRUE;
  // The end pixel is left out; a following LineTo draws it as its first.
  RasterLine(*t.surface(), t.visible(), ToDevice(d->state, from.x, from.y), ToDevice(d->state, x, y), pen);
  return TRUE;
}

// Neither reads nor moves the current position.
BOOL Polyline(HDC dc, const POINT* points, int count) {
  auto d = FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  Target t(*d);
  Pixel pen;
  if (!t.surface() || !PenPixel(*t.surface(), d->state, &pen)) return TRUE;
  const DcState& st = d->state;
  // Equal extents on both axes mean a scale of one, which is what makes the plain shift below
  // valid.
  if (st.viewport_ext.cx == st.window_ext.cx && st.viewport_ext.cy == st.window_ext.cy) {
    // Without scaling the points are only moved onto the device; the long
    // polylines of a plot repeat many points, and a segment of no length
    // draws nothing. Segments that go on along one row or one column in one
    // direction draw, each leaving out its last pixel, exactly the pixels of
    // one segment from the first start to the last end: they are drawn so.
    const std::int64_t shift_x = static_cast<std::int64_t>(st.viewport_org.x) - st.window_org.x;
    const std::int64_t shift_y = static_cast<std::int64_t>(st.viewport_org.y) - st.window_org.y;
    auto at = [&](int i) { return DPoint{points[i].x + shift_x, points[i].y + shift_y}; };
    // Needs a and b to be different points. For (0, 0), (5, 0), (9, 0) it is true; for (0, 0), (5,
    // 0), (2, 0) the direction turns and it is false.
    auto straight_on = [](const DPoint& a, const DPoint& b, const DPoint& c) {
      if (a.y == b.y && b.y == c.y) return (b.x > a.x) == (c.x > b.x);
      if (a.x == b.x && b.x == c.x) return (b.y > a.y) == (c.y > b.y);
      return false;
    };
    DPoint previous = at(0);
    for (int i = 1; i < count; ++i) {
      DPoint next = at(i);
      if (next.x == previous.x && next.y == previous.y) continue;
      // Takes in repeated points and straight continuations. `i` always stays the index of `next`,
      // so the outer loop resumes at the first point not taken in.
      for (; i + 1 < count; ++i) {
        const DPoint after = at(i + 1);
        if (!(after.x == next.x && after.y == next.y) && !straight_on(previous, next, after)) break;
        next = after;
      }
      RasterLine(*t.surface(), t.visible(), previous, next, pen);
      previous = next;
    }
    return TRUE;
  }
  DPoint previous = ToDevice(st, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) {
    const DPoint next = ToDevice(st, points[i].x, points[i].y);
    RasterLine(*t.surface(), t.visible(), previous, next, pen);
    previous = next;
  }
  return TRUE;
}

// Fills first and outlines afterwards, so the pen covers the edge pixels of the fill. The last
// point is joined to the first.
BOOL Polygon(HDC dc, const POINT* points, int count) {
  auto d = FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  Target t(*d);
  if (!t.surface()) return TRUE;
  Surface& s = *t.surface();
  const DeviceRect& v = t.visible();
  std::vector<DPoint> p(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) p[static_cast<std::size_t>(i)] = ToDevice(d->state, points[i].x, points[i].y);
  const BrushPaint paint = PaintOf(s, d->state, BrushOf(d->state));
  if (paint.kind != BrushPaint::Kind::None && !v.empty()) {
    // Alternate fill: pixel centres between pairs of edge crossings.
    std::int64_t top = p[0].y, bottom = p[0].y;
    for (const auto& q : p) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    // Cut to the visible rows while still 64-bit, so far-away points cost no rows.
    const int y0 = static_cast<int>(std::max<std::int64_t>(top, v.top));
    const int y1 = static_cast<int>(std::min<std::int64_t>(bottom, v.bottom));
    std::vector<double> xs;
    for (int y = y0; y < y1; ++y) {
      // Vertices lie on whole numbers and row centres on halves, so a centre never meets a vertex
      // and the crossings of a closed outline come in pairs.
      const double cy = y + 0.5;
      xs.clear();
      for (std::size_t i = 0; i < p.size(); ++i) {
        const DPoint& a = p[i];
        const DPoint& b = p[(i + 1) % p.size()];
        // A horizontal edge crosses no row centre and would divide by zero below.
        if (a.y == b.y) continue;
        const double ya = static_cast<double>(a.y), yb = static_cast<double>(b.y);
        if ((cy < ya) == (cy < yb)) continue;
        xs.push_back(static_cast<double>(a.x) + (cy - ya) * static_cast<double>(b.x - a.x) / (yb - ya));
      }
      // Crossings arrive in edge order; sorted, each pair bounds one inside stretch.
      std::sort(xs.begin(), xs.end());
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        // The first pixel whose centre is at or right of the crossing. Crossings 2.5 and 6.0 give
        // [2, 6), pixels 2 to 5. Both ends round alike, so shapes sharing an edge neither overlap
        // nor leave a gap. Clamping comes before the cast to int, which a distant crossing could
        // overflow.
        const double x0 = std::clamp(std::ceil(xs[i] - 0.5), static_cast<double>(v.left), static_cast<double>(v.right));
        const double x1 =
            std::clamp(std::ceil(xs[i + 1] - 0.5), static_cast<double>(v.left), static_cast<double>(v.right));
        PaintSpan(s, y, static_cast<int>(x0), static_cast<int>(x1), paint);
      }
    }
  }
  Pixel pen;
  if (PenPixel(s, d->state, &pen)) {
    // Each side leaves out its last point, which the next side draws as its first.
    for (std::size_t i = 0; i < p.size(); ++i) RasterLine(s, v, p[i], p[(i + 1) % p.size()], pen);
  }
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  Target t(*d);
  if (!t.surface()) return TRUE;
  Surface& s = *t.surface();
  const DeviceRect r = DeviceRectOf(d->state, left, top, right, bottom);
  if (r.empty()) return TRUE;
  Pixel pen;
  const bool outlined = PenPixel(s, d->state, &pen);
  const BrushPaint paint = PaintOf(s, d->state, BrushOf(d->state));
  // Without an outline the brush covers the whole rectangle, edge pixels included.
  if (!outlined) {
    PaintRect(s, t.visible(), r, paint);
    return TRUE;
  }
  // For a rectangle one or two pixels wide this inner part is empty and PaintRect paints nothing.
  PaintRect(s, t.visible(), {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, paint);
  const BrushPaint frame{BrushPaint::Kind::Solid, pen};
  PaintRect(s, t.visible(), {r.left, r.top, r.right, r.top + 1}, frame);
  PaintRect(s, t.visible(), {r.left, r.bottom - 1, r.right, r.bottom}, frame);
  PaintRect(s, t.visible(), {r.left, r.top, r.left + 1, r.bottom}, frame);
  PaintRect(s, t.visible(), {r.right - 1, r.top, r.right, r.bottom}, frame);
  return TRUE;
}

namespace {

// The columns [x0, x1] of row y inside the ellipse inscribed in r (pixel
// centres inside), or false when the row misses it. Symmetric in both axes.
bool EllipseSpan(const DeviceRect& r, int y, int* x0, int* x1) {
  // Rows outside r count as missed, which Ellipse relies on when it asks for the neighbours of the
  // first and last row. It also ensures that b is above zero.
  if (y < r.top || y >= r.bottom) return false;
  const double cx = (static_cast<double>(r.left) + r.right) / 2;
  const double cy = (static_cast<double>(r.top) + r.bottom) / 2;
  const double a = (static_cast<double>(r.right) - r.left) / 2;
  const double b = (static_cast<double>(r.bottom) - r.top) / 2;
  const double dy = (y + 0.5 - cy) / b;
  const double q = 1 - dy * dy;
  if (q < 0) return false;
  const double half = a * std::sqrt(q);
  // For a 4 × 4 rectangle at the origin, row 0 has half ≈ 1.32 and gives columns 1 to 2; row 1 has
  // half ≈ 1.94 and gives 0 to 3.
  const double left = std::ceil(cx - half - 0.5);
  const double right = std::floor(cx + half - 0.5);
  if (right < left) return false;
  *x0 = static_cast<int>(left);
  *x1 = static_cast<int>(right);
  return true;
}

}  // namespace

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  Target t(*d);
  if (!t.surface()) return TRUE;
  Surface& s = *t.surface();
  const DeviceRect r = DeviceRectOf(d->state, left, top, right, bottom);
  const DeviceRect& v = t.visible();
  if (r.empty() || v.empty()) return TRUE;
  Pixel pen{};
  const bool outlined = PenPixel(s, d->state, &pen);
  const BrushPaint paint = PaintOf(s, d->state, BrushOf(d->state));
  const int y0 = std::max(r.top, v.top), y1 = std::min(r.bottom, v.bottom);
  for (int y = y0; y < y1; ++y) {
    int x0, x1;
    if (!EllipseSpan(r, y, &x0, &x1)) continue;
    int in0 = x0, in1 = x1;  // the part of the row whose neighbours above and below are inside too
    if (outlined) {
      int a0, a1, b0, b1;
      const bool above = EllipseSpan(r, y - 1, &a0, &a1);
      const bool below = EllipseSpan(r, y + 1, &b0, &b1);
      if (!above || !below) {
        // A first or last row is all outline; in0 > in1 marks that the brush gets nothing.
        in0 = x1 + 1;
        in1 = x1;
      } else {
        // In the 4 × 4 case row 1 spans 0 to 3 and the row above 1 to 2, so the brush gets 1 to 2
        // and the pen 0 and 3.
        in0 = std::max({x0 + 1, a0, b0});
        in1 = std::min({x1 - 1, a1, b1});
      }
    }
    // Applied after the spans are worked out on the whole ellipse, so no outline appears along the
    // clip edge. A span wholly outside collapses to nothing.
    auto clamp_x = [&](int x) { return std::clamp(x, v.left, v.right); };
    // Ellipse columns include their last one, PaintSpan's do not, hence the + 1.
    if (in0 <= in1) PaintSpan(s, y, clamp_x(in0), clamp_x(in1 + 1), paint);
    if (!outlined) continue;
    const BrushPaint frame{BrushPaint::Kind::Solid, pen};
    if (in0 > in1) {
      PaintSpan(s, y, clamp_x(x0), clamp_x(x1 + 1), frame);
    } else {
      PaintSpan(s, y, clamp_x(x0), clamp_x(in0), frame);
      PaintSpan(s, y, clamp_x(in1 + 1), clamp_x(x1 + 1), frame);
    }
  }
  return TRUE;
}
