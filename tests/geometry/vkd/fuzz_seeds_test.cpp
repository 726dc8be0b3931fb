// Writes the seed corpora of the geometry fuzz targets from the test writers:
// run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. The samples are
// also read here, so a seed the reader cannot read is noticed.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "geometry/cad/primitives.h"
#include "tests/geometry/sd_test_writer.h"
#include "tests/geometry/vkd_test_samples.h"

namespace {

namespace sdw = zav_test::sd;

// Samples are picked by index, which ties the seeds to the order of sample_files(): entry 1 is
// wrapped in containers and entry 2 is written bare.
std::vector<std::pair<std::string, std::string>> container_seeds() {
  const auto samples = zav_test::vkd::sample_files();
  const std::string& tree = samples[1].second;
  return {
      {"container.sd", sdw::vkd_container(tree)},
      {"extended.sd", sdw::header("2.1", "Binary", {"by a test\n"}) + sdw::extended_tag(10640, 0, 0, 1) +
                          sdw::extended_tag(1600, -1, static_cast<std::int64_t>(tree.size()), 0) + tree + sdw::end_tag()},
      {"other_tags.sd", sdw::header() + sdw::tag(1000, 4) + "abcd" + sdw::tag(10625, 77) + std::string(77, 'x')},
      {"ascii.sd", sdw::header("2.1", "ASCII") + "1 2 3\n"},
      {"version3.sd", sdw::header("3.0") + sdw::end_tag()},
      {"plain.vkd", samples[2].second},
  };
}

TEST(FuzzSeeds, SamplesAreReadable) {
  for (const auto& [name, bytes] : zav_test::vkd::sample_files()) {
    std::istringstream in(bytes);
    EXPECT_NO_THROW(Zav::cad::group(in, 0, static_cast<std::int64_t>(bytes.size()))) << name;
  }
}

// GoogleTest skips names that start with DISABLED_, so an ordinary run writes nothing; the manual
// run also needs --gtest_also_run_disabled_tests.
TEST(FuzzSeeds, DISABLED_Write) {
  const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
  // Has to end the test here, before write_all builds a path from the null pointer.
  ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
  auto write_all = [&](const std::string& target, const std::vector<std::pair<std::string, std::string>>& files) {
    const boost::filesystem::path dir = boost::filesystem::path(folder) / target;
    boost::filesystem::create_directories(dir);
    // Binary mode keeps newline bytes unchanged on Windows, and the temporary stream closes its
    // file at the end of each statement.
    for (const auto& [name, bytes] : files) std::ofstream((dir / name).string(), std::ios::binary) << bytes;
  };
  write_all("vkd_stream", zav_test::vkd::sample_files());
  write_all("sd_container", container_seeds());
}

}  // namespace
