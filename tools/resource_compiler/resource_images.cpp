// BMP and ICO checks: every offset and size is compared with the file's size
// before it is used, and fields are read with memcpy.
#include "tools/resource_compiler/resource_images.h"

#include <cstring>
#include <fstream>

namespace Zav::ResourceCompiler {

namespace {

constexpr std::size_t kMaxFileBytes = 80u * 1024 * 1024;  // a 4096 x 4096 32-bit image and headers
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kMaxSide = 4096;

template <class T>
T Read(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* what) {
  // The first test keeps the subtraction from wrapping below zero. In a 26-byte file a 4-byte read
  // at 24 finds 2 bytes and throws, while one at 22 just fits.
  if (at > bytes.size() || bytes.size() - at < sizeof(T)) throw ImageError(std::string("truncated ") + what);
  T value;
  // The offsets need not suit T's alignment, so the bytes are copied rather than read through a
  // cast pointer. The value comes out in the host's byte order.
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// The wide signed parameter takes 16-bit, signed 32-bit and unsigned 32-bit sides without changing
// their value, so a width of -5 is refused as negative and a PNG width of 0xFFFFFFFF as too large.
void CheckSide(long long side) {
  if (side <= 0 || side > kMaxSide) {
    throw ImageError("image of " + std::to_string(side) + " pixels a side (1 to 4096 allowed)");
  }
}

// Checks a DIB (header and pixels) of `size` bytes at `at`; `icon` halves the
// height (an icon's DIB holds the colour and the mask image).
void CheckDib(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size, bool icon) {
  const auto header_size = Read<std::uint32_t>(bytes, at, "bitmap header");
  if (header_size == kCoreHeaderSize) {
    CheckSide(Read<std::uint16_t>(bytes, at + 4, "bitmap header"));
    CheckSide(Read<std::uint16_t>(bytes, at + 6, "bitmap header") / (icon ? 2 : 1));
    return;
  }
  // Past this test the header is at least 40 bytes and no longer than the DIB, so the fixed fields
  // below lie inside it and size - header_size cannot wrap.
  if (header_size < kInfoHeaderSize || header_size > size) throw ImageError("unknown bitmap header size");
  const auto width = Read<std::int32_t>(bytes, at + 4, "bitmap header");
  const auto height = Read<std::int32_t>(bytes, at + 8, "bitmap header");
  const auto bit_count = Read<std::uint16_t>(bytes, at + 14, "bitmap header");
  const auto compression = Read<std::uint32_t>(bytes, at + 16, "bitmap header");
  CheckSide(width);
  // A negative height marks rows stored top-down. Widening before the negation keeps the lowest
  // 32-bit value from overflowing.
  const long long rows = height < 0 ? -static_cast<long long>(height) : height;
  CheckSide(icon ? rows / 2 : rows);
  if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 16 && bit_count != 24 && bit_count != 32) {
    throw ImageError("unsupported bits per pixel " + std::to_string(bit_count));
  }
  if (compression == 0) {
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives 12
    // bytes. CheckSide has already refused a width below 1, so the cast to unsigned keeps its
    // value.
    const unsigned long long stride = ((static_cast<unsigned long long>(width) * bit_count + 31) / 32) * 4;
    if (stride * static_cast<unsigned long long>(icon ? rows / 2 : rows) > size - header_size) {
      throw ImageError("pixel data runs past the end of the file");
    }
  }
}

}  // namespace

std::vector<std::uint8_t> ReadImageFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw ImageError("cannot read image file " + path.string());
  if (size > kMaxFileBytes) throw ImageError("image file " + path.string() + " is too large");
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A file that shrank after its size was taken fails here because the read comes up short. An
  // empty file passes and is refused by the two functions below.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw ImageError("cannot read image file " + path.string());
  }
  return bytes;
}

std::vector<std::uint8_t> BitmapResourceBytes(const std::vector<std::uint8_t>& file) {
  if (file.size() < kFileHeaderSize + kCoreHeaderSize || file[0] != 'B' || file[1] != 'M') {
    throw ImageError("not a BMP file");
  }
  const auto offset = Read<std::uint32_t>(file, 10, "file header");
  if (offset < kFileHeaderSize || offset > file.size()) throw ImageError("pixel offset outside the file");
  CheckDib(file, kFileHeaderSize, file.size() - kFileHeaderSize, false);
  return {file.begin() + kFileHeaderSize, file.end()};
}

std::vector<IconImage> IconImages(const std::vector<std::uint8_t>& file) {
  if (Read<std::uint16_t>(file, 0, "icon header") != 0 || Read<std::uint16_t>(file, 2, "icon header") != 1) {
    throw ImageError("not an ICO file");
  }
  const auto count = Read<std::uint16_t>(file, 4, "icon header");
  if (count == 0) throw ImageError("icon file without images");
  std::vector<IconImage> images;
  for (std::size_t i = 0; i < count; ++i) {
    // The directory follows the 6-byte header in 16-byte entries, so entry 2 starts at 38. A count
    // larger than the file can hold ends in a throw from Read at the first field past the end.
    const std::size_t entry = 6 + i * 16;
    IconImage image;
    image.width = Read<std::uint8_t>(file, entry, "icon directory");
    image.height = Read<std::uint8_t>(file, entry + 1, "icon directory");
    image.colors = Read<std::uint8_t>(file, entry + 2, "icon directory");
    image.planes = Read<std::uint16_t>(file, entry + 4, "icon directory");
    image.bit_count = Read<std::uint16_t>(file, entry + 6, "icon directory");
    const auto size = Read<std::uint32_t>(file, entry + 8, "icon directory");
    const auto offset = Read<std::uint32_t>(file, entry + 12, "icon directory");
    // Testing the offset first keeps the subtraction from wrapping. The minimum of 8 lets the
    // signature comparison below read its full length.
    if (offset > file.size() || size > file.size() - offset || size < 8) {
      throw ImageError("icon image outside the file");
    }
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(file.data() + offset, kPng, sizeof kPng) == 0) {
      // The IHDR chunk follows the signature: length, "IHDR", big-endian sides.
      if (size < 24) throw ImageError("truncated PNG icon image");
      const std::uint8_t* p = file.data() + offset + 16;
      const std::uint32_t width = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (p[2] << 8) | p[3];
      const std::uint32_t height = (std::uint32_t{p[4]} << 24) | (std::uint32_t{p[5]} << 16) | (p[6] << 8) | p[7];
      CheckSide(width);
      CheckSide(height);
    } else {
      CheckDib(file, offset, size, true);
    }
    image.bytes.assign(file.begin() + offset, file.begin() + offset + size);
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace Zav::ResourceCompiler
