// The folder tree the legacy geoid fuzz targets run in: a temporary root
// whose standard folders (PUBLIC, CommonProgramFiles), registry and plug-in
// folder are the process's own, so the inputs never reach a real installation.
// Made once per process and removed at exit.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/dynamic_library.h"
#include "platform/win32/registry.h"

class LegacyGeoidFuzzFolders {
 public:
  LegacyGeoidFuzzFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zav_legacy_geoid_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    std::filesystem::create_directories(GeoidFolder());
    std::filesystem::create_directories(root_ + "/Common");
    std::filesystem::create_directories(root_ + "/Registry");
    std::filesystem::create_directories(root_ + "/Plugins");
    ::setenv("PUBLIC", (root_ + "/Public").c_str(), 1);
    ::setenv("CommonProgramFiles", (root_ + "/Common").c_str(), 1);
    ::unsetenv("CommonProgramFiles(x86)");
    ::setenv(Zav::platform::kRegistryFolderVariable, (root_ + "/Registry").c_str(), 1);
    ::setenv(Zav::platform::kPluginFolderVariable, (root_ + "/Plugins").c_str(), 1);
    ::setenv("ZAV_EPSG_DATABASE", (root_ + "/none.db").c_str(), 1);
    // The current folder (standard folder 22) stays: libFuzzer reads and
    // writes its corpus by relative paths.
  }
  ~LegacyGeoidFuzzFolders() {
    if (root_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  bool ok() const { return !root_.empty(); }
  // Folder 25's "Geoid" folder, where the model file is looked for first.
  std::string GeoidFolder() const { return root_ + "/Public/Documents/ZAV/Shared/Geo/Geoid"; }
  // Replaces the file's contents by the bytes, through a plain descriptor.
  void Write(const std::string& path, const uint8_t* data, size_t size) const {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (size_t done = 0; done < size;) {
      const ssize_t written = ::write(fd, data + done, size - done);
      if (written <= 0) break;
      done += static_cast<size_t>(written);
    }
    ::close(fd);
  }

 private:
  std::string root_;
};
