// What the sonar decoding benchmarks share: the sample files read once into
// memory (those not found left out), the byte count of a list of datagrams
// for MB/s, and the skip of a benchmark that has no samples to run on.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/libraries/decode/support/sonar_files.h"

namespace Zav::decode::bench {

// The bytes of every named sample file that is found, in the given order.
inline std::vector<std::vector<uint8_t>> read_sample_files(std::initializer_list<const char*> names)
{
    std::vector<std::vector<uint8_t>> bytes;
    for (const char* name : names) {
        const auto path = test::sonar_file(name);
        if (path)
            bytes.push_back(test::read_file(*path));
    }
    return bytes;
}

// The summed lengths of `list`.
inline int64_t datagram_bytes(const std::vector<test::datagram_span>& list)
{
    int64_t n = 0;
    for (const test::datagram_span& d : list)
        n += d.length;
    return n;
}

// Skips the benchmark with `message` when `list` is empty; true then.
template <class List>
bool skip_if_empty(benchmark::State& state, const List& list, const char* message)
{
    if (!list.empty())
        return false;
    state.SkipWithError(message);
    return true;
}

}  // namespace Zav::decode::bench
