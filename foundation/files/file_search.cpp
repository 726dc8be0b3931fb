// Wildcard searches: the wildcard becomes a case-insensitive expression that
// has to match the whole "folder\name" text of each regular file.
#include "foundation/files/file_search.h"

#include "foundation/files/fs_path.h"
#include "foundation/text/wildcard_to_regex.h"

#include <boost/filesystem/operations.hpp>
#include <boost/regex.hpp>
#include <boost/system/error_code.hpp>

namespace fs = boost::filesystem;
using Zav::files_detail::to_fs_path;

namespace {

// Walks folders and matches each regular file's folder-plus-name text against one compiled
// expression, which recursive calls share. Results gather in the caller's vector, and success is
// judged by whether that vector grew, so names it already held do not count. The list search
// repeats this for each folder, while the copy function tests for its exact name directly and uses
// no wildcard.
bool Search(std::vector<std::string>& found, const std::string& folder, const boost::regex& expression,
            bool recursive, bool full_paths) {
  const fs::path root = to_fs_path(folder);
  if (!fs::exists(fs::status(root))) return false;
  const auto before = found.size();

  // The text to match is built from folder as given: "data" and a.ini give "data\a.ini", while
  // "C:" gives "C:a.ini".
  const bool needs_separator =
      !folder.empty() && folder.back() != '/' && folder.back() != '\\' && folder.back() != ':';
  const std::string prefix = needs_separator ? folder + '\\' : folder;

  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    const fs::file_status status = entry.status();
    if (recursive && fs::is_directory(status)) {
      // The sub-folder's path becomes the folder of the nested call, so its prefix includes the
      // levels above. The result can be ignored because the size comparison at the end also counts
      // nested finds.
      Search(found, entry.path().string(), expression, recursive, full_paths);
      continue;
    }
    if (!fs::is_regular_file(status)) continue;
    const std::string name = entry.path().filename().string();
    if (!boost::regex_match(prefix + name, expression)) continue;
    found.push_back(full_paths ? entry.path().string() : name);
  }
  return found.size() > before;
}

}  // namespace

bool fs_find_files(std::vector<std::string>& found, const std::string& folder, const std::string& wildcard,
                   bool recursive, bool full_paths) {
  // Compiled before the folder is looked at, so a wildcard that makes no valid expression throws
  // even when the folder does not exist.
  const boost::regex expression(WildcardToRegex(wildcard), boost::regex::perl | boost::regex::icase);
  return Search(found, folder, expression, recursive, full_paths);
}

bool fs_find_files_in(std::vector<std::string>& found, const std::vector<std::string>& folders,
                      const std::string& wildcard, bool recursive, bool full_paths, bool stop_at_first) {
  const auto before = found.size();
  for (const std::string& folder : folders) {
    // The search stands first in the condition, so it runs for each folder reached, whatever
    // stop_at_first says.
    if (fs_find_files(found, folder, wildcard, recursive, full_paths) && stop_at_first) break;
  }
  return found.size() > before;
}

bool fs_copy_from_first(const std::string& name, const std::vector<std::string>& folders,
                        const std::string& target_folder) {
  const fs::path target = to_fs_path(target_folder) / to_fs_path(name);
  for (const std::string& folder : folders) {
    const fs::path source = to_fs_path(folder) / to_fs_path(name);
    const fs::file_status status = fs::status(source);
    if (!fs::exists(status) || !fs::is_regular_file(status)) continue;
    boost::system::error_code error;
    // Without an overwrite option copy_file fails on an existing target, and the error goes into
    // the variable instead of being thrown. The return that follows makes the first folder holding
    // the file decisive: later ones are not tried if its copy fails.
    fs::copy_file(source, target, error);
    return !error;
  }
  return false;
}
