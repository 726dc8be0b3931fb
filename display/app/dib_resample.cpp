// Resampling of CDib: the three kernels (nearest, bilinear, cubic B-spline)
// that read one pixel of a true-colour image at a real position, the whole-
// image resample through them and the nearest-neighbour copy of a rectangle.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/app/win_dib.h"

namespace {

// Taps of the bicubic kernel: offsets -1 .. +2 around the base pixel.
constexpr int kTaps = 4;

std::int64_t Clamp(std::int64_t v, std::int64_t hi) { return std::clamp<std::int64_t>(v, 0, hi); }

// Real position to the pixel below it, safe for any double.
std::int64_t Floor(double v, std::int64_t hi) {
  // Written as a negated test so that NaN also ends up at 0.
  if (!(v > 0)) return 0;
  // Large values return before the cast, which would be undefined for a number beyond the
  // integer's range.
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<std::int64_t>(v);
}

BYTE ToByte(double v) {
  // NaN gives 0 here too. The cast cuts the fraction off, so callers add 0.5 to round: 127.6
  // arrives as 128.1 and gives 128.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<BYTE>(v);
}

// The cubic B-spline weight of a tap at distance t.
double BSpline(double t) {
  // For four taps one pixel apart the weights add up to 1. Exactly on a pixel they are 1/6, 2/3,
  // 1/6 and 0, so the kernel smooths even there.
  const double a = std::fabs(t);
  if (a <= 1) return 2.0 / 3.0 - a * a + a * a * a / 2;
  if (a <= 2) return (2 - a) * (2 - a) * (2 - a) / 6;
  return 0;
}

}  // namespace

CDib::Sampler CDib::SamplerFor(int mode, int bitCount, Sampler previous) {
  // Below 24 bits a pixel may be a palette index, and averaging indices would give unrelated
  // colours.
  if (bitCount < 24) return &CDib::SampleNearest;
  switch (mode) {
    case kNearest: return &CDib::SampleNearest;
    case kBilinear: return &CDib::SampleBilinear;
    case kBicubic: return &CDib::SampleBicubic;
    default: return previous;
  }
}

int CDib::SetResampleMode(int mode) {
  // The mode returned can therefore differ from the one asked for.
  if (IsEmpty() || BitCount() < 24) mode = kNearest;
  m_resampleMode = mode;
  m_sampler = SamplerFor(mode, BitCount(), m_sampler);
  return m_resampleMode;
}

void CDib::SampleNearest(double x, double y, BYTE* out) const {
  // Adding a half before flooring picks the nearest pixel: 2.4 reads column 2, 2.5 reads column 3.
  const std::int64_t px = Floor(x + 0.5, m_width - 1);
  const std::int64_t py = Floor(y + 0.5, m_height - 1);
  std::memcpy(out, Pixel(px, py), static_cast<std::size_t>(m_bytesPerPixel));
}

void CDib::SampleBilinear(double x, double y, BYTE* out) const {
  const std::int64_t x0 = Floor(x, m_width - 1);
  const std::int64_t y0 = Floor(y, m_height - 1);
  // A position left of the image gets fraction 0. One beyond the last column gets up to 1, but
  // both columns are then the same pixel, so the edge colour results.
  const double fx = std::clamp(x - static_cast<double>(x0), 0.0, 1.0);
  const double fy = std::clamp(y - static_cast<double>(y0), 0.0, 1.0);
  const std::int64_t x1 = x0 + 1 < m_width ? x0 + 1 : x0;
  const std::int64_t y1 = y0 + 1 < m_height ? y0 + 1 : y0;
  const BYTE* p00 = Pixel(x0, y0);
  const BYTE* p10 = Pixel(x1, y0);
  const BYTE* p01 = Pixel(x0, y1);
  const BYTE* p11 = Pixel(x1, y1);
  // The four weights are the products of fx, fy and their complements, multiplied out, and add up
  // to 1. For fx 0.5 and fy 0.25 they are 0.375, 0.375, 0.125 and 0.125.
  const double fxy = fx * fy;
  for (int c = 0; c < m_bytesPerPixel; ++c)
    out[c] = ToByte(p00[c] * (1 - fx - fy + fxy) + p10[c] * (fx - fxy) + p01[c] * (fy - fxy) + p11[c] * fxy + 0.5);
}

void CDib::SampleBicubic(double x, double y, BYTE* out) const {
  const std::int64_t x0 = Floor(x, m_width - 1);
  const std::int64_t y0 = Floor(y, m_height - 1);
  const double fx = std::clamp(x - static_cast<double>(x0), 0.0, 1.0);
  const double fy = std::clamp(y - static_cast<double>(y0), 0.0, 1.0);
  double wx[kTaps], wy[kTaps];
  std::int64_t cols[kTaps], rows[kTaps];
  for (int i = 0; i < kTaps; ++i) {
    // Tap i lies at column x0 + i - 1, hence the distance i - (fx + 1). With fx 0.5 the distances
    // are -1.5, -0.5, 0.5 and 1.5.
    wx[i] = BSpline(i - (fx + 1));
    wy[i] = BSpline(i - (fy + 1));
    // Taps beyond an edge repeat the edge pixel.
    cols[i] = Clamp(x0 + i - 1, m_width - 1);
    rows[i] = Clamp(y0 + i - 1, m_height - 1);
  }
  double sum[4] = {0, 0, 0, 0};
  for (int j = 0; j < kTaps; ++j) {
    for (int i = 0; i < kTaps; ++i) {
      const BYTE* p = Pixel(cols[i], rows[j]);
      const double w = wx[i] * wy[j];
      for (int c = 0; c < m_bytesPerPixel; ++c) sum[c] += w * p[c];
    }
  }
  for (int c = 0; c < m_bytesPerPixel; ++c) out[c] = ToByte(sum[c] + 0.5);
}

// Fills this image at its present size, which must be set beforehand. Equal depths are required
// because the kernel writes as many bytes as a source pixel has.
bool CDib::Resample(const CDib& source) {
  if (&source == this || BitCount() < 24 || source.BitCount() < 24 || BitCount() != source.BitCount()) return false;
  // The source is read with this image's kernel; the source itself is not changed.
  const Sampler sampler = SamplerFor(m_resampleMode, source.BitCount(), source.m_sampler);
  // Source pixels per pixel of this image: from 100 columns to 50 the step is 2, so column 10
  // reads position 20.
  const double sx = static_cast<double>(source.m_width) / static_cast<double>(m_width);
  const double sy = static_cast<double>(source.m_height) / static_cast<double>(m_height);
  for (std::int64_t i = 0; i < m_height; ++i) {
    BYTE* row = Row(i);
    const double y = static_cast<double>(i) * sy;
    for (std::int64_t j = 0; j < m_width; ++j)
      (source.*sampler)(static_cast<double>(j) * sx, y, row + j * m_bytesPerPixel);
  }
  return true;
}

// Takes the nearest pixel whatever resample mode is set. A 32-bit source may fill a 24-bit image,
// the fourth byte being dropped; the reverse is refused, as the copy would read beyond the source
// pixel.
bool CDib::ResampleRect(const CDib& source, int x0, int y0, int x1, int y1) {
  if (&source == this || BitCount() < 24 || source.BitCount() < 24 || x0 < 0 || y0 < 0 || x1 > source.m_width ||
      y1 > source.m_height || source.m_bytesPerPixel < m_bytesPerPixel)
    return false;
  const std::int64_t spanX = x1 > x0 ? x1 - x0 : x0 - x1;
  const std::int64_t spanY = y1 > y0 ? y1 - y0 : y0 - y1;
  for (std::int64_t i = 0; i < m_height; ++i) {
    // Whole-number scaling, multiplied before dividing to keep precision: y0 10, y1 30 and height
    // 40 put row 7 at 10 + 140 / 40 = 13.
    const std::int64_t sy = y0 + i * spanY / m_height;
    if (sy >= source.m_height) continue;
    const BYTE* src = source.Row(sy);
    BYTE* dst = Row(i);
    for (std::int64_t j = 0; j < m_width; ++j) {
      const std::int64_t sx = x0 + j * spanX / m_width;
      // Pixels whose source column lies outside keep their former content.
      if (sx >= source.m_width) continue;
      std::memcpy(dst + j * m_bytesPerPixel, src + sx * source.m_bytesPerPixel, m_bytesPerPixel);
    }
  }
  return true;
}
