// The fixture of the grid model tests: the loader fixture's settings and
// model location, plus a "Nadcon/" directory (model directory 3) for the
// NADCON files, and helpers that write a grid file and load it through a
// clone of a registered format.
#pragma once

#include <memory>
#include <string>

#include <boost/filesystem.hpp>

#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/engine/operations/coordinate_kind.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "tests/geo2/engine/loaders/loader_test_support.h"
#include "tests/geo2/support/grid_format_writers.h"

namespace zav_test {

constexpr int kPositionKind = 0x021F;
constexpr int kHeightKind = 0x02F0;
// One degree in radians, and the kind of points given as radians.
constexpr double kDegree = 0.017453292519943295;
constexpr Zav::geo2::coordinate_kind kRadianPoints = 0x0112;

class GridModelsTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    folder_.MakeFolder("models/Nadcon");
    Zav::geo2::settings::set_directories({{2, "Shift/"}, {3, "Nadcon/"}});
  }

  std::string WriteNadcon(const std::string& name, const std::string& bytes) {
    return folder_.Write("models/Nadcon/" + name, bytes).generic_string();
  }

  // A clone of the format's prototype on the file, set up with kind 0, the
  // scale triple and the null value.
  static std::unique_ptr<Zav::geo2::grid_loader> Open(const std::string& format, const std::string& file,
                                                      Zav::vertex3d<double, double> scales = {1, 1, 1},
                                                      double null_value = 0, int kind = 0) {
    auto loader = Zav::geo2::loader_registry::clone_grid_loader(format);
    if (!loader) return loader;
    loader->set_file(file);
    loader->set_value_settings(kind, scales, null_value);
    return loader;
  }
};

}  // namespace zav_test
