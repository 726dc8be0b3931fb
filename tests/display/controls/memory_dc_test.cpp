// The off-screen drawing context: it covers the given area or the target's
// clip box, starts filled with the target's background colour, lands drawing
// made with the target's coordinates in the right place when it is copied
// back, and on a printer draws straight on the target and copies nothing.
#include <gtest/gtest.h>

#include "display/controls/memory_dc.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF kOld = RGB(9, 9, 9);
constexpr COLORREF kBackground = RGB(200, 30, 40);
constexpr COLORREF kPaint = RGB(10, 120, 250);

// A 60 x 40 32-bit target filled with kOld, background colour kBackground.
class Target {
 public:
  Target() {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(60, 40, 1, 32, nullptr);
    previous = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 60, 40, kOld);
    dc.SetBkColor(kBackground);
  }
  ~Target() { dc.SelectObject(previous); }
  CDC dc;
  CBitmap bitmap;
  CBitmap* previous = nullptr;
};

TEST(MemoryDC, NullRectangleCoversOnlyTheClipBox) {
  Target target;
  target.dc.IntersectClipRect(10, 5, 30, 20);
  {
    CMemoryDC memory(&target.dc);
    EXPECT_TRUE(memory.IsOffScreen());
    EXPECT_EQ(10, memory.Area().left);
    EXPECT_EQ(5, memory.Area().top);
    EXPECT_EQ(30, memory.Area().right);
    EXPECT_EQ(20, memory.Area().bottom);
    memory.SetPixel(12, 7, kPaint);  // the target's coordinates
    EXPECT_EQ(kOld, target.dc.GetPixel(12, 7)) << "nothing reaches the target before the end";
  }
  EXPECT_EQ(kPaint, target.dc.GetPixel(12, 7));
  target.dc.SelectClipRgn(nullptr);  // outside the clip GetPixel answers CLR_INVALID
  struct Probe {
    int x, y;
    COLORREF expected;
  } probes[] = {{10, 5, kBackground}, {29, 19, kBackground}, {20, 12, kBackground}, {9, 5, kOld},
                {30, 19, kOld},       {10, 4, kOld},        {29, 20, kOld},        {0, 0, kOld}};
  for (const Probe& p : probes) EXPECT_EQ(p.expected, target.dc.GetPixel(p.x, p.y)) << p.x << "," << p.y;
}

TEST(MemoryDC, EmptyPaintLeavesTheBackgroundColour) {
  Target target;
  const RECT area{5, 6, 25, 16};
  { CMemoryDC memory(&target.dc, &area); }
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool inside = x >= 5 && x < 25 && y >= 6 && y < 16;
      ASSERT_EQ(inside ? kBackground : kOld, target.dc.GetPixel(x, y)) << x << "," << y;
    }
  }
}

TEST(MemoryDC, CopiesTheTargetsMapping) {
  Target target;
  target.dc.SetMapMode(MM_ANISOTROPIC);
  target.dc.SetWindowExt(100, 100);
  target.dc.SetViewportExt(50, 50);  // two logical units a pixel
  const RECT area{20, 10, 60, 50};    // pixels 10..30 x 5..25
  {
    CMemoryDC memory(&target.dc, &area);
    EXPECT_EQ(MM_ANISOTROPIC, memory.GetMapMode());
    EXPECT_EQ(20, memory.GetWindowOrg().x);
    EXPECT_EQ(10, memory.GetWindowOrg().y);
    const RECT paint{40, 30, 44, 34};
    memory.FillSolidRect(&paint, kPaint);
  }
  target.dc.SetMapMode(MM_TEXT);
  EXPECT_EQ(kPaint, target.dc.GetPixel(20, 15));
  EXPECT_EQ(kBackground, target.dc.GetPixel(10, 5));
  EXPECT_EQ(kOld, target.dc.GetPixel(9, 5));
  EXPECT_EQ(kOld, target.dc.GetPixel(30, 25));
}

TEST(MemoryDC, OnAPrinterDrawsStraightOnItAndCopiesNothing) {
  const HDC printer = Zav::platform::CreateDefaultPrinterDC();
  if (printer == nullptr) GTEST_SKIP() << "no default printer";
  CDC target;
  ASSERT_TRUE(target.Attach(printer));
  target.m_bPrinting = TRUE;
  target.SetBkColor(kBackground);
  const RECT area{100, 100, 140, 130};
  {
    CMemoryDC memory(&target, &area);
    EXPECT_FALSE(memory.IsOffScreen());
    EXPECT_EQ(printer, memory.m_hDC);
    EXPECT_TRUE(memory.IsPrinting());
    EXPECT_EQ(kBackground, target.GetPixel(100, 100)) << "filled on the printer at once";
    memory.SetPixel(110, 110, kPaint);
    EXPECT_EQ(kPaint, target.GetPixel(110, 110)) << "drawn straight on the printer";
  }
  EXPECT_EQ(300, target.GetDeviceCaps(LOGPIXELSX)) << "the printer DC is still valid";
  EXPECT_EQ(kPaint, target.GetPixel(110, 110));
  EXPECT_EQ(OBJ_DC, GetObjectType(printer)) << "not deleted";
  EXPECT_TRUE(target.DeleteDC());
}

}  // namespace
