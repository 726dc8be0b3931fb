// A memory DC over a bitmap of a chosen size and format for the GDI tests,
// with pixel helpers, so each case states only what it draws and checks.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gradient_fill.h"

namespace zav_test {

// Plain colours the drawing tests paint and look for.
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height, bool monochrome = false) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = monochrome ? CreateBitmap(width, height, 1, 1, nullptr) : CreateCompatibleBitmap(screen(), width, height);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
  void Fill(COLORREF c) {
    RECT all{0, 0, 32767, 32767};
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc_, &all, b);
    DeleteObject(b);
  }

 private:
  static HDC screen() {
    static HDC dc = GetDC(nullptr);
    return dc;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// A gradient vertex of a colour, each channel in the high byte as the
// gradient fill expects.
inline TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
  return TRIVERTEX{x, y, static_cast<COLOR16>(GetRValue(c) << 8), static_cast<COLOR16>(GetGValue(c) << 8),
                   static_cast<COLOR16>(GetBValue(c) << 8), 0};
}

}  // namespace zav_test
