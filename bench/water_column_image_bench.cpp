// Cost of the water-column picture: painting one 1000-sample vertical ping
// into a 1920 x 1080 image beside a plain loop writing the same 1080 bytes of
// one column, and a full repaint of 1920 stored pings at that size beside
// clearing the same bitmap.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/app/water_column_image.h"
#include "display/app/wcd_long.h"

namespace {

// Pairs each paint measurement with a plain memory workload of the same extent, so the painter's
// cost can be read against the cost of touching the pixels. FillVerticalPing supplies a one-beam
// ping to both the single-column run and the repaint run; only the time it carries differs. The
// repaint run prepares its track and fills its image before the timed loop, which then measures
// Setup alone.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSamples = 1000;

const CZAVTime kBase(2024, 5, 1, 12, 0, 0.0);

// 20 000 Hz at 1500 m/s: 0.0375 m a sample, 1000 samples over 0 ... 37.5 m.
void FillVerticalPing(WaterColumnPing& ping, double time) {
  ping.Resize(1, kSamples);
  ping.sampleRate = 20000.0;
  ping.soundSpeed = 1500.0;
  ping.time = time;
  std::vector<float>& samples = ping.beams[0]->samples;
  // The values run from -100 to 99 and repeat every 200 samples, so the ping holds a spread of
  // levels instead of one constant.
  for (int i = 0; i < kSamples; ++i) samples[i] = static_cast<float>(i % 200 - 100);
}

void BM_PaintVerticalPing(benchmark::State& state) {
  Zav::Wcd::CWcdLong canvas;
  if (!canvas.dib.Create(kWidth, kHeight, 8)) {
    state.SkipWithError("cannot create the image");
    return;
  }
  canvas.dib.Clear();
  // The range equals the ping's reach, 1000 samples of 0.0375 m, so the ping spans the whole image
  // height.
  canvas.meta.SetDepthRange(0.0, 37.5);
  WaterColumnPing ping;
  FillVerticalPing(ping, 0.0);
  CWcdPingPainter painter;
  int column = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(painter.PaintPing(canvas, ping, column, 0.0, 1, 1.0f));
    // Columns run from 0 to 1918 and start again; the baseline steps the same way.
    column = (column + 1) % (kWidth - 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintVerticalPing);

void BM_ColumnWriteBaseline(benchmark::State& state) {
  CDib dib;
  if (!dib.Create(kWidth, kHeight, 8)) {
    state.SkipWithError("cannot create the image");
    return;
  }
  dib.Clear();
  int column = 0;
  BYTE value = 1;
  for (auto _ : state) {
    BYTE* bits = dib.Bits();
    for (int r = 0; r < kHeight; ++r) bits[static_cast<std::size_t>(r) * dib.Stride() + column] = value;
    column = (column + 1) % (kWidth - 1);
    ++value;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ColumnWriteBaseline);

void BM_SetupRepaint(benchmark::State& state) {
  DisplaySampleTrack track;
  track.SetSpan(100.0);
  DisplaySample newest;
  newest.time = kBase + 100.0;
  track.Append(newest, false);
  WaterColumnImage image;
  image.Setup(0.0, 37.5, kWidth, kHeight, 100.0, 0, &track, false);
  image.Setup(0.0, 37.5, kWidth, kHeight, 100.0, 0, &track, false);
  // One ping per column, oldest first.
  const double columnSeconds = 100.0 / (kWidth - 1);
  WaterColumnPing ping;
  for (int c = 0; c < kWidth; ++c) {
    // 1920 columns give 1919 steps of about 0.052 s over the 100 s span. The half step puts ping 0
    // just before kBase and ping 1919 at about 99.97 s, still ahead of the newest sample at 100 s.
    FillVerticalPing(ping, (kBase + (c - 0.5) * columnSeconds - CZAVTime(0.0)));
    image.AddPing(&ping, 0.0, 1.0f, &track);
  }
  state.counters["pings"] = static_cast<double>(image.GetPaintedPings().size());
  for (auto _ : state) {
    image.Setup(0.0, 37.5, kWidth, kHeight, 100.0, 0, &track, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SetupRepaint)->Unit(benchmark::kMicrosecond);

void BM_ClearBaseline(benchmark::State& state) {
  CDib dib;
  if (!dib.Create(kWidth, kHeight, 8)) {
    state.SkipWithError("cannot create the image");
    return;
  }
  for (auto _ : state) {
    dib.Clear();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
