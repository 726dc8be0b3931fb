// Validation of BITMAPINFO headers and the pixel access of DIB rows.
#include "platform/gdi/dib_format.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Zav::gdi {
namespace {

// Counts the zero bits below the lowest set bit of the mask: 0x7C00 gives 10. Testing for a
// non-zero mask first lets the loop end for mask 0, which gives 0.
int MaskShift(DWORD mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

// Moves the lowest set bit down to bit 0, then counts the unbroken run of ones from there, so
// 0x03E0 gives 5.
int MaskBits(DWORD mask) {
  mask >>= MaskShift(mask);
  int n = 0;
  while (mask & 1) mask >>= 1, ++n;
  return n;
}

// The channel under `mask` scaled to 8 bits.
std::uint32_t Channel(std::uint32_t value, DWORD mask) {
  if (!mask) return 0;
  const int bits = MaskBits(mask);
  std::uint32_t v = (value & mask) >> MaskShift(mask);
  // Wide channels drop their low bits. Narrow ones are scaled with rounding so that a full channel
  // reaches 255: in 5 bits, 31 gives 255 and 16 gives (16 * 255 + 15) / 31 = 132.
  if (bits >= 8) return v >> (bits - 8);
  return bits == 0 ? 0 : (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

// The reverse of Channel: fits 8 bits to the width of the mask and shifts them into its place.
// With mask 0x7C00, 132 becomes 132 >> 3 = 16 and is stored as 0x4000.
std::uint32_t Pack(std::uint32_t channel, DWORD mask) {
  if (!mask) return 0;
  const int bits = MaskBits(mask);
  const std::uint32_t v = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
  return (v << MaskShift(mask)) & mask;
}

}  // namespace

// Gives 0xRRGGBB whatever the stored format. x is not checked here, so the caller must keep it
// within the width.
Pixel DibFormat::Read(const std::uint8_t* row, int x) const {
  switch (bits) {
    // The leftmost pixel sits in the highest bit. A table may hold fewer than 2^bits colours, so
    // an index past its end takes the last entry instead of reading outside the vector.
    case 1: return colors[std::min<std::size_t>((row[x >> 3] >> (7 - (x & 7))) & 1u, colors.size() - 1)];
    case 4: return colors[std::min<std::size_t>((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF, colors.size() - 1)];
    case 8: return colors[std::min<std::size_t>(row[x], colors.size() - 1)];
    case 16: {
      std::uint16_t v;
      // memcpy because the row pointer need not be aligned for a 16-bit read.
      std::memcpy(&v, row + 2 * x, 2);
      return (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
    }
    case 24: return static_cast<Pixel>(row[3 * x]) | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default: {
      std::uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      // These masks already match the layout of Pixel, so dropping the top byte is enough.
      if (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) return v & 0xFFFFFF;
      return (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
    }
  }
}

// Compares squared distances over red, green and blue. The strict comparison keeps the lowest
// index among equally near colours, and an exact match ends the search early.
std::uint8_t DibFormat::NearestIndex(Pixel p) const {
  std::uint8_t best = 0;
  long best_distance = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Pixel c = colors[i];
    const long dr = static_cast<long>((c >> 16) & 0xFF) - static_cast<long>((p >> 16) & 0xFF);
    const long dg = static_cast<long>((c >> 8) & 0xFF) - static_cast<long>((p >> 8) & 0xFF);
    const long db = static_cast<long>(c & 0xFF) - static_cast<long>(p & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) best_distance = distance, best = static_cast<std::uint8_t>(i);
    if (distance == 0) break;
  }
  return best;
}

void DibFormat::Write(std::uint8_t* row, int x, Pixel p) const {
  switch (bits) {
    case 1: {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      // A checked 1-bit format has at most two colours, so the index is 0 or 1; a table of one
      // colour always clears the bit.
      if (NearestIndex(p)) row[x >> 3] |= bit; else row[x >> 3] &= static_cast<std::uint8_t>(~bit);
      return;
    }
    case 4: {
      const std::uint8_t i = NearestIndex(p);
      std::uint8_t& b = row[x >> 1];
      // Even x is the high half of the byte. The other half belongs to the neighbouring pixel and
      // is kept.
      b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | i) : static_cast<std::uint8_t>((b & 0x0F) | (i << 4));
      return;
    }
    case 8: row[x] = NearestIndex(p); return;
    case 16: {
      const auto v = static_cast<std::uint16_t>(Pack((p >> 16) & 0xFF, masks[0]) | Pack((p >> 8) & 0xFF, masks[1]) |
                                                Pack(p & 0xFF, masks[2]));
      std::memcpy(row + 2 * x, &v, 2);
      return;
    }
    case 24:
      row[3 * x] = static_cast<std::uint8_t>(p);
      row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
      return;
    default: {
      const std::uint32_t v = Pack((p >> 16) & 0xFF, masks[0]) | Pack((p >> 8) & 0xFF, masks[1]) | Pack(p & 0xFF, masks[2]);
      std::memcpy(row + 4 * x, &v, 4);
      return;
    }
  }
}

// Collects the result in a local DibFormat and moves it to *out only at the end, so a failed check
// leaves *out as it was.
bool CheckBitmapInfo(const BITMAPINFO* info, std::size_t block_size, UINT usage, DibFormat* out) {
  auto fail = [] {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  };
  if (!info || !out || usage != DIB_RGB_COLORS) return fail();
  if (block_size != SIZE_MAX && block_size < sizeof(BITMAPINFOHEADER)) return fail();
  BITMAPINFOHEADER h;
  std::memcpy(&h, info, sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return fail();
  if (block_size != SIZE_MAX && h.biSize > block_size) return fail();
  if (h.biWidth < 1 || h.biWidth > 32767) return fail();
  // The lower bound also keeps the negation below from overflowing, as it would for the smallest
  // LONG.
  if (h.biHeight == 0 || h.biHeight > 32767 || h.biHeight < -32767) return fail();
  if (h.biPlanes != 1) return fail();
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return fail();
  const bool bitfields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression != BI_RGB && !(bitfields && (bits == 16 || bits == 32))) return fail();
  DibFormat f;
  f.width = h.biWidth;
  f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  f.top_down = h.biHeight < 0;
  f.bits = bits;
  // Rounds the bits of a row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31)
  // / 32 = 3 units, 12 bytes.
  f.row_bytes = ((static_cast<std::size_t>(f.width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
  f.image_bytes = static_cast<std::uint64_t>(f.row_bytes) * static_cast<std::uint64_t>(f.height);
  const auto* base = reinterpret_cast<const std::uint8_t*>(info);
  std::size_t offset = h.biSize;
  if (bitfields) {
    // With the 40-byte header the three masks follow it; larger headers hold them.
    const std::size_t mask_offset = sizeof(BITMAPINFOHEADER);
    if (h.biSize == sizeof(BITMAPINFOHEADER)) offset += 12;
    if (block_size != SIZE_MAX && offset > block_size) return fail();
    std::memcpy(f.masks, base + mask_offset, 12);
    // A single zero mask is accepted, and that channel then reads as 0; three of them would leave
    // no colour at all.
    if (!f.masks[0] && !f.masks[1] && !f.masks[2]) return fail();
  } else if (bits == 16) {
    f.masks[0] = 0x7C00, f.masks[1] = 0x03E0, f.masks[2] = 0x001F;
  } else if (bits == 32) {
    f.masks[0] = 0xFF0000, f.masks[1] = 0xFF00, f.masks[2] = 0xFF;
  }
  if (bits <= 8) {
    const std::uint64_t limit = 1ull << bits;
    if (h.biClrUsed > limit) return fail();
    // A count of 0 stands for the full table: 4 bits give 16 entries, 64 bytes. So `used` is at
    // least 1, which the `colors.size() - 1` in Read relies on.
    const std::uint64_t used = h.biClrUsed ? h.biClrUsed : limit;
    const std::uint64_t table_end = offset + used * sizeof(RGBQUAD);
    if (block_size != SIZE_MAX && table_end > block_size) return fail();
    f.colors.resize(static_cast<std::size_t>(used));
    for (std::size_t i = 0; i < used; ++i) {
      RGBQUAD q;
      std::memcpy(&q, base + offset + i * sizeof(RGBQUAD), sizeof q);
      f.colors[i] = (static_cast<Pixel>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
    }
    offset = static_cast<std::size_t>(table_end);
  } else if (h.biClrUsed > 0) {
    // A table of colours the pixels do not use: accepted, skipped, must fit.
    if (h.biClrUsed > (1u << 16)) return fail();
    const std::uint64_t table_end = offset + static_cast<std::uint64_t>(h.biClrUsed) * sizeof(RGBQUAD);
    if (block_size != SIZE_MAX && table_end > block_size) return fail();
    offset = static_cast<std::size_t>(table_end);
  }
  // Where the table ends, counted from the start of `info`: a 40-byte header with 256 colours
  // gives 40 + 1024 = 1064.
  f.header_bytes = offset;
  *out = std::move(f);
  return true;
}

}  // namespace Zav::gdi
