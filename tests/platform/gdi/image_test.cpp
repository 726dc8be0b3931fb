// Image tests: image lists with masks, icons in and out of them, DrawIconEx
// with a flicker-free brush, bitmap and icon resources (whole and damaged),
// AfxLoadSysColorBitmap, and the system look.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/process_info.h"
#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using zav_test::MemoryCanvas;
using zav_test::kRed;
constexpr COLORREF kSilver = RGB(192, 192, 192);
using zav_test::kBlue;

// A 4 × 2 strip of two 2 × 2 images: the left pixel column of each is
// silver (the mask colour), the right one blue.
HBITMAP TwoImageStrip() {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, 4, 2);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, strip);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) SetPixelV(dc, x, y, (x % 2 == 0) ? kSilver : kBlue);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return strip;
}

TEST(GdiImageList, AddMaskedDrawnTransparentlyKeepsTheDestination) {
  HIMAGELIST list = ImageList_Create(2, 2, ILC_COLORDDB | ILC_MASK, 2, 1);
  HBITMAP strip = TwoImageStrip();
  ASSERT_EQ(ImageList_AddMasked(list, strip, kSilver), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  MemoryCanvas c(2, 2);
  c.Fill(kRed);
  ASSERT_TRUE(ImageList_Draw(list, 1, c.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(c.at(0, 0), kRed);
  EXPECT_EQ(c.at(1, 1), kBlue);
  // ILD_NORMAL with a background colour paints it where the mask is set.
  ImageList_SetBkColor(list, RGB(0, 255, 0));
  ImageList_Draw(list, 0, c.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(c.at(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(ImageList_SetBkColor(list, CLR_NONE), RGB(0, 255, 0));
  c.Fill(kRed);
  ImageList_Draw(list, 0, c.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(c.at(0, 1), kRed);
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_EQ(info.rcImage.right - info.rcImage.left, 2);
  EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 2);
  EXPECT_NE(info.hbmImage, nullptr);
  EXPECT_FALSE(ImageList_Draw(list, 2, c.dc(), 0, 0, ILD_NORMAL));
  HIMAGELIST copy = ImageList_Duplicate(list);
  ASSERT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  EXPECT_EQ(ImageList_GetImageCount(copy), 2);
  EXPECT_TRUE(ImageList_Destroy(copy));
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  DeleteObject(strip);
}

TEST(GdiImageList, IconOutAndBackWithFlickerFreeFaceBrush) {
  HIMAGELIST list = ImageList_Create(2, 2, ILC_COLORDDB | ILC_MASK, 1, 1);
  HBITMAP strip = TwoImageStrip();
  ImageList_AddMasked(list, strip, kSilver);
  HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  MemoryCanvas c(4, 4);
  c.Fill(kRed);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  ASSERT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 4, 4, 0, face, DI_NORMAL));
  DeleteObject(face);
  EXPECT_EQ(c.at(0, 0), RGB(240, 240, 240));  // masked: the brush shows
  EXPECT_EQ(c.at(1, 3), RGB(240, 240, 240));
  EXPECT_EQ(c.at(2, 0), kBlue);                // stretched 2 → 4
  // The icon goes into another list and comes back the same.
  HIMAGELIST other = ImageList_Create(2, 2, ILC_COLORDDB | ILC_MASK, 1, 1);
  EXPECT_EQ(ImageList_ReplaceIcon(other, -1, icon), 0);
  c.Fill(kRed);
  ImageList_Draw(other, 0, c.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.at(0, 0), kRed);
  EXPECT_EQ(c.at(1, 0), kBlue);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  HICON rebuilt = CreateIconIndirect(&ii);
  ASSERT_NE(rebuilt, nullptr);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  HICON copy = CopyIcon(rebuilt);
  c.Fill(kRed);
  DrawIconEx(c.dc(), 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(c.at(0, 0), kRed);
  EXPECT_EQ(c.at(1, 1), kBlue);
  EXPECT_TRUE(DestroyIcon(copy));
  EXPECT_TRUE(DestroyIcon(rebuilt));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  ImageList_Destroy(other);
  ImageList_Destroy(list);
  DeleteObject(strip);
}

// A packed 16-colour DIB of 2 × 1 pixels: table entries 0 .. 15 as given,
// pixel indices a and b.
std::vector<BYTE> SixteenColourDib(BYTE a, BYTE b) {
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 16 * 4 + 4, 0);
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 2, 1, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(block.data(), &h, sizeof h);
  const RGBQUAD table[16] = {{0, 0, 0, 0}, {0, 0, 128, 0}, {0, 128, 0, 0}, {0, 128, 128, 0},
                             {128, 0, 0, 0}, {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
                             {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {0, 255, 255, 0},
                             {255, 0, 0, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};
  std::memcpy(block.data() + sizeof h, table, sizeof table);
  block[sizeof h + sizeof table] = static_cast<BYTE>((a << 4) | b);
  return block;
}

COLORREF PixelOfBitmap(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST(GdiResources, SysColorBitmapTakesTheButtonColours) {
  const auto block = SixteenColourDib(7, 12);  // silver, blue
  Zav::platform::RegisterProgramResource(RT_BITMAP, MAKEINTRESOURCEA(30101), block.data(),
                                         static_cast<DWORD>(block.size()));
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(30101), RT_BITMAP);
  HBITMAP mapped = AfxLoadSysColorBitmap(nullptr, r);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(PixelOfBitmap(mapped, 0, 0), RGB(240, 240, 240));
  EXPECT_EQ(PixelOfBitmap(mapped, 1, 0), kBlue);
  HBITMAP plain = LoadBitmapA(nullptr, MAKEINTRESOURCEA(30101));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(PixelOfBitmap(plain, 0, 0), kSilver);
  DeleteObject(mapped);
  DeleteObject(plain);
}

TEST(GdiResources, DamagedBitmapResourcesGiveNull) {
  auto block = SixteenColourDib(1, 2);
  // Cut into the pixel rows, then into the colour table.
  for (std::size_t keep : {block.size() - 1, sizeof(BITMAPINFOHEADER) + 20, std::size_t{12}}) {
    Zav::platform::RegisterProgramResource(RT_BITMAP, MAKEINTRESOURCEA(30102), block.data(), static_cast<DWORD>(keep));
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(30102)), nullptr) << keep;
    EXPECT_EQ(AfxLoadSysColorBitmap(nullptr, FindResourceA(nullptr, MAKEINTRESOURCEA(30102), RT_BITMAP)), nullptr);
  }
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(30199)), nullptr);
  // A header claiming a side above 32767 is refused for memory, not read.
  BITMAPINFOHEADER wide{sizeof(BITMAPINFOHEADER), 40000, 1, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(block.data(), &wide, sizeof wide);
  Zav::platform::RegisterProgramResource(RT_BITMAP, MAKEINTRESOURCEA(30103), block.data(),
                                         static_cast<DWORD>(block.size()));
  SetLastError(0);
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(30103)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(GdiResources, IconGroupsLoadAndExtract) {
  // One 2 × 2 4-bit icon image: colour rows then the AND mask (bottom-up).
  std::vector<BYTE> image(sizeof(BITMAPINFOHEADER) + 64 + 4 * 2 + 4 * 2, 0);
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 2, 4, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(image.data(), &h, sizeof h);
  const RGBQUAD red{0, 0, 255, 0};
  std::memcpy(image.data() + sizeof h + 4, &red, 4);   // index 1: red
  image[sizeof h + 64] = 0x11;                         // bottom row: red, red
  image[sizeof h + 64 + 4] = 0x01;                     // top row: black (under the mask), red
  image[sizeof h + 64 + 8 + 4] = 0x80;                 // mask, top row: left transparent
  Zav::platform::RegisterProgramResource(RT_ICON, MAKEINTRESOURCEA(30201), image.data(),
                                         static_cast<DWORD>(image.size()));
  const BYTE group[6 + 14] = {0, 0, 1, 0, 1, 0, 2, 2, 16, 0, 1, 0, 4, 0,
                              static_cast<BYTE>(image.size()), 0, 0, 0, 0xF9, 0x75};  // id 30201
  Zav::platform::RegisterProgramResource(RT_GROUP_ICON, MAKEINTRESOURCEA(30200), group, sizeof group);
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(30200));
  ASSERT_NE(icon, nullptr);
  MemoryCanvas c(2, 2);
  c.Fill(kBlue);
  DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(c.at(0, 0), kBlue);
  EXPECT_EQ(c.at(1, 0), kRed);
  EXPECT_EQ(c.at(0, 1), kRed);
  DestroyIcon(icon);
  char self[4096];
  GetModuleFileNameA(nullptr, self, sizeof self);
  HICON by_id = ExtractIconA(GetModuleHandleA(nullptr), self, static_cast<UINT>(-30200));
  EXPECT_NE(by_id, nullptr);
  DestroyIcon(by_id);
  EXPECT_EQ(ExtractIconA(GetModuleHandleA(nullptr), "/bin/sh", 0), nullptr);
  // A group whose image is cut short gives no icon.
  Zav::platform::RegisterProgramResource(RT_ICON, MAKEINTRESOURCEA(30201), image.data(), 50);
  EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(30200)), nullptr);
  HICON app = LoadIconA(nullptr, IDI_APPLICATION);
  EXPECT_NE(app, nullptr);
  DestroyIcon(app);
}

TEST(GdiSystemLook, ColoursMetricsAndNonClientMetrics) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 120, 215));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), RGB(105, 105, 105));
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
  for (UINT size : {340u, 344u}) {
    NONCLIENTMETRICSA m{};
    m.cbSize = size;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &m, 0)) << size;
    EXPECT_EQ(m.lfMenuFont.lfHeight, -12);
    EXPECT_STREQ(m.lfMenuFont.lfFaceName, "MS Sans Serif");
  }
  NONCLIENTMETRICSA m{};
  m.cbSize = 100;
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 100, &m, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GdiSystemLook, SetSysColorsTellsTheListener) {
  int told = 0;
  auto old = Zav::platform::set_sys_color_listener([&] { ++told; });
  const INT index = COLOR_BTNFACE;
  const COLORREF grey = RGB(200, 200, 200);
  ASSERT_TRUE(SetSysColors(1, &index, &grey));
  EXPECT_EQ(GetSysColor(COLOR_3DFACE), grey);
  EXPECT_EQ(told, 1);
  const INT bad = 99;
  EXPECT_FALSE(SetSysColors(1, &bad, &grey));
  EXPECT_EQ(told, 1);
  Zav::platform::set_sys_color_listener(old);
  Zav::platform::reset_sys_colors();
  EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(240, 240, 240));
}

}  // namespace
