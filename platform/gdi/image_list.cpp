// Image lists: images with masks in memory, icons in and out, drawing, and
// the strip bitmaps handed out by ImageList_GetImageInfo.
#include "platform/gdi/image_list.h"

#include <utility>
#include <vector>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace Zav::gdi {
namespace {

// Keeps lists of equal-sized images in memory and serves them through handles in the process-wide
// object table. Pixels come in through Append or ImageList_ReplaceIcon and go out as icons, as
// drawing on a device context or as strip bitmaps. An image's colour and mask arrays both hold cx
// × cy entries, row by row, even in a list without ILC_MASK, where the mask is all 0. The strips
// are a cache of the images, so code that changes the images must call DropStrips.
struct ListImage {
  std::vector<Pixel> color;
  std::vector<std::uint8_t> mask;  // 1: transparent
};

struct ImageListObject : GdiObject {
  ImageListObject() : GdiObject(ObjectKind::ImageList) {}
  ~ImageListObject() override { DropStrips(); }
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 0;
  COLORREF background = CLR_NONE;
  std::vector<ListImage> images;
  HBITMAP strip_image = nullptr;
  HBITMAP strip_mask = nullptr;

  bool masked() const { return flags & ILC_MASK; }
  void DropStrips() {
    if (strip_image) DeleteObject(strip_image);
    if (strip_mask) DeleteObject(strip_mask);
    strip_image = strip_mask = nullptr;
  }
};

std::shared_ptr<ImageListObject> ListOf(HIMAGELIST handle) {
  return FindAs<ImageListObject>(handle, ObjectKind::ImageList);
}

// Refreshes the shadow surface of a 1, 8 or 24-bit DIB section first, so that pixels the caller
// wrote straight into the bits are the ones copied.
std::shared_ptr<BitmapObject> Pulled(HBITMAP handle) {
  auto b = FindAs<BitmapObject>(handle, ObjectKind::Bitmap);
  if (b && b->shadowed()) b->Pull();
  return b;
}

int Append(ImageListObject& list, const Surface& image, const Surface* mask, const COLORREF* mask_color) {
  // Whole cells only: a bitmap 50 pixels wide in a list with cx 16 gives 50 / 16 = 3 images, and
  // the last 2 columns are ignored. A bitmap narrower than one cell or lower than cy adds nothing.
  const int count = image.width() / list.cx;
  if (count <= 0 || image.height() < list.cy) return -1;
  const int first = static_cast<int>(list.images.size());
  const Pixel key = mask_color ? PixelOf(*mask_color) : 0;
  for (int n = 0; n < count; ++n) {
    ListImage li;
    li.color.resize(static_cast<std::size_t>(list.cx) * list.cy);
    li.mask.assign(li.color.size(), 0);
    for (int y = 0; y < list.cy; ++y) {
      for (int x = 0; x < list.cx; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * list.cx + x;
        const int sx = n * list.cx + x;
        li.color[i] = image.get(sx, y);
        // Without ILC_MASK the key colour is not looked for either, so those pixels keep their
        // colour and stay opaque.
        if (!list.masked()) continue;
        if (mask_color) {
          if (li.color[i] == key) li.mask[i] = 1, li.color[i] = 0;
        } else if (mask && sx < mask->width() && y < mask->height()) {
          // Any pixel other than black counts as transparent; parts of the image beyond the mask
          // bitmap keep the 0 set above and are opaque.
          li.mask[i] = mask->get(sx, y) != kBlackPixel;
        }
      }
    }
    list.images.push_back(std::move(li));
  }
  // Existing strips are too narrow for the new images, and ImageList_GetImageInfo would go on
  // handing them out, as it builds strips only when strip_image is null.
  list.DropStrips();
  return first;
}

}  // namespace
}  // namespace Zav::gdi

using namespace Zav::gdi;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int grow) {
  if (cx < 1 || cy < 1 || cx > 32767 || cy > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_shared<ImageListObject>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  list->grow = grow;
  return static_cast<HIMAGELIST>(InsertObject(std::move(list)));
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  // Checks the kind first, since RemoveObject would take a handle of any kind out of the table.
  if (!ListOf(handle)) return FALSE;
  return RemoveObject(handle) ? TRUE : FALSE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST handle) {
  auto list = ListOf(handle);
  if (!list) return nullptr;
  // The strip handles stay null in the copy: each list deletes its own strips, so shared handles
  // would be deleted by both.
  auto copy = std::make_shared<ImageListObject>();
  copy->cx = list->cx;
  copy->cy = list->cy;
  copy->flags = list->flags;
  copy->grow = list->grow;
  copy->background = list->background;
  copy->images = list->images;
  return static_cast<HIMAGELIST>(InsertObject(std::move(copy)));
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  auto list = ListOf(handle);
  auto bitmap = Pulled(image);
  if (!list || !bitmap) return -1;
  auto mask_bitmap = mask ? Pulled(mask) : nullptr;
  return Append(*list, bitmap->surface, mask_bitmap ? &mask_bitmap->surface : nullptr, nullptr);
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF mask) {
  auto list = ListOf(handle);
  auto bitmap = Pulled(image);
  if (!list || !bitmap) return -1;
  return Append(*list, bitmap->surface, nullptr, &mask);
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon_handle) {
  auto list = ListOf(handle);
  auto icon = FindAs<IconObject>(icon_handle, ObjectKind::Icon);
  if (!list || !icon || index < -1 || index >= static_cast<int>(list->images.size())) return -1;
  ListImage li;
  li.color.resize(static_cast<std::size_t>(list->cx) * list->cy);
  li.mask.resize(li.color.size());
  for (int y = 0; y < list->cy; ++y) {
    const auto sy = static_cast<std::size_t>(StretchIndex(y, icon->height, list->cy));
    for (int x = 0; x < list->cx; ++x) {
      const auto sx = static_cast<std::size_t>(StretchIndex(x, icon->width, list->cx));
      const std::size_t from = sy * static_cast<std::size_t>(icon->width) + sx;
      const std::size_t to = static_cast<std::size_t>(y) * list->cx + x;
      li.color[to] = icon->color[from];
      // A list without masks stores 0 here, so the icon's transparent pixels become opaque and
      // show whatever colour the icon holds there.
      li.mask[to] = list->masked() ? icon->mask[from] : 0;
    }
  }
  list->DropStrips();
  if (index == -1) {
    list->images.push_back(std::move(li));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<std::size_t>(index)] = std::move(li);
  return index;
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT) {
  auto list = ListOf(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
  const ListImage& li = list->images[static_cast<std::size_t>(index)];
  auto icon = std::make_shared<IconObject>();
  icon->width = list->cx;
  icon->height = list->cy;
  icon->color = li.color;
  icon->mask = li.mask;
  // ImageList_Add keeps whatever colour lies under the mask, so it is blackened here, in the
  // icon's copy and not in the list.
  for (std::size_t i = 0; i < icon->color.size(); ++i) {
    if (icon->mask[i]) icon->color[i] = 0;
  }
  return InsertIcon(std::move(icon));
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style) {
  auto list = ListOf(handle);
  auto d = FindDc(dc);
  if (!list || !d || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  const ListImage& li = list->images[static_cast<std::size_t>(index)];
  Target t(*d);
  if (!t.surface()) return TRUE;
  Surface& s = *t.surface();
  // Only the origin goes through the DC's mapping; the image covers cx × cy device pixels whatever
  // the extents are.
  const DPoint origin = ToDevice(d->state, x, y);
  const DeviceRect area{ClampInt(origin.x), ClampInt(origin.y), ClampInt(origin.x + list->cx),
                        ClampInt(origin.y + list->cy)};
  const DeviceRect v = area.intersect(t.visible());
  const bool draw_mask = style & ILD_MASK;
  const bool transparent = list->masked() && ((style & ILD_TRANSPARENT) || list->background == CLR_NONE);
  // The 0 for CLR_NONE is never painted: only a masked list has holes, and there CLR_NONE makes
  // `transparent` true.
  const Pixel background = list->background == CLR_NONE ? 0 : s.PixelFor(list->background);
  for (int py = v.top; py < v.bottom; ++py) {
    for (int px = v.left; px < v.right; ++px) {
      // Offsets count from the unclipped area, so clipping skips source pixels instead of shifting
      // the image: drawn at device x = -4 and clipped at 0, the first column shown is source
      // column 4.
      const std::size_t i = static_cast<std::size_t>(py - area.top) * list->cx + (px - area.left);
      const bool hole = list->masked() && li.mask[i];
      if (draw_mask) {
        s.set(px, py, hole ? kWhitePixel : kBlackPixel);
      } else if (!hole) {
        s.set(px, py, s.PixelFor(ColorOf(li.color[i])));
      } else if (!transparent) {
        s.set(px, py, background);
      }
    }
  }
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
  auto list = ListOf(handle);
  if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // Strips are built on the first request and reused until the images change, so the handles given
  // out are good only until the next add, replace or remove, or the end of the list.
  if (!list->strip_image) {
    const int count = static_cast<int>(list->images.size());
    list->strip_image = NewBitmap(list->cx * count, list->cy, false);
    if (list->masked()) list->strip_mask = NewBitmap(list->cx * count, list->cy, true);
    auto image = FindAs<BitmapObject>(list->strip_image, ObjectKind::Bitmap);
    // In a list without masks strip_mask is null, FindAs gives null for it, and the loop fills the
    // colour strip alone.
    auto mask = FindAs<BitmapObject>(list->strip_mask, ObjectKind::Bitmap);
    for (int n = 0; image && n < count; ++n) {
      const ListImage& li = list->images[static_cast<std::size_t>(n)];
      for (int y = 0; y < list->cy; ++y) {
        for (int x = 0; x < list->cx; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * list->cx + x;
          image->surface.set(n * list->cx + x, y, li.color[i]);
          if (mask) mask->surface.set(n * list->cx + x, y, li.mask[i] ? kWhitePixel : kBlackPixel);
        }
      }
    }
  }
  info->hbmImage = list->strip_image;
  info->hbmMask = list->strip_mask;
  info->Unused1 = info->Unused2 = 0;
  info->rcImage = {index * list->cx, 0, (index + 1) * list->cx, list->cy};
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  auto list = ListOf(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  auto list = ListOf(handle);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  auto list = ListOf(handle);
  if (!list || index < -1 || index >= static_cast<int>(list->images.size())) return FALSE;
  if (index == -1) {
    list->images.clear();
  } else {
    // Later images move down one place: after removing index 1, the former image 2 is image 1.
    list->images.erase(list->images.begin() + index);
  }
  list->DropStrips();
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  auto list = ListOf(handle);
  if (!list) return CLR_NONE;
  // The strips hold the images' colours and masks, not the background, so they need no rebuilding
  // here.
  return std::exchange(list->background, color);
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
  auto list = ListOf(handle);
  return list ? list->background : CLR_NONE;
}
