// DIB sections, DIB to bitmap conversions and StretchDIBits.
#include "platform/gdi/dib.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/dib_format.h"
#include "platform/gdi/palette_rows.h"
#include "platform/gdi/raster.h"

using namespace Zav::gdi;

// Converts between packed DIB rows and the surfaces that the raster code draws on. CheckBitmapInfo
// turns a caller's BITMAPINFO into a DibFormat, and the pixel loops work from that for row size,
// row order and colours. A section whose bits cannot serve directly as the surface is a shadow: it
// is pulled before its pixels are used and pushed after they are changed, so the memory the caller
// sees and the surface agree. StretchDIBits leaves that exchange to Target.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  if (bits) *bits = nullptr;
  DibFormat f;
  if (section || offset || !CheckBitmapInfo(info, SIZE_MAX, usage, &f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Both sizes are limited because a shadow needs the stored bits and a surface of four bytes a
  // pixel: 32 pixels of one bit take 4 bytes stored but 128 as a surface.
  if (f.image_bytes > kMaxBitmapBytes || static_cast<std::uint64_t>(f.width) * f.height * 4 > kMaxBitmapBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->dib_section = true;
  bitmap->bits_pixel = f.bits;
  std::memcpy(&bitmap->header, info, sizeof(BITMAPINFOHEADER));
  // Only the plain header was copied, so its size field must say so even if the caller passed a
  // longer one.
  bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
  bitmap->header.biSizeImage = static_cast<DWORD>(f.image_bytes);
  bitmap->row_bytes = f.row_bytes;
  bitmap->bits_size = static_cast<std::size_t>(f.image_bytes);
  // Storage is in 32-bit words, rounded up: 10 bytes take 3 words. The vector must not be resized
  // later, as the surface and the caller's pointer may both refer to its memory.
  bitmap->bits.assign((bitmap->bits_size + 3) / 4, 0);
  for (Pixel c : f.colors) {
    // The low byte of a Pixel is blue: 0x112233 gives blue 0x33, green 0x22 and red 0x11.
    bitmap->colors.push_back(RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0});
  }
  for (int i = 0; i < 3; ++i) bitmap->masks[i] = f.masks[i];
  // Only this 32-bit layout matches a surface pixel, so only it can be drawn on in place; other
  // formats take the shadow branch.
  if (f.bits == 32 && f.masks[0] == 0xFF0000 && f.masks[1] == 0xFF00 && f.masks[2] == 0xFF) {
    // The bits are the surface (bottom-up rows through a negative stride).
    auto* base = reinterpret_cast<Pixel*>(bitmap->bits.data());
    const std::ptrdiff_t stride = f.width;
    if (f.top_down) {
      bitmap->surface = Surface(f.width, f.height, base, stride);
    } else {
      // Row 0 of the surface is the last stored row: with height 3 and width 10 the base moves on
      // by 20 pixels and each further row steps back by 10.
      bitmap->surface = Surface(f.width, f.height, base + (f.height - 1) * stride, -stride);
    }
  } else {
    bitmap->shadow = true;
    bitmap->surface = Surface(f.width, f.height, false, kBlackPixel);
    // Zeroed bits need not mean black: in a palette format they select colour 0, so the surface is
    // filled from them.
    bitmap->Pull();
  }
  if (bits) *bits = bitmap->bits.data();
  return static_cast<HBITMAP>(InsertObject(std::move(bitmap)));
}

int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto bitmap = FindAs<BitmapObject>(handle, ObjectKind::Bitmap);
  DibFormat f;
  // Stock bitmaps are shared, so their pixels may not be replaced.
  if (!bitmap || bitmap->stock) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!bits || !CheckBitmapInfo(info, SIZE_MAX, usage, &f)) return 0;
  // Perhaps only some rows are replaced below; without this refresh the final Push could overwrite
  // newer bits in the others with old surface pixels.
  if (bitmap->shadowed()) bitmap->Pull();
  Surface& s = bitmap->surface;
  UINT done = 0;
  for (UINT i = 0; i < lines; ++i) {
    // The sum is taken in 64 bits so that a large `start` cannot wrap round to a valid row.
    const std::uint64_t dib_row = static_cast<std::uint64_t>(start) + i;  // in the DIB's stored order
    if (dib_row >= static_cast<std::uint64_t>(f.height)) break;
    const int top_row = f.top_down ? static_cast<int>(dib_row) : f.height - 1 - static_cast<int>(dib_row);
    // `bits` points at row `start`, not at row 0, so the offset uses `i` and not `dib_row`.
    const std::uint8_t* in = static_cast<const std::uint8_t*>(bits) + static_cast<std::size_t>(i) * f.row_bytes;
    // The DIB's rows land on the bitmap's rows counted from the same edge.
    const int y = f.top_down ? top_row : s.height() - f.height + top_row;
    // Rows that miss the bitmap are skipped but still counted. For a bottom-up DIB of height 10 on
    // a bitmap of height 8, stored row 0 lands on y = 8 - 10 + 9 = 7, and stored row 9 on -2,
    // which is skipped.
    if (y >= 0 && y < s.height()) {
      for (int x = 0; x < std::min(f.width, s.width()); ++x) s.set(x, y, s.PixelFor(ColorOf(f.Read(in, x))));
    }
    ++done;
  }
  if (bitmap->shadowed()) bitmap->Push();
  return static_cast<int>(done);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  if (!header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DibFormat f;
  if (init & CBM_INIT) {
    // Checked before the bitmap is made, so a bad format leaves no handle behind.
    if (!CheckBitmapInfo(info, SIZE_MAX, usage, &f)) return nullptr;
  }
  // In 64 bits: the height may be the most negative LONG, refused as too large.
  const std::int64_t rows = header->biHeight < 0 ? -static_cast<std::int64_t>(header->biHeight) : header->biHeight;
  const int height = static_cast<int>(std::min<std::int64_t>(rows, std::numeric_limits<int>::max()));
  HBITMAP handle = NewBitmap(header->biWidth, height, dc ? DcMakesMonochrome(dc) : false);
  // The shared default bitmap is returned as it is; SetDIBits would refuse it as a stock object.
  if (!handle || !(init & CBM_INIT) || !bits || handle == DefaultBitmapHandle()) return handle;
  SetDIBits(dc, handle, 0, static_cast<UINT>(f.height), bits, info, usage);
  return handle;
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto bitmap = FindAs<BitmapObject>(handle, ObjectKind::Bitmap);
  if (!bitmap || !info) {
    SetLastError(bitmap ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  const Surface& s = bitmap->surface;
  // With no buffer and a zero bit count the caller is asking for the bitmap's own format. This is
  // answered before CheckBitmapInfo, as the header describes no format yet.
  if (!bits && info->bmiHeader.biBitCount == 0) {
    if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biWidth = s.width();
    h.biHeight = s.height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitmap->dib_section ? bitmap->bits_pixel : (s.monochrome() ? 1 : 32));
    h.biCompression = BI_RGB;
    // Rows are padded to whole 32-bit words: 33 pixels of one bit give (33 + 31) / 32 = 2 words,
    // or 8 bytes a row.
    h.biSizeImage = static_cast<DWORD>(((static_cast<std::size_t>(s.width()) * h.biBitCount + 31) / 32) * 4 * s.height());
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return 1;
  }
  DibFormat f;
  if (!CheckBitmapInfo(info, SIZE_MAX, usage, &f)) return 0;
  // Formats below 16 bits would need a colour table to match pixels against; they are refused.
  if (f.bits < 16) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bitmap->shadowed()) bitmap->Pull();
  if (!bits) {
    info->bmiHeader.biSizeImage = static_cast<DWORD>(f.image_bytes);
    return static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(f.height)));
  }
  UINT done = 0;
  for (UINT i = 0; i < lines; ++i) {
    const std::uint64_t dib_row = static_cast<std::uint64_t>(start) + i;
    if (dib_row >= static_cast<std::uint64_t>(f.height)) break;
    const int top_row = f.top_down ? static_cast<int>(dib_row) : f.height - 1 - static_cast<int>(dib_row);
    const int y = f.top_down ? top_row : s.height() - f.height + top_row;
    std::uint8_t* out = static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(i) * f.row_bytes;
    // Clears the padding, and leaves zeros where the DIB is wider or taller than the bitmap.
    std::memset(out, 0, f.row_bytes);
    if (y >= 0 && y < s.height()) {
      for (int x = 0; x < std::min(f.width, s.width()); ++x) f.Write(out, x, s.get(x, y));
    }
    ++done;
  }
  return static_cast<int>(done);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int source_x, int source_y, int source_width,
                  int source_height, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto d = FindDc(dc);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  DibFormat f;
  if (!CheckBitmapInfo(info, SIZE_MAX, usage, &f)) return static_cast<int>(GDI_ERROR);
  if (!bits) return 0;
  Target t(*d);
  // A DC without a surface reports success and draws nothing.
  if (!t.surface()) return source_height;
  Surface& dst = *t.surface();
  const DcState& st = d->state;
  const Span dxs = MakeSpan([&](std::int64_t v) { return DeviceX(st, v); }, x, width);
  const Span dys = MakeSpan([&](std::int64_t v) { return DeviceY(st, v); }, y, height);
  // Source rows in top-down terms: a bottom-up DIB counts y from its bottom row.
  auto identity = [](std::int64_t v) { return v; };
  const Span sxs = MakeSpan(identity, source_x, source_width);
  Span sys = MakeSpan(identity, source_y, source_height);
  // Turns a start counted from the bottom into one counted from the top: with height 100, start 10
  // and size 20 it becomes 70, so rows 70 to 89 are read.
  if (!f.top_down) sys.start = static_cast<std::int64_t>(f.height) - sys.start - sys.size;
  // The raster operation's index sits in bits 16 to 23; SRCCOPY, 0x00CC0020, gives 0xCC.
  const std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  BrushPaint pattern = PaintOf(dst, st, static_cast<const BrushObject*>(st.brush.get()));
  pattern.opaque = true;
  const bool mono = dst.monochrome();
  if (f.bits == 8 && !mono) {
    // The palette DIBs of the water-column images: one table look-up a pixel.
    Pixel table[256];
    // Indices beyond a short colour table take its last entry: with 16 colours, index 200 reads
    // entry 15. This lets the loops look up any byte without a check.
    for (std::size_t i = 0; i < 256; ++i) table[i] = f.colors[std::min(i, f.colors.size() - 1)];
    // The whole-row path needs a plain copy at equal size with no mirroring, since it neither
    // combines with the destination nor skips or repeats pixels.
    if (code == 0xCC && dxs.size == sxs.size && dys.size == sys.size && !dxs.mirror && !sxs.mirror &&
        !dys.mirror && !sys.mirror) {
      // Unstretched: whole rows of the part that is visible and inside the image.
      const std::int64_t ox = sxs.start - dxs.start, oy = sys.start - dys.start;
      const std::int64_t x0 = std::max({dxs.start, static_cast<std::int64_t>(t.visible().left), -ox});
      const std::int64_t x1 = std::min({dxs.start + dxs.size, static_cast<std::int64_t>(t.visible().right),
                                        static_cast<std::int64_t>(f.width) - ox});
      const std::int64_t y0 = std::max({dys.start, static_cast<std::int64_t>(t.visible().top), -oy});
      const std::int64_t y1 = std::min({dys.start + dys.size, static_cast<std::int64_t>(t.visible().bottom),
                                        static_cast<std::int64_t>(f.height) - oy});
      if (x0 >= x1 || y0 >= y1) return source_height;
      const PaletteRows rows(table, (x1 - x0) * (y1 - y0));
      for (std::int64_t row_y = y0; row_y < y1; ++row_y) {
        rows.Convert(f.Row(bits, static_cast<int>(row_y + oy)) + (x0 + ox), dst.row(static_cast<int>(row_y)) + x0,
                     x1 - x0);
      }
      return source_height;
    }
    const std::uint8_t* row = nullptr;
    int row_y = -1;
    BlitLoop(dst, t.visible(), dxs, dys, sxs, sys, f.width, f.height, code, pattern, [&](int px, int py) {
      // The row address is worked out again only when the source row changes; starting `row_y` at
      // -1 forces it for the first pixel.
      if (py != row_y) row = f.Row(bits, row_y = py);
      return table[row[px]];
    });
    return source_height;
  }
  BlitLoop(dst, t.visible(), dxs, dys, sxs, sys, f.width, f.height, code, pattern, [&](int px, int py) {
    const Pixel p = f.Read(f.Row(bits, py), px);
    // A monochrome surface has to choose its own value for each colour, while others take the
    // pixel as read.
    return mono ? dst.PixelFor(ColorOf(p)) : p;
  });
  return source_height;
}
