// Device-dependent bitmaps and the shadow of DIB sections kept in 32 bits.
#include "platform/gdi/bitmaps.h"

#include <cstring>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/dib_format.h"

namespace Zav::gdi {
namespace {

constexpr int kMaxSide = 32767;

// The size comes from the surface; the header's height contributes only its sign, where negative
// means the top row is stored first.
DibFormat FormatOf(const BitmapObject& b) {
  DibFormat f;
  f.width = b.surface.width();
  f.height = b.surface.height();
  f.top_down = b.header.biHeight < 0;
  f.bits = b.bits_pixel;
  f.row_bytes = b.row_bytes;
  // Packed as 0xRRGGBB, the same layout CreateBitmap stores for 32-bit pixels.
  for (const RGBQUAD& q : b.colors) f.colors.push_back((static_cast<Pixel>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue);
  for (int i = 0; i < 3; ++i) f.masks[i] = b.masks[i];
  return f;
}

}  // namespace

// Refreshes the 32-bit surface from the DIB's own bits; Push goes the other way.
void BitmapObject::Pull() {
  const DibFormat f = FormatOf(*this);
  for (int y = 0; y < f.height; ++y) {
    const std::uint8_t* in = f.Row(bits.data(), y);
    Pixel* out = surface.row(y);
    for (int x = 0; x < f.width; ++x) out[x] = f.Read(in, x);
  }
}

void BitmapObject::Push() {
  const DibFormat f = FormatOf(*this);
  for (int y = 0; y < f.height; ++y) {
    std::uint8_t* out = f.Row(bits.data(), y);
    const Pixel* in = surface.row(y);
    // Only the 24 colour bits are handed to the format; the surface itself is not changed.
    for (int x = 0; x < f.width; ++x) f.Write(out, x, in[x] & 0xFFFFFF);
  }
}

Pixel BitmapObject::ReadPixel(int x, int y) const {
  if (!shadow) return surface.get(x, y);
  const DibFormat f = FormatOf(*this);
  return f.Read(f.Row(bits.data(), y), x);
}

void BitmapObject::WritePixel(int x, int y, Pixel p) {
  if (!shadow) {
    surface.set(x, y, p);
    return;
  }
  const DibFormat f = FormatOf(*this);
  std::uint8_t* row = f.Row(bits.data(), y);
  f.Write(row, x, p);
  // Reading the pixel back gives the surface the colour the format could actually store, so both
  // copies agree.
  surface.set(x, y, f.Read(row, x));
}

bool DcMakesMonochrome(HDC dc) {
  auto d = FindDc(dc);
  // An unknown handle also gives false, which is why CreateCompatibleBitmap checks the DC itself
  // first.
  if (!d || d->dc_kind != DcKind::Memory) return false;
  return d->state.bitmap_handle == DefaultBitmapHandle();
}

HBITMAP NewBitmap(int width, int height, bool monochrome) {
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Tested after negative sizes but before the upper limit, so 0 × 40000 gives the default bitmap
  // while 0 × -5 is an error.
  if (width == 0 || height == 0) return DefaultBitmapHandle();
  // The product is taken in 64 bits because 32767 × 32767 × 4 does not fit an int. Monochrome
  // bitmaps are also counted at four bytes a pixel.
  if (width > kMaxSide || height > kMaxSide ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 > kMaxBitmapBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->surface = Surface(width, height, monochrome, kBlackPixel);
  bitmap->bits_pixel = monochrome ? 1 : 32;
  return static_cast<HBITMAP>(InsertObject(std::move(bitmap)));
}

}  // namespace Zav::gdi

using namespace Zav::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_pixel, const void* bits) {
  if (planes != 1 || (bits_pixel != 1 && bits_pixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP handle = NewBitmap(width, height, bits_pixel == 1);
  // The default bitmap is shared, so the caller's bits must never be written into it.
  if (!handle || !bits || handle == DefaultBitmapHandle()) return handle;
  auto bitmap = FindAs<BitmapObject>(handle, ObjectKind::Bitmap);
  const auto* in = static_cast<const std::uint8_t*>(bits);
  // Rows are rounded up to 16 bits: 17 monochrome pixels take (17 + 15) / 16 * 2 = 4 bytes, and 3
  // colour pixels take 12.
  const std::size_t row_bytes = ((static_cast<std::size_t>(width) * bits_pixel + 15) / 16) * 2;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = in + static_cast<std::size_t>(y) * row_bytes;
    Pixel* out = bitmap->surface.row(y);
    for (int x = 0; x < width; ++x) {
      if (bits_pixel == 1) {
        // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by
        // 5.
        out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? kWhitePixel : kBlackPixel;
      } else {
        std::uint32_t v;
        // Copied with memcpy because the caller's buffer need not be aligned for 32-bit reads.
        std::memcpy(&v, row + 4 * x, 4);
        out[x] = v & 0xFFFFFF;
      }
    }
  }
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!FindDc(dc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return NewBitmap(width, height, DcMakesMonochrome(dc));
}
