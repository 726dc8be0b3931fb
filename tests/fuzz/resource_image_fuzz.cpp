// Fuzz target of the resource compiler's image checks: any bytes are read as
// a BMP file and as an ICO file; the image error is an expected outcome.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/resource_compiler/resource_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  try {
    (void)Zav::ResourceCompiler::BitmapResourceBytes(file);
  } catch (const Zav::ResourceCompiler::ImageError&) {
  }
  try {
    (void)Zav::ResourceCompiler::IconImages(file);
  } catch (const Zav::ResourceCompiler::ImageError&) {
  }
  return 0;
}
