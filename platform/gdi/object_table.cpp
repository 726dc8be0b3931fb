// The process-wide GDI handle table and the stock objects. Handle values
// count up in steps of 4 from a base and are never given out twice, so a
// stale handle can only fail, never reach a newer object.
#include "platform/gdi/object_table.h"

#include <mutex>
#include <unordered_map>

#include "platform/win32/no_destructor.h"

namespace Zav::gdi {
namespace {

// Maps handle values to shared object records and builds the stock objects on first request. One
// mutex guards the map and the handle counter, not the contents of the records. A lookup returns a
// shared_ptr, so a record outlives its handle for as long as a caller or a device context holds
// it. Stock objects enter through InsertObject like the rest; as the mutex is not recursive, the
// first call of stock() must not come while it is held.
struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
  std::uintptr_t next = 0x10000;
};

Table& table() {
  static Zav::platform::NoDestructor<Table> instance;
  return instance.get();
}

// Gives null for numbers without a case; the Stock constructor skips those, and StockHandle then
// returns null for them.
std::shared_ptr<GdiObject> MakeStock(int index) {
  auto pen = [](int style, COLORREF c) {
    auto p = std::make_shared<PenObject>();
    p->style = style;
    p->color = c;
    return std::static_pointer_cast<GdiObject>(p);
  };
  auto brush = [](UINT style, COLORREF c) {
    auto b = std::make_shared<BrushObject>();
    b->style = style;
    b->color = c;
    return std::static_pointer_cast<GdiObject>(b);
  };
  auto font = [](LONG height, LONG weight) {
    auto f = std::make_shared<FontObject>();
    f->logfont.lfHeight = height;
    f->logfont.lfWeight = weight;
    f->logfont.lfCharSet = ANSI_CHARSET;
    f->logfont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    const char* face = weight >= FW_BOLD ? "System" : "MS Shell Dlg";
    // Stops one short of LF_FACESIZE: the record starts zeroed, so the name ends in a null
    // character even when cut.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->logfont.lfFaceName[i] = face[i];
    return std::static_pointer_cast<GdiObject>(f);
  };
  switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case SYSTEM_FONT: return font(16, FW_BOLD);
    case DEFAULT_GUI_FONT: return font(-11, FW_NORMAL);
    case DEFAULT_PALETTE: return std::make_shared<PaletteObject>();
    default: return nullptr;
  }
}

// Bounds both the constructor's loop and StockHandle, so a stock object with a higher number needs
// a larger count here.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

struct Stock {
  HGDIOBJ handles[kStockCount] = {};
  HBITMAP default_bitmap = nullptr;
  Stock() {
    for (int i = 0; i < kStockCount; ++i) {
      auto object = MakeStock(i);
      if (!object) continue;
      // Set before InsertObject takes the pointer away and CountGdiObjects can see the record.
      object->stock = true;
      handles[i] = InsertObject(std::move(object));
    }
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->surface = Surface(1, 1, true, kBlackPixel);
    // The field defaults to 32 and has to agree with the monochrome surface.
    bitmap->bits_pixel = 1;
    bitmap->stock = true;
    default_bitmap = static_cast<HBITMAP>(InsertObject(std::move(bitmap)));
  }
};

Stock& stock() {
  static Zav::platform::NoDestructor<Stock> instance;
  return instance.get();
}

}  // namespace

void* InsertObject(std::shared_ptr<GdiObject> object) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  // The first handle is 0x10000 and the next 0x10004; counting from a nonzero base leaves null
  // free to mean no object.
  const std::uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<void*>(value);
}

std::shared_ptr<GdiObject> FindObject(const void* handle) {
  if (!handle) return nullptr;
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  // The shared_ptr is copied while the lock is held, so a RemoveObject on another thread cannot
  // free the record in between.
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveObject(const void* handle) {
  // Locals are destroyed in reverse order, so declaring this before the lock releases the mutex
  // first; a destructor such as ImageListObject's calls DeleteObject and may need the table again.
  std::shared_ptr<GdiObject> removed;  // destroyed outside the lock
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  removed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

std::size_t CountGdiObjects() {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  std::size_t n = 0;
  for (const auto& [value, object] : t.objects) {
    if (!object->stock && object->kind != ObjectKind::Icon && object->kind != ObjectKind::ImageList) ++n;
  }
  return n;
}

std::shared_ptr<DeviceContext> FindDc(HDC dc) { return FindAs<DeviceContext>(dc, ObjectKind::Dc); }

HGDIOBJ StockHandle(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return stock().handles[index];
}

HBITMAP DefaultBitmapHandle() { return stock().default_bitmap; }

void Select(DcState& state, std::shared_ptr<GdiObject> object, HGDIOBJ handle) {
  std::shared_ptr<GdiObject>* slot = nullptr;
  HGDIOBJ* handle_slot = nullptr;
  switch (object->kind) {
    case ObjectKind::Pen: slot = &state.pen, handle_slot = &state.pen_handle; break;
    case ObjectKind::Brush: slot = &state.brush, handle_slot = &state.brush_handle; break;
    case ObjectKind::Font: slot = &state.font, handle_slot = &state.font_handle; break;
    case ObjectKind::Bitmap: slot = &state.bitmap, handle_slot = &state.bitmap_handle; break;
    case ObjectKind::Palette: slot = &state.palette, handle_slot = &state.palette_handle; break;
    default: return;
  }
  // Selecting the object already in the slot takes its count down and up by one, which leaves it
  // unchanged. The new object's count must rise before the move below empties the pointer.
  if (*slot) --(*slot)->selected;
  ++object->selected;
  *slot = std::move(object);
  *handle_slot = handle;
}

}  // namespace Zav::gdi
