// The GDI layer of CWinDib: captures from device contexts and bitmaps,
// device-dependent copies, stretched drawing and the text caption. Every
// object made here is released before the call returns.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/app/win_dib.h"
#include "platform/gdi/gdi.h"

namespace {

// The caption's font: 7 points.
constexpr int kCaptionPoints = 7;

// The screen context for the lifetime of a call.
class ScreenDC {
 public:
  ScreenDC() : dc_(GetDC(nullptr)) {}
  ~ScreenDC() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// A memory context with one bitmap selected into it; both go at the end.
class SelectedBitmap {
 public:
  SelectedBitmap(HDC compatible, HBITMAP bitmap) : dc_(CreateCompatibleDC(compatible)), bitmap_(bitmap) {
    if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  ~SelectedBitmap() {
    if (dc_) {
      if (old_) SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  bool ok() const { return dc_ && bitmap_ && old_; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_ = nullptr;
};

// The header and colour table as the GDI reads them. The header's colours-used
// may differ from the entries held (SetColorTable leaves it), and the GDI
// trusts it: the copy says how many entries it carries, every entry of the
// depth's table, those the image lacks black.
std::vector<BYTE> GdiInfo(const CDib& dib) {
  const int entries = CDib::ColourTableSize(dib.BitCount());
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4u * entries, 0);
  BITMAPINFOHEADER head = *dib.Header();
  head.biClrUsed = static_cast<DWORD>(entries);
  std::memcpy(info.data(), &head, sizeof head);
  if (dib.ColourCount() > 0 && entries > 0)
    std::memcpy(info.data() + sizeof head, dib.ColourTable(), 4u * std::min(entries, dib.ColourCount()));
  return info;
}

const BITMAPINFO* AsInfo(const std::vector<BYTE>& info) { return reinterpret_cast<const BITMAPINFO*>(info.data()); }

}  // namespace

bool CWinDib::CaptureFromDC(HDC dc, const RECT& rect) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  if (!dc || w <= 0 || h <= 0) {
    Free();
    return false;
  }
  SelectedBitmap copy(dc, CreateCompatibleBitmap(dc, w, h));
  if (!copy.ok() || !BitBlt(copy.dc(), 0, 0, w, h, dc, rect.left, rect.top, SRCCOPY)) {
    Free();
    return false;
  }
  // Our screen is true colour (RASTERCAPS never has RC_PALETTE), so no
  // palette of the system's entries is needed for the conversion.
  return CreateFromBitmap(copy.bitmap(), nullptr);
}

bool CWinDib::CreateFromBitmap(HBITMAP bitmap, HPALETTE palette) {
  Free();
  BITMAP info{};
  if (!bitmap || GetObject(bitmap, sizeof info, &info) == 0 || !Create(info.bmWidth, info.bmHeight, 24)) {
    Free();
    return false;
  }
  ScreenDC screen;
  if (!screen.get()) {
    Free();
    return false;
  }
  const HPALETTE used = palette ? palette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  const HPALETTE old = SelectPalette(screen.get(), used, FALSE);
  RealizePalette(screen.get());
  BITMAPINFO request{};
  request.bmiHeader = *Header();
  const int rows = GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(Height()), Bits(), &request, DIB_RGB_COLORS);
  if (old) SelectPalette(screen.get(), old, FALSE);
  if (rows != Height()) {
    Free();
    return false;
  }
  return true;
}

HBITMAP CWinDib::CreateDDB() const {
  if (IsEmpty()) return nullptr;
  ScreenDC screen;
  if (!screen.get()) return nullptr;
  const std::vector<BYTE> info = GdiInfo(*this);
  return CreateDIBitmap(screen.get(), &AsInfo(info)->bmiHeader, CBM_INIT, Bits(), AsInfo(info), DIB_RGB_COLORS);
}

void CWinDib::Draw(HDC dc, int x, int y, int w, int h) const {
  if (IsEmpty()) return;
  const std::vector<BYTE> info = GdiInfo(*this);
  StretchDIBits(dc, x, y, w, h, 0, 0, static_cast<int>(Width()), static_cast<int>(Height()), Bits(), AsInfo(info),
                DIB_RGB_COLORS, SRCCOPY);
}

void CWinDib::Draw(HDC dc, const RECT& destination, const RECT& source) const {
  if (IsEmpty()) return;
  const std::vector<BYTE> info = GdiInfo(*this);
  StretchDIBits(dc, destination.left, destination.top, destination.right - destination.left,
                destination.bottom - destination.top, source.left, source.top, source.right - source.left,
                source.bottom - source.top, Bits(), AsInfo(info), DIB_RGB_COLORS, SRCCOPY);
}

void CWinDib::DrawCaption(const char* text) {
  if (!text || !*text || IsEmpty()) return;
  const int w = static_cast<int>(Width());
  const int h = static_cast<int>(Height());
  ScreenDC screen;
  SelectedBitmap canvas(screen.get(), CreateDDB());
  if (!canvas.ok()) return;
  const HDC dc = canvas.dc();
  const HFONT font = CreateFont(-MulDiv(kCaptionPoints, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0,
                                0, 0, 0, 0, 0, 0, "Arial");
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const std::string caption = std::string(" ") + text + " ";
  RECT box{0, 0, 1, 1};
  DrawText(dc, caption.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE);
  const int shift = h - box.bottom;
  box.top += shift;
  box.bottom += shift;
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, OPAQUE);
  DrawText(dc, caption.c_str(), -1, &box, DT_SINGLELINE);
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  CaptureFromDC(dc, RECT{0, 0, w, h});
}
