// The pixel store: creation and geometry, colour tables, BMP files (and bad
// ones), horizontal scrolling, blending and nearest-neighbour resampling.
#include "display/app/win_dib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class TempFile {
 public:
  TempFile() {
    // mkstemp writes the chosen name over the six X characters, so the name must be a writable
    // array and not a pointer to a literal.
    char name[] = "/tmp/zav_dib_XXXXXX";
    const int fd = mkstemp(name);
    // Only the name is kept. The empty file stays on disk, and later reads and writes open it
    // again by path.
    close(fd);
    path_ = name;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }
  std::vector<char> Read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::vector<char>& bytes) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and a
    // load that follows sees all the bytes. Opening it also cuts off any earlier content.
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string path_;
};

TEST(Dib, CreateGeometry) {
  CDib dib;
  ASSERT_TRUE(dib.Create(1000, 1000, 8));
  EXPECT_EQ(dib.Stride(), 1000);
  EXPECT_EQ(dib.ImageSize(), 1000000);
  EXPECT_EQ(dib.ColourCount(), 256);
  EXPECT_EQ(dib.Header()->biClrUsed, 256u);
  // 1001 pixels of 3 bytes make 3003, rounded up to the next multiple of four, 3004. The 1000-byte
  // rows above needed no padding.
  ASSERT_TRUE(dib.Create(1001, 1, 24));
  EXPECT_EQ(dib.Stride(), 3004);
  EXPECT_EQ(dib.ColourCount(), 0);
  // A refused Create also drops the image the object held before, so the width goes back to 0.
  EXPECT_FALSE(dib.Create(10, 10, 4));
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.Width(), 0);
}

TEST(Dib, CreateRefusesHugeImagesWithAWarning) {
  CDib dib;
  testing::internal::CaptureStdout();
  // 40000 x 3 x 20000 is 2,400,000,000 bytes, more than a signed 32-bit size can hold. Divided by
  // 2^30 that is 2.2, the figure in the warning.
  EXPECT_FALSE(dib.Create(40000, 20000, 24));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[WARNING] Cannot export to GeoTiff, expected file size 2.2 GB\n");
  EXPECT_TRUE(dib.IsEmpty());
}

TEST(Dib, ColourTableLimits) {
  CDib dib;
  ASSERT_TRUE(dib.Create(4, 4, 8));
  // There are 300 real entries, so the refused call is turned down for its count, above the 256 of
  // an 8-bit image, and not for lack of data.
  std::vector<RGBQUAD> colours(300, RGBQUAD{1, 2, 3, 0});
  EXPECT_FALSE(dib.SetColorTable(colours.data(), 300));
  EXPECT_TRUE(dib.SetColorTable(colours.data(), 16));
  EXPECT_EQ(dib.ColourCount(), 16);
  // RGBQUAD stores blue, green, red, so the red of {1, 2, 3, 0} is 3. Index 15 is the last of the
  // 16 colours set.
  EXPECT_EQ(dib.ColourTable()[15].rgbRed, 3);
  ASSERT_TRUE(dib.Create(4, 4, 24));
  EXPECT_FALSE(dib.SetColorTable(colours.data(), 1));
}

TEST(Dib, BmpRoundTripAndFileHeader) {
  CDib dib;
  ASSERT_TRUE(dib.Create(3, 2, 24));
  // A row is 9 pixel bytes padded to 12, so two rows make 24. The padding is filled as well, since
  // the comparisons below cover whole rows.
  for (std::int64_t i = 0; i < dib.ImageSize(); ++i) dib.Bits()[i] = static_cast<BYTE>(i * 7);
  TempFile file;
  ASSERT_TRUE(dib.SaveBmp(file.path()));
  const std::vector<char> bytes = file.Read();
  // 14 bytes of file header and 40 of info header come before the pixels; a 24-bit image has no
  // colour table.
  ASSERT_EQ(bytes.size(), 54u + 24u);
  std::uint32_t size, offset;
  std::memcpy(&size, bytes.data() + 2, 4);
  std::memcpy(&offset, bytes.data() + 10, 4);
  EXPECT_EQ(size, 24u + 54u);
  EXPECT_EQ(offset, 54u);
  CDib loaded;
  ASSERT_TRUE(loaded.LoadBmp(file.path()));
  EXPECT_EQ(std::memcmp(loaded.Header(), dib.Header(), 40), 0);
  EXPECT_EQ(std::memcmp(loaded.Bits(), dib.Bits(), 24), 0);
  // The same file named in the backslash form the platform gives paths in:
  // written there (not to a file of that odd name), and read back from it.
  std::string backslashed = file.path();
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  // New pixels tell the two saves apart: had the second one gone elsewhere, the file would still
  // hold the first pattern.
  dib.Fill(0x5A);
  ASSERT_TRUE(dib.SaveBmp(backslashed.c_str())) << backslashed;
  CDib again;
  ASSERT_TRUE(again.LoadBmp(file.path()));
  EXPECT_EQ(std::memcmp(again.Bits(), dib.Bits(), 24), 0);
  ASSERT_TRUE(again.LoadBmp(backslashed.c_str())) << backslashed;
  EXPECT_EQ(std::memcmp(again.Bits(), dib.Bits(), 24), 0);
}

TEST(Dib, BadBmpFilesAreRefusedAndLeaveTheImageEmpty) {
  CDib dib;
  ASSERT_TRUE(dib.Create(3, 2, 8));
  TempFile good;
  ASSERT_TRUE(dib.SaveBmp(good.path()));
  const std::vector<char> base = good.Read();
  struct Case {
    const char* name;
    std::function<void(std::vector<char>&)> spoil;
  };
  // Byte offsets count from the start of the file: 10 pixel offset, 14 header size, 18 width, 30
  // compression, 46 colours used.
  const Case cases[] = {
      {"BA", [](std::vector<char>& b) { b[1] = 'A'; }},
      {"truncated pixels", [](std::vector<char>& b) { b.resize(b.size() - 1); }},
      {"colours used 300", [](std::vector<char>& b) { std::uint32_t v = 300; std::memcpy(b.data() + 46, &v, 4); }},
      {"offset 20", [](std::vector<char>& b) { std::uint32_t v = 20; std::memcpy(b.data() + 10, &v, 4); }},
      {"header size 12", [](std::vector<char>& b) { std::uint32_t v = 12; std::memcpy(b.data() + 14, &v, 4); }},
      {"compressed", [](std::vector<char>& b) { std::uint32_t v = 1; std::memcpy(b.data() + 30, &v, 4); }},
      {"zero width", [](std::vector<char>& b) { std::int32_t v = 0; std::memcpy(b.data() + 18, &v, 4); }},
      {"huge", [](std::vector<char>& b) { std::int32_t v = 2000000000; std::memcpy(b.data() + 18, &v, 4); }},
      {"short header", [](std::vector<char>& b) { b.resize(20); }},
  };
  for (const Case& c : cases) {
    std::vector<char> bytes = base;
    c.spoil(bytes);
    TempFile bad;
    bad.Write(bytes);
    CDib loaded;
    // The target starts with an image, so being empty afterwards shows that the failed load
    // cleared it.
    ASSERT_TRUE(loaded.Create(2, 2, 24));
    EXPECT_FALSE(loaded.LoadBmp(bad.path())) << c.name;
    EXPECT_TRUE(loaded.IsEmpty()) << c.name;
  }
}

TEST(Dib, PackedDibNeedsAWholePixelBlock) {
  CDib dib;
  ASSERT_TRUE(dib.Create(3, 2, 24));
  dib.Fill(9);
  // A packed DIB has no file header: the pixels follow the 40-byte info header directly, here 64
  // bytes in all.
  std::vector<BYTE> block(40 + dib.ImageSize());
  std::memcpy(block.data(), dib.Header(), 40);
  std::memcpy(block.data() + 40, dib.Bits(), dib.ImageSize());
  CDib packed;
  ASSERT_TRUE(packed.CreateFromPackedDib(block.data(), static_cast<int>(block.size())));
  EXPECT_EQ(packed.Stride(), 12);
  EXPECT_EQ(packed.Bits()[23], 9);
  EXPECT_FALSE(packed.CreateFromPackedDib(block.data(), static_cast<int>(block.size()) - 1));
  EXPECT_TRUE(packed.IsEmpty());
  // Colours used lies at 32 here, which is 46 in a file less the 14-byte file header.
  std::uint32_t used = 300;
  std::memcpy(block.data() + 32, &used, 4);
  EXPECT_FALSE(packed.CreateFromPackedDib(block.data(), static_cast<int>(block.size())));
  EXPECT_FALSE(packed.CreateFromPackedDib(block.data(), 10));
}

TEST(Dib, ScrollHorizontalMovesRows) {
  CDib dib;
  ASSERT_TRUE(dib.Create(5, 2, 8));
  for (int r = 0; r < 2; ++r) std::memcpy(dib.Row(r), "abcde", 5);
  // A shift of 6 is beyond the 5-pixel width and leaves the rows as they were.
  dib.ScrollHorizontal(6, true);
  EXPECT_EQ(std::memcmp(dib.Row(0), "abcde", 5), 0);
  dib.ScrollHorizontal(-2, true);
  for (int r = 0; r < 2; ++r) EXPECT_EQ(std::memcmp(dib.Row(r), "cde\0\0", 5), 0);
  // With false the vacated column keeps its old pixel, so the first c stays and shows twice; with
  // true, above, vacated columns became zero.
  dib.ScrollHorizontal(1, false);
  EXPECT_EQ(std::memcmp(dib.Row(1), "ccde\0", 5), 0);
}

TEST(Dib, BlendAndResampleRect) {
  CDib a, b, out;
  ASSERT_TRUE(a.Create(2, 2, 24));
  ASSERT_TRUE(b.Create(2, 2, 24));
  ASSERT_TRUE(out.Create(2, 2, 24));
  a.Fill(0);
  b.Fill(200);
  ASSERT_TRUE(out.Blend(a, b, 0));
  EXPECT_EQ(out.Bits()[0], 0);
  // The weight is in 256ths: 0 + (200 x 128 >> 8) = 100. Weight 0 gave the first image unchanged.
  ASSERT_TRUE(out.Blend(a, b, 128));
  EXPECT_EQ(out.Bits()[4], 100);
  ASSERT_TRUE(out.Blend(b, a, 128));
  EXPECT_EQ(out.Bits()[4], 100);  // 200 + (-200 x 128 >> 8)
  CDib small;
  ASSERT_TRUE(small.Create(3, 3, 24));
  EXPECT_FALSE(out.Blend(a, small, 1));
  // The last four arguments are left, top, right and bottom, the last two exclusive; right 4 is
  // outside a 3-pixel width.
  EXPECT_FALSE(out.ResampleRect(small, 0, 0, 4, 3));
  // An image cannot be resampled into itself.
  EXPECT_FALSE(out.ResampleRect(out, 0, 0, 1, 1));
  // Each pixel holds row x 10 + column in its three channels, so a result names the source pixel
  // it came from.
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 9; ++x) small.Row(r)[x] = static_cast<BYTE>(r * 10 + x / 3);
  // The 2 x 2 source area maps one to one: the first pixel comes from row 1, column 1 (11), the
  // last from row 2, column 2 (22).
  ASSERT_TRUE(out.ResampleRect(small, 1, 1, 3, 3));
  EXPECT_EQ(out.Row(0)[0], 11);
  EXPECT_EQ(out.Row(1)[3], 22);
}

}  // namespace
