// Rows of 8-bit palette indices to pixels: AVX-512 byte permutes where the
// processor has them, else a table of index pairs or one look-up a pixel.
#include "platform/gdi/palette_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/gdi/vector_intrinsics.h"

namespace Zav::gdi {
namespace {

bool HasBytePermutes() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

// 64 indices a step. vpermi2b looks a byte up among 128 by the index's low
// seven bits; two of them and a blend on bit 7 cover 256, once for each of
// blue, green and red. Unpacking bytes, then words, within each 128-bit lane
// interleaves them into pixels: the output vector j, lane L, pixel e takes
// input byte 16 L + 4 j + e, so the indices are first permuted to put the
// pixel 16 j + 4 L + e there.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void ConvertVector(const std::uint8_t (&planes)[3][256],
                                                                           const Pixel* table,
                                                                           const std::uint8_t* in, Pixel* out,
                                                                           std::int64_t n) {
  alignas(64) std::uint8_t order[64];
  for (int j = 0; j < 4; ++j) {
    for (int lane = 0; lane < 4; ++lane) {
      for (int e = 0; e < 4; ++e) order[16 * lane + 4 * j + e] = static_cast<std::uint8_t>(16 * j + 4 * lane + e);
    }
  }
  const __m512i permute = _mm512_load_si512(order);
  __m512i quarters[3][4];
  for (int c = 0; c < 3; ++c) {
    for (int q = 0; q < 4; ++q) quarters[c][q] = _mm512_load_si512(planes[c] + 64 * q);
  }
  const __m512i zero = _mm512_setzero_si512();
  std::int64_t i = 0;
  for (; i + 64 <= n; i += 64) {
    // The zero-masking form: the plain one starts from an undefined register.
    const __m512i index = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, permute, _mm512_loadu_si512(in + i));
    const __mmask64 upper = _mm512_movepi8_mask(index);
    __m512i bytes[3];
    for (int c = 0; c < 3; ++c) {
      const __m512i low = _mm512_permutex2var_epi8(quarters[c][0], index, quarters[c][1]);
      const __m512i high = _mm512_permutex2var_epi8(quarters[c][2], index, quarters[c][3]);
      bytes[c] = _mm512_mask_blend_epi8(upper, low, high);
    }
    const __m512i blue_green_low = _mm512_unpacklo_epi8(bytes[0], bytes[1]);
    const __m512i blue_green_high = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
    const __m512i red_low = _mm512_unpacklo_epi8(bytes[2], zero);
    const __m512i red_high = _mm512_unpackhi_epi8(bytes[2], zero);
    _mm512_storeu_si512(out + i, _mm512_unpacklo_epi16(blue_green_low, red_low));
    _mm512_storeu_si512(out + i + 16, _mm512_unpackhi_epi16(blue_green_low, red_low));
    _mm512_storeu_si512(out + i + 32, _mm512_unpacklo_epi16(blue_green_high, red_high));
    _mm512_storeu_si512(out + i + 48, _mm512_unpackhi_epi16(blue_green_high, red_high));
  }
  for (; i < n; ++i) out[i] = table[in[i]];
}

}  // namespace

PaletteRows::PaletteRows(const Pixel (&table)[256], std::int64_t pixels, bool vector) {
  std::memcpy(table_, table, sizeof table_);
  // The vector path writes a zero high byte, as every colour table gives.
  vector_ = vector && HasBytePermutes() && std::all_of(table_, table_ + 256, [](Pixel p) { return p <= 0xFFFFFF; });
  if (vector_) {
    for (int i = 0; i < 256; ++i) {
      planes_[0][i] = static_cast<std::uint8_t>(table_[i]);
      planes_[1][i] = static_cast<std::uint8_t>(table_[i] >> 8);
      planes_[2][i] = static_cast<std::uint8_t>(table_[i] >> 16);
    }
    return;
  }
  // Large images go two pixels at a time through a table of every pair of
  // indices (half a megabyte): one load and one store a pair instead of two
  // of each.
  if (pixels >= (std::int64_t{1} << 18) && std::endian::native == std::endian::little) {
    pairs_.resize(std::size_t{1} << 16);
    for (std::size_t hi = 0; hi < 256; ++hi) {
      for (std::size_t lo = 0; lo < 256; ++lo) {
        // Bytes in memory order: the low byte of the pair is the left pixel.
        pairs_[hi << 8 | lo] = static_cast<std::uint64_t>(table_[hi]) << 32 | table_[lo];
      }
    }
  }
}

void PaletteRows::Convert(const std::uint8_t* in, Pixel* out, std::int64_t n) const {
  if (vector_) {
    ConvertVector(planes_, table_, in, out, n);
    return;
  }
  if (!pairs_.empty()) {
    for (; n >= 2; n -= 2, in += 2, out += 2) {
      const std::uint64_t two = pairs_[static_cast<std::size_t>(in[1]) << 8 | in[0]];
      std::memcpy(out, &two, sizeof two);
    }
  }
  for (; n > 0; --n) *out++ = table_[*in++];
}

}  // namespace Zav::gdi
