// Searches of folders for the older code: the first file of a pattern, and
// lists of files or folders, optionally through every folder below. Patterns
// hold the wildcards '*' and '?' and ignore case; the "." and ".." entries
// are always skipped. Lists come in the order the file system gives.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// The full path of the first entry of folder + "\" + pattern that is not a
// folder; empty when there is none.
CString FindFirstFileInFolder(LPCSTR folder, LPCSTR pattern);

// Replaces `list` with the files (never folders) matching `pattern` in
// `folder` and, with recursive, in every folder below it (all of them, whatever
// their names); each as its full path, or with fullPaths clear as its bare
// name. The folder's own files come first, then those of each folder below in
// the order FindFolders lists them. True when the list is not empty.
bool FindFiles(CStringArray& list, LPCSTR folder, LPCSTR pattern, bool recursive, bool fullPaths);

// Replaces `list` with the folders matching `pattern` in `folder`, each
// followed, with recursive, by the matching folders below it (only matching
// folders are descended into); each as its full path or its bare name. True
// when the list is not empty.
bool FindFolders(CStringArray& list, LPCSTR folder, LPCSTR pattern, bool recursive, bool fullPaths);
