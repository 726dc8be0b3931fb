// Pens, brushes, rectangle regions and palettes, the stock objects, DeleteObject,
// GetObject and the process's GDI object count.
#include "platform/gdi/objects.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/object_table.h"

using namespace Zav::gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
  if (width < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_shared<PenObject>();
  pen->style = style;
  pen->width = width;
  pen->color = color;
  return static_cast<HPEN>(InsertObject(std::move(pen)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<BrushObject>();
  brush->color = color;
  return static_cast<HBRUSH>(InsertObject(std::move(brush)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto brush = std::make_shared<BrushObject>();
  brush->style = BS_HATCHED;
  brush->color = color;
  brush->hatch = hatch;
  return static_cast<HBRUSH>(InsertObject(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_NULL: {
      auto b = std::make_shared<BrushObject>();
      b->style = BS_NULL;
      return static_cast<HBRUSH>(InsertObject(std::move(b)));
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_shared<RegionObject>();
  region->rect = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return static_cast<HRGN>(InsertObject(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = FindAs<RegionObject>(region, ObjectKind::Region);
  if (!r) return FALSE;
  r->rect = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return TRUE;
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = FindAs<RegionObject>(region, ObjectKind::Region);
  if (!r || !rect) return ERROR_REGION;
  const bool empty = r->rect.right <= r->rect.left || r->rect.bottom <= r->rect.top;
  *rect = empty ? RECT{0, 0, 0, 0} : r->rect;
  return empty ? NULLREGION : SIMPLEREGION;
}

HGDIOBJ GetStockObject(int index) { return StockHandle(index); }

BOOL DeleteObject(HGDIOBJ handle) {
  auto object = FindObject(handle);
  if (!object || object->kind == ObjectKind::Dc || object->kind == ObjectKind::Icon ||
      object->kind == ObjectKind::ImageList) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (object->stock) return TRUE;
  if (object->selected.load() > 0) return FALSE;
  return RemoveObject(handle) ? TRUE : FALSE;
}

namespace {

template <class Record>
int CopyOut(const Record& record, int size, LPVOID buffer) {
  if (!buffer) return static_cast<int>(sizeof(Record));
  if (size <= 0) return 0;
  const int n = std::min(size, static_cast<int>(sizeof(Record)));
  std::memcpy(buffer, &record, static_cast<std::size_t>(n));
  return n;
}

BITMAP BitmapRecord(const BitmapObject& b) {
  BITMAP bm{};
  bm.bmWidth = b.surface.width();
  bm.bmHeight = b.surface.height();
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(b.bits_pixel);
  if (b.dib_section) {
    bm.bmWidthBytes = static_cast<LONG>(b.row_bytes);
    bm.bmBits = const_cast<std::uint32_t*>(b.bits.data());
  } else {
    // Device-dependent rows are padded to 16 bits.
    bm.bmWidthBytes = ((bm.bmWidth * b.bits_pixel + 15) / 16) * 2;
  }
  return bm;
}

}  // namespace

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  auto object = FindObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->kind) {
    case ObjectKind::Pen: {
      auto& p = static_cast<PenObject&>(*object);
      LOGPEN record{static_cast<UINT>(p.style), {p.width, 0}, p.color};
      return CopyOut(record, size, buffer);
    }
    case ObjectKind::Brush: {
      auto& b = static_cast<BrushObject&>(*object);
      LOGBRUSH record{b.style, b.color, static_cast<ULONG_PTR>(b.hatch)};
      return CopyOut(record, size, buffer);
    }
    case ObjectKind::Font: return CopyOut(static_cast<FontObject&>(*object).logfont, size, buffer);
    case ObjectKind::Bitmap: {
      auto& b = static_cast<BitmapObject&>(*object);
      if (b.dib_section && (size >= static_cast<int>(sizeof(DIBSECTION)) || !buffer)) {
        DIBSECTION ds{};
        ds.dsBm = BitmapRecord(b);
        ds.dsBmih = b.header;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(b.bits_size);
        return CopyOut(ds, size, buffer);
      }
      return CopyOut(BitmapRecord(b), size, buffer);
    }
    case ObjectKind::Palette: {
      WORD entries = 20;
      return CopyOut(entries, size, buffer);
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
  }
}

DWORD GetObjectType(HGDIOBJ handle) {
  auto object = FindObject(handle);
  if (!object) return 0;
  switch (object->kind) {
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Region: return OBJ_REGION;
    case ObjectKind::Palette: return OBJ_PAL;
    case ObjectKind::Dc:
      return static_cast<DeviceContext&>(*object).dc_kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    default: return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  auto d = FindDc(dc);
  if (!d) return nullptr;
  const DcState& s = d->state;
  switch (type) {
    case OBJ_PEN: return s.pen_handle;
    case OBJ_BRUSH: return s.brush_handle;
    case OBJ_FONT: return s.font_handle;
    case OBJ_BITMAP: return d->dc_kind == DcKind::Memory ? s.bitmap_handle : nullptr;
    case OBJ_PAL: return s.palette_handle;
    default: return nullptr;
  }
}

DWORD GetGuiResources(HANDLE, DWORD flags) {
  if (flags != GR_GDIOBJECTS) return 0;
  return static_cast<DWORD>(CountGdiObjects());
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  auto d = FindDc(dc);
  auto p = FindAs<PaletteObject>(palette, ObjectKind::Palette);
  if (!d || !p) return nullptr;
  HGDIOBJ old = d->state.palette_handle ? d->state.palette_handle : GetStockObject(DEFAULT_PALETTE);
  Select(d->state, std::move(p), palette);
  return static_cast<HPALETTE>(old);
}

UINT RealizePalette(HDC dc) { return FindDc(dc) ? 0 : GDI_ERROR_UINT; }
