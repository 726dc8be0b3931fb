// Cost of keeping a system's depth track in steady state: one append of a
// 10 Hz sample to a track that holds 10 000 samples (its time span trims one
// sample per append), beside a plain list push-back and pop-front of the
// same record, which is the least any list-based track must do.
#include <benchmark/benchmark.h>

#include <list>

#include "display/app/display_sample_track.h"

namespace {

constexpr int kSamples = 10000;
constexpr double kInterval = 0.1;  // seconds between samples at 10 Hz

const CZAVTime kStart(2024, 5, 1, 12, 0, 0.0);

DisplaySample SampleAt(long k) {
  DisplaySample s;
  s.time = kStart + static_cast<double>(k) * kInterval;
  s.speed = 2.5;
  s.d = 20.0 + static_cast<double>(k % 50) * 0.01;
  return s;
}

void BM_TrackAppendSteadyState(benchmark::State& state) {
  DisplaySampleTrack track;
  // Keeps the samples not older than newest - span: exactly kSamples at 10 Hz.
  track.SetSpan((kSamples - 0.5) * kInterval);
  long k = 0;
  for (; k < kSamples; ++k) track.Append(SampleAt(k), true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.Append(SampleAt(k++), true));
  }
  state.counters["samples"] = static_cast<double>(track.Samples().size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackAppendSteadyState);

void BM_ListPushPopBaseline(benchmark::State& state) {
  std::list<DisplaySample> samples;
  long k = 0;
  for (; k < kSamples; ++k) samples.push_back(SampleAt(k));
  for (auto _ : state) {
    samples.push_back(SampleAt(k++));
    samples.pop_front();
    benchmark::DoNotOptimize(samples.back());
  }
  state.counters["samples"] = static_cast<double>(samples.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListPushPopBaseline);

}  // namespace

BENCHMARK_MAIN();
