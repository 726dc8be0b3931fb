// The checked form of a BITMAPINFO: every header is validated once (sizes in
// 64 bits, colour table inside the block it came in) before a byte of pixel
// data is read, and pixel rows are then read and written through it.
// Internal to platform/gdi.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"

namespace Zav::gdi {

// The most pixel bytes a bitmap or a DIB may hold (1 GiB): larger sizes come
// from broken headers, never from a real image.
inline constexpr std::uint64_t kMaxBitmapBytes = 1ull << 30;

struct DibFormat {
  int width = 0;
  int height = 0;          // rows, always positive
  bool top_down = false;
  int bits = 0;            // 1, 4, 8, 16, 24 or 32
  std::vector<Pixel> colors;   // the colour table of 1, 4 and 8 bits
  DWORD masks[3] = {0, 0, 0};  // 16 and 32 bits
  std::size_t row_bytes = 0;
  std::uint64_t image_bytes = 0;
  std::size_t header_bytes = 0;  // header, masks and colour table

  // The bytes of row y (0 = top) in a block of bits.
  std::uint8_t* Row(void* bits, int y) const {
    const int stored = top_down ? y : height - 1 - y;
    return static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(stored) * row_bytes;
  }
  const std::uint8_t* Row(const void* bits, int y) const { return Row(const_cast<void*>(bits), y); }
  Pixel Read(const std::uint8_t* row, int x) const;
  // Stores p; indexed formats take the nearest colour of the table.
  void Write(std::uint8_t* row, int x, Pixel p) const;
  std::uint8_t NearestIndex(Pixel p) const;
};

// Checks `info` (and, when `block_size` is not SIZE_MAX, that header, masks
// and colour table lie within block_size bytes; otherwise that the header is
// at most 124 bytes). Rules: header size >= 40,
// width 1 .. 32767, 0 < |height| <= 32767, planes 1, 1/4/8/16/24/32 bits,
// BI_RGB (BI_BITFIELDS for 16 and 32, the masks after a 40-byte header or
// inside one of at least 52 bytes), colours used <= 2^bits, usage
// DIB_RGB_COLORS. False (last error ERROR_INVALID_PARAMETER) otherwise.
bool CheckBitmapInfo(const BITMAPINFO* info, std::size_t block_size, UINT usage, DibFormat* out);

}  // namespace Zav::gdi
