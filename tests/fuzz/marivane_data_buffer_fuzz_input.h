// The input layout of the echo-sounder data-buffer fuzz target, shared with
// the test that writes its seeds: a selected beam, then up to four tables
// (type, ring flag, slots, record size, record count, data bytes).
#pragma once

#include <cstdint>
#include <vector>

namespace zav_fuzz::marivane {

inline constexpr std::int32_t kTypes[] = {'0', '7', 'S', 'd'};
inline constexpr std::uint32_t kMaxSlots = 40;
inline constexpr std::uint32_t kMaxRecordSize = 9000;
inline constexpr std::uint32_t kMaxLength = 40000;
// The observations of the one system the target reads: depth 1, samples 2.
inline constexpr std::int32_t kDepthObservation = 1;
inline constexpr std::int32_t kSamplesObservation = 2;

struct Table {
    int typeIndex = 0;  // into kTypes
    bool ring = false;
    std::uint32_t slots = 1;
    std::uint32_t recordSize = 80;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> data;
};

inline void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    }
}

// The bytes of an input; the reader takes slots - 1, record size - 1 and
// the length modulo their limits, so values within them come back as given.
inline std::vector<std::uint8_t> Encode(int selectedBeam, const std::vector<Table>& tables)
{
    std::vector<std::uint8_t> out;
    Put(out, static_cast<std::uint32_t>(selectedBeam), 1);
    Put(out, static_cast<std::uint32_t>(tables.size() - 1), 1);
    for (const Table& table : tables) {
        Put(out, static_cast<std::uint32_t>(table.typeIndex), 1);
        Put(out, table.ring ? 1u : 0u, 1);
        Put(out, table.slots - 1, 1);
        Put(out, table.recordSize - 1, 2);
        Put(out, table.count, 2);
        Put(out, static_cast<std::uint32_t>(table.data.size()), 2);
        out.insert(out.end(), table.data.begin(), table.data.end());
    }
    return out;
}

} // namespace zav_fuzz::marivane
