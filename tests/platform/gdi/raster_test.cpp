// Raster tests: the ROP3 truth table and the colour/monochrome conversions on
// 2 × 2 surfaces, line and shape edges, fills, and far-away shapes.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using zav_test::MemoryCanvas;
using zav_test::kRed;
using zav_test::kGreen;
using zav_test::kBlue;
using zav_test::kWhite;
using zav_test::kBlack;

// Fills in reading order: a and b on row 0, c and d on row 1. Some tests call it on surfaces one
// row high; there the writes at y = 1 fall outside the surface and change nothing, so just a and b
// count.
void Paint2x2(HDC dc, COLORREF a, COLORREF b, COLORREF c, COLORREF d) {
  SetPixelV(dc, 0, 0, a);
  SetPixelV(dc, 1, 0, b);
  SetPixelV(dc, 0, 1, c);
  SetPixelV(dc, 1, 1, d);
}

// One row of the truth table. The name becomes the suffix of the test's name, so it must be unique
// and made of letters, digits or underscores. The expected colours stand in the order of
// Paint2x2's arguments.
struct RopCase {
  const char* name;
  DWORD rop;
  COLORREF expected[4];
};

// Source (red, green / blue, white) onto destination (blue, blue / green, black).
class RopTable : public ::testing::TestWithParam<RopCase> {};

// Each result pixel is worked out bit by bit from the source and destination pixel at the same
// place. For SRCPAINT at (0, 0), red 255,0,0 or blue 0,0,255 gives 255,0,255; for DSTINVERT at (0,
// 1), green 0,255,0 turns into 255,0,255 whatever the source holds.
TEST_P(RopTable, AppliesTruthTableBitByBit) {
  MemoryCanvas src(2, 2), dst(2, 2);
  Paint2x2(src.dc(), kRed, kGreen, kBlue, kWhite);
  Paint2x2(dst.dc(), kBlue, kBlue, kGreen, kBlack);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, GetParam().rop));
  const COLORREF* e = GetParam().expected;
  EXPECT_EQ(dst.at(0, 0), e[0]);
  EXPECT_EQ(dst.at(1, 0), e[1]);
  EXPECT_EQ(dst.at(0, 1), e[2]);
  EXPECT_EQ(dst.at(1, 1), e[3]);
}

// No source pixel shares a bit with the destination pixel under it, which is why SRCAND comes out
// black at every position and why SRCPAINT and SRCINVERT expect the same colours. A change to
// either set of painted colours means working out these rows again.
INSTANTIATE_TEST_SUITE_P(
    Gdi, RopTable,
    ::testing::Values(RopCase{"SRCCOPY", SRCCOPY, {kRed, kGreen, kBlue, kWhite}},
                      RopCase{"SRCPAINT", SRCPAINT, {RGB(255, 0, 255), RGB(0, 255, 255), RGB(0, 255, 255), kWhite}},
                      RopCase{"SRCAND", SRCAND, {kBlack, kBlack, kBlack, kBlack}},
                      RopCase{"SRCINVERT", SRCINVERT, {RGB(255, 0, 255), RGB(0, 255, 255), RGB(0, 255, 255), kWhite}},
                      RopCase{"WHITENESS", WHITENESS, {kWhite, kWhite, kWhite, kWhite}},
                      RopCase{"BLACKNESS", BLACKNESS, {kBlack, kBlack, kBlack, kBlack}},
                      RopCase{"DSTINVERT", DSTINVERT, {RGB(255, 255, 0), RGB(255, 255, 0), RGB(255, 0, 255), kWhite}},
                      RopCase{"NOTSRCCOPY", NOTSRCCOPY, {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 0), kBlack}}),
    [](const ::testing::TestParamInfo<RopCase>& info) { return std::string(info.param.name); });

TEST(GdiRop, MaskedPatternThroughMonochromeMask) {
  // 0xE20746: where the source is set the pattern, elsewhere the destination.
  // The mask's black pixels become the text colour (white: set), white ones
  // the background colour (black: clear).
  MemoryCanvas mask(2, 2, true), dst(2, 2);
  // Black at (0, 0) and (1, 1) becomes white in the destination's terms, so those two take the red
  // pattern; the other diagonal becomes black and keeps the blue.
  Paint2x2(mask.dc(), kBlack, kWhite, kWhite, kBlack);
  dst.Fill(kBlue);
  // A monochrome source is expanded with the colours of the destination DC, so they are set on dst
  // and not on mask, and before the blit.
  SetTextColor(dst.dc(), kWhite);
  SetBkColor(dst.dc(), kBlack);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(dst.dc(), red);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, mask.dc(), 0, 0, 0x00E20746));
  // The brush has to leave the DC before it is deleted: GDI objects must not be deleted while they
  // are selected.
  SelectObject(dst.dc(), old);
  DeleteObject(red);
  EXPECT_EQ(dst.at(0, 0), kRed);
  EXPECT_EQ(dst.at(1, 0), kBlue);
  EXPECT_EQ(dst.at(0, 1), kBlue);
  EXPECT_EQ(dst.at(1, 1), kRed);
}

TEST(GdiRop, OneBitDibSectionSourceUsesItsColourTable) {
  // 0xB8074A: where the source is set the destination stays, elsewhere the pattern.
  struct {
    // BITMAPINFO declares a single table entry, so a header followed directly by two entries
    // stands in for it. The cast further down relies on this layout.
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info{};
  // The negative height makes the section top-down, so the first stored row is the top one. One
  // bit a pixel in one plane gives the two indices, and 2 near the end is the number of table
  // entries.
  info.h = {sizeof(BITMAPINFOHEADER), 2, -2, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
  info.colors[0] = {0, 0, 0, 0};
  info.colors[1] = {255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* rows = static_cast<BYTE*>(bits);
  // The highest bit is the leftmost pixel. Two pixels need only two bits, but rows are padded to
  // four bytes, so the second row starts at byte 4.
  rows[0] = 0x40;  // row 0: index 0, 1
  rows[4] = 0x80;  // row 1: index 1, 0
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old_bitmap = SelectObject(src, dib);
  MemoryCanvas dst(2, 2);
  dst.Fill(kBlue);
  HBRUSH green = CreateSolidBrush(kGreen);
  HGDIOBJ old = SelectObject(dst.dc(), green);
  // Index 0 is black in the table, so (0, 0) and (1, 1) count as clear and take the green pattern;
  // index 1 is white, so the other two keep the blue.
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src, 0, 0, 0x00B8074A));
  SelectObject(dst.dc(), old);
  DeleteObject(green);
  EXPECT_EQ(dst.at(0, 0), kGreen);
  EXPECT_EQ(dst.at(1, 0), kBlue);
  EXPECT_EQ(dst.at(0, 1), kBlue);
  EXPECT_EQ(dst.at(1, 1), kGreen);
  // The section leaves the DC first, then the DC goes, then the section. The memory behind bits
  // belongs to the section and ends with it.
  SelectObject(src, old_bitmap);
  DeleteDC(src);
  DeleteObject(dib);
}

TEST(GdiRop, ColourOntoOneBitSectionTakesTheNearerTableColour) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info{};
  // The positive height makes this section bottom-up, unlike the one in the test before: the
  // bottom row is stored first, at byte 0, and the top row at byte 4.
  info.h = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
  // Entry 0 is left as the zeroed initialiser made it, which is black.
  info.colors[1] = {255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  MemoryCanvas src(2, 2);
  // The last two greys lie on either side of the middle. 160 is 95 away from white and 160 from
  // black, so it turns white; 90 is 90 from black and 165 from white, so it turns black.
  Paint2x2(src.dc(), RGB(240, 240, 240), RGB(20, 20, 20), RGB(160, 160, 160), RGB(90, 90, 90));
  ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 2, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 0, 1), kWhite);
  EXPECT_EQ(GetPixel(dc, 1, 1), kBlack);
  // Bottom-up: the top row is the second stored row, white then black.
  EXPECT_EQ(static_cast<BYTE*>(bits)[4], 0x80);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

// Going from colour to monochrome, pixels equal to the background colour of the source DC become
// white and the others black. The colour is therefore set on src here, where the mask test above
// sets its colours on the destination.
TEST(GdiRop, ColourIntoMonochromeMatchesSourceBackground) {
  MemoryCanvas src(2, 2), mask(2, 2, true);
  Paint2x2(src.dc(), kGreen, kRed, kGreen, kBlue);
  SetBkColor(src.dc(), kGreen);
  ASSERT_TRUE(BitBlt(mask.dc(), 0, 0, 2, 2, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(mask.at(0, 0), kWhite);
  EXPECT_EQ(mask.at(1, 0), kBlack);
  EXPECT_EQ(mask.at(0, 1), kWhite);
  EXPECT_EQ(mask.at(1, 1), kBlack);
}

TEST(GdiRop, SolidColourOnMonochromeFollowsLuminance) {
  MemoryCanvas mask(2, 1, true);
  // 0.299·128 + 0.587·128 + 0.114·128 = 128: white; one step darker: black.
  EXPECT_EQ(SetPixel(mask.dc(), 0, 0, RGB(128, 128, 128)), kWhite);
  // 0.299·127 + 0.587·128 + 0.114·128 = 127.7, just under the limit. SetPixel returns the colour
  // really stored, so its result shows the conversion without a read-back.
  EXPECT_EQ(SetPixel(mask.dc(), 1, 0, RGB(127, 128, 128)), kBlack);
}

TEST(GdiRop, PatBltInvertsAndPaints) {
  MemoryCanvas c(3, 1);
  c.Fill(kBlue);
  // A width of 2 covers columns 0 and 1, so column 2 shows that the fill stops where it should.
  ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 2, 1, DSTINVERT));
  EXPECT_EQ(c.at(0, 0), RGB(255, 255, 0));
  EXPECT_EQ(c.at(2, 0), kBlue);
  // SRCCOPY needs a source, which PatBlt does not have, so the call must be refused.
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY));
}

// The position still moves to the end point that was left out, so a following LineTo would start
// by drawing that pixel: chained lines have no gap and put no joint down twice.
TEST(GdiLines, LineToLeavesOutItsLastPoint) {
  MemoryCanvas c(8, 3);
  c.Fill(kWhite);
  MoveToEx(c.dc(), 0, 0, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), 5, 0));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(c.at(x, 0), kBlack) << x;
  EXPECT_EQ(c.at(5, 0), kWhite);
  POINT p;
  GetCurrentPositionEx(c.dc(), &p);
  EXPECT_EQ(p.x, 5);
}

// Each segment leaves out its own end, and the next one draws that point as its start; only the
// last end stays blank. The position is set to (3, 3) beforehand because Polyline, unlike LineTo,
// must neither use nor move it.
TEST(GdiLines, PolylineDrawsJointsNotTheEndAndKeepsPosition) {
  MemoryCanvas c(6, 6);
  c.Fill(kWhite);
  MoveToEx(c.dc(), 3, 3, nullptr);
  const POINT pts[] = {{0, 0}, {4, 0}, {4, 4}};
  ASSERT_TRUE(Polyline(c.dc(), pts, 3));
  EXPECT_EQ(c.at(0, 0), kBlack);
  EXPECT_EQ(c.at(4, 0), kBlack);  // the joint
  EXPECT_EQ(c.at(4, 3), kBlack);
  EXPECT_EQ(c.at(4, 4), kWhite);  // the end
  POINT p;
  GetCurrentPositionEx(c.dc(), &p);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 3);
}

TEST(GdiLines, DiagonalIsSymmetricAndFarAwayLinesAreCheap) {
  MemoryCanvas c(10, 10);
  c.Fill(kWhite);
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 9, 3);
  EXPECT_EQ(c.at(0, 0), kBlack);
  EXPECT_EQ(c.at(8, 3), kBlack);  // 8 × 3 / 9 = 2.67 → 3
  // A line between far-away points crossing the canvas only costs its visible pixels.
  MoveToEx(c.dc(), -2000000000, 5, nullptr);
  // The two ends are 4000000000 apart, more than a signed 32-bit integer holds, so the row is
  // right only if the distance is worked out in something wider.
  LineTo(c.dc(), 2000000000, 5);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(c.at(x, 5), kBlack);
  // The widest spans the coordinates allow here: 2147483647 − (−2147483647) = 4294967294. For
  // these shapes the test asks only that the calls return, and with success.
  const POINT far[] = {{-2147483647, -2147483647}, {2147483647, 2147483647}};
  EXPECT_TRUE(Polyline(c.dc(), far, 2));
  EXPECT_TRUE(Ellipse(c.dc(), -2147483647, -2147483647, 2147483647, 2147483647));
  EXPECT_TRUE(Rectangle(c.dc(), -2147483647, -2147483647, 2147483647, 2147483647));
}

TEST(GdiShapes, RectangleExcludesRightAndBottomWithOutlineInside) {
  MemoryCanvas c(6, 6);
  c.Fill(kWhite);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(c.dc(), red);
  // Right 5 and bottom 4 are left out, so the shape covers columns 1 to 4 and rows 1 to 3. The
  // one-pixel outline lies within that, which leaves columns 2 and 3 of row 2 for the brush.
  ASSERT_TRUE(Rectangle(c.dc(), 1, 1, 5, 4));
  SelectObject(c.dc(), old);
  DeleteObject(red);
  EXPECT_EQ(c.at(1, 1), kBlack);
  EXPECT_EQ(c.at(4, 3), kBlack);
  EXPECT_EQ(c.at(2, 2), kRed);
  EXPECT_EQ(c.at(3, 2), kRed);
  EXPECT_EQ(c.at(5, 1), kWhite);
  EXPECT_EQ(c.at(1, 4), kWhite);
}

TEST(GdiShapes, EllipseStaysInsideAndIsSymmetric) {
  MemoryCanvas c(8, 8);
  c.Fill(kWhite);
  // The bounds cover pixels 0 to 5 both ways, so x mirrors to 5 − x. Since the box is square,
  // swapping x and y must give the same picture too.
  ASSERT_TRUE(Ellipse(c.dc(), 0, 0, 6, 6));
  int inked = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool ink = c.at(x, y) == kBlack;
      inked += ink;
      if (x > 5 || y > 5) {
        EXPECT_FALSE(ink) << x << "," << y;
      }
      if (x <= 5 && y <= 5) {
        EXPECT_EQ(c.at(x, y), c.at(5 - x, y)) << x << "," << y;
        EXPECT_EQ(c.at(x, y), c.at(x, 5 - y)) << x << "," << y;
        EXPECT_EQ(c.at(x, y), c.at(y, x)) << x << "," << y;
      }
    }
  }
  // Without this, a call that drew nothing would pass the checks of symmetry and bounds.
  EXPECT_GT(inked, 0);
  EXPECT_EQ(c.at(0, 2), kBlack);   // the outline touches every side
  EXPECT_EQ(c.at(2, 0), kBlack);
  EXPECT_EQ(c.at(2, 2), kWhite);   // the white stock brush fills the inside
}

TEST(GdiShapes, PolygonFillsWithBrushAndOutlinesWithPen) {
  MemoryCanvas c(10, 10);
  c.Fill(kWhite);
  HBRUSH blue = CreateSolidBrush(kBlue);
  HGDIOBJ old_brush = SelectObject(c.dc(), blue);
  // With no outline the fill shows its own extent: columns and rows 2 to 5, with the right and
  // bottom edges at 6 left out.
  HGDIOBJ old_pen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
  const POINT square[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
  ASSERT_TRUE(Polygon(c.dc(), square, 4));
  SelectObject(c.dc(), old_brush);
  SelectObject(c.dc(), old_pen);
  DeleteObject(blue);
  EXPECT_EQ(c.at(2, 2), kBlue);
  EXPECT_EQ(c.at(5, 5), kBlue);
  EXPECT_EQ(c.at(6, 6), kWhite);
  EXPECT_EQ(c.at(1, 1), kWhite);
}

TEST(GdiFills, FillRectFrameRectAndSystemColourBrush) {
  MemoryCanvas c(5, 5);
  RECT all{0, 0, 5, 5};
  // A system colour index plus one may stand in for a brush handle; the one added keeps index 0
  // apart from a null handle.
  ASSERT_EQ(FillRect(c.dc(), &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1))), 1);
  EXPECT_EQ(c.at(4, 4), RGB(240, 240, 240));
  RECT inner{1, 1, 4, 4};
  HBRUSH red = CreateSolidBrush(kRed);
  // The frame is one pixel thick and lies inside the rectangle: columns and rows 1 to 3, with (2,
  // 2) left as it was.
  ASSERT_EQ(FrameRect(c.dc(), &inner, red), 1);
  EXPECT_EQ(c.at(1, 1), kRed);
  EXPECT_EQ(c.at(3, 3), kRed);
  EXPECT_EQ(c.at(2, 2), RGB(240, 240, 240));
  EXPECT_EQ(c.at(4, 4), RGB(240, 240, 240));
  DeleteObject(red);
  // A value that is neither a system colour index plus one nor a handle from a create call must
  // make the fill fail with 0.
  EXPECT_EQ(FillRect(c.dc(), &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(0x7777770))), 0);
}

TEST(GdiFills, HatchBrushIsAlignedToTheDeviceOrigin) {
  MemoryCanvas a(16, 16), b(16, 16);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlack);
  RECT all{0, 0, 16, 16}, shifted{3, 3, 16, 16};
  FillRect(a.dc(), &all, hatch);
  b.Fill(kWhite);
  // The second fill starts at (3, 3), yet its lines must fall where those of the first do. Were
  // the pattern counted from the rectangle's corner, it would be shifted by three pixels.
  FillRect(b.dc(), &shifted, hatch);
  DeleteObject(hatch);
  for (int y = 3; y < 16; ++y) {
    for (int x = 3; x < 16; ++x) {
      ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(a.at(4, 0), kBlack);
  EXPECT_EQ(a.at(0, 4), kBlack);
  EXPECT_EQ(a.at(0, 0), kWhite);
}

TEST(GdiFills, DrawFocusRectTwiceRestores) {
  MemoryCanvas c(6, 5);
  c.Fill(RGB(10, 200, 30));
  // One corner gets a colour of its own, so restoring has to bring back each pixel's former value
  // and not a single fill colour.
  SetPixelV(c.dc(), 0, 0, kRed);
  RECT r{0, 0, 6, 5};
  ASSERT_TRUE(DrawFocusRect(c.dc(), &r));
  // Shows that the first call did change something; a call doing nothing would pass the checks
  // after the second.
  EXPECT_NE(c.at(0, 0), kRed);
  ASSERT_TRUE(DrawFocusRect(c.dc(), &r));
  EXPECT_EQ(c.at(0, 0), kRed);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      if (x || y) {
        EXPECT_EQ(c.at(x, y), RGB(10, 200, 30)) << x << "," << y;
      }
    }
  }
}

TEST(GdiFills, DrawEdgeSunkenAndEtched) {
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), light = GetSysColor(COLOR_3DHILIGHT);
  MemoryCanvas c(5, 5);
  c.Fill(kRed);
  RECT r{0, 0, 5, 5};
  ASSERT_TRUE(DrawEdge(c.dc(), &r, BDR_SUNKENOUTER, BF_RECT));
  EXPECT_EQ(c.at(0, 0), shadow);
  EXPECT_EQ(c.at(3, 0), shadow);
  EXPECT_EQ(c.at(4, 0), light);  // bottom and right in full
  EXPECT_EQ(c.at(0, 4), light);
  EXPECT_EQ(c.at(4, 4), light);
  EXPECT_EQ(c.at(1, 1), kRed);
  MemoryCanvas e(5, 4);
  e.Fill(kRed);
  RECT top{0, 0, 5, 4};
  // Only the top side is asked for. An etched edge is two lines, shadow over light, so row 2 is
  // already untouched interior.
  ASSERT_TRUE(DrawEdge(e.dc(), &top, EDGE_ETCHED, BF_TOP));
  EXPECT_EQ(e.at(2, 0), shadow);
  EXPECT_EQ(e.at(2, 1), light);
  EXPECT_EQ(e.at(2, 2), kRed);
}

TEST(GdiBlit, StretchAndMirrorFollowTheSamplingRule) {
  MemoryCanvas src(2, 1), dst(4, 1);
  Paint2x2(src.dc(), kRed, kBlue, kRed, kBlue);
  // Each source column spreads over 4 / 2 = 2 destination columns: 0 and 1 read source column 0, 2
  // and 3 read column 1.
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), kRed);
  EXPECT_EQ(dst.at(1, 0), kRed);
  EXPECT_EQ(dst.at(2, 0), kBlue);
  EXPECT_EQ(dst.at(3, 0), kBlue);
  // A negative width covers x + w + 1 .. x, mirrored.
  ASSERT_TRUE(StretchBlt(dst.dc(), 3, 0, -4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), kBlue);
  EXPECT_EQ(dst.at(3, 0), kRed);
}

TEST(GdiBlit, HugeStretchesOnlyCostTheirVisiblePixels) {
  MemoryCanvas src(2, 1), dst(4, 4);
  Paint2x2(src.dc(), kRed, kBlue, kRed, kBlue);
  // Canvas column 0 lies 1000000000 into a width of 2100000000. The second source column begins at
  // 1050000000, so the whole canvas still shows the first.
  ASSERT_TRUE(StretchBlt(dst.dc(), -1000000000, 0, 2100000000, 4, src.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dst.at(0, 0), kRed);  // still in the first half
  // Here the source is the huge side: four columns sample it 525000000 apart, at places left of
  // the surface. Only the result is checked.
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -2000000000, 0, 2100000000, 1, SRCCOPY));
}

TEST(GdiBlit, ScrollDcMovesPixelsAndReportsTheUncoveredStrip) {
  MemoryCanvas c(4, 1);
  Paint2x2(c.dc(), kRed, kBlue, kRed, kBlue);
  SetPixelV(c.dc(), 2, 0, kGreen);
  SetPixelV(c.dc(), 3, 0, kWhite);
  RECT update{};
  // Null rectangles mean the whole surface. Red, blue, green, white moves one to the right, so
  // white drops off the end and column 0 is uncovered. Its content is not checked, since ScrollDC
  // leaves repainting to the caller.
  ASSERT_TRUE(ScrollDC(c.dc(), 1, 0, nullptr, nullptr, nullptr, &update));
  EXPECT_EQ(c.at(1, 0), kRed);
  EXPECT_EQ(c.at(2, 0), kBlue);
  EXPECT_EQ(c.at(3, 0), kGreen);
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.right, 1);
}

}  // namespace
