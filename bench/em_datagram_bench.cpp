// EM datagram decoder over the sample .all/.wcd files: a walk over the
// datagram heads only, then CSimradEM::Decode of every datagram into one
// decoder (MB/s of the datagram bytes).
#include <benchmark/benchmark.h>

#include <vector>

#include "libraries/decode/simrad_em.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace {

using namespace Zav::decode::test;

struct sFiles {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<datagram_span> all;
    int64_t total = 0;
};

const sFiles& Files()
{
    static const sFiles files = [] {
        sFiles f;
        for (const char* name : {"em2040_0077_20221109_123655_Belgica.all", "em2040_0077_20221109_123655_Belgica.wcd",
                                 "em2040_simon_7287506659992808476.wcd", "em710_af_6516408039690331208.all"}) {
            const auto path = sonar_file(name);
            if (path) f.bytes.push_back(read_file(*path));
        }
        for (const auto& file : f.bytes)
            for (const datagram_span& d : em_datagrams(file)) {
                f.all.push_back(d);
                f.total += d.length;
            }
        return f;
    }();
    return files;
}

void BM_EmDatagramWalkHeads(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.bytes.empty()) {
        state.SkipWithError("sample EM files not found");
        return;
    }
    for (auto _ : state) {
        int types = 0;
        for (const auto& file : f.bytes)
            for (const datagram_span& d : em_datagrams(file)) types += d.data[1];
        benchmark::DoNotOptimize(types);
    }
    state.SetBytesProcessed(state.iterations() * f.total);
}
BENCHMARK(BM_EmDatagramWalkHeads);

void BM_EmDatagramDecodeAll(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.bytes.empty()) {
        state.SkipWithError("sample EM files not found");
        return;
    }
    CSimradEM em;
    for (auto _ : state) {
        int decoded = 0;
        for (const datagram_span& d : f.all) decoded += em.Decode(d.data, d.length);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * f.total);
}
BENCHMARK(BM_EmDatagramDecodeAll);

}  // namespace

BENCHMARK_MAIN();
