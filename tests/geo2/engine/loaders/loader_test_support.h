// Shared pieces of the loader tests: a fixture with a settings file of its
// own for the loader tunables, one model location with a "Shift/" directory
// where the tests write their grid files, and the shared grids folder.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "geo2/engine/loaders/loader.h"
#include "geo2/base/settings.h"
#include "tests/geo2/base/settings_test_support.h"

namespace zav_test {

// Loader tunables as the tests want them unless a test changes them.
inline std::string LoaderSettingsBody() {
  return "<loader_quiet_fail>1</loader_quiet_fail>\n<loader_max_log_size>100</loader_max_log_size>\n"
         "<grid_min_loaded_buffer>2</grid_min_loaded_buffer>\n<geoid_max_size_mb>10</geoid_max_size_mb>\n"
         "<grid_dynamic_cell_edge>16</grid_dynamic_cell_edge>";
}

// Sets a settings value in memory (after the fixture's file was loaded).
inline void settings_value(const std::string& key, const std::string& value) {
  Zav::geo2::settings::set_value(key, value);
}

class LoaderTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    UseSettingsFile(SettingsXml(LoaderSettingsBody()));
    Zav::geo2::settings::load();
    folder_.MakeFolder("models/Shift");
    Zav::geo2::settings::set_locations({{1, Folder("models")}});
    Zav::geo2::settings::set_directories({{2, "Shift/"}});
    Zav::geo2::loader::set_quiet_fail(true);
  }
  void TearDown() override {
    Zav::geo2::loader::set_quiet_fail(true);
    Zav::geo2::settings::set_directories({});
    Zav::geo2::settings::reset();
  }

  // Writes a model file into the shift directory; returns its full path.
  std::string WriteModel(const std::string& name, const std::string& bytes) {
    return folder_.Write("models/Shift/" + name, bytes).generic_string();
  }
  std::string ModelPath(const std::string& name) const { return Folder("models/Shift") + name; }
};

}  // namespace zav_test
