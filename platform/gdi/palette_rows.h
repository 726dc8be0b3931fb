// Rows of 8-bit palette indices to pixels, the work of an unstretched 8-bit
// StretchDIBits (the water-column images). Where the processor has AVX-512
// with byte permutes (VBMI), 64 pixels go at a time: the table's blue,
// green and red bytes are looked up in registers and interleaved into
// pixels. Elsewhere pairs of indices go through a table of every pair.
// Internal to platform/gdi.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"

namespace Zav::gdi {

class PaletteRows {
 public:
  // `table`: the 256 pixels of the indices. `pixels`: how many the rows
  // hold together, to decide whether the table of pairs pays for itself.
  // `vector` false keeps to the portable code (for tests).
  PaletteRows(const Pixel (&table)[256], std::int64_t pixels, bool vector = true);

  // out[i] = table[in[i]] for i < n.
  void Convert(const std::uint8_t* in, Pixel* out, std::int64_t n) const;
  // Whether the AVX-512 path is taken.
  bool Vector() const { return vector_; }

 private:
  Pixel table_[256];
  bool vector_ = false;
  alignas(64) std::uint8_t planes_[3][256];  // blue, green and red bytes of the table
  std::vector<std::uint64_t> pairs_;         // table[hi] << 32 | table[lo] at hi << 8 | lo
};

}  // namespace Zav::gdi
