// Storage of CDib: creation, geometry, colour tables, BMP files and packed
// DIB blocks. Copies, resampling and pixel combinations are in the dib_*
// files beside it; the GDI layer in win_dib_gdi.cpp.
#include "display/app/win_dib.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/win32/path_mapping.h"

namespace {

// Holds a bitmap as two byte blocks, one for the header with its colour table and one for the
// padded pixel rows, and moves it between memory, BMP files and packed blocks. Creating, loading
// and unpacking begin with Free, store the header block, let UpdateGeometry derive stride and
// image size from it, and only then make room for the pixels. A failure on the way leaves both
// blocks empty, and IsEmpty tells this from the header block alone. Saving and packing write the
// two blocks back in the same order.
constexpr double kMaxImageBytes = 1.5 * 1073741824.0;

// False when `file` can be measured and holds fewer than `bytes` bytes from
// its position on; true for a stream that cannot be measured (its read then
// stops at its end). The position is kept.
bool PixelsFitInFile(FILE* file, std::uint64_t bytes) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return true;
  const long end = std::ftell(file);
  // The caller reads the pixels from the old position next, so a stream that cannot be put back
  // there counts as not fitting.
  if (std::fseek(file, here, SEEK_SET) != 0) return false;
  // The order test comes first because a negative difference, as after a failed ftell, would turn
  // into a huge unsigned number and pass.
  return end >= here && static_cast<std::uint64_t>(end - here) >= bytes;
}

constexpr std::size_t kHeaderSize = sizeof(BITMAPINFOHEADER);
static_assert(sizeof(BITMAPINFOHEADER) == 40, "info header layout");

#pragma pack(push, 1)
// Read and written as raw bytes, hence the packing: with normal alignment two bytes of padding
// would follow type and the size would be 16 instead of 14.
struct FileHeader {
  std::uint16_t type;
  std::uint32_t size;
  std::uint32_t reserved;
  std::uint32_t offset;
};
#pragma pack(pop)
static_assert(sizeof(FileHeader) == 14, "file header layout");

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

}  // namespace

// clear alone would keep the capacity, so shrink_to_fit asks for the memory back. The resample
// mode and its sampler are not touched and carry over to the next image.
void CDib::Free() {
  m_info.clear();
  m_info.shrink_to_fit();
  m_bits.clear();
  m_bits.shrink_to_fit();
  m_width = m_height = m_stride = m_imageSize = 0;
  m_bytesPerPixel = m_colourCount = 0;
}

const BITMAPINFOHEADER* CDib::Header() const {
  return m_info.empty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_info.data());
}

const RGBQUAD* CDib::ColourTable() const {
  // Null for an image that has a header but no entries. CopyColorTable then passes null with a
  // count of 0, which SetColorTable accepts and which removes the table.
  return m_info.size() > kHeaderSize ? reinterpret_cast<const RGBQUAD*>(m_info.data() + kHeaderSize) : nullptr;
}

int CDib::BitCount() const { return m_info.empty() ? 0 : Header()->biBitCount; }

int CDib::ColourTableSize(int bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

void CDib::UpdateGeometry() {
  const BITMAPINFOHEADER* h = Header();
  if (!h) return;
  m_width = h->biWidth;
  m_height = h->biHeight;
  const std::int64_t bits = h->biBitCount;
  // Rounds the row up to whole 32-bit words: 10 pixels of 8 bits give (80 + 31) / 32 = 3 words, 12
  // bytes; 5 pixels of 24 bits give 151 / 32 = 4 words, 16 bytes.
  m_stride = ((bits * m_width + 31) / 32) * 4;
  // 0 for 1 and 4 bits, where a pixel is less than a byte.
  m_bytesPerPixel = static_cast<int>(bits / 8);
  m_imageSize = m_stride * m_height;
}

bool CDib::Create(std::int64_t width, std::int64_t height, int bitCount) {
  Free();
  if (bitCount == 1 || bitCount == 4 || bitCount == 16) return false;
  if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || bitCount <= 0 || bitCount > 32)
    return false;
  const int colours = bitCount == 8 ? 256 : 0;
  // Four bytes per entry, so an 8-bit image gets 40 + 1024 bytes, and its table starts out all
  // black.
  m_info.assign(kHeaderSize + 4u * colours, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = static_cast<LONG>(width);
  h.biHeight = static_cast<LONG>(height);
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biClrUsed = static_cast<DWORD>(colours);
  std::memcpy(m_info.data(), &h, sizeof h);
  m_colourCount = colours;
  UpdateGeometry();
  if (static_cast<double>(m_imageSize) > kMaxImageBytes) {
    std::printf("[WARNING] Cannot export to GeoTiff, expected file size %.1lf GB\n",
                static_cast<double>(m_imageSize) / 1073741824.0);
    Free();
    return false;
  }
  try {
    m_bits.resize(static_cast<std::size_t>(m_imageSize));  // zeroed here for every depth
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  return true;
}

bool CDib::SetColorTable(const RGBQUAD* colours, int n) {
  const int bits = BitCount();
  if (bits == 0 || bits > 8 || n < 0 || n > ColourTableSize(bits) || (n > 0 && !colours)) return false;
  std::vector<BYTE> info(kHeaderSize + 4u * n);
  std::memcpy(info.data(), m_info.data(), kHeaderSize);
  if (n > 0) std::memcpy(info.data() + kHeaderSize, colours, 4u * n);
  m_info.swap(info);
  m_colourCount = n;
  return true;
}

bool CDib::CopyColorTable(const CDib& other) {
  // SetColorTable copies the entries before it replaces the block, so the
  // image's own table is a valid source too.
  return SetColorTable(other.ColourTable(), other.m_colourCount);
}

void CDib::Fill(BYTE value) { std::memset(m_bits.data(), value, m_bits.size()); }

bool CDib::LoadBmp(const char* path) {
  Free();
  File file(std::fopen(Zav::platform::ToDiskPath(path).c_str(), "rb"), &std::fclose);
  return file && LoadBmp(file.get());
}

bool CDib::LoadBmp(FILE* file) {
  Free();
  if (!file) return false;
  FileHeader fh{};
  if (std::fread(&fh, 1, sizeof fh, file) != sizeof fh || fh.type != 19778) return false;
  BITMAPINFOHEADER h{};
  // The offset must leave room for both headers, 14 + 40 = 54 bytes, before the table is even
  // considered.
  if (fh.offset < sizeof fh + kHeaderSize || std::fread(&h, 1, sizeof h, file) != sizeof h) return false;
  if (h.biSize != 40 || h.biCompression != 0 || h.biWidth <= 0 || h.biHeight <= 0) return false;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  const int tableSize = ColourTableSize(h.biBitCount);
  // The table size is 0 above 8 bits, so a true-colour file that declares colours is refused here.
  if (h.biClrUsed > static_cast<DWORD>(tableSize)) return false;
  const std::uint64_t tableBytes = 4ull * h.biClrUsed;
  // With 256 colours the table takes 1024 bytes, so the pixels may start at 1078 at the earliest.
  // This also keeps the unsigned subtraction for the gap below from wrapping.
  if (fh.offset < 54 + tableBytes) return false;
  m_info.assign(kHeaderSize + tableBytes, 0);
  std::memcpy(m_info.data(), &h, sizeof h);
  if (tableBytes && std::fread(m_info.data() + kHeaderSize, 1, tableBytes, file) != tableBytes) {
    Free();
    return false;
  }
  UpdateGeometry();
  m_colourCount = static_cast<int>(h.biClrUsed);
  // The pixels start at the offset from the file header: skip what lies between.
  const long gap = static_cast<long>(fh.offset - 54 - tableBytes);
  // The seek is relative, so the bitmap may begin anywhere in the stream. An offset of 1100 with
  // 256 colours skips 22 bytes.
  if (static_cast<double>(m_imageSize) > kMaxImageBytes || (gap > 0 && std::fseek(file, gap, SEEK_CUR) != 0)) {
    Free();
    return false;
  }
  // A header may claim far more pixels than the file holds: in a file that
  // can be measured they must all be there before room is made for them.
  if (!PixelsFitInFile(file, static_cast<std::uint64_t>(m_imageSize))) {
    Free();
    return false;
  }
  try {
    m_bits.resize(static_cast<std::size_t>(m_imageSize));
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  // A stream that could not be measured may still end early; a partly read picture is dropped.
  if (std::fread(m_bits.data(), 1, m_bits.size(), file) != m_bits.size()) {
    Free();
    return false;
  }
  return true;
}

bool CDib::CreateFromPackedDib(const BYTE* block, int size) {
  Free();
  if (!block || size < static_cast<int>(kHeaderSize)) return false;
  BITMAPINFOHEADER h{};
  std::memcpy(&h, block, sizeof h);
  if (h.biSize != 40 || h.biCompression != 0 || h.biWidth <= 0 || h.biHeight <= 0) return false;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (h.biClrUsed > static_cast<DWORD>(ColourTableSize(h.biBitCount))) return false;
  const std::uint64_t head = kHeaderSize + 4ull * h.biClrUsed;
  // Must hold before the copy below, which reads all of head from the block.
  if (static_cast<std::uint64_t>(size) < head) return false;
  m_info.assign(block, block + head);
  UpdateGeometry();
  m_colourCount = static_cast<int>(h.biClrUsed);
  // Bytes beyond the pixels are accepted and ignored. An 8-bit 10 x 10 image with 256 colours
  // needs 1064 + 120 = 1184 bytes.
  if (static_cast<double>(m_imageSize) > kMaxImageBytes ||
      static_cast<std::uint64_t>(size) - head < static_cast<std::uint64_t>(m_imageSize)) {
    Free();
    return false;
  }
  m_bits.assign(block + head, block + head + m_imageSize);
  return true;
}

bool CDib::CopyPackedDib(BYTE* destination, int size) const {
  if (IsEmpty() || !destination || size < 0) return false;
  const std::uint64_t infoBytes = kHeaderSize + 4ull * m_colourCount;
  if (static_cast<std::uint64_t>(size) < infoBytes + static_cast<std::uint64_t>(m_imageSize)) return false;
  std::memcpy(destination, m_info.data(), infoBytes);
  std::memcpy(destination + infoBytes, m_bits.data(), m_bits.size());
  return true;
}

bool CDib::SaveBmp(const char* path) const {
  // Tested before the file is opened, because "wb" would already have emptied an existing file.
  if (IsEmpty()) return false;
  File file(std::fopen(Zav::platform::ToDiskPath(path).c_str(), "wb"), &std::fclose);
  return file && SaveBmp(file.get());
}

bool CDib::SaveBmp(FILE* file) const {
  if (IsEmpty() || !file) return false;
  const std::uint32_t table = 4u * static_cast<std::uint32_t>(m_colourCount);
  // For an 8-bit 10 x 10 image with 256 colours the pixels start at 1024 + 54 = 1078 and the file
  // size is 1198.
  FileHeader fh{19778, static_cast<std::uint32_t>(m_imageSize) + table + 54, 0, table + 54};
  const std::size_t infoBytes = kHeaderSize + table;
  return std::fwrite(&fh, 1, sizeof fh, file) == sizeof fh &&
         std::fwrite(m_info.data(), 1, infoBytes, file) == infoBytes &&
         std::fwrite(m_bits.data(), 1, m_bits.size(), file) == m_bits.size();
}
