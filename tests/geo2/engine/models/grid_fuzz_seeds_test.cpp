// Writes the seed corpora of the grid format and geoid catalogue fuzz
// targets from the test writers: run by hand with ZAV_FUZZ_SEEDS set to
// tests/fuzz/corpus.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "tests/geo2/support/grid_format_writers.h"

namespace {

using namespace zav_test;
using seed_list = std::vector<std::pair<std::string, std::string>>;

// Columns run east from x = -2 and rows north from y = 50, so the 5 by 4 grid spans x -2 to 0 and
// y 50 to 50.75. Node values stay at whatever grid_spec gives by default.
grid_spec seed_grid(unsigned columns, unsigned rows) {
  grid_spec g;
  g.columns = columns;
  g.rows = rows;
  g.x_min = -2, g.y_min = 50, g.x_step = 0.5, g.y_step = 0.25;
  return g;
}

// Each key becomes a folder and each pair a file in it when the test below walks the map, so a
// renamed key sends its seeds to another folder.
std::map<std::string, seed_list> all_seeds() {
  std::map<std::string, seed_list> seeds;
  const grid_spec g = seed_grid(5, 4);
  grid_spec arc = g;
  arc.x_min = -7200, arc.y_min = 3600, arc.x_step = 60, arc.y_step = 60;
  // The cut seeds end in the middle of the data. substr clips its length, so a writer that
  // produced 70 bytes or fewer would silently yield a whole file here.
  seeds["dsbb_loader"] = {{"grid.dsbb", dsbb_bytes(g, -5, 7)}, {"nx1.dsbb", dsbb_bytes(g, 0, 0, 1)},
                          {"cut.dsbb", dsbb_bytes(g).substr(0, 70)}};
  seeds["lat_lon_loader"] = {{"grid.lldlld", lat_lon_bytes(arc)}, {"cut.lldlld", lat_lon_bytes(arc).substr(0, 40)}};
  seeds["east_north_loader"] = {{"grid.eednnd", east_north_bytes(g)},
                                {"cut.eednnd", east_north_bytes(g).substr(0, 30)}};
  const grid_spec wide = seed_grid(24, 4);
  // A nadcon seed is two grids joined in one string. The mismatch seed joins 4 rows with 5, so its
  // halves disagree in size.
  const std::string los = nadcon_bytes(wide, 1, 1.0f);
  seeds["nadcon_loader"] = {{"pair.nadcon", los + los}, {"z2.nadcon", nadcon_bytes(wide, 2) + nadcon_bytes(wide, 2)},
                            {"mismatch.nadcon", los + nadcon_bytes(seed_grid(24, 5))}};
  seeds["ngs_loader"] = {{"grid.ngs", ngs_bytes(g)}, {"check2.ngs", ngs_bytes(g, 2)}};
  grid_spec integral = arc;
  // Whole-number values throughout: the first node gets 9999000 and the others 12345 plus their
  // column, for example 12347 in column 2.
  integral.value = [](unsigned c, unsigned r) { return c == 0 && r == 0 ? 9999000.0 : 12345.0 + c; };
  seeds["nrcan_loader"] = {{"factor.nrcan", nrcan_bytes(integral, 1000)},
                           {"zero.nrcan", nrcan_bytes(integral, 0)},
                           {"check.nrcan", nrcan_bytes(integral, 0, {1, 5, 0, 1})}};
  seeds["gtx_loader"] = {{"le.gtx", gtx_bytes(g)}, {"be.gtx", gtx_bytes(g, true)},
                         {"cut.gtx", gtx_bytes(g, true).substr(0, 50)}};
  seeds["geoid_catalogue"] = {
      {"two.xml",
       "<?xml version=\"1.0\"?>\n<GEOIDMODELS>\n<GeoidModel id=\"5\" status=\"1\"><GeoidName>EGM96</GeoidName>"
       "<DatumName>WGS 84</DatumName><GeoidFile>egm96.gtx</GeoidFile><FileOption>gtx</FileOption>"
       "<Mask></Mask><StDev>0.5</StDev></GeoidModel>\n<LevelModel id=\"1500\" epsg=\"5703\" method=\"m\">"
       "<CalcOption>1</CalcOption></LevelModel>\n</GEOIDMODELS>\n"},
      {"skipped.xml", "<GEOIDMODELS><GeoidModel id=\"abc\"><GeoidModel id=\"7\"/></GeoidModel>"
                      "<GeoidModel id=\"1000\"/></GEOIDMODELS>"},
      {"broken.xml", "<GEOIDMODELS><GeoidModel id=\"5\"><GeoidName>a</GeoidName></GeoidModel><<"}};
  return seeds;
}

TEST(GridFuzzSeeds, DISABLED_Write) {
  // getenv gives null for an unset variable, and the assertion then leaves the test before a path
  // is built from it.
  const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
  ASSERT_NE(nullptr, folder) << "set ZAV_FUZZ_SEEDS to the corpus folder";
  for (const auto& [target, seeds] : all_seeds()) {
    const boost::filesystem::path dir = boost::filesystem::path(folder) / target;
    boost::filesystem::create_directories(dir);
    // Binary mode keeps newline bytes from being translated on Windows, and opening truncates, so
    // a second run replaces the seeds. The temporary stream closes at the end of the statement.
    for (const auto& [name, bytes] : seeds) std::ofstream((dir / name).string(), std::ios::binary) << bytes;
  }
}

}  // namespace
