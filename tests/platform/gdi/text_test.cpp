// Text tests: metrics of the bundled face, extents, prefixes, DrawText
// layout and measuring, rotation by the escapement, alignment, and the
// missing-font path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/scoped_notice_sink.h"

namespace {

using zav_test::MemoryCanvas;
using zav_test::kWhite;

// The bounding box of every pixel that is not white.
RECT InkBox(const MemoryCanvas& c, int width, int height) {
  // Starts inside out, so the first inked pixel sets all four sides. Right and bottom are one past
  // the ink: a single pixel at (3, 4) gives {3, 4, 4, 5}. A blank canvas keeps right at −1, which
  // the missing-font test relies on.
  RECT box{width, height, -1, -1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (c.at(x, y) == kWhite) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box;
}

// Measures with whatever font the DC holds at that moment, so callers select the font first. The
// size starts at zero, so a call that fails without writing reads as an empty extent.
SIZE Extent(HDC dc, const char* text) {
  SIZE s{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
  return s;
}

TEST(GdiText, StockFontsHaveTheirHeights) {
  MemoryCanvas c(10, 10);
  TEXTMETRICA tm{};
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
  ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
  // The cell height less the internal leading is the character height, the figure a negative
  // height asks for in CreateFont.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
  EXPECT_GT(tm.tmAveCharWidth, 0);
}

TEST(GdiText, DigitsMeasureAsWholeAdvances) {
  MemoryCanvas c(10, 10);
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  const SIZE digit = Extent(c.dc(), "0"), point = Extent(c.dc(), ".");
  const SIZE value = Extent(c.dc(), "00000.00");
  // Seven zeros and one point. The sum must be exact: fractions of a pixel carried along the
  // string, or kerning between the characters, would make the width differ from the separate
  // measurements.
  EXPECT_EQ(value.cx, 7 * digit.cx + point.cx);
  EXPECT_EQ(value.cy, 16);
  // Every face name is the same face: "Arial" and "MS Sans Serif" measure alike.
  HFONT arial = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
  HFONT sans = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "MS Sans Serif");
  SelectObject(c.dc(), arial);
  const SIZE a = Extent(c.dc(), "Depth 12.5 m");
  SelectObject(c.dc(), sans);
  EXPECT_EQ(Extent(c.dc(), "Depth 12.5 m").cx, a.cx);
  // The stock font goes back in first because sans is still selected, and a selected font must not
  // be deleted.
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(arial);
  DeleteObject(sans);
}

TEST(GdiText, DrawTextPrefixesLinesAndMeasuring) {
  MemoryCanvas c(100, 60);
  SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetrics(c.dc(), &tm);
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT draws nothing; it writes the measured size into r and returns the height. That is
  // why r is cleared again before each further call.
  ASSERT_GT(DrawTextA(c.dc(), "&Open", -1, &r, DT_CALCRECT | DT_SINGLELINE), 0);
  // The single & marks the next character and takes no width of its own.
  EXPECT_EQ(r.right, Extent(c.dc(), "Open").cx);
  r = {0, 0, 0, 0};
  // A doubled & stands for one literal &, so three characters are measured.
  DrawTextA(c.dc(), "a&&b", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, Extent(c.dc(), "a&b").cx);
  r = {0, 0, 0, 0};
  DrawTextA(c.dc(), "&Open", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, Extent(c.dc(), "&Open").cx);
  r = {0, 0, 0, 0};
  // Without DT_SINGLELINE the newline breaks the text, so both the returned height and the
  // rectangle cover two lines.
  EXPECT_EQ(DrawTextA(c.dc(), "1\n2", -1, &r, DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
  r = {0, 0, 0, 0};
  // DT_SINGLELINE takes away the newline's effect, and the same text measures one line high.
  DrawTextA(c.dc(), "1\n2", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.bottom, tm.tmHeight);
}

// The same word is drawn with and without the prefix, so the pixels that differ are the underline
// alone. Some must differ, and none may lie at or past the width of the O.
TEST(GdiText, PrefixUnderlinesOnlyItsCharacter) {
  MemoryCanvas plain(80, 30), marked(80, 30);
  for (auto* c : {&plain, &marked}) {
    c->Fill(kWhite);
    SelectObject(c->dc(), GetStockObject(DEFAULT_GUI_FONT));
  }
  RECT r{0, 0, 80, 30};
  DrawTextA(plain.dc(), "Open", -1, &r, DT_SINGLELINE);
  DrawTextA(marked.dc(), "&Open", -1, &r, DT_SINGLELINE);
  const int o_width = Extent(plain.dc(), "O").cx;
  int differing = 0, beyond = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 80; ++x) {
      if (plain.at(x, y) == marked.at(x, y)) continue;
      ++differing;
      if (x >= o_width) ++beyond;
    }
  }
  EXPECT_GT(differing, 0);
  EXPECT_EQ(beyond, 0);
}

TEST(GdiText, EndEllipsisFitsTheRectangle) {
  MemoryCanvas c(200, 30);
  c.Fill(kWhite);
  SelectObject(c.dc(), GetStockObject(DEFAULT_GUI_FONT));
  // Half the full width, so the text cannot fit and has to be shortened.
  const int width = Extent(c.dc(), "A rather long menu text").cx / 2;
  RECT calc{0, 0, width, 20};
  DrawTextA(c.dc(), "A rather long menu text", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(calc.right, width);
  // Wider than the dots alone, so part of the text must remain in front of them.
  EXPECT_GT(calc.right, Extent(c.dc(), "...").cx);
  RECT r{0, 0, width, 20};
  // DT_NOCLIP matters here: with clipping on, the ink would stop at the edge even if the text had
  // not been shortened, and the check below would prove nothing.
  DrawTextA(c.dc(), "A rather long menu text", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(InkBox(c, 200, 30).right, width);
}

TEST(GdiText, DrawTextClipsUnlessNoClipAndCentresVertically) {
  MemoryCanvas c(100, 40);
  c.Fill(kWhite);
  SetBkMode(c.dc(), TRANSPARENT);
  RECT r{0, 0, 10, 40};
  DrawTextA(c.dc(), "WWWWWW", -1, &r, DT_SINGLELINE | DT_VCENTER);
  RECT box = InkBox(c, 100, 40);
  EXPECT_LE(box.right, 10);
  TEXTMETRICA tm{};
  GetTextMetrics(c.dc(), &tm);
  // The cell's top is at half the height left over, and ink cannot start above its cell. It may
  // start lower, since the top of a cell need not be inked, hence no check for equality.
  EXPECT_GE(box.top, (40 - tm.tmHeight) / 2);
  // The canvas is cleared because InkBox would otherwise count the clipped text as well.
  c.Fill(kWhite);
  DrawTextA(c.dc(), "WWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(c, 100, 40).right, 10);
}

TEST(GdiText, BottomAlignmentLiftsTheInkByTheCellHeight) {
  MemoryCanvas top(60, 80), bottom(60, 80);
  TEXTMETRICA tm{};
  for (auto* c : {&top, &bottom}) {
    c->Fill(kWhite);
    SetBkMode(c->dc(), TRANSPARENT);
  }
  GetTextMetrics(top.dc(), &tm);
  TextOutA(top.dc(), 5, 40, "Ah", 2);
  // The same y now names the bottom edge of the cell and no longer its top, so the ink rises by
  // one cell height: one text lies from row 40 down, the other ends above it. The horizontal place
  // must not change.
  SetTextAlign(bottom.dc(), TA_BOTTOM);
  TextOutA(bottom.dc(), 5, 40, "Ah", 2);
  const RECT a = InkBox(top, 60, 80), b = InkBox(bottom, 60, 80);
  EXPECT_EQ(a.top - b.top, tm.tmHeight);
  EXPECT_EQ(a.left, b.left);
  EXPECT_GE(a.top, 40);
  EXPECT_LE(b.bottom, 40);
}

TEST(GdiText, EscapementNineHundredTurnsTheInkUpAndRight) {
  MemoryCanvas c(80, 120);
  c.Fill(kWhite);
  SetBkMode(c.dc(), TRANSPARENT);
  // Escapements count tenths of a degree anticlockwise, so 900 is a quarter turn: the text runs up
  // from its point, and its cell, which lies below the point when unturned, now lies to the right
  // of it.
  HFONT up = CreateFontA(-12, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
  HGDIOBJ old = SelectObject(c.dc(), up);
  TextOutA(c.dc(), 20, 100, "  FIX 1", 7);
  // Taken while the turned font is still selected. The extent ignores the escapement and gives the
  // length along the baseline, so cx is how far up from y = 100 the ink may reach.
  SIZE extent = Extent(c.dc(), "  FIX 1");
  SelectObject(c.dc(), old);
  DeleteObject(up);
  const RECT box = InkBox(c, 80, 120);
  EXPECT_GE(box.left, 20);
  EXPECT_LE(box.bottom, 100);
  EXPECT_GT(box.bottom - box.top, box.right - box.left);  // tall, not wide
  EXPECT_GE(box.top, 100 - extent.cx);
}

// An outline font turns with the coordinate system: where the mapping turns
// it over (one axis reversed), escapement 900 draws on the device exactly
// what 2700 draws in MM_TEXT, reading downward with its cell left of the
// point; with both axes reversed it turns as in MM_TEXT again.
TEST(GdiText, EscapementTurnsWithTheHandednessOfTheMapping) {
  // The signs go into the viewport extents. The last member is the escapement that gives the same
  // picture in MM_TEXT: 900 where the product of the signs is 1, 2700 where it is −1.
  struct Case {
    const char* mapping;
    int x_sign, y_sign;
    int as_in_mm_text;
  };
  const Case cases[] = {
      {"axes as the device's", 1, 1, 900},
      {"y axis up", 1, -1, 2700},
      {"x axis leftward", -1, 1, 2700},
      {"both axes reversed", -1, -1, 900},
  };
  constexpr int kSize = 120, kAtX = 60, kAtY = 60;
  auto draw = [](MemoryCanvas& c, int escapement, int x, int y) {
    SetBkMode(c.dc(), TRANSPARENT);
    HFONT font = CreateFontA(-12, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS,
                             "Arial");
    HGDIOBJ old = SelectObject(c.dc(), font);
    TextOutA(c.dc(), x, y, "  FIX 1", 7);
    SelectObject(c.dc(), old);
    DeleteObject(font);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mapping);
    MemoryCanvas mapped(kSize, kSize), reference(kSize, kSize);
    mapped.Fill(kWhite);
    reference.Fill(kWhite);
    // The mode has to come before the extents, which MM_TEXT ignores. With 1000 units on 1000
    // pixels the scale stays at one, so the font keeps its size and only the direction of the axes
    // varies.
    SetMapMode(mapped.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(mapped.dc(), 1000, 1000, nullptr);
    SetViewportExtEx(mapped.dc(), k.x_sign * 1000, k.y_sign * 1000, nullptr);
    // Puts logical (0, 0) on device pixel (60, 60), the point at which the reference is drawn.
    SetViewportOrgEx(mapped.dc(), kAtX, kAtY, nullptr);
    draw(mapped, 900, 0, 0);
    SetMapMode(mapped.dc(), MM_TEXT);  // the pixels read back by device position
    SetViewportOrgEx(mapped.dc(), 0, 0, nullptr);
    draw(reference, k.as_in_mm_text, kAtX, kAtY);
    int inked = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        ASSERT_EQ(reference.at(x, y), mapped.at(x, y)) << x << "," << y;
        inked += mapped.at(x, y) != kWhite;
      }
    }
    // Two blank canvases would also be equal, so some ink is required.
    EXPECT_GT(inked, 20);
    // The comparison shows only that both drawings agree. These checks pin down the direction
    // itself, so an error shared by the two would still be noticed.
    if (k.as_in_mm_text == 2700) {
      const RECT box = InkBox(mapped, kSize, kSize);
      EXPECT_LE(box.right, kAtX) << "left of the point";
      EXPECT_GE(box.top, kAtY) << "below it";
      EXPECT_GT(box.bottom - box.top, box.right - box.left) << "along the y axis";
    }
  }
}

// A small surface shows exactly its part of the same text drawn on a large
// one, in every right-angle escapement: glyphs cut by an edge keep their
// visible pixels, and glyphs wholly outside put none.
TEST(GdiText, EdgesOfASmallSurfaceCutTheTextAsALargeOneShowsIt) {
  constexpr int kLarge = 160, kSmall = 28, kOffset = 66;
  for (const int escapement : {0, 900, 1800, 2700}) {
    MemoryCanvas large(kLarge, kLarge), small(kSmall, kSmall);
    for (MemoryCanvas* c : {&large, &small}) {
      c->Fill(kWhite);
      SetBkMode(c->dc(), TRANSPARENT);
      SetTextColor(c->dc(), kBlue);
      // Bold and underlined, so the line under the text is cut by the edges as well as the glyphs.
      HFONT font = CreateFontA(-36, 0, escapement, escapement, FW_BOLD, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
      HGDIOBJ old = SelectObject(c->dc(), font);
      // On the large canvas the text starts at 80, on the small one at 80 − 66 = 14. Small pixel
      // (x, y) thus matches large pixel (x + 66, y + 66), and the window covers 66 to 93 both
      // ways, with the starting point inside it.
      const int at = c == &large ? kLarge / 2 : kLarge / 2 - kOffset;
      TextOutA(c->dc(), at, at, "WgMy Wq", 7);
      SelectObject(c->dc(), old);
      DeleteObject(font);
    }
    int inked = 0;
    for (int y = 0; y < kSmall; ++y) {
      for (int x = 0; x < kSmall; ++x) {
        ASSERT_EQ(small.at(x, y), large.at(x + kOffset, y + kOffset)) << escapement << ": " << x << "," << y;
        inked += small.at(x, y) != kWhite;
      }
    }
    // Shows for each escapement that the window really holds part of the text and not just white.
    EXPECT_GT(inked, 0) << escapement;
  }
}

TEST(GdiText, OpaqueModeFillsTheCellAndTabsExpand) {
  MemoryCanvas c(100, 30);
  c.Fill(kWhite);
  SetBkColor(c.dc(), RGB(0, 0, 255));
  SetBkMode(c.dc(), OPAQUE);
  TextOutA(c.dc(), 0, 0, "i", 1);
  // The cell's corner takes the background colour, whether or not the narrow glyph reaches it.
  EXPECT_EQ(c.at(0, 0), RGB(0, 0, 255));
  TEXTMETRICA tm{};
  GetTextMetrics(c.dc(), &tm);
  const DWORD extent = GetTabbedTextExtentA(c.dc(), "a\tb", 3, 0, nullptr);
  EXPECT_EQ(static_cast<int>(extent >> 16), tm.tmHeight);
  // The result packs the height into the high word and the width into the low one. With no stops
  // given they lie eight average widths apart, so b starts at the first one, however wide a is.
  EXPECT_EQ(static_cast<int>(extent & 0xFFFF), 8 * tm.tmAveCharWidth + Extent(c.dc(), "b").cx);
  const INT stop = 40;
  // One stop given at 40 replaces the default, and b starts there.
  const DWORD fixed = GetTabbedTextExtentA(c.dc(), "a\tb", 3, 1, &stop);
  EXPECT_EQ(static_cast<int>(fixed & 0xFFFF), 40 + Extent(c.dc(), "b").cx);
}

TEST(GdiText, WideAndAnsiFormsDrawAlike) {
  MemoryCanvas a(60, 20), w(60, 20);
  // Both strings are seven characters long, the last an ä: byte E4 in the Western ANSI code page,
  // U+00E4 in the wide form.
  TextOutA(a.dc(), 0, 0, "Tiefe \xE4", 7);
  TextOutW(w.dc(), 0, 0, L"Tiefe \u00E4", 7);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(a.at(x, y), w.at(x, y)) << x << "," << y;
    }
  }
}

// Code points the face lacks (unassigned, private use) all draw its one
// missing-glyph box, with its advance; a code point it has draws its own.
TEST(GdiText, CodePointsTheFaceLacksDrawItsMissingGlyphBox) {
  const wchar_t* texts[] = {L"\u0378", L"\uE000", L"\uE7FF", L"A"};
  MemoryCanvas c0(30, 30), c1(30, 30), c2(30, 30), c3(30, 30);
  MemoryCanvas* canvases[] = {&c0, &c1, &c2, &c3};
  SIZE extents[4]{};
  for (int i = 0; i < 4; ++i) {
    canvases[i]->Fill(kWhite);
    TextOutW(canvases[i]->dc(), 2, 2, texts[i], 1);
    GetTextExtentPoint32W(canvases[i]->dc(), texts[i], 1, &extents[i]);
  }
  EXPECT_GT(extents[0].cx, 0);
  // InkBox gives −1 for a blank canvas, so this asks for a visible glyph and not merely an
  // advance.
  EXPECT_GE(InkBox(c0, 30, 30).right, 0);
  bool differs_from_a = false;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(c0.at(x, y), c1.at(x, y)) << x << "," << y;
      ASSERT_EQ(c0.at(x, y), c2.at(x, y)) << x << "," << y;
      // Gathered over the whole canvas, since the letter's glyph shares its white surroundings
      // with the box and need differ only somewhere.
      differs_from_a = differs_from_a || c0.at(x, y) != c3.at(x, y);
    }
  }
  EXPECT_EQ(extents[0].cx, extents[1].cx);
  EXPECT_EQ(extents[0].cx, extents[2].cx);
  EXPECT_TRUE(differs_from_a);
}

TEST(GdiText, MissingFontDrawsNothingAndSaysWhereItLooked) {
  std::vector<std::string> said;
  // Declared after the vector it fills, so it is destroyed first and the callback does not outlive
  // its target.
  const zav_test::ScopedNoticeSink sink([&said](const std::string& line) { said.push_back(line); });
  const char* old_dir = std::getenv("ZAV_FONT_DIR");
  // Copied because a later setenv may invalidate the pointer from getenv. From then on old_dir
  // only tells whether the variable was set.
  const std::string saved = old_dir ? old_dir : "";
  // A folder of this run's own: each folder is named once per process.
  static int run = 0;
  const std::string missing = "/nonexistent/zav-fonts-" + std::to_string(++run);
  // Set before the canvas and the font exist, so that their search for the face meets the missing
  // folder.
  setenv("ZAV_FONT_DIR", missing.c_str(), 1);
  {
    MemoryCanvas c(40, 20);
    c.Fill(kWhite);
    HFONT f = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    SelectObject(c.dc(), f);
    // Text without a face counts as drawn: the call succeeds, while the extent is 0 and the canvas
    // stays blank.
    EXPECT_TRUE(TextOutA(c.dc(), 0, 0, "Text", 4));
    EXPECT_EQ(Extent(c.dc(), "Text").cx, 0);
    EXPECT_EQ(InkBox(c, 40, 20).right, -1);
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
  // Puts the environment back for later tests: a variable that was not set is removed, not left
  // empty. The block above uses only EXPECT checks, which do not leave the test, so a failure
  // there still reaches this point.
  if (old_dir) {
    setenv("ZAV_FONT_DIR", saved.c_str(), 1);
  } else {
    unsetenv("ZAV_FONT_DIR");
  }
  // Drawing and measuring both needed the face, yet only one line may be reported, and it must
  // name the folder.
  ASSERT_EQ(1u, said.size());  // one line, once
  EXPECT_NE(said[0].find(missing), std::string::npos) << said[0];
}

}  // namespace
