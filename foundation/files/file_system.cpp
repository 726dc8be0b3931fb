// File-system queries: thin boost.filesystem calls whose errors become the
// neutral answers the callers test for.
#include "foundation/files/file_system.h"

#include "foundation/files/fs_path.h"

#include <sys/stat.h>

#include <cerrno>

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;
using Zav::files_detail::to_fs_path;

bool fs_exists(const std::string& path) {
  try {
    return fs::exists(to_fs_path(path));
  } catch (const fs::filesystem_error&) {
    return false;
  }
}

bool fs_is_directory(const std::string& path) {
  try {
    return fs::is_directory(to_fs_path(path));
  } catch (const fs::filesystem_error&) {
    return false;
  }
}

std::string fs_make_relative(const std::string& path, const std::string& base, bool allow_parent) {
  try {
    const std::string relative = fs::relative(to_fs_path(path), to_fs_path(base)).string();
    if (relative.size() > 2 && !allow_parent && relative.starts_with("..")) return path;
    // An empty result means there is no relative form. A path equal to base gives "." instead and
    // is returned as such.
    if (relative.empty()) return path;
    return relative;
  } catch (const fs::filesystem_error&) {
    return path;
  }
}

std::string fs_file_name(const std::string& path) {
  try {
    return to_fs_path(path).filename().string();
  } catch (const fs::filesystem_error&) {
    return {};
  }
}

std::string fs_parent_path(const std::string& path) {
  try {
    return to_fs_path(path).parent_path().string();
  } catch (const fs::filesystem_error&) {
    return {};
  }
}

std::string fs_remove_extension(const std::string& path) {
  try {
    return to_fs_path(path).replace_extension().string();
  } catch (const fs::filesystem_error&) {
    return {};
  }
}

std::string fs_current_path() {
  try {
    return fs::current_path().string();
  } catch (const fs::filesystem_error&) {
    return {};
  }
}

bool fs_create_directories(const std::string& path) {
  try {
    return fs::create_directories(to_fs_path(path));
  } catch (const fs::filesystem_error&) {
    return false;
  }
}

bool fs_create_private_directories(const std::string& path) {
  const std::string disk = to_fs_path(path).string();
  if (disk.empty()) {
    // No system call has failed at this point, so errno is set by hand to keep the promise that it
    // tells the cause.
    errno = ENOENT;
    return false;
  }
  // Each level in turn, from the top: mkdir leaves an existing folder as it
  // is, so only the folders made here get the owner-only mode.
  for (std::size_t slash = disk.find('/', 1);; slash = disk.find('/', slash + 1)) {
    // substr with npos takes the whole text, so the last round handles the full path. "/a/b" gives
    // "/a" at slash 2, then "/a/b". The search starts at index 1, so a leading slash does not form
    // a level of its own.
    const std::string level = disk.substr(0, slash);
    // A level ending in "/" comes from a doubled or trailing slash, as "a/" does in "a//b", and
    // names a folder already handled, so it is skipped. EEXIST passes here whatever the existing
    // entry is; a file in the middle makes the next mkdir fail, and one at the end is caught by
    // the S_ISDIR test below.
    if (!level.empty() && level.back() != '/' && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    // The loop must end before its increment runs: npos + 1 wraps to 0 and the walk would start
    // over.
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  // stat follows links, so a link to a folder counts as a folder. On failure its own errno is left
  // for the caller.
  if (::stat(disk.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}
