// Wildcard file searches over folders, and copying a file out of the first
// folder of a list that holds it. The standard folder layout collects
// definition files with these. boost.filesystem errors (an unreadable folder,
// a status that cannot be read) and boost.regex errors (a wildcard that makes
// no valid expression) pass to the caller; entries already appended stay.
#pragma once

#include <string>
#include <vector>

// Appends to found the regular files (links followed) of folder whose whole
// path text matches wildcard, ignoring case. The text matched is folder as
// given, a "\" (none when folder ends in "/", "\" or ":"), and the file name,
// so a wildcard must allow for the folder part: "*.ini", "*\name.xml". An
// empty wildcard matches everything. With recursive, sub-folders are searched
// too (same wildcard); folders are never listed themselves. full_paths:
// append the entry's path (folder and name), else the file name alone.
// Entries come in directory order. Returns true when anything was appended;
// a folder that does not exist appends nothing and gives false.
bool fs_find_files(std::vector<std::string>& found, const std::string& folder, const std::string& wildcard,
                   bool recursive, bool full_paths);

// fs_find_files on each folder in order, all appending to found; with
// stop_at_first, stops after the first folder that gave anything. Returns
// true when found grew.
bool fs_find_files_in(std::vector<std::string>& found, const std::vector<std::string>& folders,
                      const std::string& wildcard, bool recursive, bool full_paths, bool stop_at_first);

// Copies name from the first folder of folders that holds it as a regular
// file to target_folder/name. Never overwrites: false when the target exists,
// when no folder holds the file, or when the copy fails.
bool fs_copy_from_first(const std::string& name, const std::vector<std::string>& folders,
                        const std::string& target_folder);
