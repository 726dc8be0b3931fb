// Rectangular clipping of a DC: the clip rectangle is kept in device pixels;
// IntersectClipRect maps its logical rectangle first.
#include <algorithm>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/device_context.h"

using namespace Zav::gdi;

namespace {

// Clips a DC by one rectangle held in its state in device pixels, so a later mapping change does
// not move it. The setters narrow or replace that rectangle and answer with the type of what
// remains once Visible has cut it to the device. The queries work from the same Visible result,
// computed afresh on each call because the device bounds can change with the selected bitmap.
DeviceRect Visible(DeviceContext& d) {
  DeviceRect r = DeviceBounds(d);
  if (d.state.clipped) r = r.intersect(d.state.clip);
  return r;
}

int RegionType(const DeviceRect& r) { return r.empty() ? NULLREGION : SIMPLEREGION; }

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  auto d = FindDc(dc);
  if (!d) return ERROR_REGION;
  DeviceRect r = DeviceRectOf(d->state, left, top, right, bottom);
  if (d->state.clipped) r = r.intersect(d->state.clip);
  // An empty overlap still sets `clipped`: nothing is visible then, whereas a cleared flag would
  // mean no clip at all.
  if (r.empty()) r = {};
  d->state.clip = r;
  d->state.clipped = true;
  return RegionType(Visible(*d));
}

int SelectClipRgn(HDC dc, HRGN region) {
  auto d = FindDc(dc);
  if (!d) return ERROR_REGION;
  if (!region) {
    d->state.clipped = false;
    d->state.clip = {};
    return RegionType(Visible(*d));
  }
  auto r = FindAs<RegionObject>(region, ObjectKind::Region);
  if (!r) return ERROR_REGION;
  // The region's numbers are taken as device pixels, unmapped, and copied.
  DeviceRect clip{r->rect.left, r->rect.top, r->rect.right, r->rect.bottom};
  if (clip.empty()) clip = {};
  d->state.clip = clip;
  d->state.clipped = true;
  return RegionType(Visible(*d));
}

int GetClipBox(HDC dc, LPRECT rect) {
  auto d = FindDc(dc);
  if (!d || !rect) return ERROR_REGION;
  const DeviceRect v = Visible(*d);
  if (v.empty()) {
    *rect = {0, 0, 0, 0};
    return NULLREGION;
  }
  // A mapping with a negative extent swaps the corners, hence the min and max below.
  const DPoint a = ToLogical(d->state, v.left, v.top);
  const DPoint b = ToLogical(d->state, v.right, v.bottom);
  *rect = {ClampInt(std::min(a.x, b.x)), ClampInt(std::min(a.y, b.y)), ClampInt(std::max(a.x, b.x)),
           ClampInt(std::max(a.y, b.y))};
  return SIMPLEREGION;
}

BOOL PtVisible(HDC dc, int x, int y) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  const DPoint p = ToDevice(d->state, x, y);
  const DeviceRect v = Visible(*d);
  return p.x >= v.left && p.x < v.right && p.y >= v.top && p.y < v.bottom;
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  auto d = FindDc(dc);
  if (!d || !rect) return FALSE;
  const DeviceRect r = DeviceRectOf(d->state, rect->left, rect->top, rect->right, rect->bottom);
  return r.intersect(Visible(*d)).empty() ? FALSE : TRUE;
}
