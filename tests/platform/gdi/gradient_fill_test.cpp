// GradientFill's rectangle form: solid rectangles are FillRect's pixels under
// any mapping and clip, shading runs from the left (top) vertex's colour, and
// bad meshes draw nothing. Also the mapping's rounding, checked against
// 128-bit arithmetic over extents and coordinates up to the int limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/gdi/gradient_fill.h"
#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using zav_test::MemoryCanvas;

constexpr COLORREF kBack = RGB(1, 2, 3);

using zav_test::Vertex;

void Map(HDC dc, int window_x, int window_y, int viewport_x, int viewport_y) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, window_x, window_y, nullptr);
  SetViewportOrgEx(dc, 7, 5, nullptr);
  SetViewportExtEx(dc, viewport_x, viewport_y, nullptr);
}

std::vector<COLORREF> Pixels(const MemoryCanvas& c, int w, int h) {
  std::vector<COLORREF> out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.push_back(c.at(x, y));
  }
  return out;
}

struct MappingCase {
  const char* name;
  int window_x, window_y, viewport_x, viewport_y;
};

TEST(GdiGradientFill, SolidRectanglesAreFillRectPixelsUnderEveryMapping) {
  const MappingCase mappings[] = {
      {"identity", 1, 1, 1, 1},
      {"plot space, y up", 32700, 32700, 50, -40},
      {"enlarging", 3, 7, 10, 20},
      {"mirrored x", 100, 100, -60, 45},
  };
  // Corners given in either order, some off the canvas, one empty.
  const RECT rects[] = {{0, 0, 10, 10},     {30, 25, 12, 4},      {-500, 7, 9, 900}, {40000, 0, 20000, -20000},
                        {5, 5, 5, 9},       {-33, -70, -2, -1},   {11, 13, 12, 14},  {16350, -16350, 16700, -17000}};
  const COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 200, 0),  RGB(0, 0, 255), RGB(90, 80, 70),
                              RGB(255, 255, 0), RGB(0, 255, 255), RGB(17, 34, 51), RGB(250, 0, 250)};
  for (const MappingCase& m : mappings) {
    SCOPED_TRACE(m.name);
    MemoryCanvas expected(64, 48), actual(64, 48);
    std::vector<TRIVERTEX> vertices;
    std::vector<GRADIENT_RECT> mesh;
    for (MemoryCanvas* c : {&expected, &actual}) {
      c->Fill(kBack);
      IntersectClipRect(c->dc(), 2, 1, 60, 45);  // in device pixels: cuts some rectangles
      Map(c->dc(), m.window_x, m.window_y, m.viewport_x, m.viewport_y);
    }
    for (std::size_t i = 0; i < std::size(rects); ++i) {
      const RECT& r = rects[i];
      HBRUSH brush = CreateSolidBrush(colours[i]);
      FillRect(expected.dc(), &r, brush);
      DeleteObject(brush);
      vertices.push_back(Vertex(r.left, r.top, colours[i]));
      vertices.push_back(Vertex(r.right, r.bottom, colours[i]));
      mesh.push_back(GRADIENT_RECT{static_cast<ULONG>(2 * i), static_cast<ULONG>(2 * i + 1)});
    }
    ASSERT_TRUE(GradientFill(actual.dc(), vertices.data(), static_cast<ULONG>(vertices.size()), mesh.data(),
                             static_cast<ULONG>(mesh.size()), GRADIENT_FILL_RECT_H));
    EXPECT_EQ(Pixels(expected, 64, 48), Pixels(actual, 64, 48));
  }
}

TEST(GdiGradientFill, ShadingStartsAtTheLeftOrTopVertex) {
  MemoryCanvas c(16, 16);
  c.Fill(kBack);
  // Given right to left: the vertex at x = 4 is on the left and gives black.
  const TRIVERTEX across[] = {Vertex(12, 3, RGB(200, 100, 40)), Vertex(4, 1, RGB(0, 0, 0))};
  const GRADIENT_RECT one{0, 1};
  ASSERT_TRUE(GradientFill(c.dc(), across, 2, &one, 1, GRADIENT_FILL_RECT_H));
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const COLORREF expected = RGB(static_cast<BYTE>((200 * 256 * k / 8) >> 8), static_cast<BYTE>((100 * 256 * k / 8) >> 8),
                                  static_cast<BYTE>((40 * 256 * k / 8) >> 8));
    EXPECT_EQ(expected, c.at(4 + k, 1));
    EXPECT_EQ(expected, c.at(4 + k, 2));
  }
  EXPECT_EQ(kBack, c.at(12, 1)) << "the lower-right corner is left out";
  EXPECT_EQ(kBack, c.at(5, 3));

  const TRIVERTEX down[] = {Vertex(0, 8, RGB(0, 0, 255)), Vertex(2, 12, RGB(0, 0, 55))};
  ASSERT_TRUE(GradientFill(c.dc(), down, 2, &one, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(RGB(0, 0, 255), c.at(0, 8));
  EXPECT_EQ(RGB(0, 0, 205), c.at(1, 9));
  EXPECT_EQ(RGB(0, 0, 105), c.at(0, 11));
  EXPECT_EQ(kBack, c.at(0, 12));
}

TEST(GdiGradientFill, BadMeshesAndModesDrawNothing) {
  MemoryCanvas c(8, 8);
  c.Fill(kBack);
  const TRIVERTEX v[] = {Vertex(0, 0, RGB(255, 0, 0)), Vertex(8, 8, RGB(255, 0, 0))};
  const GRADIENT_RECT good{0, 1};
  const GRADIENT_RECT mesh[] = {good, {0, 2}};
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, mesh, 2, GRADIENT_FILL_RECT_H)) << "an index past the vertices";
  EXPECT_FALSE(GradientFill(c.dc(), v, 2, &good, 1, GRADIENT_FILL_TRIANGLE));
  EXPECT_FALSE(GradientFill(c.dc(), nullptr, 0, &good, 1, GRADIENT_FILL_RECT_H));
  EXPECT_FALSE(GradientFill(nullptr, v, 2, &good, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(kBack, c.at(0, 0));
  EXPECT_EQ(kBack, c.at(7, 7));
  EXPECT_TRUE(GradientFill(c.dc(), v, 2, &good, 0, GRADIENT_FILL_RECT_H)) << "no rectangles";
}

// Rounded half away from zero in 128 bits, as the mapping is defined.
long long Reference(long long coordinate, long long from_org, long long to_ext, long long from_ext, long long to_org) {
  const __int128 n = static_cast<__int128>(coordinate - from_org) * to_ext;
  const __int128 an = n < 0 ? -n : n;
  const __int128 ad = from_ext < 0 ? -from_ext : from_ext;
  const __int128 q = (2 * an + ad) / (2 * ad);
  return static_cast<long long>(((n < 0) != (from_ext < 0) ? -q : q) + to_org);
}

TEST(GdiMapping, RoundingMatchesWideArithmeticUpToTheIntLimits) {
  const int extents[] = {1, 2, 3, 7, 400, -300, 32700, -32700, INT_MAX, INT_MIN + 1, 65536};
  const int coordinates[] = {0, 1, -1, 2, -3, 5, 16350, -16351, 1000000, -999999, INT_MAX, INT_MIN, INT_MAX - 7};
  MemoryCanvas c(4, 4);
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  SetWindowOrgEx(c.dc(), 3, -2, nullptr);
  SetViewportOrgEx(c.dc(), -5, 9, nullptr);
  auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  for (const int window : extents) {
    for (const int viewport : extents) {
      SetWindowExtEx(c.dc(), window, -window, nullptr);
      SetViewportExtEx(c.dc(), viewport, viewport, nullptr);
      for (const int v : coordinates) {
        SCOPED_TRACE(testing::Message() << window << " " << viewport << " " << v);
        POINT p{v, v};
        ASSERT_TRUE(LPtoDP(c.dc(), &p, 1));
        EXPECT_EQ(clamp(Reference(v, 3, viewport, window, -5)), p.x);
        EXPECT_EQ(clamp(Reference(v, -2, viewport, -window, 9)), p.y);
        POINT q{v, v};
        ASSERT_TRUE(DPtoLP(c.dc(), &q, 1));
        EXPECT_EQ(clamp(Reference(v, -5, window, viewport, 3)), q.x);
        EXPECT_EQ(clamp(Reference(v, 9, -window, viewport, -2)), q.y);
      }
    }
  }
}

// A whole array in one call, as the plot maps its samples: every point as
// the wide arithmetic gives it, with halves, products on both sides of 2^48
// and 2^52 and extents of the plot's size among them.
TEST(GdiMapping, ArraysMapEveryPointAsTheWideArithmetic) {
  struct Extents {
    int window, viewport;
  };
  const Extents extents[] = {{32700, 1821}, {32700, -1062}, {-3, 7}, {2, 1}, {1000000, 999999},
                             {INT_MAX, 3}, {7, INT_MAX}, {INT_MIN + 1, -65537}, {4096, 4095}};
  std::vector<int> coordinates;
  for (int k = -3000; k <= 3000; ++k) coordinates.push_back(k);
  for (long long k = 1; k < 4000; ++k) coordinates.push_back(static_cast<int>((k * 1073741789LL) % INT_MAX));
  for (long long k = -2000; k <= 2000; ++k) {
    // Products next to 2^52 under the extents 4095 and 65537.
    coordinates.push_back(static_cast<int>((1LL << 52) / 4095 + k));
    coordinates.push_back(static_cast<int>((1LL << 52) / 65537 + k));
    coordinates.push_back(static_cast<int>((1LL << 48) / 4095 + k));
    coordinates.push_back(static_cast<int>(-(1LL << 48) / 65537 + k));
  }
  coordinates.push_back(INT_MAX);
  coordinates.push_back(INT_MIN);
  MemoryCanvas c(4, 4);
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  SetWindowOrgEx(c.dc(), 11, -13, nullptr);
  SetViewportOrgEx(c.dc(), 9, 1050, nullptr);
  auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  for (const Extents& e : extents) {
    SCOPED_TRACE(testing::Message() << e.window << " " << e.viewport);
    SetWindowExtEx(c.dc(), e.window, e.window, nullptr);
    SetViewportExtEx(c.dc(), e.viewport, -e.viewport, nullptr);
    std::vector<POINT> points;
    for (const int v : coordinates) points.push_back(POINT{v, v});
    ASSERT_TRUE(LPtoDP(c.dc(), points.data(), static_cast<int>(points.size())));
    int wrong = 0;
    for (std::size_t i = 0; i < coordinates.size() && wrong < 5; ++i) {
      const int v = coordinates[i];
      const int x = clamp(Reference(v, 11, e.viewport, e.window, 9));
      const int y = clamp(Reference(v, -13, -e.viewport, e.window, 1050));
      if (points[i].x != x || points[i].y != y) {
        ++wrong;
        ADD_FAILURE() << v << ": (" << points[i].x << ", " << points[i].y << ") instead of (" << x << ", " << y << ")";
      }
    }
  }
}

// Every logical coordinate the plot can hand over (its points are clamped
// to +-1 000 000) under its window extent of 32700 and plots from a few
// hundred pixels to beyond a 4K screen; and a range of them under window
// extents whose reciprocals are least exact: each as the wide arithmetic
// gives it.
TEST(GdiMapping, ThePlotsLogicalRangeMapsAsTheWideArithmetic) {
  struct Sweep {
    int window;
    std::vector<int> viewports;
    int limit;
  };
  const Sweep sweeps[] = {{32700, {599, -1062, 1821, 3839}, 1000000},
                          {-32700, {1, 2, 1821, 32699}, 100000},
                          {3, {1, 2, 1821, 32699}, 100000},
                          {49, {1, 2, 1821, 32699}, 100000},
                          {65535, {1, 2, 1821, 32699}, 100000},
                          {999999, {1, 2, 1821, 32699}, 100000}};
  auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  std::vector<POINT> points;
  MemoryCanvas c(4, 4);
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  SetViewportOrgEx(c.dc(), 9, 1071, nullptr);
  for (const Sweep& sweep : sweeps) {
    for (const int viewport : sweep.viewports) {
      SCOPED_TRACE(testing::Message() << sweep.window << " " << viewport);
      SetWindowExtEx(c.dc(), sweep.window, sweep.window, nullptr);
      SetViewportExtEx(c.dc(), viewport, -viewport, nullptr);
      points.clear();
      for (int v = -sweep.limit; v <= sweep.limit; ++v) points.push_back(POINT{v, v});
      ASSERT_TRUE(LPtoDP(c.dc(), points.data(), static_cast<int>(points.size())));
      int wrong = 0;
      for (int v = -sweep.limit; v <= sweep.limit && wrong < 5; ++v) {
        const POINT& p = points[static_cast<std::size_t>(v + sweep.limit)];
        const int x = clamp(Reference(v, 0, viewport, sweep.window, 9));
        const int y = clamp(Reference(v, 0, -viewport, sweep.window, 1071));
        if (p.x != x || p.y != y) {
          ++wrong;
          ADD_FAILURE() << v << ": (" << p.x << ", " << p.y << ") instead of (" << x << ", " << y << ")";
        }
      }
    }
  }
}

}  // namespace
