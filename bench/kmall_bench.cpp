// KMALL over the sample .kmall/.kmwcd files: a walk over the datagram sizes
// only, then MwcDatagram + FillPing of every #MWC into one reused ping and
// MrzDatagram of every #MRZ; MB/s of the datagram bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/sonar_sample_files.h"
#include "libraries/decode/kmall_raw_water_column.h"

namespace {

using namespace Zav::decode::test;
using namespace Zav::decode::bench;

constexpr const char* kMissing = "sample KMALL files not found";
using namespace Zav::Decode::Kongsberg::KMALL;

struct sFiles {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<datagram_span> all, mwc, mrz;
};

const sFiles& Files()
{
    static const sFiles files = [] {
        sFiles f;
        f.bytes = read_sample_files({"em2042_os01_m1927233285749584930.kmall", "em2042_os01_m1927233285749584930.kmwcd"});
        for (const auto& file : f.bytes)
            for (const datagram_span& d : kmall_datagrams(file)) {
                f.all.push_back(d);
                const std::string type = kmall_type(d);
                if (type == "#MWC")
                    f.mwc.push_back(d);
                else if (type == "#MRZ")
                    f.mrz.push_back(d);
            }
        return f;
    }();
    return files;
}

void BM_KmallWalkSizes(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.bytes, kMissing))
        return;
    for (auto _ : state) {
        size_t count = 0;
        for (const auto& file : f.bytes)
            count += kmall_datagrams(file).size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * datagram_bytes(f.all));
}
BENCHMARK(BM_KmallWalkSizes);

void BM_MwcFillPing(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.mwc, kMissing))
        return;
    WaterColumnPing ping;
    for (auto _ : state) {
        for (const datagram_span& d : f.mwc) {
            const MwcDatagram datagram(d.data, static_cast<unsigned>(d.length));
            Translation::RawWaterColumn raw(&datagram, CZAVTime(), false);
            benchmark::DoNotOptimize(raw.FillPing(&ping));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * datagram_bytes(f.mwc));
}
BENCHMARK(BM_MwcFillPing);

void BM_MrzParse(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.mrz, kMissing))
        return;
    for (auto _ : state)
        for (const datagram_span& d : f.mrz) {
            const MrzDatagram datagram(d.data, static_cast<unsigned>(d.length));
            benchmark::DoNotOptimize(datagram.soundings.size());
        }
    state.SetBytesProcessed(state.iterations() * datagram_bytes(f.mrz));
}
BENCHMARK(BM_MrzParse);

}  // namespace

BENCHMARK_MAIN();
