// Where a path meets the disk. The older code builds and keeps paths in the
// Windows backslash form; every platform call that touches the disk maps them
// here, so the texts the callers see keep their backslashes.
#pragma once

#include <string>

namespace Zav::platform {

// The path as the Linux system calls want it: every '\' becomes '/'. Nothing
// else changes (no drive letters are added or removed).
inline std::string ToDiskPath(const char* windows_path) {
  std::string path(windows_path ? windows_path : "");
  for (char& ch : path) {
    if (ch == '\\') ch = '/';
  }
  return path;
}

// The opposite direction, for paths the platform produces: every '/'
// becomes '\'.
inline std::string ToWindowsPath(const std::string& disk_path) {
  std::string path(disk_path);
  for (char& ch : path) {
    if (ch == '/') ch = '\\';
  }
  return path;
}

}  // namespace Zav::platform
