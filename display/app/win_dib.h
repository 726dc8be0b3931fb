// An in-memory raster in the layout of a device-independent bitmap: a
// BITMAPINFOHEADER with its colour table and bottom-up rows padded to four
// bytes. The water-column image keeps its 8-bit picture in one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

class CDib {
 public:
  CDib() = default;

  // Releases everything; every size and count 0.
  void Free();
  // Creates an image of the size: 8 bits get 256 colour entries, 24/32 none;
  // 1, 4 and 16 bits are refused. More than 1.5 GiB of pixels prints the
  // size warning and fails. Only 32-bit pixels are cleared. False leaves it empty.
  bool Create(std::int64_t width, std::int64_t height, int bitCount);
  // Width, height from the header; stride, bytes per pixel and image size derived.
  void UpdateGeometry();
  int BitCount() const;
  static int ColourTableSize(int bitCount);
  // Replaces the colour table with n entries: only up to 8 bits and n not
  // above the table size of the bit count.
  bool SetColorTable(const RGBQUAD* colours, int n);
  void Clear() { Fill(0); }
  void Fill(BYTE value);
  // BMP files. Loading accepts only an uncompressed 40-byte header, a
  // positive size, colours used within the table size, a pixel offset past
  // header and table, and a complete pixel block; otherwise false and empty.
  bool LoadBmp(const char* path);
  bool SaveBmp(const char* path) const;
  // A packed block: header, colour table, pixels. Same checks as LoadBmp
  // (the table right after the header); false and empty otherwise.
  bool CreateFromPackedDib(const BYTE* block, int size);
  // Moves every row by |pixels| (right for positive); with clear the
  // uncovered bytes become 0. Nothing for 0 or |pixels| above the width.
  void ScrollHorizontal(int pixels, bool clear);
  // This image = a + ((b - a) x alpha >> 8) per colour channel; all three
  // images of at least 24 bits and one size, else false.
  bool Blend(const CDib& a, const CDib& b, BYTE alpha);
  // Nearest-neighbour copy of the source rectangle into this image; false
  // for the same image, below 24 bits or a rectangle outside the source.
  bool ResampleRect(const CDib& source, int x0, int y0, int x1, int y1);

  const BITMAPINFOHEADER* Header() const;
  const RGBQUAD* ColourTable() const;
  BYTE* Bits() { return m_bits.data(); }
  const BYTE* Bits() const { return m_bits.data(); }
  // Start of row r counted from the top.
  BYTE* Row(std::int64_t r) { return m_bits.data() + (m_height - r - 1) * m_stride; }
  const BYTE* Row(std::int64_t r) const { return m_bits.data() + (m_height - r - 1) * m_stride; }
  std::int64_t Width() const { return m_width; }
  std::int64_t Height() const { return m_height; }
  std::int64_t Stride() const { return m_stride; }
  int BytesPerPixel() const { return m_bytesPerPixel; }
  std::int64_t ImageSize() const { return m_imageSize; }
  int ColourCount() const { return m_colourCount; }
  bool IsEmpty() const { return m_info.empty(); }

 private:
  bool SameShapeRgb(const CDib& other) const;

  std::vector<BYTE> m_info;  // header, then colour table
  std::vector<BYTE> m_bits;
  std::int64_t m_width = 0;
  std::int64_t m_height = 0;
  std::int64_t m_stride = 0;
  int m_bytesPerPixel = 0;
  std::int64_t m_imageSize = 0;
  int m_colourCount = 0;
};
