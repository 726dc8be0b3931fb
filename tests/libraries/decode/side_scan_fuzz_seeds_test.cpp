// Writes the seed corpora of the side-scan fuzz targets from the fixture
// builders: run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. The
// seeds are read here too, so a seed the readers refuse is noticed.
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "libraries/decode/side_scan_line.h"
#include "tests/libraries/decode/support/side_scan_fixtures.h"

namespace {

using namespace Zav::decode::test;
using seed_list = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Builds a two-channel line of six samples a channel and returns its stored bytes. With aux set,
// only the flag value 2 is added: the aux samples keep what Setup left in them. Sample i of
// channel c is 100 * i + c, so the last one of channel 1 is 501.
std::vector<uint8_t> StoredLine(bool containers, bool aux)
{
    C6041SideScanLine line;
    line.SetChannelCount(2, 6);
    line.flags = aux ? 2u : 0u;
    for (int c = 0; c < 2; ++c) {
        C6041SideScanChannelData& ch = *line.GetChannel(c);
        ch.Setup(6, 1000.0, 0.001, 1500);
        for (int i = 0; i < 6; ++i) ch.SetSample(i, 100 * i + c);
        if (containers) {
            // These are passed as a begin and end pointer pair, so the end must stay in step with
            // the array length.
            const float v[6] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
            ch.SetAmplitudes(v, v + 6);
        }
    }
    std::vector<uint8_t> out(static_cast<std::size_t>(line.GetStoredSize()));
    line.Write(out.data());
    return out;
}

seed_list StoredLineSeeds()
{
    C6041SideScanLine empty;
    // A line without channels is stored in exactly 32 bytes, so this buffer has to be at least
    // that long for Write.
    std::vector<uint8_t> header(32);
    empty.Write(header.data());
    return {{"samples.bin", StoredLine(false, false)},
            {"aux.bin", StoredLine(false, true)},
            {"containers.bin", StoredLine(true, false)},
            {"empty.bin", header}};
}

seed_list RecordSeeds()
{
    // The sides have different peaks, 400 and 600, at different positions, so swapped or reversed
    // sides give other bytes.
    side_scan_record small;
    small.side0 = {1, 2, 3, 400};
    small.side1 = {5, 600, 7, 8};
    side_scan_record empty;
    return {{"small.bin", side_scan_record_bytes(small)}, {"empty.bin", side_scan_record_bytes(empty)}};
}

TEST(SideScanFuzzSeeds, SeedsRead)
{
    for (const auto& [name, bytes] : StoredLineSeeds()) {
        C6041SideScanLine line;
        EXPECT_TRUE(line.Read(bytes.data(), bytes.size())) << name;
    }
    for (const auto& [name, bytes] : RecordSeeds()) {
        C6041SideScanLine line;
        EXPECT_TRUE(line.ReadSideScanRecord(bytes.data(), bytes.size())) << name;
    }
}

// The DISABLED_ prefix keeps this out of normal runs; it needs --gtest_also_run_disabled_tests as
// well as the environment variable.
TEST(SideScanFuzzSeeds, DISABLED_Write)
{
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    auto write_all = [&](const std::string& target, const seed_list& files) {
        const boost::filesystem::path dir = boost::filesystem::path(folder) / target;
        boost::filesystem::create_directories(dir);
        // Each stream is a temporary that closes at the end of its statement, and opening it
        // truncates an older seed of the same name.
        for (const auto& [name, bytes] : files)
            std::ofstream((dir / name).string(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write_all("side_scan_stored_line", StoredLineSeeds());
    write_all("side_scan_record", RecordSeeds());
}

}  // namespace
