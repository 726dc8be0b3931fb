// Cost per call of the arithmetic the display runs for every sample and every
// redraw: linear interpolation, angle normalisation and dead reckoning. The
// inputs vary from call to call so the compiler cannot fold them away.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "foundation/math/angles.h"
#include "foundation/math/interpolation.h"
#include "foundation/math/plane_offsets.h"

namespace {

constexpr std::size_t kInputs = 1024;

// Deterministic spread of values in [lo, hi).
std::array<double, kInputs> Spread(double lo, double hi) {
  std::array<double, kInputs> values{};
  unsigned state = 12345u;
  for (double& v : values) {
    state = state * 1103515245u + 12345u;
    v = lo + (hi - lo) * ((state >> 8) & 0xFFFF) / 65536.0;
  }
  return values;
}

void BM_InterpolateLinear(benchmark::State& state) {
  const auto xs = Spread(-20.0, 120.0);
  std::size_t i = 0;
  for (auto _ : state) {
    const double x = xs[i++ % kInputs];
    benchmark::DoNotOptimize(InterpolateLinear(0.0, 100.0, 5.0, 250.0, x, state.range(0) != 0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterpolateLinear)->ArgName("extrapolate")->Arg(0)->Arg(1);

void BM_NormalizeAngle360(benchmark::State& state) {
  const auto angles = Spread(-1080.0, 1080.0);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NormalizeAngle360(angles[i++ % kInputs]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NormalizeAngle360);

void BM_DeadReckonPosition(benchmark::State& state) {
  const auto bearings = Spread(0.0, 360.0);
  double easting = 500000.0;
  double northing = 6000000.0;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DeadReckonPosition(&easting, &northing, 4.5, bearings[i++ % kInputs], 0.1));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeadReckonPosition);

}  // namespace

BENCHMARK_MAIN();
