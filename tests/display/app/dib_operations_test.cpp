// Pixel store operations beyond storage: copies, the three resampling
// kernels, rectangle and buffer copies, flips, the conversion to true
// colour, packed blocks and open files, and the pixel combinations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "display/app/win_dib.h"

namespace {

// A true-colour image whose every channel of pixel (x, row) is f(x, row).
template <class F>
CDib Image(int w, int h, int bits, F f) {
  CDib dib;
  // A fatal ASSERT cannot be used in a function that returns a value, so a failed Create is only
  // recorded here and the loops still run.
  EXPECT_TRUE(dib.Create(w, h, bits));
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < dib.BytesPerPixel(); ++c) dib.Row(r)[x * dib.BytesPerPixel() + c] = f(x, r);
  return dib;
}

// With 32 bits the alpha byte gets v as well, so tests that need another alpha must set it
// afterwards.
CDib Uniform(int w, int h, int bits, BYTE v) {
  return Image(w, h, bits, [v](int, int) { return v; });
}

// Channel 0 is blue, as pixels are stored blue, green, red and then alpha.
BYTE At(const CDib& dib, int x, int r, int c = 0) { return dib.Row(r)[x * dib.BytesPerPixel() + c]; }

// Reads channel 0 only, which is enough for images whose channels are all equal.
std::vector<int> RowValues(const CDib& dib, int r) {
  std::vector<int> v;
  for (int x = 0; x < dib.Width(); ++x) v.push_back(At(dib, x, r));
  return v;
}

TEST(DibCopies, CopyAndAssignmentKeepPixelsAndResampleMode) {
  CDib a = Image(3, 2, 24, [](int x, int r) { return x + 10 * r; });
  EXPECT_EQ(a.SetResampleMode(CDib::kBicubic), CDib::kBicubic);
  CDib b(a);
  EXPECT_EQ(b.GetResampleMode(), CDib::kBicubic);
  EXPECT_EQ(std::memcmp(a.Bits(), b.Bits(), a.ImageSize()), 0);
  // Writing to the copy must leave the source at 0, which would fail if both shared one buffer.
  b.Row(0)[0] = 99;
  EXPECT_EQ(At(a, 0, 0), 0) << "a copy owns its pixels";
  CDib c;
  c = b;
  // Self-assignment must not release the pixels before copying them; the 99 and the bicubic mode
  // have to survive.
  c = c;
  EXPECT_EQ(At(c, 0, 0), 99);
  EXPECT_EQ(c.GetResampleMode(), CDib::kBicubic);
}

TEST(DibResample, ModeIsForcedToNearestBelowTrueColour) {
  CDib dib;
  // The return value is the mode in force after the call, not the one asked for. Below true colour
  // a pixel is a table index, and averaging indices would give unrelated colours.
  EXPECT_EQ(dib.SetResampleMode(CDib::kBilinear), CDib::kNearest) << "empty";
  ASSERT_TRUE(dib.Create(2, 2, 8));
  EXPECT_EQ(dib.SetResampleMode(CDib::kBicubic), CDib::kNearest);
  ASSERT_TRUE(dib.Create(2, 2, 24));
  EXPECT_EQ(dib.SetResampleMode(CDib::kBilinear), CDib::kBilinear);
  EXPECT_EQ(dib.SetResampleMode(7), 7) << "stored, but the bilinear kernel stays";
}

// Destination x maps to x * source width / destination width, so the ramp is sampled at 0, 0.5, 1
// and 1.5. Nearest turns 1.5 into 2 and clamps it to the last pixel. Bicubic at equal width weighs
// neighbours 1/6, 4/6, 1/6: the step gives 90 / 6 = 15 and (4 x 90 + 90) / 6 = 75.
TEST(DibResample, KernelsOnOneRow) {
  const CDib ramp = Image(2, 1, 24, [](int x, int) { return x * 100; });
  const CDib step = Image(4, 1, 24, [](int x, int) { return x < 2 ? 0 : 90; });
  struct Case {
    const char* name;
    const CDib* source;
    int width;
    int mode;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"nearest rounds half up and clamps", &ramp, 4, CDib::kNearest, {0, 100, 100, 100}},
      {"bilinear halfway, edge repeats", &ramp, 4, CDib::kBilinear, {0, 50, 100, 100}},
      {"bicubic B-spline smooths a step", &step, 4, CDib::kBicubic, {0, 15, 75, 90}},
      {"unknown mode keeps the source's own kernel", &ramp, 4, 9, {0, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    CDib out;
    ASSERT_TRUE(out.Create(c.width, 1, 24));
    // Bilinear is set first so that the unknown mode 9 can be told apart: a kernel left over in
    // the destination would give 0, 50, 100, 100, while the source's nearest kernel gives 0, 100,
    // 100, 100.
    out.SetResampleMode(CDib::kBilinear);
    out.SetResampleMode(c.mode);
    ASSERT_TRUE(out.Resample(*c.source)) << c.name;
    EXPECT_EQ(RowValues(out, 0), c.expected) << c.name;
  }
}

TEST(DibResample, BicubicKeepsAUniformImageAndWorksOn32Bits) {
  // The spline weights add up to 1, so a uniform image must stay at 200 at every position, edges
  // included. The loop reads channel 3 to show that the fourth byte is resampled too.
  const CDib source = Uniform(5, 5, 32, 200);
  CDib out;
  ASSERT_TRUE(out.Create(9, 7, 32));
  out.SetResampleMode(CDib::kBicubic);
  ASSERT_TRUE(out.Resample(source));
  for (int r = 0; r < 7; ++r)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(At(out, x, r, 3), 200) << x << "," << r;
  // Vertical direction: rows from the top.
  const CDib rows = Image(1, 2, 24, [](int, int r) { return r * 100; });
  CDib tall;
  ASSERT_TRUE(tall.Create(1, 4, 24));
  tall.SetResampleMode(CDib::kBilinear);
  ASSERT_TRUE(tall.Resample(rows));
  // Row 1 of 4 falls at source row 0.5, halfway between 0 and 100; row 3 falls at 1.5, where the
  // last row repeats.
  EXPECT_EQ(At(tall, 0, 1), 50);
  EXPECT_EQ(At(tall, 0, 3), 100);
}

TEST(DibResample, Refusals) {
  CDib rgb = Uniform(2, 2, 24, 1), rgba = Uniform(2, 2, 32, 1), grey;
  ASSERT_TRUE(grey.Create(2, 2, 8));
  // An image cannot be its own source, since it would read pixels it has already overwritten.
  EXPECT_FALSE(rgb.Resample(rgb));
  EXPECT_FALSE(rgb.Resample(grey));
  EXPECT_FALSE(grey.Resample(rgb));
  EXPECT_FALSE(rgb.Resample(rgba)) << "differing pixel sizes would overrun the destination";
}

TEST(DibCopies, CopyRectClipsToBothImages) {
  // Each value tells its origin: the rows are 1 2 3 4, 11 12 13 14 and 21 22 23 24, and 0 in the
  // destination means untouched.
  const CDib source = Image(4, 3, 24, [](int x, int r) { return 1 + x + 10 * r; });
  CDib out = Uniform(3, 3, 24, 0);
  // Negative destination: the source corner moves along.
  ASSERT_TRUE(out.CopyRect(-1, 0, source, 0, 0, 3, 2));
  // Destination x = -1 drops one column, so copying starts at source x = 1 with width 2.
  EXPECT_EQ(RowValues(out, 0), (std::vector<int>{2, 3, 0}));
  EXPECT_EQ(RowValues(out, 1), (std::vector<int>{12, 13, 0}));
  EXPECT_EQ(RowValues(out, 2), (std::vector<int>{0, 0, 0}));
  // Cut to what fits in the destination and in the source.
  ASSERT_TRUE(out.CopyRect(1, 1, source, 2, 1, 10, 10));
  // The 10 x 10 request shrinks to 2 x 2: source columns 2 and 3 of rows 1 and 2 land at (1, 1),
  // and 12 remains from the first copy.
  EXPECT_EQ(RowValues(out, 1), (std::vector<int>{12, 13, 14}));
  EXPECT_EQ(RowValues(out, 2), (std::vector<int>{0, 23, 24}));
  // A negative source corner moves the destination along.
  ASSERT_TRUE(out.CopyRect(0, 0, source, -2, 0, 3, 1));
  // Source x = -2 moves the destination to x = 2 and leaves one of three columns, so only the last
  // pixel becomes 1.
  EXPECT_EQ(RowValues(out, 0), (std::vector<int>{2, 3, 1}));
  EXPECT_FALSE(out.CopyRect(3, 0, source, 0, 0, 1, 1)) << "nothing left";
  EXPECT_FALSE(out.CopyRect(0, 0, source, 4, 0, 1, 1)) << "nothing left";
  EXPECT_FALSE(out.CopyRect(0, 0, out, 0, 0, 1, 1)) << "same image";
  EXPECT_FALSE(out.CopyRect(0, 0, Uniform(2, 2, 32, 1), 0, 0, 1, 1)) << "other bit count";
}

TEST(DibCopies, CopyFromBottomUpBuffer) {
  // 3 x 2 pixels of 3 bytes, unpadded, bottom row first: top row is 1 2 3.
  const std::vector<BYTE> data = {4, 4, 4, 5, 5, 5, 6, 6, 6, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  CDib out = Uniform(4, 3, 24, 0);
  // Source rows count from the top although the buffer stores the bottom row first. Its rows are 9
  // bytes long, not padded to 12 as in a bitmap. From source (1, 0) the 5 x 5 request is cut to 2
  // x 2, giving 2 3 above 5 6.
  ASSERT_TRUE(out.CopyFromBuffer(2, 1, data.data(), 3, 2, 24, 1, 0, 5, 5));
  EXPECT_EQ(RowValues(out, 0), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(RowValues(out, 1), (std::vector<int>{0, 0, 2, 3}));
  EXPECT_EQ(RowValues(out, 2), (std::vector<int>{0, 0, 5, 6}));
  EXPECT_FALSE(out.CopyFromBuffer(0, 0, data.data(), 3, 2, 32, 0, 0, 1, 1)) << "bit count";
  EXPECT_FALSE(out.CopyFromBuffer(4, 0, data.data(), 3, 2, 24, 0, 0, 1, 1)) << "outside the image";
  EXPECT_FALSE(out.CopyFromBuffer(0, 0, data.data(), 3, 2, 24, 3, 0, 1, 1)) << "outside the data";
  // The single requested row lies above the data, so nothing could be copied.
  EXPECT_FALSE(out.CopyFromBuffer(0, 0, data.data(), 3, 2, 24, 0, -1, 1, 1)) << "outside the data";
}

TEST(DibCopies, FlipVerticalExchangesRows) {
  // An odd row count also shows that the middle row keeps its place.
  CDib dib = Image(2, 3, 24, [](int, int r) { return r; });
  dib.FlipVertical();
  EXPECT_EQ(At(dib, 1, 0), 2);
  EXPECT_EQ(At(dib, 1, 1), 1);
  EXPECT_EQ(At(dib, 1, 2), 0);
}

// A packed block of the given depth, colour table and pixel bytes.
std::vector<BYTE> Packed(int w, int h, int bits, std::vector<RGBQUAD> table, std::vector<BYTE> pixels) {
  // Lays out header, colour table and pixels without gaps. Zeroed fields leave the block
  // uncompressed, and the caller supplies pixel rows already padded to 4 bytes.
  BITMAPINFOHEADER head{};
  head.biSize = 40;
  head.biWidth = w;
  head.biHeight = h;
  head.biPlanes = 1;
  head.biBitCount = static_cast<WORD>(bits);
  head.biClrUsed = static_cast<DWORD>(table.size());
  std::vector<BYTE> block(40 + 4 * table.size());
  std::memcpy(block.data(), &head, 40);
  // An empty table, as in the 16-bit case, may have a null data pointer, which memcpy must not be
  // given.
  if (!table.empty()) std::memcpy(block.data() + 40, table.data(), 4 * table.size());
  block.insert(block.end(), pixels.begin(), pixels.end());
  return block;
}

TEST(DibConvert, EveryDepthToTrueColour) {
  // RGBQUAD starts with blue, so table entries appear in the same order as the converted pixel
  // bytes.
  const std::vector<RGBQUAD> two = {{1, 2, 3, 0}, {10, 20, 30, 0}};
  std::vector<RGBQUAD> sixteen(16, RGBQUAD{0, 0, 0, 0});
  sixteen[0xA] = {7, 8, 9, 0};
  sixteen[0x5] = {4, 5, 6, 0};
  struct Case {
    const char* name;
    std::vector<BYTE> block;
    std::vector<int> blueGreenRedOfFirstTwo;
  };
  // Worked out: 0x40 is binary 01000000, so the first pixel uses entry 0 and the second entry 1.
  // The 16-bit bytes 0x3F, 0x08 form 0x083F, whose low five bits are 31, the next five 1 and the
  // next five 2.
  const Case cases[] = {
      {"1 bit, most significant first", Packed(2, 1, 1, two, {0x40, 0, 0, 0}), {1, 2, 3, 10, 20, 30}},
      {"4 bits, high nibble first", Packed(2, 1, 4, sixteen, {0xA5, 0, 0, 0}), {7, 8, 9, 4, 5, 6}},
      {"8 bits beyond the table give black", Packed(2, 1, 8, two, {1, 200, 0, 0}), {10, 20, 30, 0, 0, 0}},
      // 5-5-5: blue 31, green 1, red 2 / blue 0, green 31, red 0; values not scaled.
      {"16 bits 5-5-5", Packed(2, 1, 16, {}, {0x3F, 0x08, 0xE0, 0x03}), {31, 1, 2, 0, 31, 0}},
  };
  for (const Case& c : cases) {
    for (bool alpha : {false, true}) {
      CDib dib;
      ASSERT_TRUE(dib.CreateFromPackedDib(c.block.data(), static_cast<int>(c.block.size()))) << c.name;
      ASSERT_TRUE(dib.ConvertToRgb(alpha)) << c.name;
      const int bytes = alpha ? 4 : 3;
      EXPECT_EQ(dib.BitCount(), 8 * bytes);
      EXPECT_EQ(dib.ColourCount(), 0);
      EXPECT_EQ(dib.Header()->biClrUsed, 0u);
      // Both depths give 8 bytes: two 3-byte pixels take 6 and are padded to 8, and two 4-byte
      // pixels fill 8 exactly.
      EXPECT_EQ(dib.Stride(), 8);
      const BYTE* p = dib.Row(0);
      const std::vector<int> got = {p[0], p[1], p[2], p[bytes], p[bytes + 1], p[bytes + 2]};
      EXPECT_EQ(got, c.blueGreenRedOfFirstTwo) << c.name;
      if (alpha) {
        // Converted pixels have no alpha of their own and must come out opaque.
        EXPECT_EQ(p[3], 255) << c.name;
      }
    }
  }
  CDib deep = Uniform(2, 2, 32, 5);
  // Conversion only raises the depth; asking for no alpha does not reduce 32 bits to 24.
  ASSERT_TRUE(deep.ConvertToRgb(false));
  EXPECT_EQ(deep.BitCount(), 32) << "already deep enough";
  CDib rgb = Uniform(1, 1, 24, 5);
  ASSERT_TRUE(rgb.ConvertToRgb(true));
  EXPECT_EQ(rgb.BitCount(), 32);
  EXPECT_EQ(At(rgb, 0, 0, 2), 5);
  EXPECT_EQ(At(rgb, 0, 0, 3), 255);
  CDib empty;
  EXPECT_FALSE(empty.ConvertToRgb(false));
}

TEST(DibPacked, CopyPackedDibAndColourTables) {
  CDib dib;
  ASSERT_TRUE(dib.Create(3, 2, 8));
  std::vector<RGBQUAD> table(4, RGBQUAD{1, 2, 3, 0});
  ASSERT_TRUE(dib.SetColorTable(table.data(), 4));
  dib.Fill(2);
  // Header 40, four table entries 16, and two rows of 3 bytes padded to 4 make 64 bytes. The 0xEE
  // filler reveals any write by the call that is one byte short.
  std::vector<BYTE> block(40 + 16 + dib.ImageSize(), 0xEE);
  EXPECT_FALSE(dib.CopyPackedDib(block.data(), static_cast<int>(block.size()) - 1));
  EXPECT_EQ(block[0], 0xEE) << "nothing written";
  ASSERT_TRUE(dib.CopyPackedDib(block.data(), static_cast<int>(block.size())));
  CDib copy;
  // The header still says 256 colours used; the block carries the 4 the image holds.
  std::uint32_t used = 4;
  // Offset 32 in the header is biClrUsed. The reader finds the pixels behind the table, so 4
  // entries put them at byte 56.
  std::memcpy(block.data() + 32, &used, 4);
  ASSERT_TRUE(copy.CreateFromPackedDib(block.data(), static_cast<int>(block.size())));
  EXPECT_EQ(copy.ColourCount(), 4);
  EXPECT_EQ(copy.ColourTable()[3].rgbRed, 3);
  EXPECT_EQ(copy.Row(1)[2], 2);
  CDib other;
  ASSERT_TRUE(other.Create(2, 2, 8));
  ASSERT_TRUE(other.CopyColorTable(dib));
  EXPECT_EQ(other.ColourCount(), 4);
  // Copying a table onto itself succeeds and keeps the entries, unlike Resample and CopyRect,
  // which refuse the same image.
  ASSERT_TRUE(other.CopyColorTable(other));
  EXPECT_EQ(other.ColourTable()[0].rgbGreen, 2);
  EXPECT_FALSE(Uniform(1, 1, 24, 0).CopyColorTable(dib));
  EXPECT_FALSE(CDib().CopyPackedDib(block.data(), static_cast<int>(block.size())));
}

TEST(DibFiles, OpenFileFormsReadAndWriteAtThePosition) {
  // The deleter closes the temporary file even when a failed ASSERT leaves the test early.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
  ASSERT_TRUE(file);
  const CDib first = Image(3, 2, 24, [](int x, int r) { return x + 10 * r; });
  CDib second;
  ASSERT_TRUE(second.Create(5, 1, 8));
  second.Fill(7);
  ASSERT_TRUE(first.SaveBmp(file.get()));
  ASSERT_TRUE(second.SaveBmp(file.get()));
  // Besides returning to the first image, this repositioning is required by the C library between
  // writing and reading one stream.
  std::rewind(file.get());
  CDib a, b;
  ASSERT_TRUE(a.LoadBmp(file.get()));
  // This succeeds only if the first load stopped exactly at the end of its own image, row padding
  // included.
  ASSERT_TRUE(b.LoadBmp(file.get()));
  EXPECT_EQ(At(a, 2, 1), 12);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.ColourCount(), 256);
  EXPECT_EQ(b.Row(0)[4], 7);
  EXPECT_FALSE(a.LoadBmp(file.get())) << "at the end";
  // A failed load also discards the image held before, so a caller cannot go on using the old
  // pixels.
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_FALSE(a.LoadBmp(static_cast<FILE*>(nullptr)));
}

TEST(DibPixels, Combinations) {
  const CDib black = Uniform(2, 2, 24, 0);
  const CDib grey = Uniform(2, 2, 24, 200);
  CDib fg = Uniform(2, 2, 32, 200);
  // Uniform set alpha to 200 as well; 128 makes the foreground about half opaque, so 200 over
  // black becomes 100.
  for (int r = 0; r < 2; ++r)
    for (int x = 0; x < 2; ++x) fg.Row(r)[x * 4 + 3] = 128;
  CDib out = Uniform(2, 2, 24, 9);
  ASSERT_TRUE(out.AlphaBlend(fg, black));
  EXPECT_EQ(At(out, 1, 1), 100);
  EXPECT_FALSE(out.AlphaBlend(grey, black)) << "the foreground needs alpha";
  ASSERT_TRUE(out.Blend(grey, black, 64));
  EXPECT_EQ(At(out, 0, 0), 150);  // 200 + (-200 x 64 >> 8)
  ASSERT_TRUE(out.Blend(black, grey, 255));
  // 200 x 255 >> 8 is 199: the shift divides by 256, so even the largest weight falls just short
  // of the second image.
  EXPECT_EQ(At(out, 0, 0), 199);

  CDib keyed = Uniform(2, 2, 24, 0);
  keyed.Row(0)[0] = 3, keyed.Row(0)[1] = 2, keyed.Row(0)[2] = 1;  // blue 3, green 2, red 1
  // The key is passed as red, green, blue while the pixel bytes are blue first. The matching pixel
  // is taken from grey, the others from keyed.
  ASSERT_TRUE(out.ReplaceKeyColour(keyed, grey, 1, 2, 3));
  EXPECT_EQ(At(out, 0, 0), 200);
  EXPECT_EQ(At(out, 1, 0), 0);

  const CDib mid = Uniform(2, 2, 24, 128), white = Uniform(2, 2, 24, 255);
  // The third argument is a percentage s. The first image's value v gives the factor (v - 128) /
  // 128 x s / 100 + 1, which multiplies the second image, and the divisor is s / 100 + 1. With v =
  // 128 the strength cancels out of the factor.
  ASSERT_TRUE(out.Modulate(mid, grey, 100));
  EXPECT_EQ(At(out, 0, 0), 100);  // (0 + 1) x 200 / 2
  ASSERT_TRUE(out.Modulate(white, grey, 100));
  EXPECT_EQ(At(out, 0, 0), 199);  // (127 / 128 + 1) x 200 / 2
  ASSERT_TRUE(out.Modulate(black, grey, 300));
  EXPECT_EQ(At(out, 0, 0), static_cast<BYTE>(-100));  // (-3 + 1) x 200 / 4, kept as its low byte
  // A strength of -100 makes that divisor -1 + 1 = 0. Only success is checked, not the resulting
  // pixel.
  ASSERT_TRUE(out.Modulate(mid, grey, -100)) << "a zero divisor must not be undefined";

  CDib alpha = Uniform(2, 2, 32, 255);
  ASSERT_TRUE(alpha.SetAlphaFromGray(Image(2, 2, 24, [](int x, int r) { return 10 * x + r; })));
  // The grey value at (1, 1) is 10 + 1 = 11; it goes to alpha alone, and the colour bytes stay
  // 255.
  EXPECT_EQ(At(alpha, 1, 1, 3), 11);
  EXPECT_EQ(At(alpha, 1, 1, 0), 255);
  alpha.Row(0)[0] = 1, alpha.Row(0)[1] = 2, alpha.Row(0)[2] = 3;
  // Only the pixel whose colour equals the key loses its alpha; its neighbour at (1, 0) keeps 10.
  ASSERT_TRUE(alpha.ClearAlphaForKeyColour(3, 2, 1));
  EXPECT_EQ(At(alpha, 0, 0, 3), 0);
  EXPECT_EQ(At(alpha, 1, 0, 3), 10);
  ASSERT_TRUE(alpha.ScaleAlpha(128));
  EXPECT_EQ(At(alpha, 1, 1, 3), 5);  // (int)(128 / 255 x 11)
  // The destination has 24 bits here, so there is no alpha byte to write and all three alpha calls
  // must refuse.
  EXPECT_FALSE(out.SetAlphaFromGray(grey)) << "alpha needs 32 bits";
  EXPECT_FALSE(out.ScaleAlpha(1));
  EXPECT_FALSE(out.ClearAlphaForKeyColour(0, 0, 0));
  EXPECT_FALSE(out.Modulate(mid, Uniform(3, 2, 24, 0), 100)) << "sizes differ";
  CDib eight;
  ASSERT_TRUE(eight.Create(2, 2, 8));
  EXPECT_FALSE(out.ReplaceKeyColour(eight, grey, 0, 0, 0));
}

}  // namespace
