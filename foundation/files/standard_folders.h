// The standard folders of the user and the machine (the shell's special
// folders), the temporary folder and the process's current folder, for the
// older code. Folders come in the platform's backslash form; on Linux each
// special folder is the XDG folder of the user unless its Windows variable
// (LOCALAPPDATA ...) is set (see platform/win32/special_folders.h).
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// The shell folder `csidl` (CSIDL_...) joined with `subPath` (JoinPath) into
// `path`. False when the shell does not know the folder. True when the joined
// path is a folder; otherwise, with create, the whole path is created and true
// returned when that worked; else false.
bool GetSpecialFolderPath(int csidl, LPCSTR subPath, CString& path, bool create);

// The system's temporary folder with its trailing backslash.
CString GetTempFolder();

// The common program files folder; empty when the shell cannot tell.
CString GetCommonFilesFolder();

// The user's documents folder; empty when the shell cannot tell.
CString GetDocumentsFolder();

// The user's local application-data folder; with makerFolder followed by
// "\ZAV", which is created when it is not yet a folder (a failure to create
// it is ignored). Empty when the shell cannot tell.
CString GetLocalAppDataFolder(bool makerFolder);

// The process's current folder (at most 260 characters; empty when longer),
// ending in one "\" when withTrailingBackslash is set.
CString GetCurrentFolder(bool withTrailingBackslash);

// Makes `path` the current folder; a null path is ignored, and so is a
// failure.
void SetCurrentFolder(LPCSTR path);
