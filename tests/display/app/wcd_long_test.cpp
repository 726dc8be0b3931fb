// The ping painter of the long water-column picture: which sample reaches
// which row, palette indices, refusals, the merging of tilted beams, the
// maximum rule and hostile ping numbers.
#include "display/app/wcd_long.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/display/app/wcd_test_support.h"

namespace {

using namespace Zav::wcd_test;

constexpr double kRate = 2000.0;   // with 1500 m/s: 0.375 m per sample
constexpr double kSpeed = 1500.0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(WcdPingPainter, OneVerticalBeamPaintsTheFirstSampleOfEachRow) {
  // 10 rows over 0 ... 37.5 m: sample i lies at 0.375 i m in row (int)(i / 10).
  auto canvas = MakeCanvas(4, 10, 0.0, 37.5);
  std::vector<float> samples(120);
  for (int i = 0; i < 120; ++i) samples[i] = static_cast<float>(i - 100);  // index i + 28
  auto ping = VerticalPing(kRate, kSpeed, 0, samples);
  CWcdPingPainter painter(0);
  ASSERT_EQ(CWcdPingPainter::kPaintedDirect, painter.PaintPing(*canvas, *ping, 1, 0.0, 2, 1.0f));
  // Row 0 from sample 1 (sample 0 at depth 0 lies outside the strict window,
  // samples 2 ... 9 are not past row 0); row r from sample 10 r; samples from
  // 100 on lie at or below 37.5 m and paint nothing.
  for (int r = 0; r < 10; ++r) {
    const int expected = 28 + (r == 0 ? 1 : 10 * r);
    EXPECT_EQ(expected, Pixel(*canvas, 1, r)) << "row " << r;
    EXPECT_EQ(expected, Pixel(*canvas, 2, r)) << "row " << r;
    EXPECT_EQ(0, Pixel(*canvas, 0, r)) << "row " << r;
    EXPECT_EQ(0, Pixel(*canvas, 3, r)) << "row " << r;
  }
  // Picture row 0 is stored as the last line of the bottom-up pixels.
  EXPECT_EQ(29, canvas->dib.Bits()[9 * canvas->dib.Stride() + 1]);
}

TEST(WcdPingPainter, SampleValuesBecomePaletteIndices) {
  struct Case {
    float value;
    int index;
  };
  const Case cases[] = {{-130.0f, 0}, {-128.0f, 0}, {0.4f, 128}, {127.0f, 255}, {200.0f, 255},
                        {-127.5f, 0}, {-0.5f, 127}, {kNaN, 0},   {-kInf, 0},    {kInf, 255}};
  for (const Case& c : cases) {
    auto canvas = MakeCanvas(3, 10, 0.0, 37.5);
    // One sample at sample number 10: 3.75 m, row 1.
    auto ping = VerticalPing(kRate, kSpeed, 10, {c.value});
    CWcdPingPainter painter;
    ASSERT_EQ(1, painter.PaintPing(*canvas, *ping, 0, 0.0, 1, 1.0f)) << c.value;
    EXPECT_EQ(c.index, Pixel(*canvas, 0, 1)) << c.value;
  }
}

TEST(WcdPingPainter, SparseSamplesFillTheRowsBetweenThem) {
  // 3.75 m per sample on 100 rows over 0 ... 37.5 m: sample i in row 10 i.
  auto canvas = MakeCanvas(2, 100, 0.0, 37.5);
  auto ping = VerticalPing(200.0, kSpeed, 0, {-100.0f, -90.0f, -80.0f, -70.0f});
  CWcdPingPainter painter;
  ASSERT_EQ(1, painter.PaintPing(*canvas, *ping, 0, 0.0, 1, 1.0f));
  EXPECT_EQ(0, Pixel(*canvas, 0, 0));  // sample 0 at depth 0 is outside
  for (int r = 1; r <= 9; ++r) EXPECT_EQ(0, Pixel(*canvas, 0, r)) << r;  // first sample paints its row only
  EXPECT_EQ(38, Pixel(*canvas, 0, 10));
  for (int r = 11; r <= 20; ++r) EXPECT_EQ(48, Pixel(*canvas, 0, r)) << r;
  for (int r = 21; r <= 30; ++r) EXPECT_EQ(58, Pixel(*canvas, 0, r)) << r;
  EXPECT_EQ(0, Pixel(*canvas, 0, 31));
}

TEST(WcdPingPainter, DepthOffsetScaleAndRangeOffsetMoveTheSamples) {
  struct Case {
    const char* name;
    double depthOffset;
    float depthScale;
    float rangeOffset;
    int startSample;
    int row;  // where the single sample lands on 10 rows over 0 ... 37.5 m
  };
  const Case cases[] = {
      {"offset 3.75 m", 3.75, 1.0f, 0.0f, 0, 1},
      {"range offset taken off", 7.5, 1.0f, 3.75f, 0, 1},
      {"scale 2", 0.0, 2.0f, 0.0f, 5, 1},
      {"offset and start sample", 3.75, 1.0f, 0.0f, 20, 3},
  };
  for (const Case& c : cases) {
    auto canvas = MakeCanvas(2, 10, 0.0, 37.5);
    auto ping = VerticalPing(kRate, kSpeed, c.startSample, {0.0f});
    ping->beams[0]->rangeOffset = c.rangeOffset;
    CWcdPingPainter painter;
    ASSERT_EQ(1, painter.PaintPing(*canvas, *ping, 0, c.depthOffset, 1, c.depthScale)) << c.name;
    for (int r = 0; r < 10; ++r) EXPECT_EQ(r == c.row ? 128 : 0, Pixel(*canvas, 0, r)) << c.name << " row " << r;
  }
}

TEST(WcdPingPainter, RefusesWhatItCannotPaint) {
  struct Case {
    const char* name;
    int column;
    int columnCount;
    double rate;
    double speed;
    float depthScale;
    double depthOffset;
    int startSample;
    double angle;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"negative column", -1, 1, kRate, kSpeed, 1.0f, 0.0, 0, 0.0},
      {"last column", 9, 1, kRate, kSpeed, 1.0f, 0.0, 0, 0.0},
      {"run reaching the last column", 7, 3, kRate, kSpeed, 1.0f, 0.0, 0, 0.0},
      {"far column", 2147483647, 1, kRate, kSpeed, 1.0f, 0.0, 0, 0.0},
      {"sample rate 0", 0, 1, 0.0, kSpeed, 1.0f, 0.0, 0, 0.0},
      {"sound speed 0", 0, 1, kRate, 0.0, 1.0f, 0.0, 0, 0.0},
      {"sample rate NaN", 0, 1, nan, kSpeed, 1.0f, 0.0, 0, 0.0},
      {"sound speed infinite", 0, 1, kRate, inf, 1.0f, 0.0, 0, 0.0},
      {"depth scale 0", 0, 1, kRate, kSpeed, 0.0f, 0.0, 0, 0.0},
      {"depth scale NaN", 0, 1, kRate, kSpeed, std::numeric_limits<float>::quiet_NaN(), 0.0, 0, 0.0},
      {"depth offset NaN", 0, 1, kRate, kSpeed, 1.0f, nan, 0, 0.0},
      {"depth offset huge", 0, 1, kRate, kSpeed, 1.0f, 1e300, 0, 0.0},
      {"merged profile too long", 0, 1, kRate, kSpeed, 1.0f, 0.0, 1 << 21, 10.0},
      {"sample rate 0, tilted", 0, 1, 0.0, kSpeed, 1.0f, 0.0, 0, 10.0},
  };
  for (const Case& c : cases) {
    auto canvas = MakeCanvas(10, 10, 0.0, 37.5);
    WaterColumnPing ping;
    FillPing(ping, c.rate, c.speed, {BeamSpec{c.angle, c.startSample, std::vector<float>(200, 50.0f)}});
    CWcdPingPainter painter;
    EXPECT_EQ(CWcdPingPainter::kRefused,
              painter.PaintPing(*canvas, ping, c.column, c.depthOffset, c.columnCount, c.depthScale))
        << c.name;
    for (int x = 0; x < 10; ++x)
      for (int r = 0; r < 10; ++r) ASSERT_EQ(0, Pixel(*canvas, x, r)) << c.name;
  }
  // The last paintable column is width - 2.
  auto canvas = MakeCanvas(10, 10, 0.0, 37.5);
  auto ping = VerticalPing(kRate, kSpeed, 10, {0.0f});
  CWcdPingPainter painter;
  EXPECT_EQ(1, painter.PaintPing(*canvas, *ping, 8, 0.0, 1, 1.0f));
  EXPECT_EQ(128, Pixel(*canvas, 8, 1));
  // No beams, and a bitmap of three bytes per pixel.
  WaterColumnPing empty;
  EXPECT_EQ(3, painter.PaintPing(*canvas, empty, 0, 0.0, 1, 1.0f));
  Zav::Wcd::CWcdLong rgb;
  ASSERT_TRUE(rgb.dib.Create(10, 10, 24));
  EXPECT_EQ(3, painter.PaintPing(rgb, *ping, 0, 0.0, 1, 1.0f));
  Zav::Wcd::CWcdLong none;
  EXPECT_EQ(3, painter.PaintPing(none, *ping, 0, 0.0, 1, 1.0f));
}

TEST(WcdPingPainter, StartSamplesFarOffPaintNothingAndStayInBounds) {
  struct Case {
    const char* name;
    int startSample;
    double angle;
    int result;
  };
  const Case cases[] = {
      {"negative start, vertical", -1000000, 0.0, 1},
      {"largest start, vertical", 2147483647, 0.0, 1},
      {"negative start, merged", -1000, 20.0, 2},
  };
  for (const Case& c : cases) {
    auto canvas = MakeCanvas(4, 10, 0.0, 37.5);
    WaterColumnPing ping;
    FillPing(ping, kRate, kSpeed, {BeamSpec{c.angle, c.startSample, std::vector<float>(100, 50.0f)}});
    CWcdPingPainter painter;
    EXPECT_EQ(c.result, painter.PaintPing(*canvas, ping, 0, 0.0, 1, 1.0f)) << c.name;
    for (int r = 0; r < 10; ++r) EXPECT_EQ(0, Pixel(*canvas, 0, r)) << c.name;
  }
}

TEST(WcdPingPainter, TiltedSingleBeamIsMerged) {
  auto canvas = MakeCanvas(4, 10, 0.0, 37.5);
  WaterColumnPing ping;
  FillPing(ping, kRate, kSpeed, {BeamSpec{10.0, 0, std::vector<float>(20, 0.0f)}});
  ping.pingNumber = 77;
  ping.time = 1234.5;
  CWcdPingPainter painter;
  ASSERT_EQ(CWcdPingPainter::kPaintedMerged, painter.PaintPing(*canvas, ping, 0, 0.0, 1, 1.0f));
  const WaterColumnPing& merged = painter.Merged();
  EXPECT_EQ(77, merged.pingNumber);
  EXPECT_EQ(1234.5, merged.time);
  EXPECT_EQ(kRate, merged.sampleRate);
  EXPECT_EQ(kSpeed, merged.soundSpeed);
  ASSERT_EQ(1u, merged.beams.size());
  EXPECT_EQ(0, merged.beams[0]->startSample);
  EXPECT_EQ(20u, merged.beams[0]->samples.size());
  EXPECT_EQ(128, Pixel(*canvas, 0, 0));
}

TEST(WcdPingPainter, BeamsMergeOnlyWithinHalfTheAcrossTrackWindow) {
  // Beams at -30 and +30 degrees, 0.375 m per sample: sample n lies 0.1875 n m
  // across, so only n <= 13 is within 2.5 m; its bin is (int)(n cos 30 + 0.5).
  auto canvas = MakeCanvas(4, 100, 0.0, 37.5);
  std::vector<float> left(40), right(40);
  for (int n = 0; n < 40; ++n) {
    left[n] = static_cast<float>(n);
    right[n] = static_cast<float>(30 - n);
  }
  WaterColumnPing ping;
  FillPing(ping, kRate, kSpeed, {BeamSpec{-30.0, 0, left}, BeamSpec{30.0, 0, right}});
  CWcdPingPainter painter;
  ASSERT_EQ(2, painter.PaintPing(*canvas, ping, 0, 0.0, 1, 1.0f));
  const std::vector<float>& profile = painter.Merged().beams[0]->samples;
  ASSERT_EQ(40u, profile.size());
  const double c = std::sqrt(1.0 - 0.25);
  std::vector<float> expected(40, -FLT_MAX);
  for (int n = 1; n <= 13; ++n) {
    float& slot = expected[static_cast<int>(n * c + 0.5)];
    slot = std::max({slot, left[n], right[n]});
  }
  for (int b = 0; b < 40; ++b) EXPECT_EQ(expected[b], profile[b]) << "bin " << b;
  EXPECT_EQ(-FLT_MAX, profile[0]);   // sample 0 lies at depth 0, outside
  EXPECT_EQ(-FLT_MAX, profile[12]);  // n = 14 is 2.625 m across
  // Bins never reached paint index 0: nothing below the row of bin 11.
  const int lastRow = static_cast<int>(11 * 0.375 * 100 / 37.5);
  for (int r = lastRow + 1; r < 100; ++r) EXPECT_EQ(0, Pixel(*canvas, 0, r)) << r;
  EXPECT_GT(Pixel(*canvas, 0, lastRow), 0);
}

TEST(WcdPingPainter, PixelsOnlyRise) {
  auto canvas = MakeCanvas(3, 10, 0.0, 37.5);
  canvas->dib.Row(1)[0] = 200;
  canvas->dib.Row(1)[1] = 100;
  auto ping = VerticalPing(kRate, kSpeed, 10, {22.0f});  // index 150 in row 1
  CWcdPingPainter painter;
  ASSERT_EQ(1, painter.PaintPing(*canvas, *ping, 0, 0.0, 2, 1.0f));
  EXPECT_EQ(200, Pixel(*canvas, 0, 1));
  EXPECT_EQ(150, Pixel(*canvas, 1, 1));
}

TEST(WcdLongMetaData, Defaults) {
  Zav::Wcd::CWcdLong canvas;
  EXPECT_EQ(-1, canvas.tag);
  EXPECT_TRUE(canvas.dib.IsEmpty());
  EXPECT_EQ(0.0, canvas.meta.GetDepthMin());
  EXPECT_EQ(10.0, canvas.meta.GetDepthMax());
  EXPECT_EQ(5.0, canvas.meta.GetAcrossTrackWindow());
  canvas.meta.SetDepthRange(30.0, 10.0);  // stored unordered
  EXPECT_EQ(30.0, canvas.meta.GetDepthMin());
  EXPECT_EQ(20.0, canvas.meta.GetDepthExtent());
}

}  // namespace
