// Tests of the process-wide model settings: each key keeps the value the
// process holds when a later file lacks it, and readers on other threads see
// whole values while they are reloaded.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/engine/models/model_settings.h"
#include "geo2/base/settings.h"
#include "tests/geo2/base/settings_test_support.h"

namespace {

using namespace Zav::geo2;

class ModelSettingsTest : public zav_test::SettingsFileTest {};

TEST_F(ModelSettingsTest, AKeyMissingFromALaterFileKeepsItsValue) {
  // Only the mask is given, so the six other values checked below are those the process held
  // before. They match only if no earlier test in the same process has left other values behind.
  UseSettingsFile(zav_test::SettingsXml("<grid_mask_value>-9999</grid_mask_value>"));
  load_model_settings();
  EXPECT_EQ(grid_mask_value(), -9999.0);
  EXPECT_EQ(grid_max_value(), 1000000.0);
  EXPECT_EQ(grid_default_accuracy(), 0.0);
  EXPECT_EQ(tin_link_distance(), 1010.0);
  EXPECT_EQ(tin_link_angle(), 160.0);
  EXPECT_EQ(geoid_layer_name(), "GEOIDPOINTS");
  EXPECT_EQ(area_layer_name(), "GEOIDAREA");

  // Three cases in one file: a maximum that is no number, an empty layer name and no mask at all.
  // Each keeps the value already held.
  UseSettingsFile(zav_test::SettingsXml("<grid_max_value_m>abc</grid_max_value_m><area_layer_name/>"), "second.xml");
  load_model_settings();
  EXPECT_EQ(grid_mask_value(), -9999.0);
  EXPECT_EQ(grid_max_value(), 1000000.0) << "a text that is no number keeps the value";
  EXPECT_EQ(area_layer_name(), "GEOIDAREA");

  UseSettingsFile(zav_test::SettingsXml("<grid_mask_value>-999</grid_mask_value>"), "third.xml");
  load_model_settings();
  // A key that is present does replace the held value, so the checks above do not pass merely
  // because the first value sticks.
  EXPECT_EQ(grid_mask_value(), -999.0);
}

TEST_F(ModelSettingsTest, ABrokenFileLeavesTheValuesAsTheyWere) {
  UseSettingsFile(zav_test::SettingsXml("<grid_mask_value>-5</grid_mask_value>"));
  load_model_settings();
  // The mask of -7 is complete and stands before the unclosed element, so finding -5 afterwards
  // shows that no value is taken over until the whole file has parsed.
  UseSettingsFile("<geo_settings version=\"1\" date=\"2\"><grid_mask_value>-7</grid_mask_value><x>", "broken.xml");
  EXPECT_ANY_THROW(load_model_settings());
  EXPECT_EQ(grid_mask_value(), -5.0);
}

// Parameter sets built while the model settings are reloaded take one of
// the values, never a torn one.
TEST_F(ModelSettingsTest, ParameterSetsBuiltWhileTheSettingsReload) {
  folder_.Write("a.xml", zav_test::SettingsXml("<grid_max_value_m>10</grid_max_value_m>"));
  folder_.Write("b.xml", zav_test::SettingsXml("<grid_max_value_m>20</grid_max_value_m>"));
  std::atomic<bool> done{false};
  std::atomic<int> unexpected{0};
  auto builder = [&] {
    while (!done) {
      const grid_model_parameters parameters;
      const double max = parameters.max_value();
      // The files give 10 or 20, and 1000000 is the value held until the first reload. Misses are
      // counted in an atomic and checked once, after the threads have ended.
      if (max != 10.0 && max != 20.0 && max != 1000000.0) ++unexpected;
    }
  };
  std::vector<std::thread> builders;
  builders.emplace_back(builder);
  builders.emplace_back(builder);
  // Odd rounds load 10 and even ones 20, so every reload changes the value.
  for (int i = 0; i < 200; ++i) {
    settings::init(folder_.str(), i % 2 ? "a.xml" : "b.xml");
    load_model_settings();
  }
  done = true;
  for (std::thread& t : builders) t.join();
  EXPECT_EQ(unexpected, 0);
  // The last round leaves 10 behind, and a file without the key would keep it, so the usual
  // maximum is written out for the tests that follow.
  folder_.Write("c.xml", zav_test::SettingsXml("<grid_max_value_m>1000000</grid_max_value_m>"));
  settings::init(folder_.str(), "c.xml");
  load_model_settings();
}

}  // namespace
