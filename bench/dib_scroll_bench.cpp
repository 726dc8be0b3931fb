// Cost of scrolling the water-column picture: CDib::ScrollHorizontal of a
// 1920 x 1080 8-bit image by one pixel with the uncovered column cleared,
// beside a memmove and memset of the same rows, which is what it must do.
#include <benchmark/benchmark.h>

#include <cstring>

#include "display/app/win_dib.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_DibScrollHorizontal(benchmark::State& state) {
  CDib dib;
  if (!dib.Create(kWidth, kHeight, 8)) {
    state.SkipWithError("cannot create the image");
    return;
  }
  dib.Fill(7);
  const int pixels = static_cast<int>(state.range(0));
  for (auto _ : state) {
    dib.ScrollHorizontal(pixels, true);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * dib.ImageSize());
}
BENCHMARK(BM_DibScrollHorizontal)->Arg(1)->Arg(-1)->Arg(64);

void BM_MemmoveRowsBaseline(benchmark::State& state) {
  CDib dib;
  if (!dib.Create(kWidth, kHeight, 8)) {
    state.SkipWithError("cannot create the image");
    return;
  }
  dib.Fill(7);
  const std::size_t shift = static_cast<std::size_t>(state.range(0));
  const std::size_t keep = kWidth - shift;
  for (auto _ : state) {
    for (int r = 0; r < kHeight; ++r) {
      BYTE* row = dib.Bits() + r * dib.Stride();
      std::memmove(row + shift, row, keep);
      std::memset(row, 0, shift);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * dib.ImageSize());
}
BENCHMARK(BM_MemmoveRowsBaseline)->Arg(1)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
