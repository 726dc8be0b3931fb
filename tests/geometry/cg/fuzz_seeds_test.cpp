// Writes the seed corpus of the cg_geometry fuzz target: run by hand with
// ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. The seeds use the target's byte
// layout (operation byte, then ring records of small or raw coordinates).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

namespace {

// Tests fill these in with aggregate initialization, so the order of the fields matters: vertices,
// hole, clip, raw. Flags left out stay false.
struct seed_ring {
  std::vector<std::pair<double, double>> vertices;
  bool hole = false;
  bool clip = false;
  bool raw = false;
};

// One record: header (count, hole, clip, raw), then the coordinates.
std::string encode(int op, const std::vector<seed_ring>& rings) {
  std::string bytes(1, static_cast<char>(op));
  for (const seed_ring& r : rings) {
    // The count shares its byte with the flags, so a ring must stay below 32 vertices or it would
    // set the hole bit. A clip square gives 4 | 0x40 = 0x44.
    bytes += static_cast<char>(r.vertices.size() | (r.hole ? 0x20 : 0) | (r.clip ? 0x40 : 0) | (r.raw ? 0x80 : 0));
    for (const auto& [x, y] : r.vertices) {
      if (r.raw) {
        char buffer[16];
        // Raw coordinates keep the host's byte order, 16 bytes per vertex.
        std::memcpy(buffer, &x, 8);
        std::memcpy(buffer + 8, &y, 8);
        bytes.append(buffer, 16);
      } else {
        // Small coordinates must lie in -128..127 and lose their fraction; values such as 0.5 need
        // a raw ring.
        bytes += static_cast<char>(static_cast<std::int8_t>(x));
        bytes += static_cast<char>(static_cast<std::int8_t>(y));
      }
    }
  }
  return bytes;
}

// Four corners, without repeating the first one; counter-clockwise with y upwards when side is
// positive.
seed_ring seed_square(double x, double y, double side, bool hole = false, bool clip = false) {
  return {{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, hole, clip, false};
}

std::vector<std::pair<std::string, std::string>> seeds() {
  // Sixteen points as one ring: 1 operation byte, 1 header byte and 32 coordinate bytes, 34 in
  // all.
  std::vector<std::pair<double, double>> lattice;
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) lattice.push_back({x, y});
  }
  return {
      {"squares_sharing_edge", encode(3, {seed_square(0, 0, 10), seed_square(10, 0, 10, false, true)})},
      {"square_minus_inner", encode(1, {seed_square(0, 0, 40), seed_square(10, 10, 10, false, true)})},
      {"framed_intersection", encode(0, {seed_square(0, 0, 40), seed_square(10, 10, 20, true), seed_square(5, 5, 10, false, true)})},
      {"star_xor", encode(2, {{{{20, 0}, {6, 6}, {0, 20}, {-6, 6}, {-20, 0}, {-6, -6}, {0, -20}, {6, -6}}},
                              {{{25, 5}, {5, 5}, {5, 25}}, false, true}})},
      {"lattice_points", encode(3, {{lattice}})},
      {"raw_doubles", encode(0, {{{{0.5, 0.25}, {1e-300, 3.0}, {2.75, 2.5}}, false, false, true},
                                 {{{1.0, 1.0}, {-1.5, 0.0}, {0.0, -2.0}}, false, true, true}})},
      {"collinear", encode(3, {{{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}})},
      {"three_edges_one_point", encode(1, {{{{0, 2}, {3, 1}, {0, 3}, {3, 0}}}, {{{2, 3}, {3, 1}, {1, 0}}, false, true}})},
  };
}

// The DISABLED_ prefix keeps normal runs from writing files; it takes
// --gtest_also_run_disabled_tests to run it.
TEST(CgFuzzSeeds, DISABLED_Write) {
  const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
  ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
  const boost::filesystem::path dir = boost::filesystem::path(folder) / "cg_geometry";
  boost::filesystem::create_directories(dir);
  // Binary mode matters: coordinate 10 is byte 0x0A, which text mode may expand to two bytes.
  for (const auto& [name, bytes] : seeds()) std::ofstream((dir / name).string(), std::ios::binary) << bytes;
}

}  // namespace
