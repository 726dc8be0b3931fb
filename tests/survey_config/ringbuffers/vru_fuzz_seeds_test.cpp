// Writes the seed corpus of the vru_ring_tables fuzz target: run by hand with
// ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. A seed is a table count, then per
// table {id index, ring flag, slots, record size (2), record count (2), data
// length (2), data}, then the pitch id (4), capacity, options and settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/time/windows_time.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::Bytes;
using zav_test::RecordBytes;

void Append(Bytes& out, std::uint32_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

// `count` motion records of `size` bytes, 0.5 s apart, carrying `id`.
Bytes MotionRecords(int count, std::size_t size, std::int32_t id)
{
    Bytes data;
    for (int k = 0; k < count; ++k) {
        RecordBytes r(size);
        r.Put(0, TimeToSystemTime(CZAVTime(2024, 3, 1, 12, 0, 0.5 * k)));
        r.Int32(16, id).Double(24, 0.1 * k).Float(32, 0.5f);
        if (size >= 52) r.Double(40, -0.2 * k).Float(48, 0.5f);
        if (size >= 72) r.Double(56, 0.05 * k).Float(64, k == 2 ? -1.0f : 0.5f).Put<std::uint32_t>(68, 7);
        data.insert(data.end(), r.bytes().begin(), r.bytes().end());
    }
    return data;
}

struct Table {
    std::uint8_t idIndex;  // 0: type 49, 1: type 40, 2: type 11
    bool ring;
    std::uint8_t slots;
    std::uint16_t recordSize;
    std::uint16_t count;
    Bytes data;
};

Bytes Seed(const std::vector<Table>& tables, std::int32_t id, std::uint8_t capacity, std::uint8_t options,
           std::uint8_t settings)
{
    Bytes out;
    Append(out, static_cast<std::uint32_t>(tables.size() - 1), 1);
    for (const Table& t : tables) {
        Append(out, t.idIndex, 1);
        Append(out, t.ring ? 1 : 0, 1);
        Append(out, t.slots - 1u, 1);
        Append(out, t.recordSize - 1u, 2);
        Append(out, t.count, 2);
        Append(out, static_cast<std::uint32_t>(t.data.size()), 2);
        out.insert(out.end(), t.data.begin(), t.data.end());
    }
    Append(out, static_cast<std::uint32_t>(id), 4);
    Append(out, capacity, 1);
    Append(out, options, 1);
    Append(out, settings, 1);
    return out;
}

void WriteSeed(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(FuzzSeeds, DISABLED_WriteVruRingTableSeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/vru_ring_tables";
    // Settings byte: gap 5 s, window 2 s (bits 3..4), heave delay 0.5 s (bits 5..6), lever arm (bit 7).
    const std::uint8_t settings = 5 | (2 << 3) | (2 << 5) | 0x80;
    WriteSeed(folder, "table_120", Seed({{0, false, 8, 120, 6, MotionRecords(6, 120, 5)}}, 5, 10, 3, settings));
    WriteSeed(folder, "table_200_ring",
              Seed({{0, true, 4, 200, 7, MotionRecords(4, 200, 5)}}, 5, 3, 1, settings));
    WriteSeed(folder, "single_records",
              Seed({{2, false, 2, 56, 1, Bytes(56, 0)}, {1, false, 3, 120, 3, MotionRecords(3, 120, 9)}}, 9, 8, 3,
                   settings));
    WriteSeed(folder, "short_records", Seed({{1, false, 4, 40, 4, MotionRecords(4, 40, 6)}}, 6, 4, 0, 5));
}

}  // namespace
