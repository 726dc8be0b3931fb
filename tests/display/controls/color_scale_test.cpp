// Colour-map loading, lookup, rescaling and drawing of the colour scale.
#include "display/controls/color_scale.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_object.h"

namespace {

class ColorScaleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // Writes text to a temporary colour-map file and loads it.
  BOOL LoadText(const std::string& text) {
    char name[] = "/tmp/zav_color_scale_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    path_ = name;
    std::ofstream(path_) << text;
    return scale_.Load(CString(path_.c_str()));
  }
  CColorScale scale_;
  std::string path_;
};

constexpr const char* kBlueGreenRed = "0 0 0 255 10 0 255 0\n10 0 255 0 20 255 0 0\n";

TEST_F(ColorScaleTest, InterpolatesInsideRangesWithFixedColoursOutside) {
  ASSERT_TRUE(LoadText(kBlueGreenRed));
  EXPECT_EQ(scale_.m_min, 0);
  EXPECT_EQ(scale_.m_max, 20);
  EXPECT_EQ(scale_.GetColor(5), RGB(0, 127, 128));
  EXPECT_EQ(scale_.GetColor(10), RGB(0, 255, 0));
  EXPECT_EQ(scale_.GetColor(20), 0x808080u);
  EXPECT_EQ(scale_.GetColor(-0.1), 0x808080u);
  EXPECT_EQ(scale_.GetRangeStartColor(1), RGB(0, 255, 0));
  EXPECT_EQ(scale_.GetRangeEnd(5), 0);
  EXPECT_EQ(scale_.GetRangeEndColor(-1), 0u);
}

TEST_F(ColorScaleTest, GapIsBlackAndChannelsWrapToTheLowByte) {
  ASSERT_TRUE(LoadText("0 0 0 0 10 0 0 0\n12 250 10 0 22 350 -90 0\n"));
  EXPECT_EQ(scale_.GetColor(11), 0u);
  // At t = 0.5: red 250 + 50 = 300 -> 44; green 10 - 50 = -40 -> 216.
  EXPECT_EQ(scale_.GetColor(17), RGB(44, 216, 0));
}

TEST_F(ColorScaleTest, SkipsCommentsAndScansShortLinesWithZeros) {
  ASSERT_TRUE(LoadText("! c\n\"q\n# h\n'a\n: b\n; s\n@ x\n\n   \n  5 1 2\n"));
  ASSERT_EQ(scale_.GetRangeCount(), 1);
  EXPECT_EQ(scale_.GetRangeStart(0), 5);
  EXPECT_EQ(scale_.GetRangeStartColor(0), RGB(1, 2, 0));
  EXPECT_EQ(scale_.GetRangeEnd(0), 0);
  EXPECT_EQ(scale_.m_ranges[0].inverseSpan, 1.0 / (0 - 5.0));
}

TEST_F(ColorScaleTest, OnlyCommentsOrMissingFileGiveAnEmptyScale) {
  EXPECT_FALSE(LoadText("# nothing\n"));
  EXPECT_EQ(scale_.GetRangeCount(), 0);
  EXPECT_FALSE(scale_.Load(CString("/nonexistent/zav/colour.clr")));
  EXPECT_EQ(scale_.GetColor(-1), scale_.m_belowColor);
  EXPECT_EQ(scale_.GetColor(0), scale_.m_aboveColor);
}

TEST_F(ColorScaleTest, LoadsAPathOfEitherForm) {
  ASSERT_TRUE(LoadText(kBlueGreenRed));
  std::string backslashed = path_;
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  // The path as the system names it (the file dialog's, stored since), and
  // the backslash form older settings hold, with and without a drive.
  for (const std::string& form : {path_, backslashed, "C:" + backslashed}) {
    CColorScale scale;
    EXPECT_TRUE(CColorScale::FileAt(CString(form.c_str()))) << form;
    EXPECT_TRUE(scale.Load(CString(form.c_str()))) << form;
    EXPECT_EQ(scale.GetColor(5), RGB(0, 127, 128)) << form;
  }
}

// A '\' in a Linux name is part of it: the map in the folder "a\b" loads
// from its own path, and the folder "a" with "b" below it is not looked at.
TEST_F(ColorScaleTest, TheFileOpenedIsTheFileNamed) {
  char name[] = "/tmp/zav_color_scale_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(name));
  const std::string root = name;
  const std::string inner = root + "/a\\b";
  const std::string decoy = root + "/a/b";
  ASSERT_EQ(0, mkdir(inner.c_str(), 0700));
  ASSERT_EQ(0, mkdir((root + "/a").c_str(), 0700));
  ASSERT_EQ(0, mkdir(decoy.c_str(), 0700));
  std::ofstream(inner + "/map.clr") << kBlueGreenRed;
  std::ofstream(decoy + "/map.clr") << "0 255 255 255 20 255 255 255\n";
  CColorScale scale;
  EXPECT_TRUE(CColorScale::FileAt(CString((inner + "/map.clr").c_str())));
  EXPECT_FALSE(CColorScale::FileAt(CString(inner.c_str()))) << "a folder is no colour map";
  EXPECT_FALSE(CColorScale::FileAt(CString((root + "/a\\c.clr").c_str())));
  EXPECT_TRUE(scale.Load(CString((inner + "/map.clr").c_str())));
  EXPECT_EQ(scale.GetColor(5), RGB(0, 127, 128));
  for (const std::string& file : {inner + "/map.clr", decoy + "/map.clr"}) std::remove(file.c_str());
  for (const std::string& folder : {inner, decoy, root + "/a", root}) rmdir(folder.c_str());
}

TEST_F(ColorScaleTest, LongLineIsConsumedAsOneLine) {
  std::string text = "1 0 0 0 2 0 0 0" + std::string(5000, ' ') + "9 9 9 9 9 9 9 9\n3 0 0 0 4 0 0 0\n";
  ASSERT_TRUE(LoadText(text));
  ASSERT_EQ(scale_.GetRangeCount(), 2);
  EXPECT_EQ(scale_.GetRangeStart(1), 3);
}

TEST_F(ColorScaleTest, TooManyRangesAreRefused) {
  std::string text;
  for (int i = 0; i <= CColorScale::kMaxRanges; ++i) text += "0 0 0 0 1 0 0 0\n";
  EXPECT_FALSE(LoadText(text));
  EXPECT_EQ(scale_.GetRangeCount(), 0);
  EXPECT_EQ(scale_.m_max, 0);
}

TEST_F(ColorScaleTest, RescaleStretchesBoundaries) {
  ASSERT_TRUE(LoadText("-5 0 0 0 0 0 0 0\n0 0 0 0 5 0 0 0\n"));
  scale_.Rescale(0, 100);
  EXPECT_EQ(scale_.GetRangeStart(1), 50);
  EXPECT_EQ(scale_.GetRangeEnd(1), 100);
  EXPECT_EQ(scale_.m_ranges[1].inverseSpan, 1.0 / 50);
  ASSERT_TRUE(LoadText("3 0 0 0 3 0 0 0\n"));
  scale_.Rescale(7, 9);
  EXPECT_EQ(scale_.GetRangeStart(0), 7);
  EXPECT_EQ(scale_.GetRangeEnd(0), 7);
  EXPECT_EQ(scale_.m_max, 9);
}

// A 32-bit memory DC to draw into.
class DrawSurface {
 public:
  DrawSurface(int width, int height) {
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    dc_.Attach(CreateCompatibleDC(nullptr));
    old_ = SelectObject(dc_.m_hDC, bitmap_);
    dc_.FillSolidRect(0, 0, width, height, RGB(1, 2, 3));
  }
  ~DrawSurface() {
    SelectObject(dc_.m_hDC, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_.Detach());
  }
  CDC& dc() { return dc_; }
  COLORREF At(int x, int y) { return GetPixel(dc_.m_hDC, x, y); }

 private:
  CDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST_F(ColorScaleTest, EmptyScaleDrawsGreyWithoutLegend) {
  DrawSurface s(60, 40);
  scale_.Draw(&s.dc(), RECT{30, 5, 40, 35}, 0, TRUE, 0);
  EXPECT_EQ(s.At(35, 20), 0x808080u);
  EXPECT_EQ(s.At(25, 5), RGB(1, 2, 3));  // no marker
}

TEST_F(ColorScaleTest, OnePixelBarHasTheColourOfTheMinimum) {
  ASSERT_TRUE(LoadText(kBlueGreenRed));
  DrawSurface s(20, 10);
  scale_.Draw(&s.dc(), RECT{2, 3, 12, 4}, 0, FALSE, 0);
  EXPECT_EQ(s.At(2, 3), RGB(0, 0, 255));
  EXPECT_EQ(s.At(11, 3), RGB(0, 0, 255));
  EXPECT_EQ(s.At(2, 4), RGB(1, 2, 3));
}

TEST_F(ColorScaleTest, BarOrientationsRunFromTheMinimum) {
  ASSERT_TRUE(LoadText(kBlueGreenRed));
  DrawSurface s(40, 40);
  scale_.Draw(&s.dc(), RECT{0, 0, 20, 20}, 1, FALSE, 0);
  EXPECT_EQ(s.At(5, 19), RGB(0, 0, 255));
  EXPECT_EQ(s.At(5, 9), RGB(0, 255, 0));
  scale_.Draw(&s.dc(), RECT{0, 0, 20, 20}, 3, FALSE, 0);
  EXPECT_EQ(s.At(19, 5), RGB(0, 0, 255));
  EXPECT_EQ(scale_.m_orientation, 3);
  scale_.Draw(&s.dc(), RECT{0, 0, 20, 20}, 9, FALSE, 0);
  EXPECT_EQ(scale_.m_orientation, 0);
  EXPECT_EQ(s.At(5, 0), RGB(0, 0, 255));
}

TEST_F(ColorScaleTest, LegendMarkersSitBesideTheBarAtTheTicks) {
  ASSERT_TRUE(LoadText(kBlueGreenRed));
  DrawSurface s(200, 140);
  const RECT bar{150, 20, 160, 120};  // 100 pixels for 0..20: 5 per unit
  scale_.Draw(&s.dc(), bar, 0, TRUE, RGB(255, 255, 255));
  // Tick 1 (value 10) at y = 70: upper half end colour of range 0 (green),
  // lower half start colour of range 1 (green); tick 0 at y = 20 blue, tick 2
  // at y = 120 red.
  // (Inside points well off the outline: the fill leaves the far edges out.)
  EXPECT_EQ(s.At(145, 71), RGB(0, 255, 0));
  EXPECT_EQ(s.At(145, 68), RGB(0, 255, 0));
  EXPECT_EQ(s.At(145, 21), RGB(0, 0, 255));
  EXPECT_EQ(s.At(145, 18), RGB(0, 0, 255));
  EXPECT_EQ(s.At(145, 118), RGB(255, 0, 0));
  EXPECT_EQ(s.At(144, 70), RGB(0, 0, 0));  // black outline at the base
  // Outside the marker the background stays.
  EXPECT_EQ(s.At(147, 45), RGB(1, 2, 3));
  // Labels right-aligned left of x = 138 near each tick: some white pixels.
  auto has_text_near = [&](int y) {
    for (int x = 100; x < 138; ++x)
      for (int dy = -5; dy <= 5; ++dy)
        if (s.At(x, y + dy) == RGB(255, 255, 255)) return true;
    return false;
  };
  EXPECT_TRUE(has_text_near(20));
  EXPECT_TRUE(has_text_near(70));
  EXPECT_TRUE(has_text_near(120));
  EXPECT_FALSE(has_text_near(45));
}

}  // namespace
