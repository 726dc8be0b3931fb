// Cost of the display's per-record depth path and of the water-column
// samples, each against a plain loop doing the same arithmetic in the same
// run: calibration, unit factor and ComputeEchoSounderDepth (mode 1) per depth
// record, and CESRawSamples::GetSamples of 10000 16-bit samples in decibels
// (reusing the output vector) per sample. Allocations are counted through
// the global operator new and reported per record or sample.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "survey_config/lists/echo_sounder_depth.h"
#include "survey_config/lists/es_dtm_def_list.h"
#include "survey_config/lists/obs_calibration.h"
#include "survey_config/records/raw_samples.h"
#include "survey_config/records/record_defaults.h"
#include "survey_config/units/quantity_types.h"

namespace {

// Only ever grows; a benchmark reads it before and after its loop and uses the difference. Relaxed
// increments are enough because the count orders no other memory.
std::atomic<std::size_t> g_allocations{0};

}  // namespace

// The default array form forwards here, so vector and string storage is counted, while direct
// malloc calls are not.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken for exhaustion and throw, so an empty
  // request asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Both deletes must use free because the replaced operator new takes its memory from malloc.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr std::size_t kRecords = 100000;
constexpr std::uint32_t kSamples = 10000;

// The caller takes `before` after its set-up, so building the inputs is not charged to the loop.
// perIteration is the number of items in one pass: 10 iterations of 100000 records give a count of
// 1000000.
void Report(benchmark::State& state, std::size_t before, double perIteration, const char* name) {
  // Read before the counter names are built below, since those strings may allocate too.
  const std::size_t allocations = g_allocations.load() - before;
  const double count = static_cast<double>(state.iterations()) * perIteration;
  // kIsRate divides the count by the measured time and kInvert turns that over into time per item:
  // 1000000 records in 0.01 s give 1e-8 s, or 10 ns.
  state.counters[std::string("ns_per_") + name] =
      benchmark::Counter(count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters[std::string("allocs_per_") + name] = benchmark::Counter(static_cast<double>(allocations) / count);
}

std::vector<sSinglebeamRecord> DepthRecords() {
  std::vector<sSinglebeamRecord> records(kRecords);
  for (std::size_t i = 0; i < kRecords; ++i) {
    InitSinglebeamRecord(&records[i]);
    records[i].Flags = 3;
    // Depths climb from 5.00 to 44.99 in steps of 0.01 and start again every 4000 records.
    records[i].Depth = 5.0 + static_cast<double>(i % 4000) * 0.01;
    records[i].SoundVelocity = 1500.0;
    records[i].Draft = 0.5f;
  }
  return records;
}

sObsDef Observation() {
  // The braces zero the fields not set below, so Offset2 adds nothing in the inline loop.
  sObsDef obs{};
  obs.Offset1 = 0.1;
  obs.Scale = 1.0;
  obs.QuantityType = 1;  // feet, converted to the survey unit
  return obs;
}

sEsDtmDef Definition() {
  sEsDtmDef definition;
  InitEsDtmDef(&definition);
  definition.VelocityMode = 1;
  // Against the records' 1500 this gives a velocity ratio of 0.99, so the correction really
  // changes the depth.
  definition.FixedVelocity = 1485.0f;
  definition.SoundVelocity = 1500.0f;
  return definition;
}

void BM_DepthRecordPath(benchmark::State& state) {
  std::vector<sSinglebeamRecord> records = DepthRecords();
  std::vector<double> out(kRecords);
  const sObsDef obs = Observation();
  const sEsDtmDef definition = Definition();
  const sObsDef* o = &obs;
  const sEsDtmDef* d = &definition;
  // Hiding where the pointers lead keeps the compiler from folding the constant calibration and
  // definition into the loop; the inline loop does the same, so the two stay comparable.
  benchmark::DoNotOptimize(o);
  benchmark::DoNotOptimize(d);
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRecords; ++i) {
      sSinglebeamRecord& record = records[i];
      const double factor = GetQuantityConversionFactor(o->QuantityType, 0);
      const double depth = ApplyObsCalibration(record.Depth, o) * factor;
      // The calibrated depth goes into a copy. Written back to the record, it would be calibrated
      // again on the next pass over the same records.
      sSinglebeamRecord calibrated = record;
      calibrated.Depth = depth;
      double raw = 0, below = 0, corrected = 0, correctedBelow = 0, used = 0, velocity = 0, draft = 0;
      ComputeEchoSounderDepth(&calibrated, d, 0.0, nullptr, 1.0, &raw, &below, &corrected, &correctedBelow, &used,
                              &velocity, &draft);
      out[i] = correctedBelow;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, before, kRecords, "record");
}
BENCHMARK(BM_DepthRecordPath)->Unit(benchmark::kMicrosecond);

void BM_DepthRecordInline(benchmark::State& state) {
  std::vector<sSinglebeamRecord> records = DepthRecords();
  std::vector<double> out(kRecords);
  const sObsDef obs = Observation();
  const sEsDtmDef definition = Definition();
  const sObsDef* o = &obs;
  const sEsDtmDef* d = &definition;
  benchmark::DoNotOptimize(o);
  benchmark::DoNotOptimize(d);
  const double feet = 0.3048;
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kRecords; ++i) {
      const sSinglebeamRecord& record = records[i];
      // Record 0 gives (5.0 + 0 + 0.1) * 1.0 * 0.3048 = 1.55448, then 0.99 * 1.55448 + 0.5, about
      // 2.039. The draft is added after the ratio and so is not scaled by it.
      const double depth = (record.Depth + o->Offset2 + o->Offset1) * o->Scale * feet;
      const double draft = record.Draft;
      const double ratio = double{d->FixedVelocity} / record.SoundVelocity;
      out[i] = ratio * depth + draft;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, before, kRecords, "record");
}
BENCHMARK(BM_DepthRecordInline)->Unit(benchmark::kMicrosecond);

std::vector<unsigned char> SamplesRecord() {
  // The head is followed directly by the samples, two bytes each.
  std::vector<unsigned char> bytes(sizeof(sRawSamplesRecord) + 2 * kSamples, 0);
  sRawSamplesRecord head;
  std::memset(&head, 0, sizeof head);
  head.SampleType = 2;
  head.SampleCount = kSamples;
  head.SampleRate = 10000.0;
  std::memcpy(bytes.data(), &head, sizeof head);
  for (std::uint32_t i = 0; i < kSamples; ++i) {
    // Values stay within 1 to 65535, so the logarithm never meets zero: i = 1 gives 38, and i =
    // 1772 wraps round to 30.
    const std::uint16_t v = static_cast<std::uint16_t>(1 + (i * 37) % 65535);
    std::memcpy(bytes.data() + sizeof head + 2 * i, &v, 2);
  }
  return bytes;
}

void BM_GetSamplesDecibels(benchmark::State& state) {
  const std::vector<unsigned char> bytes = SamplesRecord();
  const CESRawSamples samples(reinterpret_cast<const sRawSamplesRecord*>(bytes.data()), bytes.size());
  std::vector<float> out;
  // This untimed call lets the vector reach its size before the allocation count is read, leaving
  // only steady-state calls in the figures.
  samples.GetSamples(out);
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    samples.GetSamples(out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, before, kSamples, "sample");
}
BENCHMARK(BM_GetSamplesDecibels)->Unit(benchmark::kMicrosecond);

void BM_PlainLog10Loop(benchmark::State& state) {
  const std::vector<unsigned char> bytes = SamplesRecord();
  const unsigned char* p = bytes.data() + sizeof(sRawSamplesRecord);
  std::vector<float> out(kSamples);
  const std::size_t before = g_allocations.load();
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kSamples; ++i) {
      std::uint16_t v;
      // Copied bytewise because the samples lie in a byte buffer, where a direct 16-bit read would
      // break the aliasing rules.
      std::memcpy(&v, p + 2 * i, 2);
      // Full scale, 65535, gives 0 dB and the smallest value, 1, about -96.3 dB.
      out[i] = static_cast<float>(20.0 * std::log10(v / 65535.0));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Report(state, before, kSamples, "sample");
}
BENCHMARK(BM_PlainLog10Loop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
