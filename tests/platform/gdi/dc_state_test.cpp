// Device-context tests: the anisotropic mapping and its rounding, saved
// states, logical clipping, object selection and deletion rules, handle
// staleness, the GDI object count and device capabilities.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using zav_test::MemoryCanvas;

// Maps a logical square of 32700 units to 400 by 300 device pixels with its origin at (10, 20).
// The negative viewport extent makes logical y grow upwards. The mode must be set first, because
// extents are ignored in the fixed mapping modes.
void SetPlotMapping(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 32700, 32700, nullptr);
  SetViewportOrgEx(dc, 10, 20, nullptr);
  SetViewportExtEx(dc, 400, -300, nullptr);
}

TEST(GdiMapping, AnisotropicPlotSpaceMapsBothWays) {
  MemoryCanvas c(500, 400);
  SetPlotMapping(c.dc());
  // Device x is 10 + 32700 * 400 / 32700 = 410, and device y is 20 + (-32700) * (-300) / 32700 =
  // 320.
  POINT p[] = {{0, 0}, {32700, -32700}};
  ASSERT_TRUE(LPtoDP(c.dc(), p, 2));
  EXPECT_EQ(p[0].x, 10);
  EXPECT_EQ(p[0].y, 20);
  EXPECT_EQ(p[1].x, 410);
  EXPECT_EQ(p[1].y, 320);
  // The inverse: (210 - 10) * 32700 / 400 = 16350 and (170 - 20) * 32700 / -300 = -16350.
  POINT d{210, 170};
  ASSERT_TRUE(DPtoLP(c.dc(), &d, 1));
  EXPECT_EQ(d.x, 16350);
  EXPECT_EQ(d.y, -16350);
}

TEST(GdiMapping, SettersReturnOldValuesAndZeroExtentIsRefused) {
  MemoryCanvas c(10, 10);
  EXPECT_EQ(SetMapMode(c.dc(), MM_ANISOTROPIC), MM_TEXT);
  SIZE old{};
  EXPECT_TRUE(SetWindowExtEx(c.dc(), 100, 200, &old));
  // A new DC starts with extents of 1, and each setter hands back the value it replaces.
  EXPECT_EQ(old.cx, 1);
  EXPECT_TRUE(SetWindowExtEx(c.dc(), 5, 6, &old));
  EXPECT_EQ(old.cx, 100);
  EXPECT_EQ(old.cy, 200);
  // A zero extent would leave the mapping without an inverse, since DPtoLP divides by the viewport
  // extent.
  EXPECT_FALSE(SetViewportExtEx(c.dc(), 0, 10, nullptr));
  POINT o{};
  EXPECT_TRUE(SetViewportOrgEx(c.dc(), 3, 4, &o));
  EXPECT_TRUE(SetViewportOrgEx(c.dc(), 0, 0, &o));
  EXPECT_EQ(o.x, 3);
  EXPECT_EQ(o.y, 4);
  // The isotropic mode is not accepted; 0 is the failure result, as no mapping mode has that
  // value.
  EXPECT_EQ(SetMapMode(c.dc(), 7 /* MM_ISOTROPIC */), 0);
  EXPECT_EQ(MulDiv(5, 3, 2), 8);     // 7.5 away from zero
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  // A zero divisor is reported as -1 instead of raising a division fault.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(GdiMapping, RestoreDcBringsTheOldMappingClipAndObjectsBack) {
  MemoryCanvas c(50, 50);
  HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  // SaveDC returns the depth of the saved state, which is 1 for the first save on a DC.
  const int level = SaveDC(c.dc());
  ASSERT_EQ(level, 1);
  SetPlotMapping(c.dc());
  IntersectClipRect(c.dc(), 0, 0, 100, -100);
  SelectObject(c.dc(), red);
  SetTextColor(c.dc(), RGB(1, 2, 3));
  SetTextAlign(c.dc(), TA_BOTTOM);
  // -1 means the most recently saved state; a positive number, as used further down, names a
  // level.
  ASSERT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetMapMode(c.dc()), MM_TEXT);
  // The mode alone does not prove that the origin came back. With the viewport origin still at
  // (10, 20), this point would come out as (17, 28).
  POINT p{7, 8};
  LPtoDP(c.dc(), &p, 1);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 8);
  RECT box{};
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  // The clip box is the full canvas width again, so the small clip made under the plot mapping is
  // gone.
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(GetTextColor(c.dc()), RGB(0, 0, 0));
  EXPECT_EQ(GetTextAlign(c.dc()), TA_TOP);
  EXPECT_FALSE(RestoreDC(c.dc(), 1));  // already gone
  EXPECT_TRUE(DeleteObject(red));      // no longer selected
}

TEST(GdiClip, IntersectClipRectInLogicalUnitsClipsDevicePixels) {
  MemoryCanvas c(500, 400);
  c.Fill(RGB(255, 255, 255));
  SetPlotMapping(c.dc());
  // Logical x 0 .. 16350 and y 0 .. -16350 is device x 10 .. 210, y 20 .. 170.
  ASSERT_EQ(IntersectClipRect(c.dc(), 0, 0, 16350, -16350), SIMPLEREGION);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Larger than the clip on purpose: unclipped, it would reach device (410, 320).
  RECT all{0, 0, 32700, -32700};
  FillRect(c.dc(), &all, black);
  // The clip is held in device units, so changing the mapping does not move it. MM_TEXT keeps the
  // viewport origin, which is why that is reset as well before logical coordinates equal device
  // pixels.
  SetMapMode(c.dc(), MM_TEXT);
  SetViewportOrgEx(c.dc(), 0, 0, nullptr);
  EXPECT_EQ(c.at(10, 20), RGB(0, 0, 0));
  // Right and bottom edges are exclusive, so (209, 169) is the last pixel painted, and x 210 and y
  // 170 stay white.
  EXPECT_EQ(c.at(209, 169), RGB(0, 0, 0));
  // The clip has to go before the outside pixels are read, since GetPixel answers CLR_INVALID
  // outside the clip region.
  SelectClipRgn(c.dc(), nullptr);
  EXPECT_EQ(c.at(210, 100), RGB(255, 255, 255));
  EXPECT_EQ(c.at(100, 170), RGB(255, 255, 255));
  EXPECT_EQ(c.at(9, 100), RGB(255, 255, 255));
}

TEST(GdiClip, VisibilityQueriesAndClipRegion) {
  MemoryCanvas c(20, 20);
  HRGN region = CreateRectRgn(5, 5, 10, 10);
  EXPECT_EQ(SelectClipRgn(c.dc(), region), SIMPLEREGION);
  DeleteObject(region);  // the DC keeps its own copy
  EXPECT_TRUE(PtVisible(c.dc(), 5, 5));
  EXPECT_FALSE(PtVisible(c.dc(), 10, 5));
  // The region covers pixels 5 to 9 both ways. The first rectangle shares just pixel (9, 9) with
  // it, and the second starts one past the edge.
  RECT inside{9, 9, 30, 30}, outside{10, 10, 30, 30};
  EXPECT_TRUE(RectVisible(c.dc(), &inside));
  EXPECT_FALSE(RectVisible(c.dc(), &outside));
  EXPECT_EQ(SetPixel(c.dc(), 2, 2, RGB(1, 1, 1)), CLR_INVALID);
  // The rectangle lies wholly outside the region, so the intersection is empty. That is a valid
  // result, NULLREGION, and not an error.
  EXPECT_EQ(IntersectClipRect(c.dc(), 20, 20, 30, 30), NULLREGION);
}

TEST(GdiObjects, GuiResourcesReturnToTheirStart) {
  // Other GDI objects may already exist, so the test compares against this starting count and not
  // against zero.
  const DWORD start = GetGuiResources(nullptr, GR_GDIOBJECTS);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(1, 2, 3));
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // Five drawing objects plus the memory DC, which counts too.
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), start + 6);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(hatch),
                    static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(bitmap)})
    EXPECT_TRUE(DeleteObject(o));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), start);
}

TEST(GdiObjects, SelectedBitmapCannotBeDeletedAndStaleHandlesFail) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // While the bitmap is selected the delete is refused and the handle stays valid, as the type
  // query shows.
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
  // A bitmap lives in one DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  DeleteDC(other);
  // Putting the old bitmap back releases this one, and only then can it be deleted. The second
  // delete and the later uses of the handle must fail without reaching any object.
  EXPECT_EQ(SelectObject(dc, old), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  BITMAP bm;
  EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), 0);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  // A deleted DC handle fails with each function's own error value, CLR_INVALID for the colour
  // calls.
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  // A pen handle is no DC and a DC handle is no pen.
  HPEN pen = CreatePen(PS_SOLID, 0, 0);
  EXPECT_EQ(GetTextColor(reinterpret_cast<HDC>(pen)), CLR_INVALID);
  EXPECT_TRUE(DeleteObject(pen));
  // New handles never reuse old values.
  HPEN again = CreatePen(PS_SOLID, 0, 0);
  // A handle kept after its object is deleted therefore cannot come to mean a newer object.
  EXPECT_NE(again, pen);
  DeleteObject(again);
}

TEST(GdiObjects, StockObjectsStayAndDescribeThemselves) {
  HGDIOBJ gray = GetStockObject(GRAY_BRUSH);
  // Deleting a stock object reports success but has no effect, so the same handle can still be
  // described.
  EXPECT_TRUE(DeleteObject(gray));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(gray, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
  GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
  GetObject(GetStockObject(DKGRAY_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(64, 64, 64));
  LOGFONTA lf{};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  // A positive height is that of the character cell. The negative one below gives the character
  // height without internal leading.
  EXPECT_EQ(lf.lfHeight, 16);
  EXPECT_GE(lf.lfWeight, 600);
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_NE(GetStockObject(DEFAULT_PALETTE), nullptr);
}

TEST(GdiObjects, CurrentObjectsAreWhatIsSelected) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A new memory DC: the stock objects and the shared default bitmap.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  HGDIOBJ first = GetCurrentObject(dc, OBJ_BITMAP);
  ASSERT_NE(first, nullptr);
  BITMAP bm{};
  ASSERT_NE(GetObject(first, sizeof bm, &bm), 0);
  // The default bitmap of a memory DC is monochrome, which also decides what
  // CreateCompatibleBitmap makes from such a DC.
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  SelectObject(dc, bitmap);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_REGION), nullptr);
  EXPECT_EQ(GetCurrentObject(nullptr, OBJ_PEN), nullptr);
  // The old pen and bitmap go back first, because an object still selected into a DC cannot be
  // relied on to be deletable.
  SelectObject(dc, old_pen);
  SelectObject(dc, first);
  DeleteObject(pen);
  DeleteObject(bitmap);
  DeleteDC(dc);
  // The screen DC holds no bitmap.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetCurrentObject(screen, OBJ_BITMAP), nullptr);
  EXPECT_EQ(GetCurrentObject(screen, OBJ_PEN), GetStockObject(BLACK_PEN));
  ReleaseDC(nullptr, screen);
}

TEST(GdiObjects, CompatibleBitmapFormatAndSizes) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(memory, 8, 8);
  BITMAP bm{};
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Once the default bitmap is gone, the memory DC makes colour bitmaps.
  HGDIOBJ old = SelectObject(memory, mono);
  HBITMAP after = CreateCompatibleBitmap(memory, 2, 2);
  GetObject(after, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // This frees mono from the DC so that the DeleteObject at the end can succeed.
  SelectObject(memory, old);
  DeleteObject(after);
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
  GetObject(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // A zero side gives a 1 by 1 monochrome bitmap, not a failure.
  HBITMAP empty = CreateCompatibleBitmap(screen, 0, 5);
  GetObject(empty, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Cleared so that an error left by an earlier call cannot satisfy the check.
  SetLastError(0);
  // At 4 bytes a pixel this would need just 800 KB, so it is the width that is refused and not the
  // total size.
  EXPECT_EQ(CreateCompatibleBitmap(screen, 40000, 5), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(CreateCompatibleBitmap(screen, 20000, 20000), nullptr);  // 1.6 GB
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(CreateCompatibleBitmap(screen, -1, 5), nullptr);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteObject(empty);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(GdiDevice, ScreenDcAnswersAsA96DpiTrueColourScreen) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1080);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  RECT r{0, 0, 10, 10};
  // Drawing on the screen DC reports success although there is no surface behind it, which is why
  // GetPixel has no colour to return.
  EXPECT_EQ(FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);  // drawn nowhere
  EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
  EXPECT_EQ(Escape(screen, 1, 0, nullptr, nullptr), 0);
  // SelectPalette returns the palette that was selected before, here the default one.
  EXPECT_EQ(SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE),
            GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(screen), 0u);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  // The first release ends the handle, so releasing it again must fail.
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

}  // namespace
