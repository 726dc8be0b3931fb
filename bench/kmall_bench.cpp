// KMALL over the sample .kmall/.kmwcd files: a walk over the datagram sizes
// only, then MwcDatagram + FillPing of every #MWC into one reused ping and
// MrzDatagram of every #MRZ; MB/s of the datagram bytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "libraries/decode/kmall_raw_water_column.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace {

using namespace Zav::decode::test;
using namespace Zav::Decode::Kongsberg::KMALL;

struct sFiles {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<datagram_span> all, mwc, mrz;
};

const sFiles& Files()
{
    static const sFiles files = [] {
        sFiles f;
        for (const char* name : {"em2042_os01_m1927233285749584930.kmall", "em2042_os01_m1927233285749584930.kmwcd"}) {
            const auto path = sonar_file(name);
            if (path)
                f.bytes.push_back(read_file(*path));
        }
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

int64_t Bytes(const std::vector<datagram_span>& list)
{
    int64_t n = 0;
    for (const datagram_span& d : list)
        n += d.length;
    return n;
}

void BM_KmallWalkSizes(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.bytes.empty()) {
        state.SkipWithError("sample KMALL files not found");
        return;
    }
    for (auto _ : state) {
        size_t count = 0;
        for (const auto& file : f.bytes)
            count += kmall_datagrams(file).size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * Bytes(f.all));
}
BENCHMARK(BM_KmallWalkSizes);

void BM_MwcFillPing(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.mwc.empty()) {
        state.SkipWithError("sample KMALL files not found");
        return;
    }
    WaterColumnPing ping;
    for (auto _ : state) {
        for (const datagram_span& d : f.mwc) {
            const MwcDatagram datagram(d.data, static_cast<unsigned>(d.length));
            Translation::RawWaterColumn raw(&datagram, CZAVTime(), false);
            benchmark::DoNotOptimize(raw.FillPing(&ping));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(f.mwc));
}
BENCHMARK(BM_MwcFillPing);

void BM_MrzParse(benchmark::State& state)
{
    const sFiles& f = Files();
    if (f.mrz.empty()) {
        state.SkipWithError("sample KMALL files not found");
        return;
    }
    for (auto _ : state)
        for (const datagram_span& d : f.mrz) {
            const MrzDatagram datagram(d.data, static_cast<unsigned>(d.length));
            benchmark::DoNotOptimize(datagram.soundings.size());
        }
    state.SetBytesProcessed(state.iterations() * Bytes(f.mrz));
}
BENCHMARK(BM_MrzParse);

}  // namespace

BENCHMARK_MAIN();
