// KMALL over the sample .kmall/.kmwcd files: a walk over the datagram sizes
// only, then MwcDatagram + FillPing of every #MWC into one reused ping and
// MrzDatagram of every #MRZ; MB/s of the datagram bytes. Per sample file the
// whole-file decode (#MWC into one ping, #MRZ into one seabed image, both
// through the beam-samples decoder as the display runs them; other datagram
// kinds have no decoder) beside a byte pass, with the allocations per
// datagram in steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/sonar_file_pass.h"
#include "bench/sonar_sample_files.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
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

// One KMALL file whole: its bytes read once, decoded by one reused decoder.
void BM_KmallFile(benchmark::State& state, const std::filesystem::path& path)
{
    const std::vector<uint8_t> file = read_file(path);
    const std::vector<datagram_span> datagrams = kmall_datagrams(file);
    WaterColumnPing ping;
    CMBEImage image;
    BeamSamplesDecoder decoder(&image, &ping);
    int decoded = 0;
    measure_file(state, file, datagrams, [&](const datagram_span& d) {
        if (d.length < 8)
            return;
        const uint8_t* t = d.data + 4;
        if (t[0] == '#' && t[1] == 'M' && t[2] == 'W' && t[3] == 'C')
            decoded += decoder.Decode(10215, d.data, d.length);
        else if (t[0] == '#' && t[1] == 'M' && t[2] == 'R' && t[3] == 'Z')
            decoded += decoder.Decode(10214, d.data, d.length);
    });
    benchmark::DoNotOptimize(decoded);
}

// Every .kmall and .kmwcd file of the sample folder, by name.
void RegisterFiles()
{
    const auto dir = sonar_dir();
    if (!dir)
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".kmall" || ext == ".kmwcd")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files)
        benchmark::RegisterBenchmark(("BM_KmallFile/" + path.filename().string()).c_str(), BM_KmallFile, path);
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
