// Cost per raw depth of calibrating with the observation definition, as the
// display does for every sample: ApplyObsCalibration over 10^6 raw depths,
// against a plain loop with the same formula written inline in the same run.
// The program counts every allocation through the global operator new and
// reports it per value: calibrating must allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "survey_config/lists/obs_calibration.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

}  // namespace

// Out of line, as GCC otherwise pairs an inlined new with free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::size_t kDepths = 1000000;

std::vector<double> RawDepths() {
  std::vector<double> depths(kDepths);
  for (std::size_t i = 0; i < kDepths; ++i) depths[i] = 2.0 + static_cast<double>(i % 5000) * 0.01;
  return depths;
}

sObsDef Observation(double quadratic) {
  sObsDef obs{};
  obs.Offset1 = 0.5;
  obs.Offset2 = 0.25;
  obs.Scale = 2.0;
  obs.Quadratic = quadratic;
  return obs;
}

void Report(benchmark::State& state, std::size_t before) {
  // Counted before the counters themselves allocate.
  const std::size_t allocations = g_allocations.load() - before;
  const double values = static_cast<double>(state.iterations()) * kDepths;
  state.counters["ns_per_value"] = benchmark::Counter(values, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_value"] = benchmark::Counter(static_cast<double>(allocations) / values);
}

void BM_ApplyObsCalibration(benchmark::State& state) {
  const std::vector<double> raw = RawDepths();
  std::vector<double> out(kDepths);
  const sObsDef obs = Observation(static_cast<double>(state.range(0)) * 0.1);
  const sObsDef* record = &obs;
  benchmark::DoNotOptimize(record);
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kDepths; ++i) out[i] = ApplyObsCalibration(raw[i], record);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, before);
}
BENCHMARK(BM_ApplyObsCalibration)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InlineFormula(benchmark::State& state) {
  const std::vector<double> raw = RawDepths();
  std::vector<double> out(kDepths);
  const sObsDef obs = Observation(static_cast<double>(state.range(0)) * 0.1);
  const sObsDef* record = &obs;
  benchmark::DoNotOptimize(record);
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    const double offset = record->Offset2 + record->Offset1;
    const double scale = record->Scale;
    const double quadratic = record->Quadratic;
    for (std::size_t i = 0; i < kDepths; ++i) {
      const double x = raw[i];
      double y = (offset + x) * scale;
      if (quadratic != 0.0) y = quadratic * x * x + y;
      out[i] = y;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, before);
}
BENCHMARK(BM_InlineFormula)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
