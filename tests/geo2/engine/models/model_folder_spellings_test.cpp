// A model folder named through "..", ".", doubled or trailing separators or a
// link works as the folder it names: the loader finds the grid in it, may
// open it, and the grid shift gives the file's shift; a name that leaves the
// folder through ".." stays refused however the folder is spelled.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "foundation/files/path_text.h"
#include "geo2/engine/loaders/grid_2d_loader.h"
#include "geo2/engine/models/grid_position_shift.h"
#include "tests/geo2/engine/loaders/ntv2_test_writer.h"
#include "tests/geo2/engine/models/models_test_support.h"
#include "tests/geo2/support/test_data.h"

namespace {

namespace fs = boost::filesystem;
using Zav::geo2::grid_2d_loader;
using Zav::geo2::grid_position_shift;
using Zav::geo2::loader;
using Zav::geo2::settings;
using Zav::geo2::undefined_result;
using Zav::geo2::vertex;
using zav_test::kDegree;

// One spelling of a model location and the folder text the finders compose
// paths from (the location in generic form with one final "/").
struct spelling {
  const char* what;
  std::string location;
};

class ModelFolderSpellingsTest : public zav_test::GridModelsTest {
 protected:
  // A constant field over 2°E..6°E × 50°N..54°N: 1° north, 2° east (NTv2
  // longitudes count positive west).
  static std::string FieldBytes() {
    zav_test::ntv2_sub_grid grid;
    grid.south = 50 * 3600.0;
    grid.north = 54 * 3600.0;
    grid.east = -6 * 3600.0;
    grid.west = -2 * 3600.0;
    for (int r = 0; r < grid.rows(); ++r)
      for (int j = 0; j < grid.columns(); ++j) grid.nodes.push_back({3600.0f, -7200.0f, 0, 0});
    zav_test::ntv2_file file;
    file.sub_grids = {grid};
    return zav_test::ntv2_bytes(file);
  }

  static grid_2d_loader Ntv2(const std::string& file) {
    grid_2d_loader holder;
    holder.create("ntv2", file);
    holder.initialize(zav_test::kPositionKind, {1, 1, 1}, 0);
    holder.select_grid(0);
    return holder;
  }

  // The shifted point in degrees, NaN when refused or undefined.
  static vertex Shifted(grid_position_shift& shift, double lon, double lat) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    vertex p{lon * kDegree, lat * kDegree, 0};
    auto lock = shift.cache_lock();
    if (!shift.prepare(p, zav_test::kRadianPoints)) return {nan, nan, nan};
    try {
      vertex out;
      shift.apply(out, p);
      return {out.x / kDegree, out.y / kDegree, out.z};
    } catch (const undefined_result&) {
      return {nan, nan, nan};
    }
  }

  // Runs the checks of one spelling: the grid name resolves below the folder
  // as spelled, the path may be opened, the shift is the file's, and names
  // leaving the folder through ".." are refused.
  static void Check(const spelling& s, const std::string& directory, const std::string& file, double lon, double lat,
                    double want_lon, double want_lat) {
    SCOPED_TRACE(std::string(s.what) + ": " + s.location);
    settings::set_locations({{1, s.location}});
    const std::string folder = path_to_generic(s.location, true) + directory;
    const std::string path = folder + file;

    std::string full;
    EXPECT_TRUE(loader::resolve_file_name(file, full));
    EXPECT_EQ(full, path);
    EXPECT_TRUE(loader::resolve_file_name(path, full)) << "a found path is taken as given";
    EXPECT_EQ(full, path);
    EXPECT_TRUE(loader::may_open(path));

    grid_position_shift shift(Ntv2(file));
    ASSERT_NE(shift.first_loader(), nullptr);
    EXPECT_EQ(shift.first_loader()->path(), path);
    const vertex got = Shifted(shift, lon, lat);
    EXPECT_NEAR(got.x, want_lon, 1e-9);
    EXPECT_NEAR(got.y, want_lat, 1e-9);

    for (const std::string& escape : {folder + "../" + directory + file, folder + "x/../" + file, "../" + file}) {
      EXPECT_FALSE(loader::resolve_file_name(escape, full)) << escape;
      EXPECT_FALSE(loader::may_open(escape)) << escape;
    }
  }
};

TEST_F(ModelFolderSpellingsTest, WrittenGridThroughEverySpelling) {
  folder_.Write("data/Shift/field.gsb", FieldBytes());
  folder_.MakeFolder("side");
  folder_.MakeFolder("deep");
  boost::system::error_code ec;
  fs::create_directory_symlink(folder_.path() / "data", folder_.path() / "link", ec);
  ASSERT_FALSE(ec) << ec.message();
  fs::create_directory_symlink(folder_.path() / "data/Shift", folder_.path() / "deep/shift_link", ec);
  ASSERT_FALSE(ec) << ec.message();
  settings::set_directories({{2, "Shift/"}});

  const std::string t = folder_.str();
  const spelling spellings[] = {
      {"plain", t + "/data/"},
      {"no trailing separator", t + "/data"},
      {"through a sibling and ..", t + "/side/../data/"},
      {"ending in ..", t + "/data/Shift/.."},
      {"ending in ../", t + "/data/Shift/../"},
      {"with . elements", t + "/./data/./"},
      {"doubled separators", t + "//data//"},
      {"a link", t + "/link/"},
      {"a link then .. (its target's parent)", t + "/deep/shift_link/../"},
      {"relative through ..", fs::relative(folder_.path() / "side/../data", fs::current_path()).generic_string()},
  };
  for (const spelling& s : spellings) Check(s, "Shift/", "field.gsb", 4, 52, 6, 53);
}

// The shared linear test field through its folder spelled with ".." and
// through a link made in a temporary folder.
TEST_F(ModelFolderSpellingsTest, RealGridThroughParentAndLink) {
  const auto data = Zav::geo2::test::shared_data_dir();
  if (!data || !Zav::geo2::test::shared_data_path("grids/test_hgrid_little_endian.gsb"))
    GTEST_SKIP() << "shared grids folder absent (../shared/data/grids/)";
  const std::string shared = fs::path(data->string()).generic_string();
  boost::system::error_code ec;
  fs::create_directory_symlink(fs::path(data->string()), folder_.path() / "shared", ec);
  ASSERT_FALSE(ec) << ec.message();
  settings::set_directories({{4, "grids/"}});
  const spelling spellings[] = {
      {"through ..", shared + "/grids/../"},
      {"through . and doubled separators", shared + "/.//"},
      {"a link", folder_.str() + "/shared"},
      {"a link then ..", folder_.str() + "/shared/grids/.."},
  };
  for (const spelling& s : spellings) Check(s, "grids/", "test_hgrid_little_endian.gsb", 4, 52, 5, 55.25);
}

}  // namespace
