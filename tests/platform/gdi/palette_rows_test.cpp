// Rows of 8-bit indices to pixels, on each of the three paths (byte
// permutes where the processor has them, pairs of indices, one look-up a
// pixel): every pixel is its index's table entry, for row lengths around the
// 64 pixels of a vector step, rows starting at any byte and any pixel, and
// tables of every colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdi/palette_rows.h"

namespace {

using Zav::gdi::PaletteRows;
using Zav::gdi::Pixel;

TEST(GdiPaletteRows, EveryPixelIsItsIndexsTableEntry) {
  std::mt19937 random(7);
  Pixel table[256];
  for (Pixel& p : table) p = random() & 0xFFFFFF;
  table[0] = 0;
  table[255] = 0xFFFFFF;
  std::vector<std::uint8_t> indices(4096);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i < 256 ? i : random());
  struct Path {
    const char* name;
    std::int64_t pixels;
    bool vector;
  };
  const Path paths[] = {{"vector where there is one", 1 << 20, true},
                        {"pairs of indices", 1 << 20, false},
                        {"one look-up a pixel", 100, false}};
  for (const Path& path : paths) {
    const PaletteRows rows(table, path.pixels, path.vector);
    SCOPED_TRACE(testing::Message() << path.name << (rows.Vector() ? " (vector)" : ""));
    for (const std::int64_t n : {0, 1, 2, 3, 63, 64, 65, 127, 128, 129, 200, 1821, 4000}) {
      for (const int offset : {0, 1, 3}) {
        std::vector<Pixel> out(static_cast<std::size_t>(n + 8), 0xAB000000u);
        rows.Convert(indices.data() + offset, out.data() + offset, n);
        int wrong = 0;
        for (std::int64_t i = 0; i < n + 8 - offset; ++i) {
          const Pixel expected = i < n ? table[indices[static_cast<std::size_t>(i + offset)]] : 0xAB000000u;
          if (out[static_cast<std::size_t>(i + offset)] != expected && ++wrong <= 3) {
            ADD_FAILURE() << "n " << n << ", offset " << offset << ", pixel " << i << ": " << std::hex
                          << out[static_cast<std::size_t>(i + offset)] << " instead of " << expected;
          }
        }
        if (offset > 0) {
          EXPECT_EQ(0xAB000000u, out[static_cast<std::size_t>(offset - 1)]) << "before the row";
        }
      }
    }
  }
}

}  // namespace
