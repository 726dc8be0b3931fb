// Folder lists of the standard layout: a list names standard folders in search
// order and the file patterns looked for in them (the driver lists, the
// initialisation files, the XML driver and eventing definitions, the driver
// schemas), so a program collects its definition files from every folder that
// may hold them.
#pragma once

#include <string>
#include <vector>

// One folder list: standard folder ids (see standard_folder_layout.h) in
// search order and the wildcard patterns, matched ignoring case against each
// file's whole path ("*.ini", "*\DRIVERS.IO").
struct StandardFolderListDefinition {
  std::vector<int> folderIds;
  std::vector<std::string> patterns;
};

// The definition of list `listId` (0 to 4), built afresh on each call.
// Throws std::invalid_argument with an empty message for any other id.
StandardFolderListDefinition GetStandardFolderList(int listId);

// Appends the path, with its trailing backslash, of every folder of list
// `listId` that exists, in list order. An unknown list appends nothing.
void GetExistingListFolders(int listId, std::vector<std::string>& folders);

// Replaces `files` with the full paths (backslash form) of the files of list
// `listId`: for each existing folder in list order and each pattern in list
// order, the folder's files (not those of sub-folders) that match. Without
// `onePerName` in that order, a file matched by two patterns twice. With
// `onePerName` one path per file name (names compared exactly): the folder
// that comes last in the list wins, and the paths come sorted by the bytes of
// their file names. An unknown list gives an empty list; a folder that
// cannot be listed adds nothing.
void GetListFiles(int listId, std::vector<std::string>& files, bool onePerName);
