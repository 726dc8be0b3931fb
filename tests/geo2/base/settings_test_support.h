// Shared pieces of the settings tests: a temporary folder holding a
// "settings.xml" built from a body of child elements, and a fixture that
// starts every test from empty directory and location tables and no path
// tokens.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "geo2/base/settings.h"
#include "tests/foundation/files/temp_folder.h"

namespace zav_test {

// A settings document with a valid root around `body`.
inline std::string SettingsXml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<geo_settings version=\"1.0\" date=\"2026-12-01\">\n" + body +
         "\n</geo_settings>\n";
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zav::geo2::settings::set_directories({});
    Zav::geo2::settings::reset();
    Zav::geo2::settings::forget_path_tokens();
  }

  // Writes "settings.xml" with `content` and points the settings at it.
  std::string UseSettingsFile(const std::string& content, const std::string& name = "settings.xml") {
    folder_.Write(name, content);
    Zav::geo2::settings::init(folder_.str(), name);
    return (folder_.path() / name).string();
  }

  // The generic form of a folder below the temporary folder, with "/" at the end.
  std::string Folder(const std::string& relative = {}) const {
    std::string path = folder_.str() + "/" + relative;
    if (path.back() != '/') path += '/';
    return path;
  }

  TempFolder folder_;
};

}  // namespace zav_test
