// Block copies of CDib: rectangles between images and from raw buffers,
// vertical flips, horizontal scrolling and the conversion to true colour.
// Rows move as byte runs; every range is cut to both images first.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "display/app/win_dib.h"

namespace {

// Moves a start that lies before 0 to 0 and the partner start and the length
// along with it.
void ClipStart(std::int64_t& start, std::int64_t& partner, std::int64_t& length) {
  // A start of -3 with partner 5 and length 10 becomes start 0, partner 8, length 7. The length
  // can drop to 0 or below; the caller has to test for that.
  if (start >= 0) return;
  partner -= start;
  length += start;
  start = 0;
}

}  // namespace

bool CDib::CopyRect(int dstX, int dstY, const CDib& source, int srcX, int srcY, int w, int h) {
  // An image can't be copied onto itself, since memcpy requires separate ranges. Equal depths let
  // pixels move as plain bytes.
  if (&source == this || BitCount() < 24 || BitCount() != source.BitCount()) return false;
  std::int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY, cw = w, ch = h;
  // Clipping one side only moves the other side's start forward, so a start already at 0 or more
  // stays there and one pass is enough. With dstX -3, srcX 1 and w 10, the copy starts at column 0
  // from source column 4, 7 pixels wide. The 64-bit values keep these sums from overflowing.
  ClipStart(dx, sx, cw);
  ClipStart(dy, sy, ch);
  ClipStart(sx, dx, cw);
  ClipStart(sy, dy, ch);
  cw = std::min({cw, m_width - dx, source.m_width - sx});
  ch = std::min({ch, m_height - dy, source.m_height - sy});
  if (cw <= 0 || ch <= 0) return false;
  const std::size_t bytes = static_cast<std::size_t>(cw * m_bytesPerPixel);
  for (std::int64_t r = 0; r < ch; ++r)
    std::memcpy(Row(dy + r) + dx * m_bytesPerPixel, source.Row(sy + r) + sx * m_bytesPerPixel, bytes);
  return true;
}

bool CDib::CopyFromBuffer(int dstX, int dstY, const BYTE* data, int dataWidth, int dataHeight, int bitCount, int srcX,
                          int srcY, int w, int h) {
  if (!data || bitCount < 24 || bitCount != BitCount()) return false;
  // Unlike CopyRect, a start outside either image is refused rather than clipped; only the far
  // ends are cut.
  if (dstX < 0 || dstY < 0 || dstX >= m_width || dstY >= m_height) return false;
  if (srcX < 0 || srcY < 0 || srcX >= dataWidth || srcY >= dataHeight) return false;
  const std::int64_t run = std::min<std::int64_t>({w, dataWidth - srcX, m_width - dstX});
  if (run <= 0 || h <= 0) return false;
  // The buffer's rows are taken as packed, without padding to 4 bytes: 5 pixels of 24 bits take 15
  // bytes.
  const std::int64_t dataStride = static_cast<std::int64_t>(dataWidth) * m_bytesPerPixel;
  const std::size_t bytes = static_cast<std::size_t>(run * m_bytesPerPixel);
  // Both row counts are counted from the top; the data rows are stored bottom-up.
  for (std::int64_t r = 0; r < h && dstY + r < m_height && srcY + r < dataHeight; ++r) {
    // Turns the row counted from the top into its stored position: with 10 data rows, row 0 is
    // read from stored row 9.
    const BYTE* from = data + (dataHeight - 1 - (srcY + r)) * dataStride + static_cast<std::int64_t>(srcX) * m_bytesPerPixel;
    std::memcpy(Row(dstY + r) + static_cast<std::int64_t>(dstX) * m_bytesPerPixel, from, bytes);
  }
  return true;
}

void CDib::FlipVertical() {
  if (m_bits.empty()) return;
  // Whole strides are swapped in pairs from the outside in; with an odd height the middle row
  // stays in place.
  for (std::int64_t i = 0, j = m_height - 1; i < j; ++i, --j)
    std::swap_ranges(Row(i), Row(i) + m_stride, Row(j));
}

void CDib::ScrollHorizontal(int pixels, bool clear) {
  // Widened before the sign is changed, as the smallest int has no positive counterpart in int.
  const std::int64_t shift = pixels < 0 ? -static_cast<std::int64_t>(pixels) : pixels;
  // A shift equal to the width is let through: nothing is kept, and with `clear` the whole row
  // becomes 0. A larger one leaves the image as it is.
  if (pixels == 0 || shift > m_width || m_bits.empty()) return;
  const std::size_t bytes = static_cast<std::size_t>(shift * m_bytesPerPixel);
  const std::size_t rowBytes = static_cast<std::size_t>(m_width * m_bytesPerPixel);
  const std::size_t keep = rowBytes - bytes;
  for (std::int64_t r = 0; r < m_height; ++r) {
    BYTE* row = m_bits.data() + r * m_stride;
    if (pixels > 0) {
      // The two ranges overlap, which memmove allows and memcpy doesn't. Without `clear`, the
      // strip left behind still shows its old pixels.
      std::memmove(row + bytes, row, keep);
      if (clear) std::memset(row, 0, bytes);
    } else {
      std::memmove(row, row + bytes, keep);
      if (clear) std::memset(row + keep, 0, bytes);
    }
  }
}

bool CDib::ConvertToRgb(bool withAlpha) {
  const int bits = BitCount();
  const int target = withAlpha ? 32 : 24;
  if (bits == 0) return false;
  // An image already at or above the target depth is left alone, so a 32-bit one keeps its alpha
  // channel even when `withAlpha` is false.
  if (bits >= target) return true;
  const int outBytes = target / 8;
  // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, giving 16 bytes.
  const std::int64_t stride = ((static_cast<std::int64_t>(target) * m_width + 31) / 32) * 4;
  std::vector<BYTE> out;
  try {
    // The loop below writes three bytes per pixel, so the fill of 255 is what makes the alpha
    // bytes opaque. Running out of memory here returns before any member has changed.
    out.assign(static_cast<std::size_t>(stride * m_height), withAlpha ? 255 : 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const RGBQUAD* table = ColourTable();
  const RGBQUAD black{0, 0, 0, 0};
  auto entry = [&](unsigned index) -> const RGBQUAD& {
    // A pixel can hold an index beyond the colour table; it becomes black instead of reading past
    // the end.
    return index < static_cast<unsigned>(m_colourCount) ? table[index] : black;
  };
  // Source and result are both walked in storage order, so the row order is preserved.
  for (std::int64_t r = 0; r < m_height; ++r) {
    const BYTE* src = m_bits.data() + r * m_stride;
    BYTE* dst = out.data() + r * stride;
    for (std::int64_t x = 0; x < m_width; ++x, dst += outBytes) {
      switch (bits) {
        case 1: case 4: case 8: {
          unsigned index = 0;
          // The leftmost pixel sits in the highest bit, or in the high half of the byte at 4 bits.
          if (bits == 1) index = (src[x / 8] >> (7 - x % 8)) & 1u;
          else if (bits == 4) index = (src[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu;
          else index = src[x];
          const RGBQUAD& c = entry(index);
          dst[0] = c.rgbBlue, dst[1] = c.rgbGreen, dst[2] = c.rgbRed;
          break;
        }
        case 16: {
          const unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
          dst[0] = static_cast<BYTE>(v & 0x1F);
          dst[1] = static_cast<BYTE>((v >> 5) & 0x1F);
          dst[2] = static_cast<BYTE>((v >> 10) & 0x1F);
          break;
        }
        case 24:
          std::memcpy(dst, src + 3 * x, 3);
          break;
        default:  // depths without a pixel layout stay black
          break;
      }
    }
  }
  m_bits.swap(out);
  m_info.resize(sizeof(BITMAPINFOHEADER));
  m_info.shrink_to_fit();
  BITMAPINFOHEADER h{};
  std::memcpy(&h, m_info.data(), sizeof h);
  h.biBitCount = static_cast<WORD>(target);
  h.biClrUsed = 0;
  h.biSizeImage = static_cast<DWORD>(stride * m_height);
  std::memcpy(m_info.data(), &h, sizeof h);
  m_colourCount = 0;
  // m_stride and m_bytesPerPixel aren't set above, so this comes last, once the header holds the
  // new depth.
  UpdateGeometry();
  return true;
}
