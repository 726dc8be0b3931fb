// The value histogram: binning at the edges, peak search, the fall-off
// limits around the peak, auto scaling and the bar graph.
#include "display/app/rect_distribution.h"

#include <limits>

#include <gtest/gtest.h>

#include "platform/mfc/gdi_object.h"

namespace {

// 255 bins over 0 ... 255 (rectangle 255 x 100), as the water-column image uses it.
CRectDistribution Bins255() { return CRectDistribution(255, nullptr); }

void SetCount(CRectDistribution& h, int bin, int count) {
  for (int i = 0; i < count; ++i) h.AddValue(bin + 0.5);
}

TEST(RectDistribution, ValuesFallIntoTheirBins) {
  struct Case {
    double value;
    int bin;
  };
  const Case cases[] = {{0.0, 0},        {0.99, 0},     {1.0, 1},  {254.9, 254}, {255.0, 254},
                        {1000.0, 254},   {-0.5, 0},     {-1e300, 0}, {1e300, 254},
                        {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    CRectDistribution h = Bins255();
    EXPECT_EQ(c.bin, h.AddValue(c.value)) << c.value;
    EXPECT_EQ(1, h.Counts()[c.bin]) << c.value;
  }
  CRectDistribution h = Bins255();
  EXPECT_EQ(255, h.GetBinCount());
  EXPECT_DOUBLE_EQ(1.0, h.GetValuePerBin());
  EXPECT_EQ(255, h.Width());
  EXPECT_EQ(100, h.Height());
  // Without bins nothing is counted.
  CRectDistribution none;
  EXPECT_EQ(-1, none.AddValue(3.0));
  double out[2] = {5, 5};
  none.GetLimits(out, 10, 1, 1);
  EXPECT_EQ(0.0, out[0]);
  EXPECT_EQ(1.0, out[1]);
}

TEST(RectDistribution, GivenRectangleIsNormalised) {
  const RECT r{50, 80, 10, 0};
  CRectDistribution h(100, &r);
  EXPECT_EQ(10, h.left);
  EXPECT_EQ(50, h.right);
  EXPECT_EQ(0, h.top);
  EXPECT_EQ(40, h.GetBinCount());
  EXPECT_DOUBLE_EQ(2.5, h.GetValuePerBin());
}

TEST(RectDistribution, LimitsAroundThePeak) {
  {
    // Only bin 168 counted, the search from bin 1: {168 / 255, 170 / 255}.
    CRectDistribution h = Bins255();
    SetCount(h, 0, 5000);
    SetCount(h, 168, 2000);
    double out[2];
    h.GetLimits(out, 10, 1, 1);
    EXPECT_DOUBLE_EQ(168.0 / 255, out[0]);
    EXPECT_DOUBLE_EQ(170.0 / 255, out[1]);
    // From bin 0 the unpainted bin is the peak: nothing below it.
    h.GetLimits(out, 10, 1, 0);
    EXPECT_DOUBLE_EQ(1.0 / 255, out[0]);
    EXPECT_DOUBLE_EQ(2.0 / 255, out[1]);
  }
  {
    // Rising 10, 20, 40, 80 over bins 1 ... 4, falling after: 20 < 30 % of 80.
    CRectDistribution h = Bins255();
    const int counts[] = {10, 20, 40, 80, 60, 30, 5};
    for (int i = 0; i < 7; ++i) SetCount(h, i + 1, counts[i]);
    double out[2];
    h.GetLimits(out, 30, 10, 1);
    EXPECT_DOUBLE_EQ(3.0 / 255, out[0]);
    EXPECT_DOUBLE_EQ(8.0 / 255, out[1]);  // bin 7 holds 5 < 8
    // Nothing below the threshold up to the last bin: 1.0; down to bin 1: 1 / bins.
    EXPECT_DOUBLE_EQ(1.0, h.FractionAbove(4, 0.0));
    EXPECT_DOUBLE_EQ(1.0 / 255, h.FractionBelow(4, 0.0));
    EXPECT_DOUBLE_EQ(1.0 / 255, h.FractionBelow(0, 1000.0));
    EXPECT_DOUBLE_EQ(5.0 / 255, h.BinFraction(4));
  }
  for (const auto& percents : {std::pair{0, 50}, std::pair{100, 50}, std::pair{50, 0}, std::pair{50, 100}}) {
    CRectDistribution h = Bins255();
    SetCount(h, 10, 3);
    double out[2];
    h.GetLimits(out, percents.first, percents.second, 1);
    EXPECT_EQ(0.0, out[0]);
    EXPECT_EQ(1.0, out[1]);
  }
}

TEST(RectDistribution, PeakBin) {
  CRectDistribution h = Bins255();
  EXPECT_EQ(0, h.PeakBin(1));  // all zero
  SetCount(h, 0, 50);
  SetCount(h, 40, 7);
  SetCount(h, 90, 7);
  EXPECT_EQ(40, h.PeakBin(1));   // the first of equal maxima
  EXPECT_EQ(0, h.PeakBin(0));
  EXPECT_EQ(90, h.PeakBin(41));
  EXPECT_EQ(40, h.PeakBin(257));  // modulo 256: from bin 1
  EXPECT_EQ(0, h.PeakBin(100));   // nothing counted from there on
}

TEST(RectDistribution, AutoScaleAndDraw) {
  CRectDistribution h = Bins255();
  h.AutoScale();  // all counts 0: the scale stays
  EXPECT_EQ(1.0, h.GetScale());
  SetCount(h, 3, 4);
  SetCount(h, 5, 8);
  h.AutoScale();
  EXPECT_DOUBLE_EQ(100.0 / 8, h.GetScale());

  // Bars in green from the bottom, the rest of the rectangle black.
  const RECT r{0, 0, 10, 20};
  CRectDistribution small(10, &r);
  SetCount(small, 2, 5);
  small.SetScale(2.0);
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(10, 20, 1, 32, nullptr));
  CBitmap* old = dc.SelectObject(&bitmap);
  small.Draw(&dc);
  EXPECT_EQ(RGB(10, 255, 10), dc.GetPixel(2, 19));
  EXPECT_EQ(RGB(10, 255, 10), dc.GetPixel(2, 11));
  EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(2, 9));
  EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(3, 19));
  dc.SelectObject(old);
}

}  // namespace
