// Standard folders by id: a fixed table of base kind and sub-folder, the base
// folders from the shell's special folders or the current folder, and the
// look-up of a named file in the first folder of an id list that holds it.
//
// All texts are UTF-8 from the base folder on (the ANSI shell and current
// folders cross once, in GetApplicationFolder), which is also what the disk
// takes here, so a folder name beyond ASCII reaches the disk unchanged.
#include "foundation/files/standard_folder_layout.h"

#include "foundation/files/backslash_form.h"
#include "foundation/files/file_search.h"
#include "foundation/files/fs_path.h"
#include "foundation/files/path_names.h"
#include "foundation/files/standard_folders.h"
#include "foundation/text/mbcs_conversion.h"
#include "platform/win32/special_folders.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <array>
#include <exception>

namespace fs = boost::filesystem;
using Zav::files_detail::to_backslash_form;
using Zav::files_detail::to_fs_path;

namespace {

struct StandardFolder {
  int kind;
  const char* subFolder;  // begins with a backslash; empty for the base itself
};

constexpr int kStandardFolderCount = 31;

// Built on first use; the run time makes that thread-safe, and it is only
// read afterwards.
const std::array<StandardFolder, kStandardFolderCount>& StandardFolderTable() {
  static const std::array<StandardFolder, kStandardFolderCount> table{{
      {0, "\\Drivers\\Settings"},             // 0
      {1, ""},                                // 1
      {1, "\\Drivers\\Settings"},             // 2
      {1, "\\Drivers\\Definitions\\Input"},   // 3
      {0, "\\Drivers\\Definitions\\Input"},   // 4
      {1, "\\Ini Files"},                     // 5
      {1, "\\Drivers\\Definitions\\Output"},  // 6
      {0, "\\Drivers\\Definitions\\Output"},  // 7
      {1, "\\XML\\Driver"},                   // 8
      {1, "\\Drivers"},                       // 9
      {0, "\\Drivers"},                       // 10
      {1, ""},                                // 11
      {1, "\\XML\\Eventing"},                 // 12
      {0, "\\Eventing"},                      // 13
      {1, ""},                                // 14
      {1, "\\Settings"},                      // 15
      {0, "\\Settings"},                      // 16
      {2, "\\Drivers\\Settings"},             // 17
      {3, "\\Drivers\\Settings"},             // 18
      {0, ""},                                // 19
      {2, "\\CadIcons"},                      // 20
      {4, "\\CadIcons"},                      // 21
      {1, ""},                                // 22
      {2, "\\Geo"},                           // 23
      {4, "\\Geo"},                           // 24
      {3, "\\Geo"},                           // 25
      {3, "\\Geo\\Geoid"},                    // 26
      {1, "\\XML\\Driver\\Tide"},             // 27
      {2, "\\Tide"},                          // 28
      {3, "\\Tide"},                          // 29
      {1, "\\Drivers\\Schema"},               // 30
  }};
  return table;
}

// A shell folder (made when missing) joined with the maker's folder below it.
bool ShellBase(int csidl, const char* below, std::string& folder) {
  CString shell;
  if (!GetSpecialFolderPath(csidl, "", shell, true)) return false;
  folder = MbcsToUtf8(JoinPath(shell, below));
  return true;
}

// The settings folders, searched for the suite's shared files.
const std::vector<int> kSettingsFolders{16, 15, 14};
// The driver folders, searched for driver files.
const std::vector<int> kDriverFolders{0, 2, 1, 8};

}  // namespace

bool GetApplicationFolder(int kind, std::string& folder) {
  switch (kind) {
    case 0: return ShellBase(CSIDL_COMMON_DOCUMENTS, "\\ZAV\\Sorim", folder);
    case 1: folder = MbcsToUtf8(GetCurrentFolder(false)); return true;
    case 2: return ShellBase(CSIDL_PROGRAM_FILES_COMMON, "\\ZAV", folder);
    case 3: return ShellBase(CSIDL_COMMON_DOCUMENTS, "\\ZAV\\Shared", folder);
    case 4: return ShellBase(CSIDL_PROGRAM_FILES_COMMONX86, "\\ZAV", folder);
    default: folder.clear(); return true;
  }
}

bool GetStandardFolderPath(int id, const std::string& subPath, std::string& path, bool create,
                           bool trailingSeparator) {
  try {
    if (id < 0 || id >= kStandardFolderCount) return false;
    const StandardFolder& entry = StandardFolderTable()[static_cast<std::size_t>(id)];

    std::string folder;
    if (!GetApplicationFolder(entry.kind, folder) || folder.empty()) return false;
    folder += entry.subFolder;
    if (!subPath.empty()) folder += '\\' + subPath;

    const fs::path disk = to_fs_path(folder);
    if (create && !fs::exists(disk)) {
      boost::system::error_code ignored;  // the result below tells whether it worked
      fs::create_directories(disk, ignored);
    }
    if (trailingSeparator) folder += '\\';

    path = to_backslash_form(folder);
    return fs::exists(disk);
  } catch (const std::exception&) {
    return false;
  }
}

bool GetStandardFolderPath(int id, std::string& path, bool create, bool trailingSeparator) {
  return GetStandardFolderPath(id, std::string(), path, create, trailingSeparator);
}

bool FindFileInFolders(std::string& path, const std::vector<int>& folderIds, const std::string& name) {
  const std::string pattern = "*\\" + name;
  for (const int id : folderIds) {
    std::string folder;
    if (!GetStandardFolderPath(id, folder, false, true)) continue;
    std::vector<std::string> found;
    try {
      if (!fs_find_files(found, folder, pattern, false, true)) continue;
    } catch (const std::exception&) {
      continue;  // a folder that cannot be listed holds nothing for us
    }
    path = to_backslash_form(found.front());
    return true;
  }
  return false;
}

bool FindFileInStandardFolders(const std::string& name, std::string& path) {
  return FindFileInFolders(path, kSettingsFolders, name);
}

bool FindFileInDriverFolders(const std::string& name, std::string& path) {
  return FindFileInFolders(path, kDriverFolders, name);
}

std::vector<int> GetStandardFolderSelection() { return {4, 7, 13, 16, 17, 18, 19, 26, 29}; }
