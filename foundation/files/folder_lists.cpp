// Folder lists: the fixed list definitions, the folders of a list that exist,
// and the files those folders hold for the list's patterns, optionally one per
// file name with the last folder of the list winning.
#include "foundation/files/folder_lists.h"

#include "foundation/files/backslash_form.h"
#include "foundation/files/file_search.h"
#include "foundation/files/fs_path.h"
#include "foundation/files/standard_folder_layout.h"

#include <boost/filesystem/path.hpp>

#include <exception>
#include <map>
#include <stdexcept>

using Zav::files_detail::to_backslash_form;
using Zav::files_detail::to_fs_path;

StandardFolderListDefinition GetStandardFolderList(int listId) {
  switch (listId) {
    case 0: return {{11, 9, 10}, {"*\\DRIVERS.IO", "*\\DRIVERS.IO.json"}};
    case 1: return {{5, 3, 4}, {"*.ini"}};
    case 2: return {{8, 6, 7}, {"*.XML"}};
    case 3: return {{12, 13}, {"*.XML"}};
    case 4: return {{30}, {"*.json"}};
    default: throw std::invalid_argument("");
  }
}

void GetExistingListFolders(int listId, std::vector<std::string>& folders) {
  try {
    for (const int id : GetStandardFolderList(listId).folderIds) {
      std::string folder;
      if (GetStandardFolderPath(id, folder, false, true)) folders.push_back(folder);
    }
  } catch (const std::invalid_argument&) {
    // an unknown list has no folders
  }
}

namespace {

// The files of one folder matching a pattern. A folder that cannot be listed
// (no right to read it, a file where the folder should be) adds nothing, so
// the other folders of the list still count.
void FindInFolder(std::vector<std::string>& found, const std::string& folder, const std::string& pattern) {
  try {
    fs_find_files(found, folder, pattern, false, true);
  } catch (const std::exception&) {
    // skipped
  }
}

// Every file of the existing folders matching each pattern, folder by folder.
std::vector<std::string> CollectListFiles(int listId) {
  const StandardFolderListDefinition list = GetStandardFolderList(listId);
  std::vector<std::string> folders;
  GetExistingListFolders(listId, folders);

  std::vector<std::string> found;
  for (const std::string& folder : folders) {
    for (const std::string& pattern : list.patterns) FindInFolder(found, folder, pattern);
  }
  for (std::string& path : found) path = to_backslash_form(path);
  return found;
}

// One path per file name, a later path replacing an earlier one; sorted by
// the bytes of the names.
std::vector<std::string> OnePerName(const std::vector<std::string>& paths) {
  std::map<std::string, std::string> by_name;
  for (const std::string& path : paths) by_name[to_fs_path(path).filename().string()] = path;
  std::vector<std::string> result;
  result.reserve(by_name.size());
  for (auto& [name, path] : by_name) result.push_back(std::move(path));
  return result;
}

}  // namespace

void GetListFiles(int listId, std::vector<std::string>& files, bool onePerName) {
  files.clear();
  try {
    std::vector<std::string> found = CollectListFiles(listId);
    files = onePerName ? OnePerName(found) : std::move(found);
  } catch (const std::invalid_argument&) {
    // an unknown list has no files
  }
}
