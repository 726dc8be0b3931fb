// Writes the seed corpus of the NTv2 loader fuzz target from the test writer:
// run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus.
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "tests/geo2/engine/loaders/ntv2_test_writer.h"

namespace {

using namespace zav_test;

// Builds NTv2 byte strings in memory, each paired with a file name, and stores them as fuzz
// inputs. Every seed starts from a grid description that ntv2_bytes turns into bytes: the complete
// files differ in number of sub-grids, unit and extent, and two are cut short. The disabled test
// takes the list and writes one file per pair.
std::vector<std::pair<std::string, std::string>> ntv2_seeds() {
  std::vector<std::pair<std::string, std::string>> seeds;
  seeds.emplace_back("two_grids.gsb", ntv2_bytes(two_grid_file()));
  ntv2_file one = two_grid_file();
  one.sub_grids.resize(1);
  seeds.emplace_back("one_grid.gsb", ntv2_bytes(one));
  ntv2_file degrees = two_grid_file();
  degrees.gs_type = "DEGREES ";
  for (auto& g : degrees.sub_grids) {
    g.south /= 3600, g.north /= 3600, g.east /= 3600, g.west /= 3600;
    g.latitude_step /= 3600, g.longitude_step /= 3600;
  }
  seeds.emplace_back("degrees.gsb", ntv2_bytes(degrees));
  ntv2_file three = two_grid_file();
  three.sub_grids.push_back(three.sub_grids[1]);
  three.sub_grids[2].name = "CHILD2  ";
  seeds.emplace_back("three_grids.gsb", ntv2_bytes(three));
  ntv2_file window;
  ntv2_sub_grid grid;
  grid.south = 0, grid.north = 40 * 60.0, grid.east = 0, grid.west = 50 * 60.0;
  grid.latitude_step = grid.longitude_step = 60;
  fill_by_position(grid);
  window.sub_grids = {grid};
  seeds.emplace_back("window.gsb", ntv2_bytes(window));
  // Two 176-byte headers open an NTv2 file, so 300 bytes end inside the second one, and 600 stop
  // 248 bytes into the 16-byte node records, halfway through the sixteenth.
  seeds.emplace_back("short_header.gsb", ntv2_bytes(two_grid_file()).substr(0, 300));
  seeds.emplace_back("cut_records.gsb", ntv2_bytes(two_grid_file()).substr(0, 600));
  return seeds;
}

TEST(Ntv2FuzzSeeds, DISABLED_Write) {
  const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
  ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
  const boost::filesystem::path dir = boost::filesystem::path(folder) / "ntv2_loader";
  boost::filesystem::create_directories(dir);
  // Each temporary stream closes at the end of its statement, and binary mode keeps newline bytes
  // untouched.
  for (const auto& [name, bytes] : ntv2_seeds()) std::ofstream((dir / name).string(), std::ios::binary) << bytes;
}

}  // namespace
