// A fixture with a fresh folder of its own for each file-system test, named
// in both forms (disk and backslash), removed with everything in it
// afterwards, and a way to pin environment variables for the test's length.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace zav_test {

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zav-files-test-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    disk_ = std::filesystem::canonical(pattern).string();
  }

  void TearDown() override {
    std::error_code ignored;
    // Give write permission back everywhere first, or read-only entries stay.
    for (auto it = std::filesystem::recursive_directory_iterator(disk_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(disk_, ignored);
    for (const auto& [name, value] : saved_env_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  // The folder's disk path, and a path below it in backslash form.
  const std::string& Disk() const { return disk_; }
  std::string Win(const std::string& relative = "") const {
    std::string path = disk_ + (relative.empty() ? "" : "/" + relative);
    for (char& ch : path) {
      if (ch == '/') ch = '\\';
    }
    return path;
  }
  std::string DiskOf(const std::string& relative) const { return disk_ + "/" + relative; }

  void WriteFile(const std::string& relative, const std::string& content = "data") const {
    std::ofstream(DiskOf(relative), std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(DiskOf(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(DiskOf(relative)); }
  void MakeFolder(const std::string& relative) const { std::filesystem::create_directories(DiskOf(relative)); }

  // Sets (or, with null, removes) an environment variable until the test ends.
  void SetEnv(const std::string& name, const char* value) {
    if (saved_env_.count(name) == 0) {
      const char* old = std::getenv(name.c_str());
      saved_env_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value, 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::string disk_;
  std::map<std::string, std::optional<std::string>> saved_env_;
};

}  // namespace zav_test
