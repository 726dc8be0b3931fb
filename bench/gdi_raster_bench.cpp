// The software raster on a 1920 × 1080 surface: full-surface fill and copy
// against memset and memcpy of the same 8 294 400 bytes, a 10 000-point
// polyline, a 60-character line of 20-pixel bold text, stretching a
// 960 × 540 surface and an 8-bit 1000 × 1000 DIB onto the whole surface, an
// unstretched 8-bit DIB of a plot's size, and LPtoDP of 100 000 points
// under a plot's scaling mapping.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/mfc/dc.h"

namespace {

// Times drawing calls one at a time on memory surfaces, with memset and memcpy over the same
// number of bytes as the yardstick for fill and copy. Each drawing benchmark builds its own
// Surface, pens, fonts and pixels before the timed loop, so only the drawing call and little else
// is measured. Objects selected into a DC are swapped out again before they are deleted, and the
// Surface goes last, when the function returns.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

// A memory DC with a 32-bit bitmap, released at the end.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Surface(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and
    // a bitmap compatible with it would be monochrome too.
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    // Gives every pixel a known value and touches the memory before any timing starts.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Surface() {
    // The first bitmap goes back in first, because a bitmap still selected into a DC cannot be
    // deleted properly.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

void BM_Memset(benchmark::State& state) {
  std::vector<unsigned char> buffer(kBytes);
  for (auto _ : state) {
    std::memset(buffer.data(), 0x5A, kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_Memset);

void BM_FillSolidRect(benchmark::State& state) {
  Surface s(kWidth, kHeight);
  CDC* dc = CDC::FromHandle(s.dc);
  COLORREF c = RGB(20, 40, 90);
  for (auto _ : state) {
    dc->FillSolidRect(0, 0, kWidth, kHeight, c);
    // Flips the lowest bit of red, 20 to 21 and back, so that no fill repeats the colour already
    // on the surface.
    c ^= 1;
    benchmark::ClobberMemory();
  }
  // Drops the temporary CDC that FromHandle made; the HDC itself still belongs to the Surface.
  CDC::DeleteTempMap();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_FillSolidRect);

void BM_Memcpy(benchmark::State& state) {
  std::vector<unsigned char> from(kBytes, 1), to(kBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_Memcpy);

void BM_BitBltSrcCopy(benchmark::State& state) {
  Surface from(kWidth, kHeight), to(kWidth, kHeight);
  for (auto _ : state) {
    BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_BitBltSrcCopy);

void BM_Polyline10000(benchmark::State& state) {
  Surface s(kWidth, kHeight);
  std::vector<POINT> points(10000);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // t runs from 0 to just under 1, which gives about nine and a half sine waves across the
    // width. For i = 5000, t is 0.5 and the point is (959, 144). y stays between 140 and 940, so
    // nothing is clipped.
    const double t = static_cast<double>(i) / points.size();
    points[i] = {static_cast<LONG>(t * (kWidth - 1)), static_cast<LONG>(540 + 400 * std::sin(t * 60))};
  }
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 255, 0));
  HGDIOBJ old = SelectObject(s.dc, pen);
  for (auto _ : state) {
    Polyline(s.dc, points.data(), static_cast<int>(points.size()));
    benchmark::ClobberMemory();
  }
  SelectObject(s.dc, old);
  DeleteObject(pen);
}
BENCHMARK(BM_Polyline10000);

void BM_TextOut60Bold20(benchmark::State& state) {
  Surface s(kWidth, kHeight);
  // A negative height asks for the height of the characters, not of the cell with its internal
  // leading.
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
  HGDIOBJ old = SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  const char* line = "Depth 1234.56 m  Fix 42  12:34:56.78  EM2040 water column ok";  // 60 characters
  const int length = static_cast<int>(std::strlen(line));
  for (auto _ : state) {
    TextOutA(s.dc, 10, 500, line, length);
    benchmark::ClobberMemory();
  }
  SelectObject(s.dc, old);
  DeleteObject(font);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_TextOut60Bold20);

void BM_StretchBltHalfToFull(benchmark::State& state) {
  Surface from(kWidth / 2, kHeight / 2), to(kWidth, kHeight);
  // Pixels are repeated without blending; at twice the size each way, one source pixel becomes a 2
  // × 2 block.
  SetStretchBltMode(to.dc, COLORONCOLOR);
  for (auto _ : state) {
    StretchBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, kWidth / 2, kHeight / 2, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchBltHalfToFull);

void BM_StretchDIBits8Bit1000(benchmark::State& state) {
  Surface s(kWidth, kHeight);
  // BITMAPINFO declares a single colour entry, so this struct puts the full table of 256 straight
  // after the header, where the cast below expects it.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info{};
  // The positive height means rows are stored bottom-up. A width of 1000 is a multiple of 4, so
  // the rows need no padding and the buffer is exactly 1000 × 1000 bytes.
  info.h = {sizeof(BITMAPINFOHEADER), 1000, 1000, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  for (int i = 0; i < 256; ++i) {
    // RGBQUAD starts with blue, so index 100 becomes blue 100, green 155, red 50.
    info.colors[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
  }
  std::vector<BYTE> pixels(1000 * 1000);
  // 7 is odd, so the low byte goes through all 256 palette indices before it repeats.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 7);
  SetStretchBltMode(s.dc, COLORONCOLOR);
  for (auto _ : state) {
    StretchDIBits(s.dc, 0, 0, kWidth, kHeight, 0, 0, 1000, 1000, pixels.data(),
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchDIBits8Bit1000);

// An 8-bit image of 1821 × 1062 copied unstretched (the water column under a
// plot of that size).
void BM_StretchDIBits8BitUnstretched(benchmark::State& state) {
  constexpr int kImageW = 1821, kImageH = 1062;
  Surface s(kWidth, kHeight);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } info{};
  info.h = {sizeof(BITMAPINFOHEADER), kImageW, kImageH, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  for (int i = 0; i < 256; ++i) {
    info.colors[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
  }
  // DIB rows are padded to a multiple of 4 bytes: 1821 becomes 1824. With unpadded rows the call
  // would read past the end of the buffer.
  const std::size_t row = (kImageW + 3) / 4 * 4;
  std::vector<BYTE> pixels(row * kImageH);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 7);
  SetStretchBltMode(s.dc, COLORONCOLOR);
  for (auto _ : state) {
    // Placed at (9, 9) the image ends at 1830 × 1071, inside the surface, so all of it is copied.
    StretchDIBits(s.dc, 9, 9, kImageW, kImageH, 0, 0, kImageW, kImageH, pixels.data(),
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StretchDIBits8BitUnstretched);

// 100 000 points of a plot's logical space (32 700 units each way, y up)
// mapped onto 1821 × 1062 pixels in one call.
void BM_LPtoDP100000(benchmark::State& state) {
  Surface s(kWidth, kHeight);
  // The mode comes first, since the extents are ignored under the fixed mapping modes.
  SetMapMode(s.dc, MM_ANISOTROPIC);
  SetWindowExtEx(s.dc, 32700, 32700, nullptr);
  SetViewportOrgEx(s.dc, 9, 9, nullptr);
  // The negative height turns y up: logical (16350, -16000) lands near pixel (919, 529).
  SetViewportExtEx(s.dc, 1821, -1062, nullptr);
  std::vector<POINT> logical(100000);
  for (std::size_t i = 0; i < logical.size(); ++i) {
    // Multiplying before dividing keeps the whole-number division from giving 0: i = 50 000 gives
    // x = 16350.
    logical[i] = {static_cast<LONG>(i * 32700 / logical.size()), static_cast<LONG>(-16000 + 9000 * std::sin(i * 0.01))};
  }
  std::vector<POINT> points(logical.size());
  for (auto _ : state) {
    // LPtoDP overwrites its input, so each iteration starts from a fresh copy; that copy is part
    // of the time.
    points = logical;
    LPtoDP(s.dc, points.data(), static_cast<int>(points.size()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LPtoDP100000);

}  // namespace

BENCHMARK_MAIN();
