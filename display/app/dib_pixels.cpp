// Pixel-by-pixel combinations of true-colour CDib images: blending (through
// a table of alpha x difference), alpha blending, key-colour replacement,
// modulation and the alpha-channel operations.
#include <array>
#include <cmath>
#include <limits>

#include "display/app/win_dib.h"

namespace {

// (alpha x d) >> 8 for d = -255 .. 255 at index d + 255; one spare entry so
// that the table fills in groups of four, which the compiler turns into
// vector instructions where the processor has them.
class BlendTable {
 public:
  explicit BlendTable(int alpha) {
    for (int i = 0; i < kEntries; i += 4)
      for (int k = 0; k < 4; ++k) table_[i + k] = (alpha * (i + k - 255)) >> 8;
  }
  int operator()(int difference) const { return table_[difference + 255]; }

 private:
  static constexpr int kEntries = 512;
  std::array<int, kEntries> table_{};
};

bool IsKey(const BYTE* p, BYTE red, BYTE green, BYTE blue) { return p[0] == blue && p[1] == green && p[2] == red; }

// A double to the byte of its integer part, where the integer part is defined.
BYTE LowByte(double v) {
  if (!std::isfinite(v) || std::fabs(v) >= static_cast<double>(std::numeric_limits<int>::max())) return 0;
  return static_cast<BYTE>(static_cast<unsigned>(static_cast<int>(v)) & 0xFFu);
}

// Calls f(pixel, x, row) for every pixel of the image; the operands of a
// combination are read at the same (x, row), each with its own pixel size.
template <class F>
void ForEachPixel(CDib& dib, F f) {
  for (std::int64_t r = 0; r < dib.Height(); ++r) {
    BYTE* row = dib.Row(r);
    for (std::int64_t x = 0; x < dib.Width(); ++x) f(row + x * dib.BytesPerPixel(), x, r);
  }
}

}  // namespace

bool CDib::SameShapeRgb(const CDib& other) const {
  return BitCount() >= 24 && other.BitCount() >= 24 && other.m_width == m_width && other.m_height == m_height;
}


bool CDib::Blend(const CDib& a, const CDib& b, BYTE alpha) {
  if (!SameShapeRgb(a) || !SameShapeRgb(b)) return false;
  const BlendTable table(alpha);
  ForEachPixel(*this, [&](BYTE* out, std::int64_t x, std::int64_t r) {
    const BYTE* pa = a.Pixel(x, r);
    const BYTE* pb = b.Pixel(x, r);
    for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>(pa[c] + table(pb[c] - pa[c]));
  });
  return true;
}

bool CDib::AlphaBlend(const CDib& foreground, const CDib& background) {
  if (!SameShapeRgb(foreground) || !SameShapeRgb(background) || foreground.BitCount() != 32) return false;
  ForEachPixel(*this, [&](BYTE* out, std::int64_t x, std::int64_t r) {
    const BYTE* f = foreground.Pixel(x, r);
    const BYTE* b = background.Pixel(x, r);
    for (int c = 0; c < 3; ++c) out[c] = static_cast<BYTE>((((f[c] - b[c]) * f[3]) >> 8) + b[c]);
  });
  return true;
}

bool CDib::ReplaceKeyColour(const CDib& source, const CDib& replacement, BYTE red, BYTE green, BYTE blue) {
  if (!SameShapeRgb(source) || !SameShapeRgb(replacement)) return false;
  ForEachPixel(*this, [&](BYTE* out, std::int64_t x, std::int64_t r) {
    const BYTE* s = source.Pixel(x, r);
    const BYTE* from = IsKey(s, red, green, blue) ? replacement.Pixel(x, r) : s;
    for (int c = 0; c < 3; ++c) out[c] = from[c];
  });
  return true;
}

bool CDib::Modulate(const CDib& shade, const CDib& colour, int percent) {
  if (!SameShapeRgb(shade) || !SameShapeRgb(colour)) return false;
  const double p = percent / 100.0;
  ForEachPixel(*this, [&](BYTE* out, std::int64_t x, std::int64_t r) {
    const BYTE* s = shade.Pixel(x, r);
    const BYTE* k = colour.Pixel(x, r);
    for (int c = 0; c < 3; ++c) out[c] = LowByte(((s[c] - 128) * p / 128 + 1) * k[c] / (p + 1));
  });
  return true;
}

bool CDib::SetAlphaFromGray(const CDib& grey) {
  if (BitCount() != 32 || !SameShapeRgb(grey)) return false;
  ForEachPixel(*this, [&](BYTE* out, std::int64_t x, std::int64_t r) { out[3] = grey.Pixel(x, r)[0]; });
  return true;
}

bool CDib::ClearAlphaForKeyColour(BYTE red, BYTE green, BYTE blue) {
  if (BitCount() != 32) return false;
  ForEachPixel(*this, [&](BYTE* out, std::int64_t, std::int64_t) {
    if (IsKey(out, red, green, blue)) out[3] = 0;
  });
  return true;
}

bool CDib::ScaleAlpha(BYTE factor) {
  if (BitCount() != 32) return false;
  ForEachPixel(*this, [&](BYTE* out, std::int64_t, std::int64_t) {
    out[3] = static_cast<BYTE>(static_cast<int>(factor / 255.0 * out[3]));
  });
  return true;
}
