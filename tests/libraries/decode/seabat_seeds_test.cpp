// Writes the seed corpora of the Seabat packet and snippet fuzz targets from the fixture
// builders: run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. The
// seeds are decoded here too, so a seed the decoder refuses is noticed.
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "libraries/decode/seabat.h"
#include "libraries/decode/seabat_snippet_ping.h"
#include "tests/libraries/decode/support/seabat_fixtures.h"

namespace {

using namespace Zav::decode::test;
using seed_list = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Each pair is a file name and one whole packet. SeedsDecode and the disabled Write test both take
// their packets from here, so the corpus gets the same bytes that are decoded below.
seed_list SeabatSeeds()
{
    std::vector<uint8_t> snp0(74, 0);
    snp0[0] = 'S', snp0[1] = 'N', snp0[2] = 'P', snp0[3] = '0';
    snp0[55] = 10;
    snp0[73] = 4;
    return {
        {"type17.bin", seabat_r_theta(17, {{0x0190, 3, 0}, {0x0190, 5, 0}})},
        {"type18.bin", seabat_r_theta(18, {{400, 5, 7}, {800, 4, 9}, {1200, 8, 11}})},
        {"type19.bin", seabat_r_theta(19, {{400, 5, 0}, {800, 5, 0}, {1, 5, 0}})},
        {"type20.bin", seabat_r_theta(20, {{400, 200, 1000}, {800, 3, 65535}})},
        {"type0.bin", seabat_nine_thousand(0, 1, std::vector<int16_t>(30, -2))},
        {"type2.bin", seabat_nine_thousand(2, 1, std::vector<int16_t>(40, 4))},
        {"type4.bin", seabat_nine_thousand(4, 0, std::vector<int16_t>(60, 8))},
        {"samples.bin", seabat_samples({0x0010, 0xFFF0}, 4)},
        {"snp0.bin", snp0},
    };
}

// Joins the packets end to end with nothing between them, because the ping decoder walks one
// buffer from packet to packet. An empty list gives an empty buffer.
std::vector<uint8_t> Chain(const std::vector<std::vector<uint8_t>>& packets)
{
    std::vector<uint8_t> out;
    for (const auto& p : packets) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Both chains have to complete ping 7. The first brings beams 0 and 1 whole; the second puts a
// packet of ping 8 in between and splits beam 0's five samples into runs of 3 and 2.
seed_list SnippetSeeds()
{
    const std::vector<uint16_t> five = {1, 2, 3, 4, 5};
    return {
        {"complete.bin", Chain({seabat_snp0(7, 2), seabat_snp1(7, 0, 5, 300, five), seabat_snp1(7, 1, 5, 300, five)})},
        {"split.bin", Chain({seabat_snp0(7, 1), seabat_snp1(8, 0, 5, 300, five), seabat_snp1(7, 0, 5, 300, {1, 2, 3}),
                             seabat_snp1(7, 0, 5, 300, {4, 5})})},
    };
}

TEST(SeabatSeeds, SeedsDecode)
{
    // A new decoder for each seed keeps one packet's results from carrying into the next; the file
    // name in the message tells which seed was refused.
    for (const auto& [name, bytes] : SeabatSeeds()) {
        CSeabat s;
        EXPECT_EQ(s.Decode(bytes.data(), static_cast<int>(bytes.size())), 1) << name;
    }
    for (const auto& [name, bytes] : SnippetSeeds()) {
        CMBEImage image;
        CSeabatSnippetPing ping;
        EXPECT_TRUE(ping.Decode(bytes.data(), static_cast<int>(bytes.size()), &image)) << name;
    }
}

// The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for, so a normal
// run writes no files.
TEST(SeabatSeeds, DISABLED_Write)
{
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    // Ends the test here, before a null pointer could reach the path constructor in write_all.
    ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    auto write_all = [&](const std::string& target, const seed_list& files) {
        const boost::filesystem::path dir = boost::filesystem::path(folder) / target;
        boost::filesystem::create_directories(dir);
        // Opening for output truncates, so a second run replaces the seeds of the first.
        for (const auto& [name, bytes] : files)
            std::ofstream((dir / name).string(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write_all("seabat_packet", SeabatSeeds());
    write_all("seabat_snippets", SnippetSeeds());
}

}  // namespace
