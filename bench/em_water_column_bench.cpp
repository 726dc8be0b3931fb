// EM water column over the sample .wcd files: a walk over the datagram heads
// only, then CWaterColumn::Decode of every 'k' into one reused ping (MB/s of
// the datagram bytes), and ComputeChecksum beside a plain byte-sum loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "libraries/decode/em_water_column.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace {

using namespace Zav::decode::test;

struct sFiles {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<datagram_span> all;
    std::vector<datagram_span> water;
};

const sFiles& Files()
{
    static const sFiles files = [] {
        sFiles f;
        for (const char* name : {"em2040_0077_20221109_123655_Belgica.wcd", "em2040_simon_7287506659992808476.wcd"}) {
            const auto path = sonar_file(name);
            if (path)
                f.bytes.push_back(read_file(*path));
        }
        for (const auto& file : f.bytes)
            for (const datagram_span& d : em_datagrams(file)) {
                f.all.push_back(d);
                if (d.length > 1 && d.data[1] == 'k')
                    f.water.push_back(d);
            }
        return f;
    }();
    return files;
}

int64_t Bytes(const std::vector<datagram_span>& list)
{
    int64_t n = 0;
    for (const datagram_span& d : list)
        n += d.length;
    return n;
}

void BM_EmWalkHeads(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.bytes.empty()) {
        state.SkipWithError("sample .wcd files not found");
        return;
    }
    for (auto _ : state) {
        int types = 0;
        for (const auto& file : f.bytes)
            for (const datagram_span& d : em_datagrams(file))
                types += d.data[1];
        benchmark::DoNotOptimize(types);
    }
    state.SetBytesProcessed(state.iterations() * Bytes(f.all));
}
BENCHMARK(BM_EmWalkHeads);

void BM_EmWaterColumnDecode(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.water.empty()) {
        state.SkipWithError("sample .wcd files not found");
        return;
    }
    WaterColumnPing ping;
    for (auto _ : state) {
        for (const datagram_span& d : f.water) {
            KongsbergEM::CWaterColumn decoder(&ping);
            benchmark::DoNotOptimize(decoder.Decode(d.data, d.length));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(f.water));
}
BENCHMARK(BM_EmWaterColumnDecode);

void BM_ComputeChecksum(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.all.empty()) {
        state.SkipWithError("sample .wcd files not found");
        return;
    }
    for (auto _ : state)
        for (const datagram_span& d : f.all)
            benchmark::DoNotOptimize(KongsbergEM::ComputeChecksum(d.data, d.length));
    state.SetBytesProcessed(state.iterations() * Bytes(f.all));
}
BENCHMARK(BM_ComputeChecksum);

// The byte-by-byte 16-bit sum the checksum must equal.
void BM_PlainByteSum(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.all.empty()) {
        state.SkipWithError("sample .wcd files not found");
        return;
    }
    for (auto _ : state)
        for (const datagram_span& d : f.all) {
            uint16_t sum = 0;
            for (int i = 1; i <= d.length - 4; ++i) {
                sum = static_cast<uint16_t>(sum + d.data[i]);
                benchmark::DoNotOptimize(sum);
            }
            benchmark::DoNotOptimize(sum);
        }
    state.SetBytesProcessed(state.iterations() * Bytes(f.all));
}
BENCHMARK(BM_PlainByteSum);

}  // namespace

BENCHMARK_MAIN();
