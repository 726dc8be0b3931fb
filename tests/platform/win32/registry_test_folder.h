// A fixture that points the registry at a fresh folder of its own for each
// test (through ZAV_REGISTRY_DIR) and removes it afterwards, so tests never
// touch the user's registry or each other's hives.
#pragma once

#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace zav_test {

class RegistryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv(Zav::platform::kRegistryFolderVariable)) saved_ = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "zav-registry-test-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    folder_ = pattern;
    ::setenv(Zav::platform::kRegistryFolderVariable, folder_.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      ::setenv(Zav::platform::kRegistryFolderVariable, saved_->c_str(), 1);
    } else {
      ::unsetenv(Zav::platform::kRegistryFolderVariable);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::string& folder() const { return folder_; }

  static std::vector<char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string folder_;
  std::optional<std::string> saved_;
};

}  // namespace zav_test
