// EM water column over the sample .wcd files: a walk over the datagram heads
// only, then CWaterColumn::Decode of every 'k' into one reused ping (MB/s of
// the datagram bytes), and ComputeChecksum beside a plain byte-sum loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sonar_sample_files.h"
#include "libraries/decode/em_water_column.h"

namespace {

using namespace Zav::decode::test;
using namespace Zav::decode::bench;

// Loads the sample files once, cuts them into datagrams and times four passes over them from
// memory. Whichever benchmark calls Files() first pays for the reading, before its timed loop
// starts, and the others share the result. The decode pass takes only the 'k' datagrams, while the
// checksum pair runs over all of them, so its two rates compare directly. A benchmark whose list
// is empty is skipped with the message below.
constexpr const char* kMissing = "sample .wcd files not found";

struct sFiles {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<datagram_span> all;
    std::vector<datagram_span> water;
};

const sFiles& Files()
{
    static const sFiles files = [] {
        sFiles f;
        f.bytes = read_sample_files({"em2040_0077_20221109_123655_Belgica.wcd", "em2040_simon_7287506659992808476.wcd"});
        // The file buffers are complete before the first span is taken and do not change
        // afterwards, so pointers into them stay good.
        for (const auto& file : f.bytes)
            for (const datagram_span& d : em_datagrams(file)) {
                f.all.push_back(d);
                // The type is byte 1, so the length is tested before it is read.
                if (d.length > 1 && d.data[1] == 'k')
                    f.water.push_back(d);
            }
        return f;
    }();
    return files;
}

void BM_EmWalkHeads(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.bytes, kMissing))
        return;
    for (auto _ : state) {
        int types = 0;
        // Cutting the file into datagrams is part of the timed work; adding up the type bytes
        // makes the loop read every head.
        for (const auto& file : f.bytes)
            for (const datagram_span& d : em_datagrams(file))
                types += d.data[1];
        benchmark::DoNotOptimize(types);
    }
    state.SetBytesProcessed(state.iterations() * datagram_bytes(f.all));
}
BENCHMARK(BM_EmWalkHeads);

void BM_EmWaterColumnDecode(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.water, kMissing))
        return;
    WaterColumnPing ping;
    for (auto _ : state) {
        for (const datagram_span& d : f.water) {
            KongsbergEM::CWaterColumn decoder(&ping);
            benchmark::DoNotOptimize(decoder.Decode(d.data, d.length));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * datagram_bytes(f.water));
}
BENCHMARK(BM_EmWaterColumnDecode);

void BM_ComputeChecksum(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.all, kMissing))
        return;
    for (auto _ : state)
        for (const datagram_span& d : f.all)
            benchmark::DoNotOptimize(KongsbergEM::ComputeChecksum(d.data, d.length));
    state.SetBytesProcessed(state.iterations() * datagram_bytes(f.all));
}
BENCHMARK(BM_ComputeChecksum);

// The byte-by-byte 16-bit sum the checksum must equal.
void BM_PlainByteSum(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.all, kMissing))
        return;
    for (auto _ : state)
        for (const datagram_span& d : f.all) {
            uint16_t sum = 0;
            // Byte 0 and the last three bytes stay out of the sum: a length of 10 adds bytes 1 to
            // 6.
            for (int i = 1; i <= d.length - 4; ++i) {
                sum = static_cast<uint16_t>(sum + d.data[i]);
                // Forcing out each partial sum keeps the compiler from turning the loop into a
                // vector sum.
                benchmark::DoNotOptimize(sum);
            }
            benchmark::DoNotOptimize(sum);
        }
    state.SetBytesProcessed(state.iterations() * datagram_bytes(f.all));
}
BENCHMARK(BM_PlainByteSum);

}  // namespace

BENCHMARK_MAIN();
