// Fuzz target of the display's file readers: the same bytes as a colour-map
// text file, as a BMP file (by path and as an open file) and as a packed
// DIB block. Nothing may crash; a refused BMP leaves the image empty, and an
// accepted one converts to true colour and packs again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/app/win_dib.h"
#include "display/controls/color_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zav_display_fuzz_XXXXXX").string();
  char* name = pattern.data();
  const int fd = mkstemp(name);
  if (fd < 0) return 0;
  const bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (written) {
    CColorScale scale;
    if (scale.Load(CString(name))) {
      scale.GetColor(scale.m_min);
      scale.Rescale(0, 100);
      scale.GetColor(50);
    }
    CDib dib;
    if (!dib.LoadBmp(name) && !dib.IsEmpty()) std::abort();
    if (!dib.IsEmpty()) {
      std::vector<BYTE> packed(static_cast<std::size_t>(40 + 4 * dib.ColourCount() + dib.ImageSize()));
      if (!dib.CopyPackedDib(packed.data(), static_cast<int>(packed.size()))) std::abort();
      if (!dib.ConvertToRgb(true) || dib.BitCount() != 32) std::abort();
    }
    if (FILE* file = std::fopen(name, "rb")) {
      CDib opened;
      if (!opened.LoadBmp(file) && !opened.IsEmpty()) std::abort();
      std::fclose(file);
    }
    if (size > 14 && size - 14 < 0x7FFFFFFF &&
        !dib.CreateFromPackedDib(reinterpret_cast<const BYTE*>(data) + 14, static_cast<int>(size - 14)) &&
        !dib.IsEmpty())
      std::abort();
  }
  std::remove(name);
  return 0;
}
