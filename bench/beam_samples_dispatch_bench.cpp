// The beam-samples dispatch: a walk over the datagram headers of the sample
// files, then Decode of every 'k', #MWC, #MRZ and 'Y' through the dispatch
// (MB/s of the datagram bytes); and synthetic Reson 7018 (512 beams x 2000
// samples with its scaling), R2Sonic WCD0 (256 beams x 2000 samples), a
// TDY snippet packet and a Seabat snippet chain (SNP0 and 256 SNP1 runs of
// 200 samples), each beside a plain walk over the same buffer, with the heap
// allocations per datagram once the decoder has seen the buffer; and Seabat
// chains of three sizes in turn (steady state over a sequence of sizes).
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/sonar_sample_files.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "tests/libraries/decode/support/r2sonic_fixtures.h"
#include "tests/libraries/decode/support/reson7k_fixtures.h"
#include "tests/libraries/decode/support/seabat_fixtures.h"
#include "tests/libraries/decode/support/tdy_fixtures.h"

namespace {

using namespace Zav::decode::test;
using namespace Zav::decode::bench;

constexpr const char* kMissing = "sample sonar files not found";

// Pairs a datagram with the type code that Decode takes as its first argument, so the dispatch
// loop need not look at the header again.
struct sTyped {
    int type;
    datagram_span datagram;
};

// The file bytes stay beside the spans cut from them. `all` holds the datagrams found in the
// files, while `decoded` keeps just those given a type code, em files first and in file order.
struct sFiles {
    std::vector<std::vector<uint8_t>> em, kmall;
    std::vector<datagram_span> all;
    std::vector<sTyped> decoded;
};

const sFiles& Files()
{
    // A function-local static is filled on the first call. The benchmarks call Files() before
    // their timing loops, so reading and splitting the files is not timed.
    static const sFiles files = [] {
        sFiles f;
        f.em = read_sample_files({"em2040_0077_20221109_123655_Belgica.all", "em2040_0077_20221109_123655_Belgica.wcd",
                                  "em2040_simon_7287506659992808476.wcd", "em710_af_6516408039690331208.all"});
        f.kmall = read_sample_files({"em2042_os01_m1927233285749584930.kmall", "em2042_os01_m1927233285749584930.kmwcd"});
        for (const auto& file : f.em)
            for (const datagram_span& d : em_datagrams(file)) {
                f.all.push_back(d);
                // The length test comes first because the type letter is the second byte, which a
                // one-byte datagram lacks. Other letters stay in `all` only.
                if (d.length > 1 && d.data[1] == 'k')
                    f.decoded.push_back({10211, d});
                else if (d.length > 1 && d.data[1] == 'Y')
                    f.decoded.push_back({10210, d});
            }
        for (const auto& file : f.kmall)
            for (const datagram_span& d : kmall_datagrams(file)) {
                f.all.push_back(d);
                // Types are compared as whole strings with their '#'. Anything but #MWC and #MRZ
                // is walked but not decoded.
                const std::string type = kmall_type(d);
                if (type == "#MWC")
                    f.decoded.push_back({10215, d});
                else if (type == "#MRZ")
                    f.decoded.push_back({10214, d});
            }
        return f;
    }();
    return files;
}

// Sums just the datagrams handed to the decoder, so the dispatch rate has a different byte total
// from the header walk, which uses `f.all`.
int64_t DecodedBytes(const sFiles& f)
{
    int64_t n = 0;
    for (const sTyped& t : f.decoded)
        n += t.datagram.length;
    return n;
}

void BM_WalkDatagramHeaders(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.all, kMissing))
        return;
    for (auto _ : state) {
        // The files are split again in every iteration, and the count is handed to DoNotOptimize
        // so that the compiler cannot drop the work.
        size_t count = 0;
        for (const auto& file : f.em)
            count += em_datagrams(file).size();
        for (const auto& file : f.kmall)
            count += kmall_datagrams(file).size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * datagram_bytes(f.all));
}
BENCHMARK(BM_WalkDatagramHeaders);

void BM_DispatchSampleFiles(benchmark::State& state)
{
    const sFiles& f = Files();
    if (skip_if_empty(state, f.decoded, kMissing))
        return;
    // The decoder gets the addresses of ping and image. Declared before it, they are destroyed
    // after it.
    WaterColumnPing ping;
    CMBEImage image;
    BeamSamplesDecoder decoder(&image, &ping);
    auto pass = [&] {
        for (const sTyped& t : f.decoded)
            benchmark::DoNotOptimize(decoder.Decode(t.type, t.datagram.data, t.datagram.length));
    };
    // Two uncounted passes let the decoder meet every datagram size first, so the third shows what
    // is still allocated once storage has grown.
    pass();
    pass();
    const uint64_t before = Zav::bench::allocation_count();
    pass();
    // With 10 datagrams, 30 calls of operator new in the pass give 3. The skip above rules out a
    // zero divisor. Since C++17 the right side of an assignment is evaluated first, so the map
    // entry made by `counters[...]` is not counted.
    state.counters["allocs_per_dg"] =
        static_cast<double>(Zav::bench::allocation_count() - before) / static_cast<double>(f.decoded.size());
    for (auto _ : state)
        pass();
    state.SetBytesProcessed(state.iterations() * DecodedBytes(f));
}
BENCHMARK(BM_DispatchSampleFiles);

// The synthetic buffers, built once.
const std::vector<uint8_t>& Reson7018()
{
    static const std::vector<uint8_t> r = reson_7018(512, 2000);
    return r;
}
const std::vector<uint8_t>& Wcd0()
{
    static const std::vector<uint8_t> p = r2_wcd0(256, 2000, 4);
    return p;
}
const std::vector<uint8_t>& TdyPacket()
{
    // Beam b gets detection 100 + b and 200 samples of value b, so beam 3 has detection 103 and
    // samples of 3.0.
    static const std::vector<uint8_t> p = [] {
        tdy_packet t;
        t.beams.resize(512);
        for (size_t b = 0; b < t.beams.size(); ++b) {
            t.beams[b].detection = static_cast<uint32_t>(100 + b);
            t.beams[b].samples.assign(200, static_cast<float>(b));
        }
        return tdy_build(t);
    }();
    return p;
}

// An SNP0 and `beams` SNP1 runs of `samples` samples.
std::vector<uint8_t> SeabatChain(uint32_t ping, uint16_t beams, uint16_t samples)
{
    // The SNP0 must open the chain; the SNP1 runs are appended behind it in beam order.
    std::vector<uint8_t> out = seabat_snp0(ping, beams);
    std::vector<uint16_t> values(samples);
    // The cast keeps the low 16 bits. The longest run used here has 900 samples, whose last value
    // is 899 * 13 = 11687, so nothing wraps.
    for (uint16_t i = 0; i < samples; ++i)
        values[i] = static_cast<uint16_t>(i * 13);
    for (uint16_t b = 0; b < beams; ++b) {
        const auto p = seabat_snp1(ping, b, samples, 300, values);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}
const std::vector<uint8_t>& SeabatSnippets()
{
    static const std::vector<uint8_t> c = SeabatChain(9, 256, 200);
    return c;
}

// A plain pass over the buffer's 32-bit words: the floor any decoder of it
// stands on.
void Walk(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    for (auto _ : state) {
        uint32_t sum = 0;
        // Testing i + 4 instead of size() - 4 keeps the unsigned arithmetic from wrapping on
        // buffers under four bytes. A 10-byte buffer gives i = 0 and 4; its last two bytes are
        // left out.
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
            sum += static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 2]) << 16;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// `expected` is the value Decode must return for this type and buffer. Any other result ends the
// benchmark with an error before timing.
void Dispatch(benchmark::State& state, int type, const std::vector<uint8_t>& bytes, int expected)
{
    WaterColumnPing ping;
    CMBEImage image;
    BeamSamplesDecoder decoder(&image, &ping);
    // This call is both the check and the first warm-up decode.
    if (decoder.Decode(type, bytes.data(), static_cast<int>(bytes.size())) != expected) {
        state.SkipWithError("the synthetic buffer does not decode");
        return;
    }
    // Steady state: the decoder has seen the buffer twice.
    decoder.Decode(type, bytes.data(), static_cast<int>(bytes.size()));
    // Only one decode lies between the two readings, so the difference needs no division. For
    // Seabat that one datagram is the whole chain.
    const uint64_t before = Zav::bench::allocation_count();
    decoder.Decode(type, bytes.data(), static_cast<int>(bytes.size()));
    state.counters["allocs_per_dg"] = static_cast<double>(Zav::bench::allocation_count() - before);
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.Decode(type, bytes.data(), static_cast<int>(bytes.size())));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// Seabat chains of 256, 101 and 400 beams (200, 900 and 50 samples) decoded
// in turn into one decoder: after the first round nothing is allocated.
void BM_SeabatSnippetsSizesDispatch(benchmark::State& state)
{
    // The most beams (400) and the longest runs (900 samples) sit in different chains, so no
    // single chain brings the decoder's storage to its final size.
    static const std::vector<std::vector<uint8_t>> chains = {SeabatChain(1, 256, 200), SeabatChain(2, 101, 900),
                                                             SeabatChain(3, 400, 50)};
    int64_t bytes = 0;
    for (const auto& c : chains)
        bytes += static_cast<int64_t>(c.size());
    WaterColumnPing ping;
    CMBEImage image;
    BeamSamplesDecoder decoder(&image, &ping);
    // Returns how many chains decoded with result 5; 3 means the full round succeeded.
    auto round = [&] {
        int decoded = 0;
        for (const auto& c : chains)
            decoded += decoder.Decode(10000, c.data(), static_cast<int>(c.size())) == 5 ? 1 : 0;
        return decoded;
    };
    if (round() != 3) {
        state.SkipWithError("the synthetic chains do not decode");
        return;
    }
    round();
    const uint64_t before = Zav::bench::allocation_count();
    round();
    // One round decodes three chains, so 6 allocations would be reported as 2.
    state.counters["allocs_per_dg"] = static_cast<double>(Zav::bench::allocation_count() - before) / 3.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(round());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SeabatSnippetsSizesDispatch);

void BM_Reson7018Walk(benchmark::State& state) { Walk(state, Reson7018()); }
// The last argument is the Decode result that counts as success: 4 for Reson 7018 and WCD0, 5 for
// TDY and Seabat. Walk and dispatch share one static buffer, so their rates cover the same bytes.
void BM_Reson7018Dispatch(benchmark::State& state) { Dispatch(state, 10009, Reson7018(), 4); }
void BM_Wcd0Walk(benchmark::State& state) { Walk(state, Wcd0()); }
void BM_Wcd0Dispatch(benchmark::State& state) { Dispatch(state, 10303, Wcd0(), 4); }
void BM_TdySnippetsWalk(benchmark::State& state) { Walk(state, TdyPacket()); }
void BM_TdySnippetsDispatch(benchmark::State& state) { Dispatch(state, 10401, TdyPacket(), 5); }
// Registering each walk just before its dispatch puts the two rows together in the report.
BENCHMARK(BM_Reson7018Walk);
BENCHMARK(BM_Reson7018Dispatch);
BENCHMARK(BM_Wcd0Walk);
BENCHMARK(BM_Wcd0Dispatch);
BENCHMARK(BM_TdySnippetsWalk);
BENCHMARK(BM_TdySnippetsDispatch);
void BM_SeabatSnippetsWalk(benchmark::State& state) { Walk(state, SeabatSnippets()); }
void BM_SeabatSnippetsDispatch(benchmark::State& state) { Dispatch(state, 10000, SeabatSnippets(), 5); }
BENCHMARK(BM_SeabatSnippetsWalk);
BENCHMARK(BM_SeabatSnippetsDispatch);

}  // namespace

BENCHMARK_MAIN();
