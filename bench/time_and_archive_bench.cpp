// Hot paths of the time value, the byte-vector archive and printf formatting:
// stamping records with civil times, printing times of day, blob round trips and
// log-line formatting.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/archive/byte_vector_archive.h"
#include "foundation/text/string_format.h"
#include "foundation/time/zav_time.h"

namespace {

// Each benchmark repeats one operation on small fixed or cycling inputs and hands the result to
// DoNotOptimize, so the compiler cannot drop the work. They share no state, and their order does
// not matter.
void BM_SetDateTimeAndGetDate(benchmark::State& state) {
  CZAVTime time;
  int year = 0, month = 0, day = 0;
  int n = 0;
  for (auto _ : state) {
    // The day cycles through 1 to 16, valid in July, so successive calls differ.
    time.SetDateTime(2021, 7, 1 + (n & 15), 10, 0, 1.5);
    time.GetDate(year, month, day);
    benchmark::DoNotOptimize(day);
    ++n;
  }
}
BENCHMARK(BM_SetDateTimeAndGetDate);

void BM_GetTimeOfDayText3(benchmark::State& state) {
  sTimeValue value{};
  value.day = 59397;
  // 10 * 3600 + 1.123, which is 10:00:01.123.
  value.seconds = 36001.123;
  const CZAVTime time(value);
  for (auto _ : state) {
    std::string text = time.GetTimeOfDayText(3);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_GetTimeOfDayText3);

void BM_ByteVectorArchiveDoubles(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::vector<char> bytes;
  for (auto _ : state) {
    // Clearing keeps the vector's capacity, so later iterations can reuse the memory of the first.
    bytes.clear();
    Zav::ByteVectorArchive archive(bytes);
    for (int i = 0; i < count; ++i) {
      archive.write_double(i * 0.5);
    }
    double sum = 0.0;
    double value = 0.0;
    for (int i = 0; i < count; ++i) {
      archive.read_double(value);
      // Summing makes each value read count towards the result.
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  // Doubled because each value is written and read: 1000000 * 8 * 2 is 16 MB per iteration, while
  // items count each value once.
  state.SetBytesProcessed(state.iterations() * count * static_cast<std::int64_t>(sizeof(double)) * 2);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ByteVectorArchiveDoubles)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_StrFormatLogLine(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    // %-9s pads the six characters of "[INFO]" with three spaces; n & 7 runs from 0 to 7.
    std::string line = str_format("%s %s -> %-9s%s (%d of %d, %.3f s)", "02/07/2021", "10:00:01", "[INFO]",
                                  "Buffer SB_NAV resized", n & 7, 8, 0.125);
    benchmark::DoNotOptimize(line);
    ++n;
  }
}
BENCHMARK(BM_StrFormatLogLine);

}  // namespace
BENCHMARK_MAIN();
