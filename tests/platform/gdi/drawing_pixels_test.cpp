// The pixels of the drawing calls the plot paints with most (Polyline, the
// solid squares of GradientFill, an 8-bit StretchDIBits), held fixed: every
// case must hash to what the straightforward code gave, one RasterLine per
// segment, one FillRect per square and one sample per pixel. The cases are
// those where a shortcut could differ: lines along each axis, diagonal,
// steep and shallow, of zero length, repeating a point, leaving the clip
// rectangle on each side or far off the canvas, a wide and a null pen; a
// mapping that only moves and one that scales; repeated and overlapping
// squares; images copied unstretched partly off the canvas, the clip and
// the source, bottom-up and top-down, stretched, mirrored and with another ROP.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gradient_fill.h"
#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using zav_test::MemoryCanvas;

constexpr int kW = 48;
constexpr int kH = 40;

// FNV-1a over every device pixel of the canvas, row by row (the mapping
// and the clip are reset first).
std::uint64_t Hash(const MemoryCanvas& c, int w = kW, int h = kH) {
  SetMapMode(c.dc(), MM_TEXT);
  SetWindowOrgEx(c.dc(), 0, 0, nullptr);
  SetViewportOrgEx(c.dc(), 0, 0, nullptr);
  SelectClipRgn(c.dc(), nullptr);
  std::uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF p = c.at(x, y);
      for (int shift = 0; shift < 24; shift += 8) hash = (hash ^ ((p >> shift) & 0xFF)) * 1099511628211ull;
    }
  }
  return hash;
}

enum class Mapping { Identity, Moved, Scaled };

void Apply(HDC dc, Mapping m) {
  if (m == Mapping::Moved) {
    SetWindowOrgEx(dc, 5, -3, nullptr);
    SetViewportOrgEx(dc, -2, 4, nullptr);
  } else if (m == Mapping::Scaled) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 7, 5, nullptr);
    SetViewportExtEx(dc, 9, -6, nullptr);
    SetViewportOrgEx(dc, 3, 30, nullptr);
  }
}

const char* NameOf(Mapping m) {
  switch (m) {
    case Mapping::Identity: return "identity";
    case Mapping::Moved: return "moved";
    case Mapping::Scaled: return "scaled";
  }
  return "";
}

struct LineCase {
  const char* name;
  std::vector<POINT> points;
  int pen_style;
  int pen_width;
  bool clipped;
  std::uint64_t identity, moved, scaled;
};

TEST(GdiDrawingPixels, PolylinesKeepTheirPixels) {
  const LineCase cases[] = {
      {"horizontal both ways", {{2, 3}, {40, 3}, {40, 5}, {1, 5}}, PS_SOLID, 0, false, 0xfc48284f059d7507, 0x391276aaad81e38f, 0x11351b67dae5d94f},
      {"vertical both ways", {{4, 1}, {4, 35}, {7, 35}, {7, 2}}, PS_SOLID, 0, false, 0x866ac0333427182d, 0xda6d0b9612f5cad, 0x5c1fbc247f7f0fbd},
      {"diagonals", {{0, 0}, {30, 30}, {45, 15}, {30, 0}, {0, 30}}, PS_SOLID, 0, false, 0xe48ac3a071eac8ef, 0xd7d6ee417344b3b5, 0x28f362eebc1928a7},
      {"shallow and steep", {{1, 20}, {46, 27}, {40, 2}, {3, 38}, {47, 39}}, PS_SOLID, 0, false, 0x160fcb1c23e473fd, 0xf8442364c2796257, 0x322716d43b402587},
      {"zero length and repeats",
       {{5, 5}, {5, 5}, {5, 5}, {9, 6}, {9, 6}, {9, 7}, {10, 7}, {10, 7}, {10, 7}},
       PS_SOLID, 0, false, 0xbbe0e08571f9910d, 0xa540b3ea6fff2ca5, 0xe834019402949cf5},
      {"leaving the clip on every side",
       {{24, 20}, {-10, 18}, {24, 20}, {60, 23}, {24, 20}, {21, -9}, {24, 20}, {26, 55}, {-5, -7}, {52, 44}},
       PS_SOLID, 0, true, 0xbe1545c7bbb1bd5, 0xeb7352734e876c6d, 0x7217f91bc64678a5},
      {"far off the canvas",
       {{-2000000, 10}, {2000000, 12}, {30, -3000000}, {31, 3000000}, {-100, -100}, {-50, -60}},
       PS_SOLID, 0, true, 0x8d746733222ecc97, 0xcabb10277703407, 0x4efff4e6bf40e1a7},
      {"a wide pen", {{3, 3}, {40, 30}, {10, 35}}, PS_SOLID, 3, false, 0x3d91fc312db02457, 0x2ba4a17768462d05, 0x8c3eccb9a09afae7},
      {"a null pen", {{3, 3}, {40, 30}, {10, 35}}, PS_NULL, 0, false, 0x47de4d521f182725, 0x47de4d521f182725, 0x47de4d521f182725},
  };
  for (const LineCase& c : cases) {
    for (const Mapping m : {Mapping::Identity, Mapping::Moved, Mapping::Scaled}) {
      SCOPED_TRACE(std::string(c.name) + ", " + NameOf(m));
      MemoryCanvas canvas(kW, kH);
      canvas.Fill(RGB(1, 2, 3));
      if (c.clipped) IntersectClipRect(canvas.dc(), 6, 4, 41, 33);  // in device pixels
      Apply(canvas.dc(), m);
      HPEN pen = CreatePen(c.pen_style, c.pen_width, RGB(200, 100, 50));
      HGDIOBJ old = SelectObject(canvas.dc(), pen);
      EXPECT_TRUE(Polyline(canvas.dc(), c.points.data(), static_cast<int>(c.points.size())));
      SelectObject(canvas.dc(), old);
      DeleteObject(pen);
      const std::uint64_t expected = m == Mapping::Identity ? c.identity : m == Mapping::Moved ? c.moved : c.scaled;
      const std::uint64_t hash = Hash(canvas);
      EXPECT_EQ(expected, hash) << "0x" << std::hex << hash;
    }
  }
}

// Runs of segments along one row or one column, as a plot's polyline has
// them where the depth stays in one pixel row: drawn as one segment where
// they go on in one direction, they must give the pixels of one LineTo a
// segment. Turns back, joints between rows and columns, repeated points
// inside runs and runs leaving the clip are among them.
TEST(GdiDrawingPixels, RunsAlongRowsAndColumnsDrawAsTheirSegments) {
  const std::vector<std::vector<POINT>> cases = {
      {{2, 3}, {5, 3}, {9, 3}, {9, 3}, {20, 3}, {21, 3}, {21, 9}, {21, 14}, {21, 14}, {21, 30}},
      {{40, 5}, {30, 5}, {20, 5}, {25, 5}, {35, 5}, {35, 5}, {10, 5}, {10, 6}, {10, 2}, {10, 1}, {10, 4}},
      {{3, 20}, {8, 20}, {12, 21}, {16, 21}, {20, 21}, {24, 22}, {24, 25}, {24, 25}, {28, 25}, {28, 25}},
      {{-8, 12}, {0, 12}, {7, 12}, {30, 12}, {45, 12}, {60, 12}, {60, 12}, {60, 38}, {60, -4}, {44, -4}, {44, 50}},
      {{5, 5}, {5, 5}, {5, 5}},
      {{5, 5}, {5, 9}, {5, 9}, {5, 11}, {6, 11}, {7, 11}, {6, 11}, {5, 11}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const std::vector<POINT>& points = cases[k];
    for (const Mapping m : {Mapping::Identity, Mapping::Moved, Mapping::Scaled}) {
      for (const bool clipped : {false, true}) {
        SCOPED_TRACE(testing::Message() << "case " << k << ", " << NameOf(m) << (clipped ? ", clipped" : ""));
        std::uint64_t hashes[2];
        for (const bool whole : {true, false}) {
          MemoryCanvas canvas(kW, kH);
          canvas.Fill(RGB(1, 2, 3));
          if (clipped) IntersectClipRect(canvas.dc(), 6, 4, 41, 33);
          Apply(canvas.dc(), m);
          HPEN pen = CreatePen(PS_SOLID, 0, RGB(200, 100, 50));
          HGDIOBJ old = SelectObject(canvas.dc(), pen);
          if (whole) {
            Polyline(canvas.dc(), points.data(), static_cast<int>(points.size()));
          } else {
            MoveToEx(canvas.dc(), points[0].x, points[0].y, nullptr);
            for (std::size_t i = 1; i < points.size(); ++i) LineTo(canvas.dc(), points[i].x, points[i].y);
          }
          SelectObject(canvas.dc(), old);
          DeleteObject(pen);
          hashes[whole ? 0 : 1] = Hash(canvas);
        }
        EXPECT_EQ(hashes[1], hashes[0]);
      }
    }
  }
}

using zav_test::Vertex;

TEST(GdiDrawingPixels, SolidSquaresKeepTheirPixels) {
  struct Square {
    int x, y, r;
    COLORREF colour;
  };
  // Repeats of one square in one colour, the same square in another colour
  // between and after them, overlaps, squares cut by the clip and off the
  // canvas, corners given in reverse.
  const Square squares[] = {
      {10, 10, 2, RGB(255, 0, 0)}, {10, 10, 2, RGB(255, 0, 0)}, {10, 10, 2, RGB(0, 255, 0)},
      {10, 10, 2, RGB(255, 0, 0)}, {11, 10, 2, RGB(255, 0, 0)}, {11, 10, 2, RGB(255, 0, 0)},
      {12, 11, 1, RGB(0, 0, 255)}, {12, 11, 2, RGB(0, 0, 255)}, {5, 4, 2, RGB(9, 9, 9)},
      {5, 4, 2, RGB(9, 9, 9)},     {41, 32, 2, RGB(9, 90, 9)}, {-1, -1, 2, RGB(90, 9, 9)},
      {100, 10, 2, RGB(1, 1, 1)},  {30, 20, -2, RGB(0, 200, 200)}, {30, 20, 0, RGB(200, 200, 0)},
      {20, 20, 2, RGB(50, 60, 70)}, {20, 20, 2, RGB(50, 60, 70)}};
  const std::uint64_t expected[3][2] = {{0x42f9b1d5f1f4bc91, 0x60143cdd808b75b9}, {0x106fa308351cece5, 0xd1559b9b0379c1f9}, {0x90771a4797200212, 0x8971767f02b96e82}};  // [mapping][clipped]
  for (const Mapping m : {Mapping::Identity, Mapping::Moved, Mapping::Scaled}) {
    for (const bool clipped : {false, true}) {
      SCOPED_TRACE(std::string(NameOf(m)) + (clipped ? ", clipped" : ""));
      MemoryCanvas canvas(kW, kH);
      canvas.Fill(RGB(1, 2, 3));
      if (clipped) IntersectClipRect(canvas.dc(), 6, 4, 41, 33);
      Apply(canvas.dc(), m);
      std::vector<TRIVERTEX> corners;
      std::vector<GRADIENT_RECT> mesh;
      for (const Square& s : squares) {
        mesh.push_back({static_cast<ULONG>(corners.size()), static_cast<ULONG>(corners.size() + 1)});
        corners.push_back(Vertex(s.x - s.r, s.y - s.r, s.colour));
        corners.push_back(Vertex(s.x + s.r, s.y + s.r, s.colour));
      }
      // One shaded rectangle between the squares.
      mesh.insert(mesh.begin() + 8, GRADIENT_RECT{static_cast<ULONG>(corners.size()), static_cast<ULONG>(corners.size() + 1)});
      corners.push_back(Vertex(8, 8, RGB(0, 0, 0)));
      corners.push_back(Vertex(16, 14, RGB(255, 255, 255)));
      ASSERT_TRUE(GradientFill(canvas.dc(), corners.data(), static_cast<ULONG>(corners.size()), mesh.data(),
                               static_cast<ULONG>(mesh.size()), GRADIENT_FILL_RECT_H));
      const std::uint64_t hash = Hash(canvas);
      EXPECT_EQ(expected[static_cast<int>(m)][clipped ? 1 : 0], hash) << "0x" << std::hex << hash;
    }
  }
}

struct ImageCase {
  const char* name;
  bool top_down;
  int x, y, w, h;      // destination
  int sx, sy, sw, sh;  // source
  DWORD rop;
  bool clipped;
  std::uint64_t expected;
};

TEST(GdiDrawingPixels, EightBitImagesKeepTheirPixels) {
  constexpr int kImageW = 30;
  constexpr int kImageH = 21;
  const ImageCase cases[] = {
      {"whole, bottom-up", false, 3, 4, kImageW, kImageH, 0, 0, kImageW, kImageH, SRCCOPY, false, 0x5578194d263608e7},
      {"whole, top-down", true, 3, 4, kImageW, kImageH, 0, 0, kImageW, kImageH, SRCCOPY, false, 0x3673760e668c5157},
      {"off the canvas's corner", false, 30, 25, kImageW, kImageH, 0, 0, kImageW, kImageH, SRCCOPY, false, 0x3ac237f3f5ab7075},
      {"off the top left", true, -9, -5, kImageW, kImageH, 0, 0, kImageW, kImageH, SRCCOPY, false, 0xb9b1f0b5487b0705},
      {"cut by the clip", false, 3, 4, kImageW, kImageH, 0, 0, kImageW, kImageH, SRCCOPY, true, 0x96d20d2911f9a579},
      {"part of the source", false, 10, 10, 12, 9, 5, 3, 12, 9, SRCCOPY, false, 0xf202dcda1adae055},
      {"beyond the source", true, 2, 2, 40, 30, -6, -4, 40, 30, SRCCOPY, false, 0xcd4d4b7163830e3b},
      {"stretched", false, 1, 1, 45, 37, 0, 0, kImageW, kImageH, SRCCOPY, false, 0xd064a20eb3a4f33c},
      {"mirrored", true, 40, 3, -kImageW, kImageH, 0, 0, kImageW, kImageH, SRCCOPY, false, 0x53e992f0b06fd0e7},
      {"inverted copy", false, 3, 4, kImageW, kImageH, 0, 0, kImageW, kImageH, NOTSRCCOPY, false, 0xf701e82b58878fd5},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colours[256];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), kImageW, c.top_down ? -kImageH : kImageH, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) {
      info.colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    }
    constexpr int kRowBytes = (kImageW + 3) / 4 * 4;
    std::vector<BYTE> bits(static_cast<std::size_t>(kRowBytes) * kImageH);
    for (int y = 0; y < kImageH; ++y) {
      for (int x = 0; x < kImageW; ++x) bits[static_cast<std::size_t>(y * kRowBytes + x)] = static_cast<BYTE>(x * 8 + y * 3);
    }
    MemoryCanvas canvas(kW, kH);
    canvas.Fill(RGB(1, 2, 3));
    if (c.clipped) IntersectClipRect(canvas.dc(), 6, 7, 25, 19);
    SetStretchBltMode(canvas.dc(), COLORONCOLOR);
    EXPECT_NE(0, StretchDIBits(canvas.dc(), c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, bits.data(),
                               reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, c.rop));
    const std::uint64_t hash = Hash(canvas);
    EXPECT_EQ(c.expected, hash) << "0x" << std::hex << hash;
  }
}

// Large unstretched images take a faster way (two pixels at a time): every
// pixel must still be its index's colour, at odd offsets and widths and
// under a clip, bottom-up and top-down.
TEST(GdiDrawingPixels, LargeEightBitImagesTakeEveryColourFromTheTable) {
  constexpr int kCanvasW = 760, kCanvasH = 420;
  constexpr int kImageW = 733, kImageH = 401;
  constexpr int kRowBytes = (kImageW + 3) / 4 * 4;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  for (int i = 0; i < 256; ++i) {
    info.colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i * 5), static_cast<BYTE>(255 - i), 0};
  }
  std::vector<BYTE> bits(static_cast<std::size_t>(kRowBytes) * kImageH);
  for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>((i * 131) ^ (i >> 9));
  for (const bool top_down : {false, true}) {
    for (const bool clipped : {false, true}) {
      SCOPED_TRACE(testing::Message() << (top_down ? "top-down" : "bottom-up") << (clipped ? ", clipped" : ""));
      info.header = {sizeof(BITMAPINFOHEADER), kImageW, top_down ? -kImageH : kImageH, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
      MemoryCanvas canvas(kCanvasW, kCanvasH);
      canvas.Fill(RGB(1, 2, 3));
      const RECT clip{3, 2, 700, 410};
      if (clipped) IntersectClipRect(canvas.dc(), clip.left, clip.top, clip.right, clip.bottom);
      const int x = 37, y = 11;  // the image ends past the canvas's right edge
      ASSERT_NE(0, StretchDIBits(canvas.dc(), x, y, kImageW, kImageH, 0, 0, kImageW, kImageH, bits.data(),
                                 reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY));
      SelectClipRgn(canvas.dc(), nullptr);
      BITMAPINFO out{};
      out.bmiHeader = {sizeof(BITMAPINFOHEADER), kCanvasW, -kCanvasH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kCanvasW) * kCanvasH);
      ASSERT_EQ(kCanvasH, GetDIBits(canvas.dc(), canvas.bitmap(), 0, kCanvasH, pixels.data(), &out, DIB_RGB_COLORS));
      int wrong = 0;
      for (int py = 0; py < kCanvasH && wrong < 5; ++py) {
        for (int px = 0; px < kCanvasW && wrong < 5; ++px) {
          const int ix = px - x, iy = py - y;
          const bool inside = ix >= 0 && ix < kImageW && iy >= 0 && iy < kImageH &&
                              (!clipped || (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom));
          std::uint32_t expected = 0x010203;
          if (inside) {
            const int stored = top_down ? iy : kImageH - 1 - iy;
            const RGBQUAD& q = info.colours[bits[static_cast<std::size_t>(stored) * kRowBytes + ix]];
            expected = static_cast<std::uint32_t>(q.rgbRed) << 16 | static_cast<std::uint32_t>(q.rgbGreen) << 8 | q.rgbBlue;
          }
          const std::uint32_t actual = pixels[static_cast<std::size_t>(py) * kCanvasW + px] & 0xFFFFFF;
          if (actual != expected) {
            ++wrong;
            ADD_FAILURE() << "(" << px << ", " << py << "): " << std::hex << actual << " instead of " << expected;
          }
        }
      }
    }
  }
}

}  // namespace
