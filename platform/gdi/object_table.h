// The GDI's own side of its handles: the object records behind HPEN, HBRUSH,
// HFONT, HBITMAP, HRGN, HPALETTE, HDC and HICON, and the process-wide table
// that hands out handle values (never the same value twice) and finds the
// record of a handle of the expected kind. Internal to platform/gdi.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/surface.h"

namespace Zav::gdi {

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region, Palette, Dc, Icon, ImageList };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  const ObjectKind kind;
  bool stock = false;
  // How many device contexts hold the object selected now.
  std::atomic<int> selected{0};
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(ObjectKind::Pen) {}
  int style = PS_SOLID;
  int width = 0;
  COLORREF color = 0;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(ObjectKind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(ObjectKind::Font) {}
  LOGFONTA logfont{};
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(ObjectKind::Region) {}
  RECT rect{};  // normalised; empty when right <= left or bottom <= top
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(ObjectKind::Palette) {}
};

// A bitmap: a device-dependent one (1 or 32 bits per pixel, held in the
// surface) or a DIB section, whose bits are the caller-visible storage. A
// 32-bit section's surface views the bits directly; sections of 1, 8 and 24
// bits keep a 32-bit shadow that is refreshed from the bits before each use
// (Pull) and written back after drawing (Push), with each colour stored as
// the nearest entry of the colour table.
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
  Surface surface;
  int bits_pixel = 32;
  bool dib_section = false;
  BITMAPINFOHEADER header{};         // DIB sections: as created (biHeight sign kept)
  std::vector<RGBQUAD> colors;       // DIB sections of 1 to 8 bits
  std::vector<std::uint32_t> bits;   // DIB sections: the bits, rows padded to 4 bytes
  std::size_t bits_size = 0;         // bytes of `bits` in use
  std::size_t row_bytes = 0;

  bool shadowed() const { return dib_section && bits_pixel != 32; }
  void Pull();
  void Push();
};

struct IconObject : GdiObject {
  IconObject() : GdiObject(ObjectKind::Icon) {}
  int width = 0;
  int height = 0;
  bool is_icon = true;
  DWORD hotspot_x = 0;
  DWORD hotspot_y = 0;
  std::vector<Pixel> color;         // width × height, top row first
  std::vector<std::uint8_t> mask;   // 1 where the destination shows through
};

struct DcState {
  std::shared_ptr<GdiObject> pen, brush, font, bitmap, palette;
  HGDIOBJ pen_handle = nullptr, brush_handle = nullptr, font_handle = nullptr, bitmap_handle = nullptr,
          palette_handle = nullptr;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int stretch_mode = BLACKONWHITE;
  int rop2 = R2_COPYPEN;
  int map_mode = MM_TEXT;
  POINT window_org{0, 0};
  POINT viewport_org{0, 0};
  SIZE window_ext{1, 1};
  SIZE viewport_ext{1, 1};
  bool clipped = false;
  DeviceRect clip;  // device pixels, when clipped
  POINT current{0, 0};
};

enum class DcKind { Memory, Screen, Printer };

struct PrintJob;

struct DeviceContext : GdiObject {
  DeviceContext();
  ~DeviceContext() override;
  DcKind dc_kind = DcKind::Memory;
  DcState state;
  std::vector<DcState> saved;
  int width = 0;   // the device's size in pixels (screen, printer page)
  int height = 0;
  std::shared_ptr<BitmapObject> page;  // printer DCs: the page being drawn
  std::unique_ptr<PrintJob> job;       // printer DCs: the document in progress
};

// ---- The table -------------------------------------------------------------------
// Inserts `object` under a new handle value.
void* InsertObject(std::shared_ptr<GdiObject> object);
// The record behind `handle`, or null for an unknown or deleted handle.
std::shared_ptr<GdiObject> FindObject(const void* handle);
// The record when it is of `kind`, else null.
template <class T>
std::shared_ptr<T> FindAs(const void* handle, ObjectKind kind) {
  auto object = FindObject(handle);
  if (!object || object->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}
// Takes `handle` out of the table; false when it was not there.
bool RemoveObject(const void* handle);
// Objects of the GDI kinds (not icons) in the table that are not stock objects.
std::size_t CountGdiObjects();

std::shared_ptr<DeviceContext> FindDc(HDC dc);

// The stock object `index` (GetStockObject numbering) with its handle.
HGDIOBJ StockHandle(int index);
// The shared 1 × 1 monochrome bitmap of new memory DCs.
HBITMAP DefaultBitmapHandle();

// Makes the selection of `object` under `handle` in the state's slot.
void Select(DcState& state, std::shared_ptr<GdiObject> object, HGDIOBJ handle);

}  // namespace Zav::gdi
