// Block transfers between DCs: PatBlt, BitBlt, StretchBlt and ScrollDC, with
// every ROP3 and the monochrome/colour conversions.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/drawing.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

using namespace Zav::gdi;

namespace {

// The ternary raster operation sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
std::uint8_t RopCode(DWORD rop) { return static_cast<std::uint8_t>((rop >> 16) & 0xFF); }

// A logical extent on one axis mapped to a signed device span.
Span SpanX(const DcState& s, int x, int width) {
  return MakeSpan([&](std::int64_t v) { return DeviceX(s, v); }, x, width);
}
Span SpanY(const DcState& s, int y, int height) {
  return MakeSpan([&](std::int64_t v) { return DeviceY(s, v); }, y, height);
}

BrushPaint PatternOf(const Surface& dst, const DcState& state) {
  const auto* brush = static_cast<const BrushObject*>(state.brush.get());
  BrushPaint paint = PaintOf(dst, state, brush);
  // Set whatever the DC state made of it, so block transfers always use the brush as opaque.
  paint.opaque = true;
  return paint;
}

// Does the work of PatBlt, BitBlt and StretchBlt. False means an unknown destination DC, or a
// source that is needed but is unknown or has no bitmap. Having nothing to draw on, or needing a
// pattern from a brush that paints nothing, counts as success.
bool Transfer(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth, int sheight,
              DWORD rop) {
  auto d = FindDc(dc);
  if (!d) return false;
  const std::uint8_t code = RopCode(rop);
  Target t(*d);
  if (!t.surface()) return true;
  Surface& dst = *t.surface();
  const Span dx = SpanX(d->state, x, width), dy = SpanY(d->state, y, height);
  const BrushPaint pattern = PatternOf(dst, d->state);
  if (RopUsesPattern(code) && pattern.kind == BrushPaint::Kind::None) return true;
  // The source DC is not even looked up here, which lets PatBlt pass null. The destination spans
  // stand in for the source spans, and the sampler returns a constant.
  if (!RopUsesSource(code)) {
    BlitLoop(dst, t.visible(), dx, dy, dx, dy, dst.width(), dst.height(), code, pattern,
             [](int, int) { return Pixel{0}; });
    return true;
  }
  auto s = FindDc(source);
  if (!s) return false;
  BitmapObject* bitmap = TargetBitmap(*s);
  if (!bitmap) return false;  // the screen DC has nothing to read
  // The transfer reads the 32-bit surface, so a source kept as a shadow is first refreshed from
  // its own bits.
  if (bitmap->shadowed() && bitmap != TargetBitmap(*d)) bitmap->Pull();
  const Span sxs = SpanX(s->state, sx, swidth), sys = SpanY(s->state, sy, sheight);
  const Surface& src = bitmap->surface;

  // Reading and writing one surface: take a copy of the source first.
  Surface copy;
  const Surface* from = &src;
  // Otherwise pixels already written could be read again as source, for example when a bitmap is
  // shifted by one column within itself. The copy also means the memcpy below never works on
  // overlapping rows.
  if (&src == &dst) {
    copy = Surface(src.width(), src.height(), src.monochrome());
    for (int row = 0; row < src.height(); ++row)
      std::memcpy(copy.row(row), src.row(row), sizeof(Pixel) * static_cast<std::size_t>(src.width()));
    from = &copy;
  }
  const Surface& in = *from;
  const bool same_format = in.monochrome() == dst.monochrome();
  // 0xCC is the plain source copy. Scaling, mirroring, another raster operation or a change of
  // format needs the per-pixel loop.
  if (same_format && code == 0xCC && dx.size == sxs.size && dy.size == sys.size && !dx.mirror && !sxs.mirror &&
      !dy.mirror && !sys.mirror) {
    // A plain copy: whole rows of the part that is visible and inside the source.
    DeviceRect target{ClampInt(dx.start), ClampInt(dy.start), ClampInt(dx.start + dx.size), ClampInt(dy.start + dy.size)};
    // Source position = target position + offset. With dx.start 10 and sxs.start 4, ox is -6, so
    // target column 10 reads source column 4.
    const std::int64_t ox = sxs.start - dx.start, oy = sys.start - dy.start;
    target = target.intersect(t.visible());
    // Keeps just the target pixels whose source exists: with ox = -6 and a source 100 wide,
    // columns 6 to 105.
    target = target.intersect(DeviceRect{ClampInt(-ox), ClampInt(-oy), ClampInt(in.width() - ox), ClampInt(in.height() - oy)});
    for (int row = target.top; row < target.bottom; ++row) {
      std::memcpy(dst.row(row) + target.left, in.row(static_cast<int>(row + oy)) + (target.left + ox),
                  sizeof(Pixel) * static_cast<std::size_t>(target.right - target.left));
    }
    return true;
  }
  if (same_format) {
    BlitLoop(dst, t.visible(), dx, dy, sxs, sys, in.width(), in.height(), code, pattern,
             [&](int px, int py) { return in.get(px, py); });
  } else if (in.monochrome()) {
    // From monochrome to colour, 0 bits take the text colour and 1 bits the background colour,
    // both of the destination DC.
    const Pixel zero = PixelOf(d->state.text_color), one = PixelOf(d->state.bk_color);
    BlitLoop(dst, t.visible(), dx, dy, sxs, sys, in.width(), in.height(), code, pattern,
             [&](int px, int py) { return in.get(px, py) ? one : zero; });
  } else {
    // From colour to monochrome, the source DC's background colour decides: pixels equal to it
    // become white and all others black.
    const Pixel background = PixelOf(s->state.bk_color);
    BlitLoop(dst, t.visible(), dx, dy, sxs, sys, in.width(), in.height(), code, pattern,
             [&](int px, int py) { return in.get(px, py) == background ? kWhitePixel : kBlackPixel; });
  }
  return true;
}

}  // namespace

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // Such an operation would need a source DC, and there is none to give.
  if (RopUsesSource(RopCode(rop))) return FALSE;
  return Transfer(dc, x, y, width, height, nullptr, 0, 0, width, height, rop) ? TRUE : FALSE;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop) {
  // The source has the same logical size as the destination, but each DC maps it with its own
  // scale, so the transfer can still stretch when the mappings differ.
  return Transfer(dc, x, y, width, height, source, source_x, source_y, width, height, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                int source_width, int source_height, DWORD rop) {
  return Transfer(dc, x, y, width, height, source, source_x, source_y, source_width, source_height, rop) ? TRUE
                                                                                                        : FALSE;
}

// Moves the pixels of the scroll area by (dx, dy) within the clip and reports the uncovered part,
// as a logical rectangle in `update_rect` and as a device region in `update`.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT update_rect) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  const DcState& st = d->state;
  const DeviceRect bounds = DeviceBounds(*d);
  const DeviceRect area =
      scroll ? DeviceRectOf(st, scroll->left, scroll->top, scroll->right, scroll->bottom).intersect(bounds) : bounds;
  // Without a clip the scroll area is its own limit, so pixels moved past its edge are dropped.
  DeviceRect limit = clip ? DeviceRectOf(st, clip->left, clip->top, clip->right, clip->bottom) : area;
  limit = limit.intersect(bounds);
  // Subtracting the mapped zero leaves the pure distance; DeviceX(st, dx) alone would include the
  // origin of the mapping.
  const int ddx = static_cast<int>(DeviceX(st, dx) - DeviceX(st, 0));
  const int ddy = static_cast<int>(DeviceY(st, dy) - DeviceY(st, 0));
  const DeviceRect moved{area.left + ddx, area.top + ddy, area.right + ddx, area.bottom + ddy};
  const DeviceRect covered = moved.intersect(limit);
  {
    Target t(*d);
    if (t.surface() && !covered.empty()) {
      Surface& s = *t.surface();
      DeviceRect visible = covered.intersect(t.visible());
      if (!visible.empty()) {
        // Source and target rows may overlap, so everything is read into a buffer before anything
        // is written.
        std::vector<Pixel> rows;
        const int w = visible.right - visible.left;
        rows.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(visible.bottom - visible.top));
        // `visible` lies within `moved`, so going back by (ddx, ddy) lands inside `area` and
        // therefore inside the DC's bounds.
        for (int y = visible.top; y < visible.bottom; ++y)
          std::memcpy(&rows[static_cast<std::size_t>(y - visible.top) * w], s.row(y - ddy) + visible.left - ddx,
                      sizeof(Pixel) * static_cast<std::size_t>(w));
        for (int y = visible.top; y < visible.bottom; ++y)
          std::memcpy(s.row(y) + visible.left, &rows[static_cast<std::size_t>(y - visible.top) * w],
                      sizeof(Pixel) * static_cast<std::size_t>(w));
      }
    }
  }
  // The part of the limit the moved pixels did not cover, as one rectangle.
  const DeviceRect exposed_area = area.intersect(limit);
  DeviceRect exposed = exposed_area;
  // When the shift is larger than the area, nothing is covered and the whole exposed area stands.
  if (!covered.empty() && !exposed_area.empty()) {
    // Scrolling a 100 wide area right by 10 without a clip covers columns 10 to 100, so the
    // exposed right edge becomes min(100, 10) = 10. A diagonal move matches none of these cases
    // and reports the whole area, as one rectangle cannot describe an L shape.
    if (ddy == 0 && ddx > 0) exposed.right = std::min(exposed.right, covered.left);
    if (ddy == 0 && ddx < 0) exposed.left = std::max(exposed.left, covered.right);
    if (ddx == 0 && ddy > 0) exposed.bottom = std::min(exposed.bottom, covered.top);
    if (ddx == 0 && ddy < 0) exposed.top = std::max(exposed.top, covered.bottom);
    if (ddx == 0 && ddy == 0) exposed = {};
  }
  // Turns any empty or inverted rectangle into zeros before it is converted and reported.
  if (exposed.empty()) exposed = {};
  const DPoint a = ToLogical(st, exposed.left, exposed.top);
  const DPoint b = ToLogical(st, exposed.right, exposed.bottom);
  // The corners are sorted because a mapping may flip an axis, which would swap left with right or
  // top with bottom.
  const RECT logical{ClampInt(std::min(a.x, b.x)), ClampInt(std::min(a.y, b.y)), ClampInt(std::max(a.x, b.x)),
                     ClampInt(std::max(a.y, b.y))};
  if (update_rect) *update_rect = logical;
  if (update) SetRectRgn(update, exposed.left, exposed.top, exposed.right, exposed.bottom);
  return TRUE;
}
