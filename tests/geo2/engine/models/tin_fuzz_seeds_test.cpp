// Writes the seed corpus of the vkd TIN fuzz target from the TIN test
// builders: run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus.
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "tests/geo2/engine/models/tin_test_support.h"

namespace {

using namespace zav_test::tin;

// Builds named vkd files in memory, from a usable square with an area to point-only, collinear,
// flat, curved and truncated input, and writes them to disk as starting inputs for the fuzz
// target. The whole list is built before the first file is opened. The names become file names, so
// two equal names would overwrite each other.
std::vector<std::pair<std::string, std::string>> seeds() {
  const mesh points = lattice(4);
  const std::vector<point3> line{{0, 0, 1}, {1, 1, 1}, {2, 2, 1}};
  const mesh square = square_mesh();
  const std::string holes = layer(
      "GEOIDAREA", {area_block({{false, {0, 0, 10, 0, 10, 10, 0, 10}}, {true, {2, 2, 3, 2, 3, 3}}}),
                    area_block({{false, {0, 0, 5, 0, 5, 5}}}, true)});
  return {
      {"square_area.vkd", square_file(true)},
      {"square_points.vkd", square_file(false, false)},
      {"lattice_points.vkd", vkd_file({layer("GEOIDPOINTS", {mesh_block(points.vertices, {})})})},
      {"collinear.vkd", vkd_file({layer("GEOIDPOINTS", {mesh_block(line, {})})})},
      {"holes_and_arc.vkd", vkd_file({layer("GEOIDPOINTS", {mesh_block(square.vertices, square.triangles)}), holes})},
      {"flat_triangle.vkd", vkd_file({layer("GEOIDPOINTS", {mesh_block(line, {{0, 1, 2}})})})},
      {"cut.vkd", square_file(true).substr(0, 120)},
  };
}

// The DISABLED_ prefix keeps an ordinary run from touching the disk; gtest runs it only when
// disabled tests are asked for.
TEST(TinFuzzSeeds, DISABLED_Write) {
  const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
  ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
  const boost::filesystem::path dir = boost::filesystem::path(folder) / "vkd_tin";
  boost::filesystem::create_directories(dir);
  // Binary mode keeps Windows from rewriting newline bytes inside the blocks.
  for (const auto& [name, bytes] : seeds()) std::ofstream((dir / name).string(), std::ios::binary) << bytes;
}

}  // namespace
