// Device-context creation and deletion, saved states, object selection,
// colours and modes, device capabilities and the drawing target of a DC.
#include "platform/gdi/device_context.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/objects.h"
#include "platform/win32/display_monitors.h"

namespace Zav::gdi {
namespace {

// Keeps each DC as an entry in the object table: a call looks it up with FindDc and reads or
// changes its DcState. The `selected` counter of an object tells how many current DC states hold
// it; Acquire raises it, ReleaseSelections lowers it, and copies made by SaveDC are not counted
// until RestoreDC brings them back. Drawing code reaches pixels through Target, which picks the
// bitmap by DC kind, refreshes a shadow first and writes it back at the end of its scope.
void Acquire(DcState& s) {
  for (auto* p : {&s.pen, &s.brush, &s.font, &s.bitmap, &s.palette}) {
    if (*p) ++(*p)->selected;
  }
}

}  // namespace

// Lowers the counters but leaves the pointers in place, so the state must be overwritten or
// dropped afterwards; a second call on it would count down twice.
void ReleaseSelections(DcState& s) {
  for (auto* p : {&s.pen, &s.brush, &s.font, &s.bitmap, &s.palette}) {
    if (*p) --(*p)->selected;
  }
}

// `dc_kind` must be set before this call, since only a memory DC is given the default bitmap.
void InitialiseDc(DeviceContext& dc) {
  DcState& s = dc.state;
  for (int stock : {BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT, DEFAULT_PALETTE}) {
    HGDIOBJ h = GetStockObject(stock);
    Select(s, FindObject(h), h);
  }
  if (dc.dc_kind == DcKind::Memory) {
    HGDIOBJ h = DefaultBitmapHandle();
    Select(s, FindObject(h), h);
  }
}

// The cast holds because SelectObject puts nothing but objects of kind Bitmap into that slot. The
// result is a bare pointer into the DC, usable only while the DC keeps that bitmap or page.
BitmapObject* TargetBitmap(DeviceContext& dc) {
  if (dc.dc_kind == DcKind::Printer) return dc.page.get();
  if (dc.dc_kind == DcKind::Memory) return static_cast<BitmapObject*>(dc.state.bitmap.get());
  return nullptr;
}

// For a memory DC the bounds follow the selected bitmap; `width` and `height` count only when
// there is no bitmap to ask.
DeviceRect DeviceBounds(DeviceContext& dc) {
  if (BitmapObject* b = TargetBitmap(dc)) return b->surface.bounds();
  return {0, 0, dc.width, dc.height};
}

Target::Target(DeviceContext& dc) {
  bitmap_ = TargetBitmap(dc);
  if (!bitmap_) return;
  // A program can write to a DIB section through the pointer it was given, so the surface may be
  // out of date until this refresh.
  if (bitmap_->shadowed()) bitmap_->Pull();
  surface_ = &bitmap_->surface;
  visible_ = surface_->bounds();
  // A clip reaching past the bitmap is cut to it: with a surface 100 wide and a clip from 80 to
  // 200, columns 80 to 99 are visible.
  if (dc.state.clipped) visible_ = visible_.intersect(dc.state.clip);
}

// Being a destructor, this writes the shadow back on every return path of the drawing call. It
// uses the bare bitmap pointer, so the DC must outlive the Target.
Target::~Target() {
  if (bitmap_ && bitmap_->shadowed()) bitmap_->Push();
}

}  // namespace Zav::gdi

using namespace Zav::gdi;

namespace Zav::gdi {
void ReleaseSelections(DcState& s);
void InitialiseDc(DeviceContext& dc);
}  // namespace Zav::gdi

HDC CreateCompatibleDC(HDC dc) {
  // The given DC is only checked for existence; none of its settings or objects pass to the new
  // one.
  if (dc && !FindDc(dc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto memory = std::make_shared<DeviceContext>();
  memory->dc_kind = DcKind::Memory;
  InitialiseDc(*memory);
  return static_cast<HDC>(InsertObject(std::move(memory)));
}

BOOL DeleteDC(HDC dc) {
  auto d = FindDc(dc);
  // Screen DCs are turned away here and accepted only by ReleaseDC, which in turn refuses the
  // other kinds.
  if (!d || d->dc_kind == DcKind::Screen) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return RemoveObject(dc) ? TRUE : FALSE;
}

HDC GetDC(HWND window) {
  if (window) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto screen = std::make_shared<DeviceContext>();
  screen->dc_kind = DcKind::Screen;
  const RECT monitor = Zav::platform::primary_display_monitor();
  screen->width = monitor.right - monitor.left;
  screen->height = monitor.bottom - monitor.top;
  InitialiseDc(*screen);
  return static_cast<HDC>(InsertObject(std::move(screen)));
}

int ReleaseDC(HWND, HDC dc) {
  auto d = FindDc(dc);
  if (!d || d->dc_kind != DcKind::Screen) return 0;
  return RemoveObject(dc) ? 1 : 0;
}

int SaveDC(HDC dc) {
  auto d = FindDc(dc);
  if (!d) return 0;
  // The `selected` counters are not raised for this copy; RestoreDC does that when the state
  // becomes current again.
  d->saved.push_back(d->state);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  const int depth = static_cast<int>(d->saved.size());
  // Negative values count back from the newest level: with three saved, -1 gives level 3 and -3
  // gives level 1, while -4 gives 0 and is refused.
  const int level = saved < 0 ? depth + saved + 1 : saved;
  if (saved == 0 || level < 1 || level > depth) return FALSE;
  DcState restored = d->saved[static_cast<std::size_t>(level - 1)];
  // The restored level goes too, so restoring level 2 of 3 leaves one. The state had to be copied
  // out first, as shrinking the vector destroys it.
  d->saved.resize(static_cast<std::size_t>(level - 1));
  // Acquiring before releasing keeps the counter of an object found in both states from touching
  // zero in between.
  Acquire(restored);
  ReleaseSelections(d->state);
  d->state = std::move(restored);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
  auto d = FindDc(dc);
  auto object = FindObject(handle);
  if (!d || !object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DcState& s = d->state;
  switch (object->kind) {
    case ObjectKind::Pen: {
      // The old handle must be read before Select overwrites it; the other cases keep the same
      // order.
      HGDIOBJ old = s.pen_handle;
      Select(s, std::move(object), handle);
      return old;
    }
    case ObjectKind::Brush: {
      HGDIOBJ old = s.brush_handle;
      Select(s, std::move(object), handle);
      return old;
    }
    case ObjectKind::Font: {
      HGDIOBJ old = s.font_handle;
      Select(s, std::move(object), handle);
      return old;
    }
    case ObjectKind::Bitmap: {
      if (d->dc_kind != DcKind::Memory) return nullptr;
      // This test has to come before the next one: the bitmap's own selection here already makes
      // its counter positive, so selecting it again would otherwise be refused.
      if (object.get() == s.bitmap.get()) return handle;
      // A bitmap lives in one DC at a time (the shared default bitmap aside).
      if (!object->stock && object->selected.load() > 0) return nullptr;
      HGDIOBJ old = s.bitmap_handle;
      Select(s, std::move(object), handle);
      return old;
    }
    case ObjectKind::Region: {
      // A region is never held as a selected object: SelectClipRgn copies its rectangle, and its
      // result type is returned in place of an old handle.
      const int type = SelectClipRgn(dc, static_cast<HRGN>(handle));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(type == ERROR_REGION ? -1 : type));
    }
    default: return nullptr;
  }
}

int GetDeviceCaps(HDC dc, int index) {
  auto d = FindDc(dc);
  if (!d) return 0;
  const bool printer = d->dc_kind == DcKind::Printer;
  int width = d->width, height = d->height;
  if (d->dc_kind == DcKind::Memory) {
    // A memory DC answers for the device it is compatible with: the screen.
    const RECT monitor = Zav::platform::primary_display_monitor();
    width = monitor.right - monitor.left;
    height = monitor.bottom - monitor.top;
  }
  const int dpi = printer ? 300 : 96;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: case PHYSICALWIDTH: return width;
    case VERTRES: case PHYSICALHEIGHT: return height;
    // Pixels to millimetres at 25.4 mm an inch, scaled by ten to stay in integers: 1920 pixels at
    // 96 dpi give 1920 × 254 / 960 = 508.
    case HORZSIZE: return MulDiv(width, 254, dpi * 10);
    case VERTSIZE: return MulDiv(height, 254, dpi * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX: case LOGPIXELSY: return dpi;
    case PHYSICALOFFSETX: case PHYSICALOFFSETY: return 0;
    default: return 0;
  }
}

namespace {

// Runs `f` on the live state of the DC, or returns `bad` when the handle is unknown. The return
// type is deduced from `bad` alone, so that constant must have the type the caller returns.
template <class T, class F>
T Swap(HDC dc, T bad, F&& f) {
  auto d = FindDc(dc);
  if (!d) return bad;
  return f(d->state);
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) {
  return Swap(dc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.text_color, c); });
}
COLORREF GetTextColor(HDC dc) { return Swap(dc, CLR_INVALID, [](DcState& s) { return s.text_color; }); }
COLORREF SetBkColor(HDC dc, COLORREF c) {
  return Swap(dc, CLR_INVALID, [&](DcState& s) { return std::exchange(s.bk_color, c); });
}
COLORREF GetBkColor(HDC dc) { return Swap(dc, CLR_INVALID, [](DcState& s) { return s.bk_color; }); }
int SetBkMode(HDC dc, int mode) {
  // An unknown mode gets the same 0 as a bad handle and leaves the state unchanged.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Swap(dc, 0, [&](DcState& s) { return std::exchange(s.bk_mode, mode); });
}
int GetBkMode(HDC dc) { return Swap(dc, 0, [](DcState& s) { return s.bk_mode; }); }
UINT SetTextAlign(HDC dc, UINT align) {
  return Swap(dc, GDI_ERROR_UINT, [&](DcState& s) { return std::exchange(s.text_align, align); });
}
UINT GetTextAlign(HDC dc) { return Swap(dc, GDI_ERROR_UINT, [](DcState& s) { return s.text_align; }); }
int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Swap(dc, 0, [&](DcState& s) { return std::exchange(s.stretch_mode, mode); });
}
int GetStretchBltMode(HDC dc) { return Swap(dc, 0, [](DcState& s) { return s.stretch_mode; }); }
int SetROP2(HDC dc, int mode) {
  if (mode < 1 || mode > 16) return 0;
  return Swap(dc, 0, [&](DcState& s) { return std::exchange(s.rop2, mode); });
}
int GetROP2(HDC dc) { return Swap(dc, 0, [](DcState& s) { return s.rop2; }); }

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.current;
  // Stored in logical units, unmapped, so a later mapping change alters which pixel it stands for.
  d->state.current = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT point) {
  auto d = FindDc(dc);
  if (!d || !point) return FALSE;
  *point = d->state.current;
  return TRUE;
}

int Escape(HDC, int, int, LPCSTR, LPVOID) { return 0; }
