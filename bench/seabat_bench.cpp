// Seabat decoding on synthetic packets: type-20 packets of 101 beams through
// CSeabat::Decode, and an SNP0/SNP1 chain of 256 beams x 200 samples through
// CSeabatSnippetPing::Decode into an image, each beside a plain walk over the
// same bytes (a byte sum) as the floor.
#include <benchmark/benchmark.h>

#include <vector>

#include "libraries/decode/seabat.h"
#include "libraries/decode/seabat_snippet_ping.h"
#include "tests/libraries/decode/support/seabat_fixtures.h"

namespace {

using namespace Zav::decode::test;

// Built once on first use. Both type-20 benchmarks fetch it before their loops, so neither times
// the building. Beam 50, for example, gets the values 450, 3 and 350.
const std::vector<uint8_t>& Type20()
{
    static const std::vector<uint8_t> packet = [] {
        std::vector<seabat_beam> beams(101);
        for (int i = 0; i < 101; ++i) beams[i] = {static_cast<int16_t>(400 + i), 3, static_cast<uint16_t>(i * 7)};
        return seabat_r_theta(20, beams);
    }();
    return packet;
}

// One SNP0 packet followed by 256 SNP1 packets, beams 0 to 255, in a single buffer. All of them
// carry the same first argument, 9, as the SNP0.
const std::vector<uint8_t>& SnippetChain()
{
    static const std::vector<uint8_t> chain = [] {
        std::vector<uint8_t> out = seabat_snp0(9, 256);
        std::vector<uint16_t> samples(200);
        for (int i = 0; i < 200; ++i) samples[i] = static_cast<uint16_t>(i * 13);
        for (uint16_t b = 0; b < 256; ++b) {
            const auto p = seabat_snp1(9, b, 200, 300, samples);
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    }();
    return chain;
}

// Returning the sum makes every byte count, so the compiler cannot drop the loop while the caller
// uses the result. Unsigned overflow merely wraps.
uint32_t Walk(const std::vector<uint8_t>& bytes)
{
    uint32_t sum = 0;
    for (uint8_t b : bytes) sum += b;
    return sum;
}

// One decoder serves all iterations, so its construction is not in the figure.
void BM_SeabatType20Decode(benchmark::State& state)
{
    const auto& p = Type20();
    CSeabat seabat;
    for (auto _ : state) benchmark::DoNotOptimize(seabat.Decode(p.data(), static_cast<int>(p.size())));
    // Counts the packet once per iteration, as the walk does, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.size()));
}
BENCHMARK(BM_SeabatType20Decode);

void BM_SeabatType20Walk(benchmark::State& state)
{
    const auto& p = Type20();
    for (auto _ : state) benchmark::DoNotOptimize(Walk(p));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(p.size()));
}
BENCHMARK(BM_SeabatType20Walk);

void BM_SeabatSnippetChainDecode(benchmark::State& state)
{
    const auto& chain = SnippetChain();
    CMBEImage image;
    // A new ping per iteration starts each chain without state from the last one, and its
    // construction is timed. The image is kept across iterations.
    for (auto _ : state) {
        CSeabatSnippetPing ping;
        benchmark::DoNotOptimize(ping.Decode(chain.data(), static_cast<int>(chain.size()), &image));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chain.size()));
}
BENCHMARK(BM_SeabatSnippetChainDecode);

void BM_SeabatSnippetChainWalk(benchmark::State& state)
{
    const auto& chain = SnippetChain();
    for (auto _ : state) benchmark::DoNotOptimize(Walk(chain));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chain.size()));
}
BENCHMARK(BM_SeabatSnippetChainWalk);

}  // namespace

BENCHMARK_MAIN();
