// The bitmap's GDI layer on the software raster: device-dependent copies,
// capture from a device context, stretched drawing and the caption.
#include <gtest/gtest.h>

#include "display/app/win_dib.h"
#include "platform/gdi/gdi.h"

namespace {

// A memory context with a 32-bit bitmap of the size, freed at the end.
class Canvas {
 public:
  Canvas(int w, int h) : dc_(CreateCompatibleDC(nullptr)) {
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  void Fill(const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &r, brush);
    DeleteObject(brush);
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// An 8-bit 4 x 2 image whose palette index i is grey level 10 i; pixel
// (x, row) has index x + 4 row.
CWinDib Palette8() {
  CWinDib dib;
  EXPECT_TRUE(dib.Create(4, 2, 8));
  RGBQUAD table[256];
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(10 * i), BYTE(10 * i), BYTE(10 * i), 0};
  EXPECT_TRUE(dib.SetColorTable(table, 256));
  for (int r = 0; r < 2; ++r)
    for (int x = 0; x < 4; ++x) dib.Row(r)[x] = static_cast<BYTE>(x + 4 * r);
  return dib;
}

TEST(WinDib, DdbRoundTripTurnsThePaletteIntoTrueColour) {
  const CWinDib source = Palette8();
  HBITMAP ddb = source.CreateDDB();
  ASSERT_NE(ddb, nullptr);
  CWinDib back;
  ASSERT_TRUE(back.CreateFromBitmap(ddb, nullptr));
  DeleteObject(ddb);
  EXPECT_EQ(back.BitCount(), 24);
  EXPECT_EQ(back.Width(), 4);
  EXPECT_EQ(back.Height(), 2);
  EXPECT_EQ(back.Row(1)[3 * 3], 70);  // index 7
  EXPECT_EQ(back.Row(0)[3 * 1 + 2], 10);
  EXPECT_EQ(CWinDib().CreateDDB(), nullptr);
  EXPECT_FALSE(back.CreateFromBitmap(nullptr, nullptr));
  EXPECT_TRUE(back.IsEmpty());
}

TEST(WinDib, DrawStretchesTheWholeImageOrAPart) {
  const CWinDib dib = Palette8();
  Canvas canvas(8, 4);
  canvas.Fill(RECT{0, 0, 8, 4}, RGB(1, 2, 3));
  dib.Draw(canvas.dc(), 0, 0, 8, 4);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 7, 3), RGB(70, 70, 70));
  EXPECT_EQ(GetPixel(canvas.dc(), 2, 2), RGB(50, 50, 50));
  // One pixel of the part: column 2 of the bottom row (y counts from the bottom).
  canvas.Fill(RECT{0, 0, 8, 4}, RGB(1, 2, 3));
  dib.Draw(canvas.dc(), RECT{1, 1, 3, 3}, RECT{2, 0, 3, 1});
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(60, 60, 60));
  EXPECT_EQ(GetPixel(canvas.dc(), 2, 2), RGB(60, 60, 60));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(1, 2, 3));
  CWinDib().Draw(canvas.dc(), 0, 0, 8, 4);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(1, 2, 3)) << "an empty image draws nothing";
}

TEST(WinDib, CaptureFromDCCopiesTheRectangle) {
  Canvas canvas(10, 6);
  canvas.Fill(RECT{0, 0, 10, 6}, RGB(255, 255, 255));
  canvas.Fill(RECT{3, 2, 5, 4}, RGB(200, 100, 50));
  CWinDib dib;
  ASSERT_TRUE(dib.CaptureFromDC(canvas.dc(), RECT{2, 1, 6, 5}));
  EXPECT_EQ(dib.BitCount(), 24);
  EXPECT_EQ(dib.Width(), 4);
  EXPECT_EQ(dib.Height(), 4);
  const BYTE* inside = dib.Row(1) + 3;  // (3, 2) of the canvas
  EXPECT_EQ(inside[0], 50);
  EXPECT_EQ(inside[1], 100);
  EXPECT_EQ(inside[2], 200);
  EXPECT_EQ(dib.Row(0)[0], 255);
  EXPECT_FALSE(dib.CaptureFromDC(canvas.dc(), RECT{2, 2, 2, 5}));
  EXPECT_TRUE(dib.IsEmpty());
}

TEST(WinDib, CaptionAtTheBottomInBlackOnWhite) {
  CWinDib dib;
  ASSERT_TRUE(dib.Create(80, 30, 8));
  RGBQUAD grey[1] = {{128, 128, 128, 0}};
  ASSERT_TRUE(dib.SetColorTable(grey, 1));
  dib.Clear();
  dib.DrawCaption("");
  EXPECT_EQ(dib.BitCount(), 8) << "an empty text changes nothing";
  dib.DrawCaption("Ab");
  ASSERT_EQ(dib.BitCount(), 24);
  ASSERT_EQ(dib.Width(), 80);
  // The glyphs are anti-aliased: dark grey counts as ink.
  int ink = 0, white = 0, rowsTouched = 0;
  for (int r = 0; r < 30; ++r) {
    bool touched = false;
    for (int x = 0; x < 80; ++x) {
      const BYTE* p = dib.Row(r) + 3 * x;
      if (p[0] < 64 && p[0] == p[1] && p[1] == p[2]) ++ink, touched = true;
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++white, touched = true;
    }
    rowsTouched += touched;
    if (r == 0) {
      EXPECT_FALSE(touched) << "the top stays as it was";
    }
  }
  EXPECT_GT(ink, 0);
  EXPECT_GT(white, ink);
  EXPECT_GT(rowsTouched, 5);
  EXPECT_LT(rowsTouched, 20);
  // The caption box starts at the left edge and ends at the bottom.
  const BYTE* bottomLeft = dib.Row(29);
  EXPECT_EQ(bottomLeft[0], 255);
  const BYTE* right = dib.Row(29) + 3 * 79;
  EXPECT_EQ(right[0], 128);
}

}  // namespace
