// Fuzz target of the GDI's BITMAPINFO readers: StretchDIBits, SetDIBits,
// CreateDIBitmap, CreateDIBSection and GetDIBits on a header, masks, colour
// table and pixels taken from the input (the pixels also as CreateBitmap
// rows). Each block is handed over in a heap buffer of exactly the size a
// caller following Windows' rules would pass, so any read past what the
// header itself declares is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "platform/gdi/gdi.h"
#include "tests/fuzz/gdi_fuzz_inputs.h"

namespace {

using zav_fuzz::gdi::DibParams;

constexpr std::size_t kLargestHeader = 124;
// Bitmaps the calls would allocate beyond this many pixels are left out:
// their size limits are unit-tested, and filling them only costs time here.
constexpr std::uint64_t kMaxPixels = 1u << 18;
constexpr std::uint64_t kMaxPixelBytes = 4u << 20;

BITMAPINFOHEADER HeaderOf(const std::uint8_t* data, std::size_t size) {
  BITMAPINFOHEADER h{};
  std::memcpy(&h, data, std::min(size, sizeof h));
  return h;
}

// The bytes a caller passes for this header: the header itself (12 for the
// core header, whose fields end there), the three masks after a 40-byte
// BI_BITFIELDS header, and the colour table.
std::size_t InfoBytes(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 12;
  std::size_t n = std::min<std::size_t>(h.biSize, kLargestHeader);
  if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) n += 12;
  std::uint64_t colors = h.biClrUsed;
  if (h.biBitCount <= 8) {
    const std::uint64_t full = 1ull << h.biBitCount;
    if (colors == 0 || colors > full) colors = full;
  }
  return n + static_cast<std::size_t>(std::min<std::uint64_t>(colors, 1u << 16) * 4);
}

// The pixel bytes of the header's image (0 when the header is not one).
std::uint64_t ImageBytes(const BITMAPINFOHEADER& h) {
  const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
  if (h.biWidth < 1 || height < 1 || h.biBitCount > 32) return 0;
  const std::uint64_t row = ((static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  return row * static_cast<std::uint64_t>(height);
}

bool ManyPixels(std::int64_t width, std::int64_t height) {
  if (height < 0) height = -height;
  return width > 0 && width <= 32767 && height > 0 && height <= 32767 &&
         static_cast<std::uint64_t>(width * height) > kMaxPixels;
}

// The most bytes InfoBytes gives: the largest header, three masks and a
// colour table of 65,536 entries.
constexpr std::size_t kMaxInfoBytes = kLargestHeader + 12 + (std::size_t{1} << 16) * 4;

// A block of `count` bytes handed to the calls: `taken` bytes of the input,
// zeros after them. Up to `Capacity` they lie at the start of one block kept
// for the process (one per capacity), everything after them poisoned, so a
// read past them is caught as in a heap buffer of their own; buffers of up
// to 256 KB (the colour table) and 4 MB (the pixels) made per input were
// mapped, zeroed page by page and unmapped again, which took most of the
// time. Larger counts get a buffer of their own.
template <std::size_t Capacity>
class DibSharedBytes {
 public:
  DibSharedBytes(const std::uint8_t* bytes, std::size_t taken, std::size_t count) {
    if (count <= Capacity) {
      data_ = Block();
      ASAN_UNPOISON_MEMORY_REGION(data_, count);
      shared_ = count;
      std::memset(data_ + taken, 0, count - taken);
    } else {
      own_.assign(count, 0);
      data_ = own_.data();
    }
    if (taken) std::memcpy(data_, bytes, taken);
  }
  ~DibSharedBytes() {
    if (shared_) ASAN_POISON_MEMORY_REGION(data_, shared_);
  }
  DibSharedBytes(const DibSharedBytes&) = delete;
  DibSharedBytes& operator=(const DibSharedBytes&) = delete;
  std::uint8_t* data() const { return data_; }

 private:
  static std::uint8_t* Block() {
    static const std::unique_ptr<std::uint8_t[]> block = [] {
      std::unique_ptr<std::uint8_t[]> made(new std::uint8_t[Capacity]);
      ASAN_POISON_MEMORY_REGION(made.get(), Capacity);
      return made;
    }();
    return block.get();
  }
  std::vector<std::uint8_t> own_;
  std::uint8_t* data_ = nullptr;
  std::size_t shared_ = 0;
};

// Shows a bitmap the way drawing code uses one: copied onto the canvas,
// drawn on, and copied again.
void DrawWithDib(HDC canvas, HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(canvas, 0, 0, 16, 12, dc, 0, 0, SRCCOPY);
  SetPixelV(dc, 1, 0, RGB(200, 30, 90));
  PatBlt(dc, 0, 1, 3, 2, WHITENESS);
  BitBlt(canvas, 2, 2, 8, 8, dc, 0, 0, SRCINVERT);
  SelectObject(dc, old);
  DeleteDC(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < sizeof(DibParams)) return 0;
  DibParams p;
  std::memcpy(&p, data, sizeof p);
  data += sizeof p;
  size -= sizeof p;

  const BITMAPINFOHEADER header = HeaderOf(data, size);
  // The info block and the pixels, each in a buffer of exactly its size.
  const std::size_t info_count = InfoBytes(header);
  const std::size_t info_taken = std::min(size, info_count);
  const DibSharedBytes<kMaxInfoBytes> info_bytes(data, info_taken, info_count);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(info_bytes.data());
  const std::uint8_t* pixel_data = data + info_taken;
  const std::size_t pixel_size = size - info_taken;
  // Calls that read a whole image's pixels are left out for larger images.
  const std::uint64_t image_bytes = ImageBytes(header);
  const bool whole_image = image_bytes <= kMaxPixelBytes;
  const std::size_t pixel_count = std::max<std::size_t>(
      whole_image ? std::max<std::size_t>(static_cast<std::size_t>(image_bytes), pixel_size) : pixel_size, 1);
  const DibSharedBytes<kMaxPixelBytes> pixels(pixel_data, pixel_size, pixel_count);

  HDC canvas = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP target = (p.flags & zav_fuzz::gdi::kMonochromeCanvas) ? CreateBitmap(16, 12, 1, 1, nullptr)
                                                                  : CreateCompatibleBitmap(screen, 16, 12);
  HGDIOBJ old_target = SelectObject(canvas, target);
  if (p.flags & zav_fuzz::gdi::kMappedOrigin) SetViewportOrgEx(canvas, p.origin_x, p.origin_y, nullptr);
  HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 255));
  HGDIOBJ old_brush = SelectObject(canvas, brush);

  if (whole_image) {
    StretchDIBits(canvas, p.x, p.y, p.width, p.height, p.source_x, p.source_y, p.source_width, p.source_height,
                  pixels.data(), info, DIB_RGB_COLORS, static_cast<DWORD>(p.rop) << 16);
    // SetDIBits reads the rows start .. start + lines that exist, at most all.
    SetDIBits(canvas, target, p.start, p.lines, pixels.data(), info, DIB_RGB_COLORS);
  }

  const bool init = (p.flags & zav_fuzz::gdi::kInit) && whole_image;
  if (!ManyPixels(header.biWidth, header.biHeight)) {
    HBITMAP made = CreateDIBitmap(screen, &header, init ? CBM_INIT : 0, pixels.data(), info, DIB_RGB_COLORS);
    if (made) {
      DrawWithDib(canvas, made);
      DeleteObject(made);
    }
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section) {
      DIBSECTION ds{};
      if (GetObject(section, sizeof ds, &ds) == static_cast<int>(sizeof ds) && bits) {
        const std::size_t section_bytes = static_cast<std::size_t>(ds.dsBm.bmWidthBytes) * ds.dsBm.bmHeight;
        std::memcpy(bits, pixels.data(), std::min(section_bytes, pixel_count));
      }
      DrawWithDib(canvas, section);
      DeleteObject(section);
    }
  }
  // CreateBitmap reads rows padded to 16 bits, of 1 or 32 bits a pixel: the
  // pixel bytes as such a bitmap of up to 63 × 63 when they are enough.
  const int bitmap_bits = (p.flags & zav_fuzz::gdi::kMonochromeCanvas) ? 1 : 32;
  const int bitmap_width = p.source_width & 63, bitmap_height = p.source_height & 63;
  const std::size_t bitmap_bytes =
      ((static_cast<std::size_t>(bitmap_width) * bitmap_bits + 15) / 16) * 2 * static_cast<std::size_t>(bitmap_height);
  if (bitmap_bytes <= pixel_size) {
    const std::vector<std::uint8_t> rows(pixel_data, pixel_data + bitmap_bytes);
    HBITMAP plain = CreateBitmap(bitmap_width, bitmap_height, 1, bitmap_bits, rows.empty() ? nullptr : rows.data());
    if (plain) {
      DrawWithDib(canvas, plain);
      DeleteObject(plain);
    }
  }
  // GetDIBits writes the canvas back in the header's format (16 bits and up).
  if (whole_image) {
    GetDIBits(canvas, target, p.start, p.lines, pixels.data(), const_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
  }

  SelectObject(canvas, old_brush);
  DeleteObject(brush);
  SelectObject(canvas, old_target);
  DeleteObject(target);
  ReleaseDC(nullptr, screen);
  DeleteDC(canvas);
  return 0;
}
