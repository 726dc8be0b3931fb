// Cost per call of the unit conversion factor the display takes for every
// depth it reads (metres and feet to the survey unit), against a plain
// multiplication by a constant in the same run. The program counts every
// allocation through the global operator new and reports it per call: the
// factor must allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "survey_config/units/quantity_types.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

}  // namespace

// The replacements stay out of line: inlined into callers, GCC takes the
// malloc/free pair for a mismatch of new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void ReportAllocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs_per_call"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_ConversionFactor(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0));
  int type = from;
  benchmark::DoNotOptimize(type);
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetQuantityConversionFactor(type, kQuantitySurveyUnit));
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ConversionFactor)->Arg(kQuantityMeters)->Arg(kQuantityFeet);

void BM_MultiplyByConstant(benchmark::State& state) {
  double factor = 0.3048;
  double depth = 12.5;
  benchmark::DoNotOptimize(factor);
  for (auto _ : state) {
    benchmark::DoNotOptimize(depth * factor);
  }
}
BENCHMARK(BM_MultiplyByConstant);

}  // namespace

BENCHMARK_MAIN();
