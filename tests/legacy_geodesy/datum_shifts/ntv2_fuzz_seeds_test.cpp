// Writes the seed corpus of the legacy NTv2 grid fuzz target from the NTv2
// test writer: run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/geo2/engine/loaders/ntv2_test_writer.h"

namespace {

TEST(LegacyNtv2FuzzSeeds, DISABLED_Write)
{
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    using namespace zav_test;
    std::vector<std::pair<std::string, std::string>> seeds;
    seeds.emplace_back("parent_and_child.gsb", ntv2_bytes(two_grid_file()));
    ntv2_file one = two_grid_file();
    one.sub_grids.resize(1);
    seeds.emplace_back("one_grid.gsb", ntv2_bytes(one));
    ntv2_file clarke = two_grid_file();
    clarke.major_t = clarke.major_f;
    clarke.minor_t = clarke.minor_f;
    seeds.emplace_back("same_ellipsoids.gsb", ntv2_bytes(clarke));
    seeds.emplace_back("cut_header.gsb", ntv2_bytes(two_grid_file()).substr(0, 200));
    const std::filesystem::path target = std::filesystem::path(folder) / "legacy_ntv2_grid";
    std::filesystem::create_directories(target);
    for (const auto& [name, bytes] : seeds)
        std::ofstream(target / name, std::ios::binary) << bytes;
}

} // namespace
