// EM datagram decoder over the sample .all/.wcd files: a walk over the
// datagram heads only, then CSimradEM::Decode of every datagram into one
// decoder (MB/s of the datagram bytes); and per sample file the whole-file
// decode ('k' through the water-column decoder into one ping, every other
// datagram through CSimradEM) beside a byte pass, with the allocations per
// datagram in steady state.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/sonar_file_pass.h"
#include "libraries/decode/em_water_column.h"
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

// One EM file whole: its bytes read once, decoded by reused decoders.
void BM_EmFile(benchmark::State& state, const std::filesystem::path& path)
{
    const std::vector<uint8_t> file = read_file(path);
    const std::vector<datagram_span> datagrams = em_datagrams(file);
    CSimradEM em;
    WaterColumnPing ping;
    KongsbergEM::CWaterColumn water(&ping);
    int decoded = 0;
    Zav::decode::bench::measure_file(state, file, datagrams, [&](const datagram_span& d) {
        if (d.length > 1 && d.data[1] == 'k')
            decoded += water.Decode(d.data, d.length) ? 1 : 0;
        else
            decoded += em.Decode(d.data, d.length);
    });
    benchmark::DoNotOptimize(decoded);
}

// Every .all and .wcd file of the sample folder, by name.
void RegisterFiles()
{
    const auto dir = sonar_dir();
    if (!dir)
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".all" || ext == ".wcd")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files)
        benchmark::RegisterBenchmark(("BM_EmFile/" + path.filename().string()).c_str(), BM_EmFile, path);
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterFiles();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
