// One sample sonar file measured whole, side by side: a plain pass that sums
// every byte of the file held in memory, and the decode of every datagram of
// the file through the decoder of its kind. Reported per file: the best pass
// of each in MB/s, their ratio (how many times slower the decode is than the
// byte pass) and the heap allocations per datagram once the decoders have
// seen the file (steady state), counted by the program's counting heap.
// Include from exactly one source file of a program (it brings the counting
// operator new with it).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/allocation_counter.h"
#include "tests/libraries/decode/support/sonar_files.h"

namespace Zav::decode::bench {

// The byte sum of `file`: the floor any reader of the file stands on.
inline uint64_t byte_sum(const std::vector<uint8_t>& file)
{
    uint64_t sum = 0;
    for (const uint8_t b : file)
        sum += b;
    return sum;
}

// `decode(datagram)` is called for every datagram of the file in order.
template <class Decode>
void measure_file(benchmark::State& state, const std::vector<uint8_t>& file,
                  const std::vector<test::datagram_span>& datagrams, Decode&& decode)
{
    using clock = std::chrono::steady_clock;
    auto pass = [&] {
        for (const test::datagram_span& d : datagrams)
            decode(d);
        benchmark::ClobberMemory();
    };
    // Two passes bring every decoder to the sizes this file needs.
    pass();
    pass();
    const uint64_t before = Zav::bench::allocation_count();
    pass();
    const uint64_t allocations = Zav::bench::allocation_count() - before;

    double bestDecode = 1e30;
    for (auto _ : state) {
        const auto t0 = clock::now();
        pass();
        bestDecode = std::min(bestDecode, std::chrono::duration<double>(clock::now() - t0).count());
    }
    double bestBytes = 1e30;
    const int64_t rounds = std::max<int64_t>(20, std::min<int64_t>(state.iterations(), 5000));
    for (int64_t i = 0; i < rounds; ++i) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(byte_sum(file));
        bestBytes = std::min(bestBytes, std::chrono::duration<double>(clock::now() - t0).count());
    }
    const double bytes = static_cast<double>(file.size());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
    state.counters["decode_MBps"] = bytes / bestDecode / 1e6;
    state.counters["bytepass_MBps"] = bytes / bestBytes / 1e6;
    state.counters["ratio"] = bestDecode / bestBytes;
    state.counters["datagrams"] = static_cast<double>(datagrams.size());
    state.counters["allocs_per_dg"] =
        datagrams.empty() ? 0.0 : static_cast<double>(allocations) / static_cast<double>(datagrams.size());
}

}  // namespace Zav::decode::bench
