// An in-memory raster in the layout of a device-independent bitmap: a
// BITMAPINFOHEADER with its colour table and bottom-up rows padded to four
// bytes (CDib), and its exchange with the GDI (CWinDib). The water-column
// image keeps its 8-bit picture in one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/gdi/gdi_types.h"

// Pixel positions and rectangles are counted from the top row; true-colour
// pixels are blue, green, red (and alpha for 32 bits). Copies take header,
// colour table, pixels and the resample mode.
class CDib {
 public:
  // Resample modes of SetResampleMode.
  static constexpr int kNearest = 0;
  static constexpr int kBilinear = 1;
  static constexpr int kBicubic = 2;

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
  // SetColorTable with the other image's table.
  bool CopyColorTable(const CDib& other);
  void Clear() { Fill(0); }
  void Fill(BYTE value);
  // BMP files. Loading accepts only an uncompressed 40-byte header, a
  // positive size, colours used within the table size, a pixel offset past
  // header and table, and a complete pixel block; otherwise false and empty.
  // The path forms open the file (a path of the backslash or the '/' form)
  // with "rb" / "wb"; the open-file forms read
  // or write at the file's position (the pixel offset counts from there).
  bool LoadBmp(const char* path);
  bool LoadBmp(FILE* file);
  // File header {19778, imageSize + 4 x colours + 54, 0, 4 x colours + 54},
  // header and colour table, pixels; true when everything was written.
  bool SaveBmp(const char* path) const;
  bool SaveBmp(FILE* file) const;
  // A packed block: header, colour table, pixels. Same checks as LoadBmp
  // (the table right after the header); false and empty otherwise.
  bool CreateFromPackedDib(const BYTE* block, int size);
  // Writes header, colour table and pixels one after the other; false (and
  // nothing written) when size is below their sum or the image is empty.
  bool CopyPackedDib(BYTE* destination, int size) const;
  // Turns the pixels into 24-bit (32-bit with alpha 255 for withAlpha) true
  // colour: 1, 4 and 8 bits through the colour table (an index beyond the
  // table gives black), 16 bits as 5-5-5 unscaled, 24 bits copied. An image
  // already that deep stays as it is (true). The colour table goes.
  bool ConvertToRgb(bool withAlpha);
  // Pick the resampling kernel: 0 nearest, 1 bilinear, 2 bicubic. An empty
  // image or one below 24 bits is forced to 0; another value is stored but
  // keeps the previous kernel. Returns the stored mode.
  int SetResampleMode(int mode);
  int GetResampleMode() const { return m_resampleMode; }
  // Fills this image from the whole source with this image's resample mode:
  // pixel (j, i) samples the source at (j x sw / w, i x sh / h). False for
  // the same image, below 24 bits or differing bit counts.
  bool Resample(const CDib& source);
  // Copies the w x h rectangle of the source at (srcX, srcY) to (dstX, dstY):
  // same bit count of at least 24, not the same image. Negative positions
  // move the other corner along; the size is cut to what fits in both.
  // False when nothing is left.
  bool CopyRect(int dstX, int dstY, const CDib& source, int srcX, int srcY, int w, int h);
  // Copies from a bottom-up buffer of unpadded rows (dataWidth x bytes per
  // pixel each) of the same bit count (at least 24): runs of min(w, dataWidth
  // - srcX, width - dstX) pixels for h rows, stopping at the bottom of either.
  // False for another bit count, a start outside this image or the data, or
  // nothing to copy.
  bool CopyFromBuffer(int dstX, int dstY, const BYTE* data, int dataWidth, int dataHeight, int bitCount, int srcX,
                      int srcY, int w, int h);
  // Exchanges row i with row height - 1 - i.
  void FlipVertical();
  // Moves every row by |pixels| (right for positive); with clear the
  // uncovered bytes become 0. Nothing for 0 or |pixels| above the width.
  void ScrollHorizontal(int pixels, bool clear);
  // This image = a + ((b - a) x alpha >> 8) per colour channel; all three
  // images of at least 24 bits and one size, else false.
  bool Blend(const CDib& a, const CDib& b, BYTE alpha);
  // Pixel combinations: every image of at least 24 bits and one size (else
  // false, nothing changed); blue, green and red are written, alpha only
  // where said.
  // ((f - b) x f.alpha >> 8) + b; the foreground must have 32 bits.
  bool AlphaBlend(const CDib& foreground, const CDib& background);
  // The replacement's pixel where the source pixel is the key colour, else the source's.
  bool ReplaceKeyColour(const CDib& source, const CDib& replacement, BYTE red, BYTE green, BYTE blue);
  // (int)(((shade - 128) x p / 128 + 1) x colour / (p + 1)) with p = percent
  // / 100, kept as its low byte.
  bool Modulate(const CDib& shade, const CDib& colour, int percent);
  // 32 bits: alpha = the first byte of the grey image's pixel.
  bool SetAlphaFromGray(const CDib& grey);
  // 32 bits: alpha 0 where the pixel is the key colour.
  bool ClearAlphaForKeyColour(BYTE red, BYTE green, BYTE blue);
  // 32 bits: alpha = (int)(factor / 255 x alpha).
  bool ScaleAlpha(BYTE factor);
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
  // Writes one destination pixel (this image's bytes per pixel) from the
  // real position (x, y) of this image.
  using Sampler = void (CDib::*)(double x, double y, BYTE* out) const;
  static Sampler SamplerFor(int mode, int bitCount, Sampler previous);
  void SampleNearest(double x, double y, BYTE* out) const;
  void SampleBilinear(double x, double y, BYTE* out) const;
  void SampleBicubic(double x, double y, BYTE* out) const;
  const BYTE* Pixel(std::int64_t x, std::int64_t y) const { return Row(y) + x * m_bytesPerPixel; }
  bool SameShapeRgb(const CDib& other) const;

  Sampler m_sampler = &CDib::SampleNearest;
  std::vector<BYTE> m_info;  // header, then colour table
  std::vector<BYTE> m_bits;
  std::int64_t m_width = 0;
  std::int64_t m_height = 0;
  std::int64_t m_stride = 0;
  int m_bytesPerPixel = 0;
  std::int64_t m_imageSize = 0;
  int m_colourCount = 0;
  int m_resampleMode = kNearest;
};

// The GDI side of the bitmap: capture from a device context, conversion to
// and from device-dependent bitmaps, stretched drawing and a text caption.
// It adds no data to CDib.
class CWinDib : public virtual CDib {
 public:
  CWinDib() = default;

  // Copies the rectangle of the device context (BitBlt through a compatible
  // bitmap) and takes it with CreateFromBitmap. False and empty on failure.
  bool CaptureFromDC(HDC dc, const RECT& rect);
  // Frees, then becomes a 24-bit image of the bitmap's size filled by
  // GetDIBits on the screen context with the palette (null: the stock default
  // palette) selected and realised. True when every row was copied, else
  // empty and false.
  bool CreateFromBitmap(HBITMAP bitmap, HPALETTE palette);
  // A device-dependent bitmap of the screen's format holding the pixels; the
  // caller deletes it. Null when the image is empty.
  HBITMAP CreateDDB() const;
  // StretchDIBits of the whole image onto the rectangle (SRCCOPY,
  // DIB_RGB_COLORS); nothing when empty.
  void Draw(HDC dc, int x, int y, int w, int h) const;
  // The same for a part of the image; the source rectangle's y counts from
  // the bottom row, as StretchDIBits takes it.
  void Draw(HDC dc, const RECT& destination, const RECT& source) const;
  // Writes " text " in black on white, 7-point Arial, single line, at the
  // image's bottom left; the image becomes 24-bit. Nothing for an empty text
  // or an empty image.
  void DrawCaption(const char* text);
};
