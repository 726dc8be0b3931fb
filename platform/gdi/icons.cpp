// Icon objects: creation from bitmaps, copies, their bitmaps, and DrawIconEx.
#include "platform/gdi/icons.h"

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace Zav::gdi {

// The record itself goes into the object table without being copied, so callers pass a freshly
// built one.
HICON InsertIcon(std::shared_ptr<IconObject> icon) { return static_cast<HICON>(InsertObject(std::move(icon))); }

}  // namespace Zav::gdi

using namespace Zav::gdi;

namespace {

// A shadowed bitmap is pulled before it is returned, so callers read the surface only after that.
// Null when the handle is not a bitmap.
std::shared_ptr<BitmapObject> BitmapOf(HBITMAP handle) {
  auto b = FindAs<BitmapObject>(handle, ObjectKind::Bitmap);
  if (b && b->shadowed()) b->Pull();
  return b;
}

}  // namespace

// Copies the pixels into the new icon, so both source bitmaps remain the caller's to delete.
HICON CreateIconIndirect(PICONINFO info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto mask = BitmapOf(info->hbmMask);
  auto color = info->hbmColor ? BitmapOf(info->hbmColor) : nullptr;
  // A colour handle that cannot be found is an error. Treating it as absent would read the mask as
  // a double-height one.
  if (!mask || (info->hbmColor && !color)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const Surface& m = mask->surface;
  const int width = m.width();
  // Without a colour bitmap a 32 × 64 mask gives a 32 × 32 icon; the last row of an odd height is
  // ignored.
  const int height = color ? m.height() : m.height() / 2;
  // A larger colour bitmap is accepted and its top-left part used. A smaller one would be read
  // outside its surface by the loop below.
  if (height <= 0 || (color && (color->surface.width() < width || color->surface.height() < height))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto icon = std::make_shared<IconObject>();
  icon->width = width;
  icon->height = height;
  icon->is_icon = info->fIcon;
  icon->hotspot_x = info->xHotspot;
  icon->hotspot_y = info->yHotspot;
  icon->color.resize(static_cast<std::size_t>(width) * height);
  icon->mask.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width + x;
      icon->mask[i] = m.get(x, y) != kBlackPixel ? 1 : 0;
      // The XOR half starts `height` rows down: in a 32 × 64 mask, icon row 0 reads row 32.
      icon->color[i] = color ? color->surface.get(x, y) : m.get(x, y + height);
    }
  }
  return InsertIcon(std::move(icon));
}

// Both bitmaps are always produced at the icon's own height, even for an icon made from a
// double-height mask alone. `info` is written only on success.
BOOL GetIconInfo(HICON handle, PICONINFO info) {
  auto icon = FindAs<IconObject>(handle, ObjectKind::Icon);
  if (!icon || !info) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  HBITMAP mask = NewBitmap(icon->width, icon->height, true);
  HBITMAP color = NewBitmap(icon->width, icon->height, false);
  auto m = FindAs<BitmapObject>(mask, ObjectKind::Bitmap);
  auto c = FindAs<BitmapObject>(color, ObjectKind::Bitmap);
  if (!m || !c) {
    // Either bitmap may have been created without the other; the one that exists is deleted so
    // that it does not leak.
    if (m) DeleteObject(mask);
    if (c) DeleteObject(color);
    return FALSE;
  }
  for (int y = 0; y < icon->height; ++y) {
    for (int x = 0; x < icon->width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * icon->width + x;
      m->surface.set(x, y, icon->mask[i] ? kWhitePixel : kBlackPixel);
      c->surface.set(x, y, icon->color[i]);
    }
  }
  *info = ICONINFO{icon->is_icon, icon->hotspot_x, icon->hotspot_y, mask, color};
  return TRUE;
}

// The pixel arrays are duplicated, so either icon can be destroyed without affecting the other.
HICON CopyIcon(HICON handle) {
  auto icon = FindAs<IconObject>(handle, ObjectKind::Icon);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto copy = std::make_shared<IconObject>();
  copy->width = icon->width;
  copy->height = icon->height;
  copy->is_icon = icon->is_icon;
  copy->hotspot_x = icon->hotspot_x;
  copy->hotspot_y = icon->hotspot_y;
  copy->color = icon->color;
  copy->mask = icon->mask;
  return InsertIcon(std::move(copy));
}

BOOL DestroyIcon(HICON handle) {
  // The kind is checked first so that a pen or bitmap handle is not removed through this call.
  if (!FindAs<IconObject>(handle, ObjectKind::Icon)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return RemoveObject(handle) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH flicker_free, UINT flags) {
  auto d = FindDc(dc);
  auto icon = FindAs<IconObject>(handle, ObjectKind::Icon);
  if (!d || !icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (cx <= 0) cx = icon->width;
  if (cy <= 0) cy = icon->height;
  Target t(*d);
  if (!t.surface()) return TRUE;
  Surface& s = *t.surface();
  // The far corner is added in 64 bits, as x + cx could overflow an int.
  const DeviceRect area = DeviceRectOf(d->state, x, y, static_cast<std::int64_t>(x) + cx, static_cast<std::int64_t>(y) + cy);
  if (flicker_free) {
    bool valid = false;
    const BrushPaint paint = PaintOfHandle(s, d->state, flicker_free, &valid);
    // An invalid brush only skips the fill; the icon is still drawn.
    if (valid) PaintRect(s, t.visible(), area, paint);
  }
  const bool use_mask = flags & DI_MASK;
  const bool use_image = flags & DI_IMAGE;
  const DeviceRect v = area.intersect(t.visible());
  // Taken from the whole area, not the clipped part, so clipping does not shift the image: with
  // area.left at -4, device column 0 is still offset 4.
  const int w = area.right - area.left, h = area.bottom - area.top;
  for (int py = v.top; py < v.bottom; ++py) {
    const auto sy = static_cast<std::size_t>(StretchIndex(py - area.top, icon->height, h));
    for (int px = v.left; px < v.right; ++px) {
      const auto sx = static_cast<std::size_t>(StretchIndex(px - area.left, icon->width, w));
      const std::size_t i = sy * static_cast<std::size_t>(icon->width) + sx;
      // Read after the fill, so a flicker-free brush becomes the background the mask lets through.
      Pixel out = s.get(px, py);
      if (use_mask) out &= icon->mask[i] ? kWhitePixel : kBlackPixel;
      // With both flags, mask 0 clears the pixel and the XOR leaves the icon colour; mask 1 with
      // black keeps the destination, and with white inverts it. Without DI_MASK the colour simply
      // replaces the pixel.
      if (use_image) out = use_mask ? (out ^ s.PixelFor(ColorOf(icon->color[i]))) : s.PixelFor(ColorOf(icon->color[i]));
      s.set(px, py, out & 0xFFFFFF);
    }
  }
  return TRUE;
}
