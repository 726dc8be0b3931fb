// The fixture of the grid operation tests: the grid models' settings and
// model folders, with the shared data folder as a second model location
// (its "grids/" as directory 4 and "Nadcon/" as 3), and helpers for points
// in degrees and NTv2 files written by the tests.
#pragma once

#include <string>

#include <boost/filesystem.hpp>

#include "geo2/engine/operations/coordinate_point.h"
#include "tests/geo2/engine/loaders/ntv2_test_writer.h"
#include "tests/geo2/engine/models/models_test_support.h"
#include "tests/geo2/support/test_data.h"

namespace zav_test {

// kDegree comes with the grid model tests' support.
// The skip message of the tests that read the shared grid files.
constexpr const char* kNoGrids = "shared grids folder absent (../shared/data/grids/)";
constexpr double kArcSecond = kDegree / 3600;

class GridOperationsTest : public GridModelsTest {
 protected:
  void SetUp() override {
    GridModelsTest::SetUp();
    const auto data = Zav::geo2::test::shared_data_dir();
    std::string shared;
    if (data) shared = boost::filesystem::path(data->string()).generic_string() + "/";
    Zav::geo2::settings::set_locations({{1, Folder("models")}, {2, shared}});
    Zav::geo2::settings::set_directories({{2, "Shift/"}, {3, "Nadcon/"}, {4, "grids/"}});
  }
  static bool Have(const std::string& relative) { return Zav::geo2::test::shared_data_path(relative).has_value(); }

  // A geographic point in radians (kind 0x0112) of the unnamed system.
  static Zav::geo2::coordinate_point Radians(double lon_degrees, double lat_degrees, double h = 0) {
    return Zav::geo2::coordinate_point("", -1, 0x0112, {lon_degrees * kDegree, lat_degrees * kDegree, h});
  }

  // A sub-grid over [west, east] × [south, north] degrees (east positive) with
  // steps in degrees and constant shifts in arc-seconds (latitude north,
  // longitude west positive, as the file stores them).
  static ntv2_sub_grid SubGrid(const std::string& name, const std::string& parent, double west, double south,
                               double east, double north, double step, float lat_shift, float lon_shift) {
    ntv2_sub_grid g;
    g.name = name;
    g.parent = parent;
    g.south = south * 3600;
    g.north = north * 3600;
    g.west = -west * 3600;
    g.east = -east * 3600;
    g.latitude_step = step * 3600;
    g.longitude_step = step * 3600;
    for (int r = 0; r < g.rows(); ++r)
      for (int j = 0; j < g.columns(); ++j) g.nodes.push_back({lat_shift, lon_shift, 0, 0});
    return g;
  }
};

}  // namespace zav_test
