// Rectangle fills and frames, the focus rectangle, 3-D edges and single pixels.
#include <algorithm>

#include "platform/gdi/drawing.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/system_look.h"

using namespace Zav::gdi;

namespace {

// Top and bottom strips take the corners and the sides run between them. For 0, 0, 10, 5 rows 0
// and 4 are painted in full, and the sides cover rows 1 to 3.
void FrameDevice(Surface& s, const DeviceRect& v, const DeviceRect& r, const BrushPaint& paint) {
  if (r.empty()) return;
  PaintRect(s, v, {r.left, r.top, r.right, r.top + 1}, paint);
  PaintRect(s, v, {r.left, r.bottom - 1, r.right, r.bottom}, paint);
  PaintRect(s, v, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint);
  PaintRect(s, v, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint);
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = FindDc(dc);
  if (!d || !rect) return 0;
  Target t(*d);
  // Without a surface there is nothing to paint, and the call succeeds before the brush is looked
  // at.
  if (!t.surface()) return 1;
  bool valid = false;
  const BrushPaint paint = PaintOfHandle(*t.surface(), d->state, brush, &valid);
  if (!valid) return 0;
  PaintRect(*t.surface(), t.visible(), DeviceRectOf(d->state, rect->left, rect->top, rect->right, rect->bottom), paint);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto d = FindDc(dc);
  if (!d || !rect) return 0;
  Target t(*d);
  if (!t.surface()) return 1;
  bool valid = false;
  // The brush is resolved against the target surface and the DC state, so this must follow the
  // surface test; `valid` tells a bad handle from a usable paint.
  const BrushPaint paint = PaintOfHandle(*t.surface(), d->state, brush, &valid);
  if (!valid) return 0;
  FrameDevice(*t.surface(), t.visible(), DeviceRectOf(d->state, rect->left, rect->top, rect->right, rect->bottom),
              paint);
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  auto d = FindDc(dc);
  if (!d || !rect) return FALSE;
  Target t(*d);
  if (!t.surface()) return TRUE;
  Surface& s = *t.surface();
  const DeviceRect r = DeviceRectOf(d->state, rect->left, rect->top, rect->right, rect->bottom);
  if (r.empty()) return TRUE;
  const DeviceRect& v = t.visible();
  auto invert = [&](int x, int y) {
    if (x < v.left || x >= v.right || y < v.top || y >= v.bottom) return;
    // The pattern depends on device coordinates alone, so a second call at the same place picks
    // the same pixels. Inverting 24 bits undoes itself: 0x102030 becomes 0xEFDFCF and then
    // 0x102030 again.
    if (((x + y) & 1) == 0) s.set(x, y, ~s.get(x, y) & 0xFFFFFF);
  };
  // Each frame pixel once, so that a second call restores them.
  for (int x = std::max(r.left, v.left); x < std::min(r.right, v.right); ++x) {
    invert(x, r.top);
    // In a rectangle one row high, top and bottom are the same row; inverting it twice would leave
    // no frame.
    if (r.bottom - 1 != r.top) invert(x, r.bottom - 1);
  }
  // Starts below the top row and stops above the bottom one, because the corners were already
  // inverted by the loop above.
  for (int y = std::max(r.top + 1, v.top); y < std::min(r.bottom - 1, v.bottom); ++y) {
    invert(r.left, y);
    if (r.right - 1 != r.left) invert(r.right - 1, y);
  }
  return TRUE;
}

// Draws up to two nested borders, the outer one first. Each call of `border` shrinks the device
// rectangle `r`, so the inner border falls just inside the outer.
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  auto d = FindDc(dc);
  if (!d || !rect) return FALSE;
  Target t(*d);
  DeviceRect r = DeviceRectOf(d->state, rect->left, rect->top, rect->right, rect->bottom);
  // One border: top and left in one colour, then bottom and right in full in the other.
  auto border = [&](int top_left, int bottom_right) {
    if (t.surface() && !r.empty()) {
      Surface& s = *t.surface();
      const BrushPaint a{BrushPaint::Kind::Solid, s.PixelFor(GetSysColor(top_left))};
      const BrushPaint b{BrushPaint::Kind::Solid, s.PixelFor(GetSysColor(bottom_right))};
      if (flags & BF_TOP) PaintRect(s, t.visible(), {r.left, r.top, r.right, r.top + 1}, a);
      if (flags & BF_LEFT) PaintRect(s, t.visible(), {r.left, r.top, r.left + 1, r.bottom}, a);
      // Drawn after top and left, so the bottom and right colour owns the corners they share.
      if (flags & BF_BOTTOM) PaintRect(s, t.visible(), {r.left, r.bottom - 1, r.right, r.bottom}, b);
      if (flags & BF_RIGHT) PaintRect(s, t.visible(), {r.right - 1, r.top, r.right, r.bottom}, b);
    }
    // Only sides that were asked for move in, so the inner border still reaches the edge on the
    // others. This also runs without a surface.
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
  };
  int drawn = 0;
  // If both outer bits are set, the sunken one wins; for the inner pair below, the raised one
  // does.
  if (edge & BDR_SUNKENOUTER) {
    border(COLOR_3DSHADOW, COLOR_3DHILIGHT), ++drawn;
  } else if (edge & BDR_RAISEDOUTER) {
    border(COLOR_3DLIGHT, COLOR_3DDKSHADOW), ++drawn;
  }
  if (edge & BDR_RAISEDINNER) {
    border(COLOR_3DHILIGHT, COLOR_3DSHADOW), ++drawn;
  } else if (edge & BDR_SUNKENINNER) {
    border(COLOR_3DDKSHADOW, COLOR_3DLIGHT), ++drawn;
  }
  // `drawn` counts borders, 0 to 2. EDGE_RAISED has an outer and an inner one, so with BF_RECT a
  // rectangle 0, 0, 10, 10 becomes 2, 2, 8, 8.
  if (flags & BF_ADJUST) {
    if (flags & BF_TOP) rect->top += drawn;
    if (flags & BF_LEFT) rect->left += drawn;
    if (flags & BF_BOTTOM) rect->bottom -= drawn;
    if (flags & BF_RIGHT) rect->right -= drawn;
  }
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto d = FindDc(dc);
  if (!d) return CLR_INVALID;
  Target t(*d);
  if (!t.surface()) return CLR_INVALID;
  const DPoint p = ToDevice(d->state, x, y);
  const DeviceRect& v = t.visible();
  // Tested before the casts to int below, so that only coordinates inside the visible area are
  // narrowed.
  if (p.x < v.left || p.x >= v.right || p.y < v.top || p.y >= v.bottom) return CLR_INVALID;
  const Pixel pixel = t.surface()->PixelFor(color);
  t.surface()->set(static_cast<int>(p.x), static_cast<int>(p.y), pixel);
  // Converts the stored pixel back instead of returning `color`, so the caller sees what the
  // surface could hold.
  return ColorOf(pixel);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
  // CLR_INVALID has its top byte set, so it cannot be mistaken for a colour that was stored, not
  // even white.
  return SetPixel(dc, x, y, color) == CLR_INVALID ? FALSE : TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto d = FindDc(dc);
  if (!d) return CLR_INVALID;
  BitmapObject* bitmap = TargetBitmap(*d);
  if (!bitmap) return CLR_INVALID;
  // Must come before the read below, which takes the pixel straight from the bitmap's surface.
  if (bitmap->shadowed()) bitmap->Pull();
  const DPoint p = ToDevice(d->state, x, y);
  DeviceRect v = bitmap->surface.bounds();
  // The readable area is the whole bitmap, cut down to the clip box only when the DC has one; a
  // point outside gives CLR_INVALID.
  if (d->state.clipped) v = v.intersect(d->state.clip);
  if (p.x < v.left || p.x >= v.right || p.y < v.top || p.y >= v.bottom) return CLR_INVALID;
  return ColorOf(bitmap->surface.get(static_cast<int>(p.x), static_cast<int>(p.y)));
}
