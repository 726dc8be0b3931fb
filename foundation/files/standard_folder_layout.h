// The suite's fixed folder layout: each folder the suite installs into (drivers,
// driver definitions, settings, icons, geodetic models, tides) has a small
// integer id, turned here into a path below the program's current folder or a
// shell folder of the machine, and a named file is found in the first folder
// of an id list that holds it.
//
// Texts are narrow UTF-8 std::string (the shell and current folders cross from
// ANSI with MbcsToUtf8); the paths handed out use the backslash. Nothing here
// throws to its caller: an unknown id, a shell folder that cannot be had and
// any file-system error give false.
#pragma once

#include <string>
#include <vector>

// The base folder of `kind` into `folder` as UTF-8 text:
//   0  the common documents folder + "\ZAV\Sorim"
//   1  the process's current folder
//   2  the common program-files folder + "\ZAV"
//   3  the common documents folder + "\ZAV\Shared"
//   4  the common program-files folder of 32-bit programs + "\ZAV"
// For the shell-based kinds (0, 2, 3, 4) the shell folder is asked for with
// creation allowed; when it cannot be had the result is false and `folder`
// unchanged. Kind 1 gives the current folder
// (empty when it is longer than 260 characters). Any other kind gives the
// empty text. True in every case but the failed shell folder.
bool GetApplicationFolder(int kind, std::string& folder);

// The path of standard folder `id` (0 to 30) into `path`: the base folder of
// the id's kind, the id's sub-folder, then, when `subPath` is not empty, a
// backslash and `subPath`. With `create` a missing folder is made with every
// missing parent (a failure is ignored); with `trailingSeparator` the path
// ends in a backslash. `path` gets the text with every separator a backslash.
// Result: whether the path exists now. An unknown id, a base folder that
// cannot be had or is empty, and any file-system error give false; `path`
// stays unchanged unless the path was built.
bool GetStandardFolderPath(int id, const std::string& subPath, std::string& path, bool create,
                           bool trailingSeparator);

// The same with an empty sub-path.
bool GetStandardFolderPath(int id, std::string& path, bool create, bool trailingSeparator);

// Searches the existing folders of `folderIds` in order (each as
// GetStandardFolderPath without creation gives it) for a file named `name`,
// ignoring case, not descending into sub-folders, and stops at the first
// folder that holds one. True with `path` the match's full path (backslash
// form); false with `path` unchanged when no folder holds it. A folder that
// cannot be listed counts as holding nothing.
bool FindFileInFolders(std::string& path, const std::vector<int>& folderIds, const std::string& name);

// FindFileInFolders over the settings folders 16, 15, 14: the shared
// documents' "Settings" folder before the current folder's, before the current
// folder itself.
bool FindFileInStandardFolders(const std::string& name, std::string& path);

// FindFileInFolders over the driver folders 0, 2, 1, 8.
bool FindFileInDriverFolders(const std::string& name, std::string& path);

// The fixed id list 4, 7, 13, 16, 17, 18, 19, 26, 29.
std::vector<int> GetStandardFolderSelection();
