// The settings from several threads: getters (with their lazy load) and
// finders on two threads while a third re-initialises between two files.
// Run under ASan here; under TSan by hand.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "geo2/base/settings.h"
#include "tests/geo2/base/settings_test_support.h"

namespace {

using Zav::geo2::settings;

class SettingsThreadTest : public zav_test::SettingsFileTest {};

TEST_F(SettingsThreadTest, GettersRunWhileAnotherThreadReinitialises) {
  folder_.Write("a.xml", zav_test::SettingsXml("<v>1</v><paths><settings>/a</settings></paths>"));
  folder_.Write("b.xml", zav_test::SettingsXml("<v>2</v><paths><settings>/b</settings></paths>"));
  folder_.Write("Geoid/m.gtx");
  settings::set_directories({{1, folder_.str() + "/Geoid"}});
  settings::init(folder_.str(), "a.xml");

  std::atomic<bool> done{false};
  std::atomic<int> unexpected{0};
  auto reader = [&] {
    while (!done) {
      const double v = settings::get_double("v", 0.0);
      if (v != 0.0 && v != 1.0 && v != 2.0) ++unexpected;
      const std::string folder = settings::location(4);
      if (!folder.empty() && folder != "/a/" && folder != "/b/") ++unexpected;
      if (settings::find_model_file("m.gtx", 1).empty()) ++unexpected;
      (void)settings::locations();
    }
  };
  std::vector<std::thread> readers;
  readers.emplace_back(reader);
  readers.emplace_back(reader);
  for (int i = 0; i < 300; ++i) {
    settings::init(folder_.str(), i % 2 ? "a.xml" : "b.xml");
    settings::load();
    settings::set_path_token("$THREAD_T$", i % 2 ? "/x" : "/y");
  }
  done = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(unexpected, 0);
}

}  // namespace
