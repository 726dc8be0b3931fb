// The document's water-column image: placing pings on the time and distance
// axes, gap filling, readiness, scrolling with the track, repaints, colour
// tables, the automatic dB range, hostile pings and its bounded memory.
#include "display/app/water_column_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "display/controls/s52_colors.h"
#include "tests/display/app/wcd_test_support.h"

namespace {

using namespace Zav::wcd_test;

const CZAVTime kBase(2024, 5, 1, 12, 0, 0.0);
const CZAVTime kEpoch(0.0);

double UnixAt(double seconds) { return (kBase + seconds) - kEpoch; }

// A vertical ping at base + seconds painting index 128 in every row of 0 ... 20 m.
std::unique_ptr<WaterColumnPing> PingAt(double seconds) {
  return VerticalPing(2000.0, 1500.0, 0, std::vector<float>(60, 0.0f), UnixAt(seconds));
}

DisplaySample SampleAt(double seconds, double speed = 2.0) {
  DisplaySample s;
  s.time = kBase + seconds;
  s.speed = speed;
  return s;
}

// Width 1000, span 100 s on the time axis, depth 0 ... 20 m, `height` rows;
// the track's newest sample at base + newest.
struct ImageFixture {
  explicit ImageFixture(double newest = 100.0, int height = 20) : height(height) {
    track.SetSpan(100.0);
    track.Append(SampleAt(newest), false);
    SetUp();
    SetUp();  // the first repaints, the second takes the track's time
  }
  void SetUp() { image.Setup(0.0, 20.0, 1000, height, 100.0, 0, &track, false); }
  void Advance(double newest) {
    track.Append(SampleAt(newest), false);
    SetUp();
  }
  int Add(double seconds) { return image.AddPing(PingAt(seconds).get(), 0.0, 1.0f, &track); }
  // Whether any row of column x is painted.
  bool Painted(int x) const {
    for (int r = 0; r < height; ++r)
      if (image.GetDib().Row(r)[x] != 0) return true;
    return false;
  }
  std::size_t Entries() const { return image.GetPaintedPings().size(); }

  int height;
  DisplaySampleTrack track;
  WaterColumnImage image;
};

TEST(WaterColumnImage, ConstructedWithItsDefaults) {
  WaterColumnImage image;
  EXPECT_EQ(1000, image.GetDib().Width());
  EXPECT_EQ(1000, image.GetDib().Height());
  EXPECT_EQ(8, image.GetDib().BitCount());
  EXPECT_EQ(0.0, image.GetCanvas().meta.GetDepthMin());
  EXPECT_EQ(20.0, image.GetCanvas().meta.GetDepthMax());
  EXPECT_EQ(100.0, image.GetSpan());
  EXPECT_EQ(1, image.GetAxisMode());
  EXPECT_EQ(RGB(255, 255, 255), image.GetBackgroundColour());
  const sWcdSettings& s = image.GetSettings();
  EXPECT_EQ(1, s.paletteMode);
  EXPECT_EQ(17, s.palette);
  EXPECT_EQ(-128, s.minIntensity);
  EXPECT_EQ(127, s.maxIntensity);
  // The EA400 table is set: unpainted pixels show the white background.
  ASSERT_EQ(256, image.GetDib().ColourCount());
  const RGBQUAD& q = image.GetDib().ColourTable()[0];
  EXPECT_EQ(255, q.rgbRed + 0);
  EXPECT_EQ(255, q.rgbBlue + 0);
}

TEST(WaterColumnImage, PingsLandAtTheirTimesColumn) {
  ImageFixture f;
  EXPECT_EQ(749, f.image.ColumnOfTime(kBase + 75.0, &f.track));  // (int)(999 x 0.75)
  EXPECT_EQ(999, f.image.ColumnOfTime(kBase + 100.0, &f.track));
  EXPECT_EQ(-199, f.image.ColumnOfTime(kBase - 20.0, &f.track));
  EXPECT_EQ(0, f.image.ColumnOfTime(CZAVTime(), &f.track));
  DisplaySampleTrack empty;
  EXPECT_EQ(0, f.image.ColumnOfTime(kBase + 75.0, &empty));

  EXPECT_EQ(WaterColumnImage::kHandled, f.Add(75.0));
  ASSERT_EQ(1u, f.Entries());
  const PaintedPing& e = f.image.GetPaintedPings().back();
  EXPECT_EQ(749, e.column);
  EXPECT_EQ(1, e.columnCount);
  EXPECT_EQ(kBase + 75.0, e.time);
  EXPECT_TRUE(f.Painted(749));
  EXPECT_FALSE(f.Painted(748));
  EXPECT_FALSE(f.Painted(750));

  // As new as the track: column 999, which the painter never paints (its
  // last column is width - 2), so nothing is stored.
  EXPECT_EQ(WaterColumnImage::kHandled, f.Add(100.0));
  EXPECT_EQ(1u, f.Entries());
  // 120 s old: left of the bitmap.
  EXPECT_EQ(WaterColumnImage::kHandled, f.Add(-20.0));
  EXPECT_EQ(1u, f.Entries());
  // Newer than the track: the caller keeps it.
  EXPECT_EQ(WaterColumnImage::kTooNew, f.Add(100.5));
  EXPECT_EQ(1u, f.Entries());
}

TEST(WaterColumnImage, GapsUnderFiftyColumnsAreFilled) {
  ImageFixture f;
  ASSERT_EQ(499, f.image.ColumnOfTime(kBase + 50.0, &f.track));
  ASSERT_EQ(504, f.image.ColumnOfTime(kBase + 50.5, &f.track));
  ASSERT_EQ(559, f.image.ColumnOfTime(kBase + 56.0, &f.track));
  f.Add(50.0);
  f.Add(50.5);
  const PaintedPing& second = f.image.GetPaintedPings().back();
  EXPECT_EQ(500, second.column);
  EXPECT_EQ(5, second.columnCount);
  for (int x = 499; x <= 504; ++x) EXPECT_TRUE(f.Painted(x)) << x;
  EXPECT_FALSE(f.Painted(505));
  // 55 columns after the last one: its own column only.
  f.Add(56.0);
  const PaintedPing& third = f.image.GetPaintedPings().back();
  EXPECT_EQ(559, third.column);
  EXPECT_EQ(1, third.columnCount);
  for (int x = 505; x < 559; ++x) EXPECT_FALSE(f.Painted(x)) << x;

  // Two pings 60 columns apart: the second paints its own column only.
  ImageFixture g;
  g.Add(50.0);
  g.Add(56.0);
  ASSERT_EQ(2u, g.Entries());
  EXPECT_EQ(559, g.image.GetPaintedPings().back().column);
  EXPECT_EQ(1, g.image.GetPaintedPings().back().columnCount);
  EXPECT_FALSE(g.Painted(558));
  EXPECT_FALSE(g.Painted(500));
}

TEST(WaterColumnImage, RefusesPingsUntilAnUnchangedSetup) {
  DisplaySampleTrack track;
  track.Append(SampleAt(100.0), false);
  WaterColumnImage image;
  auto ping = PingAt(75.0);
  EXPECT_EQ(WaterColumnImage::kNotReady, image.AddPing(ping.get(), 0.0, 1.0f, &track));
  image.Setup(0.0, 20.0, 1000, 20, 100.0, 0, &track, false);  // changed: repaint only
  EXPECT_EQ(WaterColumnImage::kNotReady, image.AddPing(ping.get(), 0.0, 1.0f, &track));
  image.Setup(0.0, 20.0, 1000, 20, 100.0, 0, &track, true);  // forced: still a repaint
  EXPECT_EQ(WaterColumnImage::kNotReady, image.AddPing(ping.get(), 0.0, 1.0f, &track));
  image.Setup(0.0, 20.0, 1000, 20, 100.0, 0, &track, false);
  EXPECT_EQ(kBase + 100.0, image.GetTime());
  EXPECT_EQ(WaterColumnImage::kHandled, image.AddPing(ping.get(), 0.0, 1.0f, &track));
  EXPECT_EQ(1u, image.GetPaintedPings().size());

  DisplaySampleTrack empty;
  EXPECT_EQ(WaterColumnImage::kNotReady, image.AddPing(ping.get(), 0.0, 1.0f, &empty));
  EXPECT_EQ(WaterColumnImage::kNotReady, image.AddPing(ping.get(), 0.0, 1.0f, nullptr));

  image.Reset();
  EXPECT_TRUE(image.GetPaintedPings().empty());
  EXPECT_EQ(0, image.GetDib().Row(0)[749]);
  EXPECT_EQ(WaterColumnImage::kNotReady, image.AddPing(ping.get(), 0.0, 1.0f, &track));
  image.Setup(0.0, 20.0, 1000, 20, 100.0, 0, &track, false);
  EXPECT_EQ(WaterColumnImage::kHandled, image.AddPing(ping.get(), 0.0, 1.0f, &track));
}

TEST(WaterColumnImage, ScrollsWithTheTrack) {
  ImageFixture f;
  f.Add(60.0);
  f.Add(90.0);
  f.Add(99.0);
  ASSERT_EQ(3u, f.Entries());
  std::vector<int> before;
  for (const PaintedPing& e : f.image.GetPaintedPings()) before.push_back(e.column);
  const int oldestAfter = f.image.ColumnOfTime(kBase + 60.0, &f.track) - 100;  // about -100 once advanced
  (void)oldestAfter;

  f.Advance(110.0);
  EXPECT_EQ(kBase + 110.0, f.image.GetTime());
  const int shift = f.image.ColumnOfTime(kBase + 60.0, &f.track) - before[0];
  EXPECT_GE(shift, -100);
  EXPECT_LE(shift, -99);
  int i = 0;
  for (const PaintedPing& e : f.image.GetPaintedPings()) {
    EXPECT_EQ(before[i] + shift, e.column) << i;
    EXPECT_TRUE(f.Painted(e.column)) << i;
    ++i;
  }
  // The pixels moved with the entries; the uncovered right-hand columns are 0.
  EXPECT_FALSE(f.Painted(before[2]));
  for (int x = 1000 + shift; x < 1000; ++x) EXPECT_FALSE(f.Painted(x)) << x;

  // The same newest time again: nothing moves.
  f.SetUp();
  EXPECT_EQ(before[0] + shift, f.image.GetPaintedPings().front().column);
}

TEST(WaterColumnImage, EntriesThatScrolledOutAreDropped) {
  ImageFixture f;
  f.Add(5.0);   // column 49
  f.Add(80.0);  // column 799
  ASSERT_EQ(2u, f.Entries());
  f.Advance(150.0);  // 50 s on: the first entry lies left of the bitmap
  ASSERT_EQ(1u, f.Entries());
  EXPECT_EQ(kBase + 80.0, f.image.GetPaintedPings().front().time);
  // Every entry moved by the oldest entry's change (truncation toward zero
  // makes it -498 here, not -500).
  const int shift = f.image.ColumnOfTime(kBase + 5.0, &f.track) - 49;
  EXPECT_EQ(-498, shift);
  EXPECT_EQ(799 + shift, f.image.GetPaintedPings().front().column);
  EXPECT_TRUE(f.Painted(799 + shift));
  // A jump beyond the whole width clears the bitmap and leaves nothing.
  f.Advance(1000.0);
  EXPECT_EQ(0u, f.Entries());
  for (int x = 0; x < 1000; ++x) ASSERT_FALSE(f.Painted(x)) << x;
}

TEST(WaterColumnImage, GapFilledEntriesScrollWithTheirOwnTime) {
  // Pings every second on columns of 0.1 s fill gaps of ten columns; once
  // older entries have gone, every stored ping still ends at its time's column.
  ImageFixture f(0.0);
  for (int step = 1; step <= 3000; ++step) {
    const double now = step * 0.1;
    f.Advance(now);
    if (step % 10 == 0) f.Add(now - 0.5);
  }
  ASSERT_FALSE(f.image.GetPaintedPings().empty());
  for (const PaintedPing& e : f.image.GetPaintedPings()) {
    EXPECT_EQ(f.image.ColumnOfTime(e.time, &f.track), e.column + e.columnCount - 1);
    EXPECT_TRUE(f.Painted(e.column + e.columnCount - 1));
  }
}

TEST(WaterColumnImage, ChangedGeometryRepaintsTheStoredPings) {
  ImageFixture f;
  f.Add(75.0);
  f.Add(90.0);
  const CZAVTime time = f.image.GetTime();
  // A new height: a new bitmap, every entry painted again at its column.
  f.image.Setup(0.0, 20.0, 1000, 40, 100.0, 0, &f.track, false);
  ASSERT_EQ(40, f.image.GetDib().Height());
  EXPECT_EQ(time, f.image.GetTime());
  EXPECT_EQ(256, f.image.GetDib().ColourCount());
  for (int r = 1; r < 40; ++r) EXPECT_EQ(128, f.image.GetDib().Row(r)[749]) << r;
  EXPECT_EQ(128, f.image.GetDib().Row(20)[899]);
  // A longer span moves them to their new columns (one column each).
  f.image.Setup(0.0, 20.0, 1000, 40, 200.0, 0, &f.track, false);
  const PaintedPing& first = f.image.GetPaintedPings().front();
  EXPECT_EQ(f.image.ColumnOfTime(kBase + 75.0, &f.track), first.column);
  EXPECT_EQ(874, first.column);  // (int)(999 x 0.875)
  EXPECT_EQ(1, first.columnCount);
  EXPECT_EQ(128, f.image.GetDib().Row(20)[874]);
  EXPECT_EQ(0, f.image.GetDib().Row(20)[749]);
  // A deeper window: the ping covers the upper rows only.
  f.image.Setup(0.0, 40.0, 1000, 40, 200.0, 0, &f.track, false);
  EXPECT_EQ(128, f.image.GetDib().Row(10)[874]);
  EXPECT_EQ(0, f.image.GetDib().Row(30)[874]);
  // Negative sizes take their magnitude.
  f.image.Setup(0.0, 40.0, -500, -30, 200.0, 0, &f.track, false);
  EXPECT_EQ(500, f.image.GetDib().Width());
  EXPECT_EQ(30, f.image.GetDib().Height());
}

TEST(WaterColumnImage, RepaintAtANewScaleStaysSolid) {
  // Pings every second, gap-filled as they came; after the span, the depth
  // window or the width changes, every column from the oldest ping's to the
  // newest's is painted again: no comb of single columns with gaps.
  struct Case {
    const char* name;
    double top, bottom;
    int width;
    double span;
  };
  const Case cases[] = {
      {"shorter span", 0.0, 20.0, 1000, 50.0},
      {"longer span", 0.0, 20.0, 1000, 200.0},
      {"deeper window", 0.0, 40.0, 1000, 100.0},
      {"shallower window", 5.0, 20.0, 1000, 100.0},
      {"wider plot", 0.0, 20.0, 1700, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFixture f(0.0);
    for (int second = 1; second <= 40; ++second) {
      f.Advance(second);
      ASSERT_EQ(WaterColumnImage::kHandled, f.Add(second - 0.5));
    }
    f.image.Setup(c.top, c.bottom, c.width, f.height, c.span, 0, &f.track, false);
    const auto& entries = f.image.GetPaintedPings();
    ASSERT_EQ(40u, entries.size());
    const int first = entries.front().column;
    const int last = entries.back().column + entries.back().columnCount - 1;
    EXPECT_EQ(f.image.ColumnOfTime(kBase + 39.5, &f.track), last);
    EXPECT_GT(last - first, 39);
    for (int x = first; x <= last; ++x) EXPECT_TRUE(f.Painted(x)) << x;
    // Every entry still ends at its own time's column, so scrolling follows it.
    for (const PaintedPing& e : entries) EXPECT_EQ(f.image.ColumnOfTime(e.time, &f.track), e.timeColumn);
  }
}

TEST(WaterColumnImage, RepaintsInTheDepthScaleItIsGiven) {
  // One echo 7.5 m down a ping painted with a 1.5 m offset in metres (9 m,
  // row 9 of the 20 one-metre rows, the first sample of its row). A new factor into the axis's unit
  // repaints it at the next Setup, even with unchanged arguments, offset and
  // range both scaled; a factor that cannot scale a depth is ignored and
  // leaves the picture as it was.
  struct Case {
    const char* what;
    float factor;
    float kept;  // the factor in force after it
    int row;     // the echo's row
  };
  const Case cases[] = {
      {"the same factor", 1.0f, 1.0f, 9},
      {"twice the metres", 2.0f, 2.0f, 18},
      {"zero", 0.0f, 1.0f, 9},
      {"negative", -2.0f, 1.0f, 9},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f, 9},
      {"infinite", std::numeric_limits<float>::infinity(), 1.0f, 9},
  };
  std::vector<float> samples(60, -200.0f);
  samples[20] = 0.0f;  // index 128 at 20 x 0.375 = 7.5 m
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFixture f;
    const auto ping = VerticalPing(2000.0, 1500.0, 0, samples, UnixAt(75.0));
    ASSERT_EQ(WaterColumnImage::kHandled, f.image.AddPing(ping.get(), 1.5, 1.0f, &f.track));
    f.image.SetDepthScale(c.factor);
    f.SetUp();
    EXPECT_EQ(c.kept, f.image.GetDepthScale());
    for (int r = 0; r < f.height; ++r) EXPECT_EQ(r == c.row ? 128 : 0, f.image.GetDib().Row(r)[749]) << r;
  }
}

TEST(WaterColumnImage, RepaintKeepsDataGapsOpen) {
  // Two pings 60 columns apart were painted as two columns; a repaint at the
  // same scale does not bridge them.
  ImageFixture f;
  f.Add(80.0);
  f.Add(86.0);
  f.image.Setup(0.0, 30.0, 1000, f.height, 100.0, 0, &f.track, false);
  const PaintedPing& second = f.image.GetPaintedPings().back();
  EXPECT_EQ(1, second.columnCount);
  EXPECT_FALSE(f.Painted(second.column - 1));
}

TEST(WaterColumnImage, DistanceAxis) {
  DisplaySampleTrack track;
  track.SetAxisMode(DisplaySampleTrack::kDistanceMode);
  track.SetSpan(1000.0);
  for (int s = 0; s <= 50; ++s) track.Append(SampleAt(s, 2.0), false);  // 2 m/s, 100 m in all
  WaterColumnImage image;
  image.Setup(0.0, 20.0, 1000, 20, 100.0, 1, &track, false);  // same as constructed? height differs
  image.Setup(0.0, 20.0, 1000, 20, 100.0, 1, &track, false);
  EXPECT_EQ(749, image.ColumnOfTime(kBase + 37.5, &track));  // 25 m behind
  EXPECT_EQ(999, image.ColumnOfTime(kBase + 50.0, &track));
  EXPECT_EQ(WaterColumnImage::kHandled, image.AddPing(PingAt(37.5).get(), 0.0, 1.0f, &track));
  ASSERT_EQ(1u, image.GetPaintedPings().size());
  EXPECT_EQ(749, image.GetPaintedPings().front().column);
}

TEST(WaterColumnImage, HostilePingsPaintNothingOrStayOutside) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double time;  // unix seconds
    double rate;
    int result;
    std::size_t entries;
  };
  const Case cases[] = {
      {"time NaN", nan, 2000.0, 2, 0},
      {"time 0", 0.0, 2000.0, 2, 0},
      {"time far past", -1e300, 2000.0, 2, 0},
      {"time far future", 1e300, 2000.0, 2, 0},
      {"time a year ahead", UnixAt(3.2e7), 2000.0, 1, 0},
      {"time infinite", std::numeric_limits<double>::infinity(), 2000.0, 2, 0},
      {"sample rate 0", UnixAt(75.0), 0.0, 2, 0},
      {"sample rate NaN", UnixAt(75.0), nan, 2, 0},
  };
  for (const Case& c : cases) {
    ImageFixture f;
    auto ping = VerticalPing(c.rate, 1500.0, 0, std::vector<float>(60, 0.0f), c.time);
    EXPECT_EQ(c.result, f.image.AddPing(ping.get(), 0.0, 1.0f, &f.track)) << c.name;
    EXPECT_EQ(c.entries, f.Entries()) << c.name;
    for (int x = 0; x < 1000; ++x) ASSERT_FALSE(f.Painted(x)) << c.name;
  }
  // NaN samples paint index 0; the ping is still stored.
  ImageFixture f;
  auto ping = VerticalPing(2000.0, 1500.0, 0, std::vector<float>(60, static_cast<float>(nan)), UnixAt(75.0));
  EXPECT_EQ(2, f.image.AddPing(ping.get(), 0.0, 1.0f, &f.track));
  EXPECT_EQ(1u, f.Entries());
  EXPECT_FALSE(f.Painted(749));
  EXPECT_EQ(2, f.image.AddPing(nullptr, 0.0, 1.0f, &f.track));
  // A non-finite depth offset or scale paints nothing.
  EXPECT_EQ(2, f.image.AddPing(PingAt(75.0).get(), nan, 1.0f, &f.track));
  EXPECT_EQ(2, f.image.AddPing(PingAt(75.0).get(), 0.0, 0.0f, &f.track));
  EXPECT_EQ(1u, f.Entries());
  EXPECT_FALSE(f.Painted(749));
}

TEST(WaterColumnImage, ColourTablesFollowTheSettings) {
  WaterColumnImage image;
  sWcdSettings mono;
  mono.paletteMode = 0;
  mono.palette = 17;  // Gray
  mono.minIntensity = -28;  // index 100
  mono.maxIntensity = 72;   // index 200
  image.SetSettings(mono);
  const RGBQUAD* table = image.GetDib().ColourTable();
  auto at = [&](int i) { return RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue); };
  EXPECT_EQ(RGB(255, 255, 255), at(0));
  EXPECT_EQ(RGB(255, 255, 255), at(100));
  EXPECT_EQ(GetS52Color(17, 1), at(200));
  EXPECT_EQ(RGB(128, 128, 128), at(200));
  EXPECT_EQ(RGB(255, 255, 255), at(201));

  // The background takes effect at the next table.
  image.SetBackgroundColour(RGB(0, 0, 0));
  table = image.GetDib().ColourTable();
  EXPECT_EQ(RGB(255, 255, 255), at(0));
  image.ApplyColourTable();
  table = image.GetDib().ColourTable();
  EXPECT_EQ(RGB(0, 0, 0), at(0));

  // Mode 2 keeps the table it finds.
  std::vector<RGBQUAD> before(table, table + 256);
  sWcdSettings other{2, 3, -100, 100};
  image.SetSettings(other);
  EXPECT_EQ(2, image.GetSettings().paletteMode);
  table = image.GetDib().ColourTable();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(0, std::memcmp(&before[i], &table[i], sizeof(RGBQUAD))) << i;

  // Limits far outside -128 ... 127 wrap to a byte without harm.
  sWcdSettings wild{0, 17, 2147483647, -2147483647 - 1};
  image.SetSettings(wild);
  EXPECT_EQ(256, image.GetDib().ColourCount());
}

// The range slider's thumbs pushed together: the empty range is a
// threshold. Pings of values below, at and above it are painted and the
// colours of their pixels read: below it the colour a range's lower end
// has, at and above it the colour its upper end has (taken from the same
// palette with the range opened), never the white past a range.
TEST(WaterColumnImage, AnEmptyRangeDrawsAboveInTheTopColourAndBelowInTheBottomOne) {
  const COLORREF white = RGB(255, 255, 255);
  const struct {
    const char* name;
    int paletteMode;
    int palette;
    int db;  // both ends of the range
  } cases[] = {
      {"monochrome gray at -40 dB", 0, 17, -40},
      {"monochrome at -19 dB", 0, 3, -19},
      {"EA400 at -40 dB", 1, 17, -40},
      {"EA400 at the top, 127 dB", 1, 17, 127},
      {"monochrome at the top, 127 dB", 0, 17, 127},
      {"monochrome at the bottom, -128 dB", 0, 17, -128},
      {"EA400 at the bottom, -128 dB", 1, 17, -128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The colours of an opened range's ends in the same palette.
    WaterColumnImage opened;
    opened.SetSettings({c.paletteMode, c.palette, -128, 127});
    const RGBQUAD* ends = opened.GetDib().ColourTable();
    const COLORREF bottom = RGB(ends[0].rgbRed, ends[0].rgbGreen, ends[0].rgbBlue);
    const COLORREF top = RGB(ends[255].rgbRed, ends[255].rgbGreen, ends[255].rgbBlue);
    ASSERT_NE(top, bottom);
    ASSERT_NE(white, top);

    ImageFixture f;
    f.image.SetSettings({c.paletteMode, c.palette, c.db, c.db});
    // One ping per value, at columns 0 (values), far apart.
    const struct {
      double seconds;
      int db;
    } pings[] = {{25.0, c.db - 30}, {50.0, c.db - 1}, {75.0, c.db}, {90.0, c.db + 1}, {95.0, 127}};
    for (const auto& p : pings) {
      const auto ping = VerticalPing(2000.0, 1500.0, 0, std::vector<float>(60, static_cast<float>(p.db)),
                                     UnixAt(p.seconds));
      ASSERT_EQ(WaterColumnImage::kHandled, f.image.AddPing(ping.get(), 0.0, 1.0f, &f.track));
    }
    const RGBQUAD* table = f.image.GetDib().ColourTable();
    for (const auto& p : pings) {
      const int column = f.image.ColumnOfTime(kBase + p.seconds, &f.track);
      const BYTE pixel = f.image.GetDib().Row(5)[column];
      const COLORREF shown = RGB(table[pixel].rgbRed, table[pixel].rgbGreen, table[pixel].rgbBlue);
      const int clamped = std::clamp(p.db, -128, 127);
      // -128 dB is also the value of an unpainted pixel: the bottom.
      const bool above = clamped >= c.db && clamped > -128;
      EXPECT_EQ(above ? top : bottom, shown) << p.db << " dB, pixel " << int{pixel};
    }
    // An unpainted pixel keeps the bottom colour.
    EXPECT_EQ(bottom, RGB(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue));
  }
}

TEST(WaterColumnImage, AutoRangeFromThePixels) {
  WaterColumnImage image;
  CWinDib& dib = image.GetDib();
  for (int i = 0; i < 2000; ++i) dib.Row(i % 1000)[i / 1000] = 168;
  int low = 0, high = 0;
  image.ComputeAutoRange(&low, &high);
  EXPECT_EQ(40, low);
  EXPECT_EQ(42, high);
  image.Reset();
  image.ComputeAutoRange(&low, &high);
  // An empty picture: no peak from value 1 on, so bin 0 holds it.
  EXPECT_EQ(-127, low);
  EXPECT_EQ(-126, high);
  // Three bytes per pixel: the full range.
  ASSERT_TRUE(dib.Create(10, 10, 24));
  image.ComputeAutoRange(&low, &high);
  EXPECT_EQ(-128, low);
  EXPECT_EQ(127, high);
}

TEST(WaterColumnImage, MemoryStaysBoundedOverALongSurvey) {
  struct Case {
    const char* name;
    double interval;  // seconds between pings (a column is 0.1 s)
    int pings;
  };
  // The view refreshes once a second: the track advances, the image scrolls,
  // then the pings of that second are painted.
  const Case cases[] = {{"10 Hz", 0.1, 100000}, {"five pings per column", 0.02, 50000}};
  for (const Case& c : cases) {
    ImageFixture f(0.0, 8);
    std::size_t most = 0;
    const int perRefresh = static_cast<int>(std::lround(1.0 / c.interval));
    for (int i = 1; i <= c.pings; i += perRefresh) {
      const double now = (i + perRefresh - 1) * c.interval + 0.5;
      f.Advance(now);
      for (int k = 0; k < perRefresh; ++k) {
        f.Add((i + k) * c.interval);
        most = std::max(most, f.Entries());
      }
    }
    EXPECT_LE(most, 2000u) << c.name;
    if (c.interval < 0.05) {
      EXPECT_EQ(2000u, most) << "the bound was reached";
    }
    ASSERT_FALSE(f.image.GetPaintedPings().empty()) << c.name;
    const PaintedPing& newest = f.image.GetPaintedPings().back();
    EXPECT_NEAR(c.pings * c.interval, newest.time - kBase, 1e-6) << c.name;
    EXPECT_TRUE(f.Painted(newest.column)) << c.name;
    EXPECT_GE(newest.column, 990) << c.name;
    EXPECT_TRUE(f.Painted(500)) << c.name;
  }
}

}  // namespace
