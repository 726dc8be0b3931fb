// The command pictograms: each a few filled shapes in a unit square, drawn
// at the pixel centres of the requested size (no smoothing, so the masks
// stay exact), then shifted for the mode and palette by one colour rule each.
#include "platform/suite/zav_resource_bitmaps.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"

namespace {

constexpr DWORD kKey = 0xFF00FF;  // never a pictogram colour

struct Canvas {
  int w;
  int h;
  std::vector<DWORD>& px;
  DWORD none;

  double Unit() const { return std::min(w, h); }
  // Pixel centre (x, y) in unit coordinates.
  double U(int x) const { return (x + 0.5) / w; }
  double V(int y) const { return (y + 0.5) / h; }
  void Put(int x, int y, DWORD c) { px[static_cast<size_t>(y) * w + x] = c; }

  void Rect(double x0, double y0, double x1, double y1, DWORD c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (U(x) >= x0 && U(x) <= x1 && V(y) >= y0 && V(y) <= y1) Put(x, y, c);
  }
  // A stroke at least one pixel wide, `t` a fraction of the smaller side.
  void Line(double x0, double y0, double x1, double y1, double t, DWORD c) {
    const double half = std::max(0.5, t * Unit() / 2.0);
    const double ax = x0 * w, ay = y0 * h, bx = x1 * w, by = y1 * h;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double px0 = x + 0.5, py0 = y + 0.5;
        double s = len2 > 0 ? ((px0 - ax) * dx + (py0 - ay) * dy) / len2 : 0.0;
        s = std::clamp(s, 0.0, 1.0);
        const double ex = ax + s * dx - px0, ey = ay + s * dy - py0;
        if (ex * ex + ey * ey <= half * half) Put(x, y, c);
      }
  }
  void Frame(double x0, double y0, double x1, double y1, double t, DWORD c) {
    Line(x0, y0, x1, y0, t, c);
    Line(x1, y0, x1, y1, t, c);
    Line(x1, y1, x0, y1, t, c);
    Line(x0, y1, x0, y0, t, c);
  }
  void Disc(double cx, double cy, double r, DWORD c) {
    const double rr = r * Unit();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double ex = x + 0.5 - cx * w, ey = y + 0.5 - cy * h;
        if (ex * ex + ey * ey <= rr * rr) Put(x, y, c);
      }
  }
  void Triangle(double ax, double ay, double bx, double by, double cx, double cy, DWORD c) {
    auto side = [](double px0, double py0, double x0, double y0, double x1, double y1) {
      return (x1 - x0) * (py0 - y0) - (y1 - y0) * (px0 - x0);
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double u = U(x), v = V(y);
        const double d0 = side(u, v, ax, ay, bx, by), d1 = side(u, v, bx, by, cx, cy), d2 = side(u, v, cx, cy, ax, ay);
        const bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
        if (!(neg && pos)) Put(x, y, c);
      }
  }
};

// Colours as 0x00RRGGBB.
constexpr DWORD kInk = 0x202830;
constexpr DWORD kBlue = 0x2060C0;
constexpr DWORD kLightBlue = 0xA8C8F0;
constexpr DWORD kRed = 0xD03020;
constexpr DWORD kGreen = 0x20A040;
constexpr DWORD kYellow = 0xF0C020;
constexpr DWORD kTeal = 0x20A0A0;
constexpr DWORD kBrown = 0x8A5A2A;
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kGrey = 0x808890;

bool Draw(Canvas& k, int id) {
  const double t = 0.1;
  switch (id) {
    case IconViewProperties:  // a window with a title bar and two setting rows
      k.Rect(0.08, 0.1, 0.92, 0.9, kWhite);
      k.Rect(0.08, 0.1, 0.92, 0.3, kBlue);
      k.Frame(0.08, 0.1, 0.92, 0.9, t, kInk);
      k.Line(0.25, 0.5, 0.75, 0.5, t, kGrey);
      k.Line(0.25, 0.72, 0.75, 0.72, t, kGrey);
      return true;
    case IconSystemProperties:  // a hull sending a beam down to the sea bed
      k.Triangle(0.5, 0.3, 0.18, 0.82, 0.82, 0.82, kLightBlue);
      k.Rect(0.15, 0.1, 0.85, 0.3, kInk);
      k.Rect(0.05, 0.82, 0.95, 0.95, kBrown);
      return true;
    case IconGrid:  // a framed grid
      k.Frame(0.1, 0.1, 0.9, 0.9, t, kInk);
      k.Line(0.37, 0.1, 0.37, 0.9, t, kBlue);
      k.Line(0.63, 0.1, 0.63, 0.9, t, kBlue);
      k.Line(0.1, 0.37, 0.9, 0.37, t, kBlue);
      k.Line(0.1, 0.63, 0.9, 0.63, t, kBlue);
      return true;
    case IconBigDots:  // three large dots falling to the right
      k.Disc(0.22, 0.3, 0.16, kRed);
      k.Disc(0.5, 0.5, 0.16, kRed);
      k.Disc(0.78, 0.72, 0.16, kRed);
      return true;
    case IconLines:  // a depth line
      k.Line(0.08, 0.3, 0.35, 0.7, 0.14, kGreen);
      k.Line(0.35, 0.7, 0.62, 0.4, 0.14, kGreen);
      k.Line(0.62, 0.4, 0.92, 0.75, 0.14, kGreen);
      return true;
    case IconAutoRange:  // a double arrow between two range marks
      k.Line(0.2, 0.08, 0.8, 0.08, t, kInk);
      k.Line(0.2, 0.92, 0.8, 0.92, t, kInk);
      k.Line(0.5, 0.25, 0.5, 0.75, 0.12, kBlue);
      k.Triangle(0.5, 0.14, 0.25, 0.4, 0.75, 0.4, kBlue);
      k.Triangle(0.5, 0.86, 0.25, 0.6, 0.75, 0.6, kBlue);
      return true;
    case IconAnnotation:  // a fix flag
      k.Line(0.25, 0.08, 0.25, 0.92, 0.12, kInk);
      k.Triangle(0.3, 0.1, 0.3, 0.55, 0.88, 0.32, kRed);
      return true;
    case IconColours:  // four colour bars
      k.Rect(0.08, 0.1, 0.29, 0.9, kRed);
      k.Rect(0.29, 0.1, 0.5, 0.9, kYellow);
      k.Rect(0.5, 0.1, 0.71, 0.9, kGreen);
      k.Rect(0.71, 0.1, 0.92, 0.9, kBlue);
      k.Frame(0.08, 0.1, 0.92, 0.9, 0.07, kInk);
      return true;
    case IconAbout:  // an information disc
      k.Disc(0.5, 0.5, 0.45, kBlue);
      k.Rect(0.43, 0.42, 0.57, 0.8, kWhite);
      k.Disc(0.5, 0.26, 0.08, kWhite);
      return true;
    case IconContextHelp:  // a pointer next to a help dot
      k.Triangle(0.1, 0.08, 0.1, 0.75, 0.48, 0.5, kInk);
      k.Disc(0.7, 0.7, 0.27, kTeal);
      k.Disc(0.7, 0.7, 0.09, kWhite);
      return true;
    case IconHelpTopics:  // an open book
      k.Rect(0.06, 0.18, 0.48, 0.85, kLightBlue);
      k.Rect(0.52, 0.18, 0.94, 0.85, kLightBlue);
      k.Line(0.5, 0.15, 0.5, 0.9, t, kBlue);
      k.Line(0.14, 0.4, 0.4, 0.4, 0.07, kBlue);
      k.Line(0.6, 0.4, 0.86, 0.4, 0.07, kBlue);
      k.Line(0.14, 0.6, 0.4, 0.6, 0.07, kBlue);
      k.Line(0.6, 0.6, 0.86, 0.6, 0.07, kBlue);
      return true;
    default:
      return false;
  }
}

DWORD Channel(DWORD c, int shift) { return (c >> shift) & 0xFF; }
DWORD Pack(double r, double g, double b) {
  auto clamp = [](double v) { return static_cast<DWORD>(std::clamp(v, 0.0, 255.0)); };
  return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

// One rule per mode and per palette, applied in that order.
DWORD Shift(DWORD c, int mode, int palette) {
  double r = Channel(c, 16), g = Channel(c, 8), b = Channel(c, 0);
  if (mode == ImageListHot) {  // a quarter of the way to white
    r += (255 - r) * 0.25;
    g += (255 - g) * 0.25;
    b += (255 - b) * 0.25;
  } else if (mode == ImageListDisabled) {  // light grey of the same brightness
    const double y = 0.3 * r + 0.59 * g + 0.11 * b;
    r = g = b = y + (255 - y) * 0.45;
  }
  if (palette == PaletteDusk) {  // half saturation, three quarters bright
    const double y = 0.3 * r + 0.59 * g + 0.11 * b;
    r = (r + y) * 0.375;
    g = (g + y) * 0.375;
    b = (b + y) * 0.375;
  } else if (palette == PaletteNight) {  // dimmed, only the red kept strong
    const double y = 0.3 * r + 0.59 * g + 0.11 * b;
    r = 0.2 * r + 0.3 * y;
    g = 0.15 * g;
    b = 0.15 * b;
  }
  return Pack(r, g, b);
}

}  // namespace

SIZE CZavResourceBitmaps::ImageSize(int size) {
  switch (size) {
    case ButtonSize24: return SIZE{24, 24};
    case ButtonSize32: return SIZE{32, 32};
    case ButtonSize48: return SIZE{48, 48};
    case ButtonSize64: return SIZE{64, 64};
    default: return SIZE{16, 15};
  }
}

bool CZavResourceBitmaps::IsKnownIcon(int id) {
  std::vector<DWORD> probe(1, 0);
  Canvas canvas{1, 1, probe, 0};
  return Draw(canvas, id);
}

std::vector<DWORD> CZavResourceBitmaps::RenderPixels(int id, int width, int height, int mode, int palette,
                                                     DWORD transparent) {
  if (width <= 0 || height <= 0) return {};
  if (mode < 0 || mode > 2) mode = 0;
  if (palette < 0 || palette > 3) palette = 0;
  std::vector<DWORD> pixels(static_cast<size_t>(width) * height, transparent);
  Canvas canvas{width, height, pixels, transparent};
  Draw(canvas, id);
  for (DWORD& p : pixels) {
    if (p == transparent) continue;
    p = Shift(p, mode, palette);
    if (p == transparent) p ^= 1;  // a shifted colour must never read as the key
  }
  return pixels;
}

CImageList* CZavResourceBitmaps::CreateImageList(const std::vector<RegisteredIcons>& icons, ButtonSize size,
                                                 ImageListMode mode, PaletteMode palette, unsigned long* /*reserved*/) {
  const SIZE image = ImageSize(size);
  auto* list = new CImageList;
  list->Create(image.cx, image.cy, ILC_COLOR32 | ILC_MASK, static_cast<int>(icons.size()), 1);
  for (const RegisteredIcons id : icons) {
    const std::vector<DWORD> pixels = RenderPixels(id, image.cx, image.cy, mode, palette, kKey);
    // CreateBitmap takes B, G, R, X bytes: 0x00RRGGBB little-endian.
    HBITMAP bitmap = ::CreateBitmap(image.cx, image.cy, 1, 32, pixels.data());
    ImageList_AddMasked(list->m_hImageList, bitmap, kKey);
    ::DeleteObject(bitmap);
  }
  return list;
}

void CZavResourceBitmaps::FreeImageList(CImageList* list) { delete list; }

void CZavResourceBitmaps::DeleteIcon(HICON icon) {
  if (icon != nullptr) ::DestroyIcon(icon);
}
