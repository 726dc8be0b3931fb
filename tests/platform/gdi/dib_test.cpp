// DIB tests: row order of sections, the bits as the surface both ways,
// StretchDIBits of palette DIBs, conversions to and from bitmaps, and the
// checks every BITMAPINFO passes before its pixels are read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using zav_test::MemoryCanvas;

// Has the layout of BITMAPINFO with room for a full 8-bit colour table, where BITMAPINFO itself
// declares one entry. The tests cast its address to BITMAPINFO*, so the header must stay first and
// the colours directly after it.
struct PaletteInfo {
  BITMAPINFOHEADER h;
  RGBQUAD colors[256];
};

// A positive height means rows stored bottom-up, a negative one top-down. The zero image size is
// allowed for BI_RGB, and a zero colour count means the full table for the depth, 256 entries at 8
// bits.
BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits) {
  return {sizeof(BITMAPINFOHEADER), width, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
}

TEST(GdiDib, BottomUpSectionShowsItsFirstStoredRowAtTheBottom) {
  BITMAPINFO info{};
  info.bmiHeader = Header(3, 2, 24);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* b = static_cast<BYTE*>(bits);
  // Rows are 9 bytes padded to 12; the first stored row is red (B, G, R).
  for (int x = 0; x < 3; ++x) b[3 * x + 2] = 255;
  for (int x = 0; x < 3; ++x) b[12 + 3 * x] = 255;  // second stored row blue
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // The picture is two rows high, so the first stored row is y 1 and the second is y 0.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
  // What GDI draws lands in the caller's bits.
  SetPixelV(dc, 1, 1, RGB(0, 255, 0));
  // Pixel (1, 1) is in the first stored row and starts at byte 3. Its green byte, 4, is now set,
  // and its red byte, 5, has gone from 255 to 0.
  EXPECT_EQ(b[3 * 1 + 1], 255);
  EXPECT_EQ(b[3 * 1 + 2], 0);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 2);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiDib, ThirtyTwoBitSectionsAreTheSurfaceInBothRowOrders) {
  for (LONG height : {2, -2}) {
    BITMAPINFO info{};
    info.bmiHeader = Header(2, height, 32);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    // In a 32-bit pixel red sits in bits 16 to 23, whereas a COLORREF keeps red in its lowest
    // byte.
    static_cast<std::uint32_t*>(bits)[0] = 0x00FF0000;  // first stored pixel: red
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    // The first stored pixel is at the bottom, y 1, for height 2, and at the top, y 0, for height
    // -2.
    EXPECT_EQ(GetPixel(dc, 0, height > 0 ? 1 : 0), RGB(255, 0, 0)) << height;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

TEST(GdiDib, EightBitSectionStoresTheNearestTableColour) {
  PaletteInfo info{};
  info.h = Header(2, -1, 8);
  // Limits the table to the two entries filled in below.
  info.h.biClrUsed = 2;
  info.colors[0] = {0, 0, 0, 0};
  info.colors[1] = {0, 0, 200, 0};  // dark red
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // Against entry 1 the red, green and blue differences are 55, 20 and 20; against black they are
  // 255, 20 and 20. Index 1 is stored, and reading the pixel gives that entry's colour, not the
  // one passed in.
  SetPixelV(dc, 1, 0, RGB(255, 20, 20));
  EXPECT_EQ(static_cast<BYTE*>(bits)[1], 1);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(200, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiDib, StretchedPaletteDibGivesBlocks) {
  PaletteInfo info{};
  info.h = Header(2, 2, 8);
  // RGBQUAD starts with blue, so entries 1, 2 and 3 are red, green and blue; entry 0 stays black.
  info.colors[1] = {0, 0, 255, 0};
  info.colors[2] = {0, 255, 0, 0};
  info.colors[3] = {255, 0, 0, 0};
  // Bottom-up: the first stored row (indices 2, 3) is the bottom one.
  const BYTE pixels[8] = {2, 3, 0, 0, 0, 1, 0, 0};
  MemoryCanvas c(4, 4);
  // This mode repeats source pixels without blending, so each one becomes an exact 2 by 2 block.
  SetStretchBltMode(c.dc(), COLORONCOLOR);
  ASSERT_EQ(StretchDIBits(c.dc(), 0, 0, 4, 4, 0, 0, 2, 2, pixels, reinterpret_cast<BITMAPINFO*>(&info),
                          DIB_RGB_COLORS, SRCCOPY),
            2);
  const COLORREF expected[2][2] = {{RGB(0, 0, 0), RGB(255, 0, 0)}, {RGB(0, 255, 0), RGB(0, 0, 255)}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.at(x, y), expected[y / 2][x / 2]) << x << "," << y;
  }
}

TEST(GdiDib, BitmapsConvertToAndFromDibs) {
  MemoryCanvas c(3, 2);
  c.Fill(RGB(10, 20, 30));
  SetPixelV(c.dc(), 0, 1, RGB(200, 100, 50));
  BITMAPINFO info{};
  info.bmiHeader = Header(3, 2, 24);
  // Two rows of 9 bytes, each padded to 12.
  std::vector<BYTE> bits(24);
  ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bits[0], 50);  // bottom-up: row 1 first; B, G, R
  EXPECT_EQ(bits[1], 100);
  EXPECT_EQ(bits[2], 200);
  HDC screen = GetDC(nullptr);
  HBITMAP copy = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(copy, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, copy);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(200, 100, 50));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(10, 20, 30));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(copy);
  // With a null buffer and a zero bit count, GetDIBits just fills in the header. biSize must be
  // set first, and the depth reported is the bitmap's own 32, not the 24 asked for above.
  BITMAPINFO query{};
  query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(c.dc(), c.bitmap(), 0, 2, nullptr, &query, DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.bmiHeader.biWidth, 3);
  EXPECT_EQ(query.bmiHeader.biBitCount, 32);
}

struct BadHeader {
  const char* name;
  DWORD size;
  LONG width;
  LONG height;
  WORD planes;
  WORD bits;
  DWORD compression;
  DWORD colors_used;
};

class GdiBadDibHeader : public ::testing::TestWithParam<BadHeader> {};

TEST_P(GdiBadDibHeader, IsRefusedBeforeAnyPixelIsRead) {
  const BadHeader& b = GetParam();
  PaletteInfo info{};
  info.h = {b.size, b.width, b.height, b.planes, b.bits, b.compression, 0, 0, 0, b.colors_used, 0};
  auto* bi = reinterpret_cast<BITMAPINFO*>(&info);
  // A non-null dummy, so the null check below proves that the failed call cleared the pointer.
  void* bits = reinterpret_cast<void*>(1);
  SetLastError(0);
  EXPECT_EQ(CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  MemoryCanvas c(2, 2);
  const BYTE pixels[16] = {};  // never read: the header fails first
  // The refusal shows up differently in each call: GDI_ERROR here, zero lines from SetDIBits and a
  // null handle from CreateDIBitmap.
  EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 2, 2, 0, 0, 2, 2, pixels, bi, DIB_RGB_COLORS, SRCCOPY),
            static_cast<int>(GDI_ERROR));
  EXPECT_EQ(SetDIBits(c.dc(), c.bitmap(), 0, 1, pixels, bi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(CreateDIBitmap(c.dc(), &info.h, CBM_INIT, pixels, bi, DIB_RGB_COLORS), nullptr);
}

// Each row departs from an acceptable header in one respect. For example, 300 colours exceed the
// 256 that 8 bits can index, and bit fields apply to 16 and 32 bits but not to 24. The names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Gdi, GdiBadDibHeader,
    ::testing::Values(BadHeader{"CoreHeaderSize12", 12, 2, 2, 1, 24, BI_RGB, 0},
                      BadHeader{"TwoPlanes", 40, 2, 2, 2, 24, BI_RGB, 0},
                      BadHeader{"ThreeBits", 40, 2, 2, 1, 3, BI_RGB, 0},
                      BadHeader{"ThreeHundredColoursAtEightBits", 40, 2, 2, 1, 8, BI_RGB, 300},
                      BadHeader{"WidthZero", 40, 0, 2, 1, 24, BI_RGB, 0},
                      BadHeader{"Height40000", 40, 2, 40000, 1, 24, BI_RGB, 0},
                      BadHeader{"HeightZero", 40, 2, 0, 1, 24, BI_RGB, 0},
                      BadHeader{"WidthNegative", 40, -2, 2, 1, 24, BI_RGB, 0},
                      BadHeader{"RunLengthEncoded", 40, 2, 2, 1, 8, BI_RLE8, 0},
                      BadHeader{"BitfieldsAt24Bits", 40, 2, 2, 1, 24, BI_BITFIELDS, 0}),
    [](const ::testing::TestParamInfo<BadHeader>& info) { return std::string(info.param.name); });

}  // namespace
