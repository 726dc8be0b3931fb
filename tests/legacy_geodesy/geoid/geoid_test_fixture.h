// The geoid model tests' fixture: the legacy model-folder tree (folder 25's
// "Geoid" folder is also the geodesy library's geoid model folder), a plug-in
// folder of its own, the model source back at 1 afterwards, and helpers that
// write model records, model files, grid headers and count log lines.
#pragma once

#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "foundation/log/log.h"
#include "legacy_geodesy/geoid/geoid_list.h"
#include "platform/win32/dynamic_library.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"
#include "tests/geo2/support/test_data.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace zav_test {

class GeoidFolderTest : public LegacyModelFolderTest {
 protected:
  void SetUp() override {
    LegacyModelFolderTest::SetUp();
    SetGeoidModelSource(1);
    ::setenv("ZAV_EPSG_DATABASE", (root_ + "/none.db").c_str(), 1);
    ::setenv(Zav::platform::kPluginFolderVariable, PluginFolder().c_str(), 1);
    std::filesystem::create_directories(GeoidFolder());
    std::filesystem::create_directories(PluginFolder());
  }
  void TearDown() override {
    SetGeoidModelSource(1);
    ::unsetenv(Zav::platform::kPluginFolderVariable);
    ::unsetenv("ZAV_EPSG_DATABASE");
    LegacyModelFolderTest::TearDown();
  }

  std::string GeoidFolder() const { return Folder25() + "/Geoid"; }
  std::string PluginFolder() const { return root_ + "/Plugins"; }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // A geoid model record of the geodesy library's model folder: a geoid
  // height model "Model <id> (World)" of `file` in `format` on WGS 84, with
  // the suite's id. The library reads its folder once per process, so every
  // record is written before the first look-up.
  void WriteLibraryModel(int id, const std::string& file, const std::string& format) const {
    using namespace Zav::geo2::wkt::test;
    const std::string text = transform(
        "Model " + std::to_string(id),
        param_mt("Geoid_Height_Model", parameter("geoid_model_name", "Model " + std::to_string(id) + " (World)") + "," +
                                           parameter("geoid_model_file", file) + "," +
                                           parameter("file_format", format)) +
            "," + kWgs84 + "," + kNap + "," + zav(std::to_string(id)));
    WriteFile(GeoidFolder() + "/model" + std::to_string(id) + ".wkt", text);
  }

  // A grid of the shared test data copied into the model folder (under
  // another name when given); empty when the data is absent.
  std::string CopyGrid(const std::string& grid, const std::string& as = {}) const {
    const auto source = Zav::geo2::test::shared_data_path("grids/" + grid);
    if (!source) return {};
    const std::string target = GeoidFolder() + "/" + (as.empty() ? grid : as);
    std::filesystem::copy_file(*source, target, std::filesystem::copy_options::overwrite_existing);
    return target;
  }
};

// Counts the warnings written to the log while it lives.
class WarningCounter {
 public:
  WarningCounter()
      : connection_(QLog::LogSignal.connect([this](const CZAVTime&, QLog::eSeverity severity, const std::string& line) {
          if (severity == QLog::Warning) {
            ++count_;
            last_ += line;
          }
        })),
        level_(QLog::SetLevel(2)),
        mode_(QLog::SetMode(QLog::kModeSignal)) {}
  ~WarningCounter() {
    QLog::SetMode(mode_);
    QLog::SetLevel(level_);
  }
  int count() const { return count_; }
  const std::string& text() const { return last_; }

 private:
  int count_ = 0;
  std::string last_;
  boost::signals2::scoped_connection connection_;
  int level_;
  int mode_;
};

// Little-endian header bytes, appended field by field.
class HeaderBytes {
 public:
  template <typename T>
  HeaderBytes& Add(T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof value);
    bytes_.append(raw, sizeof raw);
    return *this;
  }
  template <typename T>
  HeaderBytes& AddBigEndian(T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof value);
    for (std::size_t i = sizeof raw; i > 0; --i) bytes_.push_back(raw[i - 1]);
    return *this;
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace zav_test
