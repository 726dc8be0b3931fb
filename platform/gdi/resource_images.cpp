// Bitmaps and icons from the program's resources (packed DIBs and icon
// groups), each read within its own size, and AfxLoadSysColorBitmap.
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/object_table.h"
#include "platform/gdi/resource_images.h"
#include "platform/gdi/system_look.h"
#include "platform/win32/process_info.h"

using namespace Zav::gdi;

namespace {

using Block = ResourceBytes;

// Gives a view of the loaded resource without copying it. A null `resource`, such as a failed
// search passed on by FindBlock, ends as an empty block, which the readers below turn into a null
// handle.
Block ResourceBlock(HINSTANCE instance, HRSRC resource) {
  if (!resource) return {};
  HGLOBAL loaded = LoadResource(instance, resource);
  const DWORD size = SizeofResource(instance, resource);
  const void* data = LockResource(loaded);
  if (!data || size == 0) return {};
  return {static_cast<const std::uint8_t*>(data), size};
}

Block FindBlock(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  return ResourceBlock(instance, FindResourceA(instance, name, type));
}

// A checked packed DIB: its format and where its bits start.
bool ReadPackedDib(const Block& block, DibFormat* format, const std::uint8_t** bits) {
  if (!block.data) return false;
  if (block.size >= sizeof(BITMAPINFOHEADER)) {
    // Sizes a bitmap could not have in memory are refused as such.
    BITMAPINFOHEADER h;
    // Copied out because resource bytes need not be aligned for the struct.
    std::memcpy(&h, block.data, sizeof h);
    // Widened before the sign change: the lowest 32-bit height has no positive counterpart in 32
    // bits.
    const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    if (h.biWidth > 32767 || height > 32767) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
  }
  // The header, masks and table are checked against the resource size first.
  if (!CheckBitmapInfo(reinterpret_cast<const BITMAPINFO*>(block.data), block.size, DIB_RGB_COLORS, format)) return false;
  // Tested before the block size, so an oversized DIB reports lack of memory even when its bits
  // are missing too.
  if (format->image_bytes > kMaxBitmapBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  // An 8-bit 3 × 2 DIB with a full table needs 40 + 1024 header bytes and two rows padded to 4
  // bytes, 1072 in all; a block of 1071 is refused.
  if (format->header_bytes + format->image_bytes > block.size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *bits = block.data + format->header_bytes;
  return true;
}

// Expects a format and bits that ReadPackedDib has accepted, since the rows are read here without
// further size checks.
HBITMAP BitmapFromDib(const DibFormat& f, const std::uint8_t* bits) {
  HBITMAP handle = NewBitmap(f.width, f.height, false);
  auto bitmap = FindAs<BitmapObject>(handle, ObjectKind::Bitmap);
  if (!bitmap) return nullptr;
  for (int y = 0; y < f.height; ++y) {
    const std::uint8_t* row = f.Row(bits, y);
    for (int x = 0; x < f.width; ++x) bitmap->surface.set(x, y, f.Read(row, x));
  }
  return handle;
}

#pragma pack(push, 1)
struct IconDirHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
// Laid over the resource bytes, so field order and packing must stay. Without the packing the
// DWORD's alignment would round the size up to 16 and every entry after the first would be read
// from the wrong place.
struct IconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE color_count;
  BYTE reserved;
  WORD planes;
  WORD bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(IconDirHeader) == 6, "icon directory header is 6 bytes");
static_assert(sizeof(IconGroupEntry) == 14, "icon group entry is 14 bytes");

}  // namespace

namespace Zav::gdi {

HBITMAP BitmapFromPackedDib(ResourceBytes block, bool system_colours) {
  DibFormat f;
  const std::uint8_t* bits = nullptr;
  if (!ReadPackedDib(block, &f, &bits)) return nullptr;
  if (system_colours) {
    // The recolouring works on the colour table alone, so deeper DIBs are refused.
    if (f.bits > 8) return nullptr;
    struct {
      Pixel from;
      int to;
    } const kMap[] = {{0x000000, COLOR_BTNTEXT},
                      {0x808080, COLOR_BTNSHADOW},
                      {0xC0C0C0, COLOR_BTNFACE},
                      {0xFFFFFF, COLOR_BTNHIGHLIGHT}};
    // Done before BitmapFromDib reads the pixels, which then come out in the new colours. Only
    // exact matches change: 0x808080 does, 0x818181 does not.
    for (Pixel& c : f.colors) {
      for (const auto& m : kMap) {
        if (c == m.from) {
          c = PixelOf(GetSysColor(m.to));
          // Stops at the first match, so a colour just replaced cannot match a later entry and be
          // replaced again.
          break;
        }
      }
    }
  }
  return BitmapFromDib(f, bits);
}

HICON IconFromImageBytes(ResourceBytes block) {
  if (!block.data || block.size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, block.data, sizeof h);
  // The height counts colour rows and mask rows together, so it must be even; top-down images
  // (negative height) are refused.
  if (h.biHeight <= 0 || (h.biHeight & 1)) return nullptr;
  // A copy, so that the height can be halved without writing to the resource. It keeps the full
  // length for the size checks in ReadPackedDib.
  std::vector<std::uint8_t> header(block.data, block.data + block.size);
  BITMAPINFOHEADER half = h;
  // A stored height of 64 becomes 32, which makes ReadPackedDib measure the colour rows alone.
  half.biHeight = h.biHeight / 2;
  std::memcpy(header.data(), &half, sizeof half);
  DibFormat f;
  const std::uint8_t* bits = nullptr;
  if (!ReadPackedDib(Block{header.data(), header.size()}, &f, &bits)) return nullptr;
  // One bit per pixel, padded to 32 bits: a width of 48 gives 2 × 4 = 8 bytes.
  const std::size_t mask_row = ((static_cast<std::size_t>(f.width) + 31) / 32) * 4;
  const std::uint64_t mask_bytes = static_cast<std::uint64_t>(mask_row) * f.height;
  const std::size_t color_offset = static_cast<std::size_t>(bits - header.data());
  // ReadPackedDib vouched for the colour rows only; the mask behind them must fit as well.
  if (color_offset + f.image_bytes + mask_bytes > block.size) return nullptr;
  const std::uint8_t* mask = block.data + color_offset + f.image_bytes;
  bits = block.data + color_offset;
  auto icon = std::make_shared<IconObject>();
  icon->width = f.width;
  icon->height = f.height;
  icon->color.resize(static_cast<std::size_t>(f.width) * f.height);
  icon->mask.resize(icon->color.size());
  bool alpha = false;
  if (f.bits == 32) {
    // Every fourth byte is alpha. If all of them are zero the image carries no alpha, and the
    // 1-bit mask decides instead.
    for (std::uint64_t i = 3; i < f.image_bytes; i += 4) alpha |= bits[i] != 0;
  }
  for (int y = 0; y < f.height; ++y) {
    const std::uint8_t* row = f.Row(bits, y);
    // Mask rows are stored bottom-up, so the top row of the icon is the last one.
    const std::uint8_t* mrow = mask + static_cast<std::size_t>(f.height - 1 - y) * mask_row;
    for (int x = 0; x < f.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * f.width + x;
      icon->color[i] = f.Read(row, x);
      // Mask 1 means transparent. Alpha is cut at one threshold: 127 is transparent, 128 is
      // opaque.
      icon->mask[i] = alpha ? (row[4 * x + 3] < 128) : ((mrow[x >> 3] >> (7 - (x & 7))) & 1);
      // Colour 0 with mask 1 is the pair that leaves the screen unchanged in AND/XOR drawing.
      if (icon->mask[i] && alpha) icon->color[i] = 0;
    }
  }
  return InsertIcon(std::move(icon));
}

HICON IconFromGroupBytes(ResourceBytes group, const std::function<ResourceBytes(WORD id)>& image) {
  if (!group.data || group.size < sizeof(IconDirHeader)) return nullptr;
  IconDirHeader dir;
  std::memcpy(&dir, group.data, sizeof dir);
  // Type 1 marks icons. Three entries need 6 + 3 × 14 = 48 bytes; this check covers the entry
  // reads below.
  if (dir.type != 1 || dir.count == 0 ||
      sizeof(IconDirHeader) + static_cast<std::size_t>(dir.count) * sizeof(IconGroupEntry) > group.size)
    return nullptr;
  // The image nearest the screen's icon size, the deepest of those.
  int best = -1, best_score = 0;
  for (int i = 0; i < dir.count; ++i) {
    IconGroupEntry e;
    std::memcpy(&e, group.data + sizeof dir + static_cast<std::size_t>(i) * sizeof e, sizeof e);
    // A byte cannot hold 256, so the format stores it as 0.
    const int size = e.width == 0 ? 256 : e.width;
    // One pixel of size difference outweighs the usual depths: 32 pixels at 8 bits scores -8, at
    // 32 bits -32, and 48 pixels at 32 bits 1568. The lowest score wins, and the earlier entry on
    // a tie.
    const int score = std::abs(size - 32) * 100 - e.bit_count;
    if (best < 0 || score < best_score) best = i, best_score = score;
  }
  IconGroupEntry e;
  std::memcpy(&e, group.data + sizeof dir + static_cast<std::size_t>(best) * sizeof e, sizeof e);
  // Only the chosen image is tried; if it is damaged, the others are not used in its place.
  return IconFromImageBytes(image(e.id));
}

}  // namespace Zav::gdi

namespace {

HICON IconFromGroup(HINSTANCE instance, const Block& group) {
  return IconFromGroupBytes(group, [instance](WORD id) { return FindBlock(instance, MAKEINTRESOURCEA(id), RT_ICON); });
}

HICON BuiltInIcon() {
  // The stand-in for the system's application icon: a framed white window.
  auto icon = std::make_shared<IconObject>();
  icon->width = icon->height = 32;
  icon->color.assign(32 * 32, 0xFFFFFF);
  icon->mask.assign(32 * 32, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The frame is two pixels wide: columns and rows 0, 1, 30 and 31.
      const bool frame = x < 2 || y < 2 || x > 29 || y > 29;
      const bool caption = y >= 2 && y < 8;
      if (frame) icon->color[static_cast<std::size_t>(y) * 32 + x] = 0x000000;
      if (caption && !frame) icon->color[static_cast<std::size_t>(y) * 32 + x] = 0x0078D7;
    }
  }
  return InsertIcon(std::move(icon));
}

bool IsProgramFile(LPCSTR file) {
  if (!file) return false;
  char own[4096];
  const DWORD n = GetModuleFileNameA(nullptr, own, sizeof own);
  // A full buffer means the path was cut off and cannot be compared.
  if (n == 0 || n >= sizeof own) return false;
  auto normal = [](std::string s) {
    for (char& c : s) {
      if (c == '\\') c = '/';
    }
    return s;
  };
  // A comparison of text with slashes made alike; a relative path to the same file does not match.
  return normal(own) == normal(file);
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  return BitmapFromPackedDib(FindBlock(instance, name, RT_BITMAP), false);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  // Without an instance only the application icon is known.
  if (!instance) return name == IDI_APPLICATION ? BuiltInIcon() : nullptr;
  return IconFromGroup(instance, FindBlock(instance, name, RT_GROUP_ICON));
}

HICON ExtractIconA(HINSTANCE instance, LPCSTR file, UINT index) {
  if (!IsProgramFile(file)) return nullptr;
  const auto signed_index = static_cast<INT>(index);
  // A negative index names a group by id: -5 is the group with id 5. -1 is kept apart, as it asks
  // for the count.
  if (signed_index < -1) {
    return IconFromGroup(instance, FindBlock(instance, MAKEINTRESOURCEA(-signed_index), RT_GROUP_ICON));
  }
  // The groups by ascending id (named groups are not counted).
  UINT found = 0;
  for (UINT id = 1; id <= 0xFFFF; ++id) {
    HRSRC r = FindResourceA(instance, MAKEINTRESOURCEA(id), RT_GROUP_ICON);
    if (!r) continue;
    // With groups 3 and 7, index 0 gives group 3 and index 1 gives group 7.
    if (index != 0xFFFFFFFFu && found == index) return IconFromGroup(instance, ResourceBlock(instance, r));
    ++found;
  }
  // The count travels in the handle's value, so this result is a number and not an icon.
  if (index == 0xFFFFFFFFu) return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(found));
  return nullptr;
}

HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, HRSRC resource, BOOL) {
  return BitmapFromPackedDib(ResourceBlock(instance, resource), true);
}
