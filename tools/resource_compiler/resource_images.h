// The image files a resource script names: Windows BMP for BITMAP and ICO for
// ICON, read with bounded reads and checked before their bytes are used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zav::ResourceCompiler {

// Why an image file was refused (without file and line; the caller adds them).
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One image of an icon file with its directory fields.
struct IconImage {
  std::uint8_t width = 0;   // 0 means 256
  std::uint8_t height = 0;  // 0 means 256
  std::uint8_t colors = 0;
  std::uint16_t planes = 0;
  std::uint16_t bit_count = 0;
  std::vector<std::uint8_t> bytes;
};

// The file's bytes; throws ImageError when it is missing, unreadable or larger
// than any image this compiler takes.
std::vector<std::uint8_t> ReadImageFile(const std::filesystem::path& path);

// The RT_BITMAP bytes of a BMP file (the file without its 14-byte file
// header); throws ImageError unless it is a BMP whose header and pixel data
// lie inside the file and whose sides are 1 to 4096 pixels.
std::vector<std::uint8_t> BitmapResourceBytes(const std::vector<std::uint8_t>& file);

// The images of an ICO file; throws ImageError unless every directory entry
// and image lies inside the file and every image (DIB or PNG) is at most 4096
// pixels a side.
std::vector<IconImage> IconImages(const std::vector<std::uint8_t>& file);

}  // namespace Zav::ResourceCompiler
