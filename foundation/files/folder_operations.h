// Creating, copying and emptying folder trees, unique file names and the
// read-only attribute for the older code. Partial work stays where said
// (folders made before a failure, files copied before one).
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// True when the folder exists afterwards. Missing levels are made from the
// top down; a failure leaves the levels made so far. The path needs a drive
// that is a folder ("C:" names the root's tree here) or must be rooted
// ("\data"); a relative or UNC path gives false and makes nothing.
bool CreateFolderTree(LPCSTR path);

// As CreateFolderTree, and also for UNC paths "\\server\share\...", whose
// root (server and share, up to the fourth backslash) must exist as a folder.
bool CreateFolderTreeUnc(LPCSTR path);

// Copies the entries of `source` into the existing folder `target`: files are
// copied (overwriting), folders with recursive are made (CreateFolderTreeUnc)
// and copied in turn, without recursive skipped. True when every copy
// succeeded. With stopAtFirstFailure a level stops at its first failure, and
// through the false result every level above stops too. `failedItem` receives
// the full path of the first failing file of each level and of every folder
// that could not be made (so with the stop flag it names the failure that
// ended the copy; without it, the last of those). A source that cannot be
// searched copies nothing and gives true.
bool CopyFolder(LPCSTR source, LPCSTR target, bool recursive, bool stopAtFirstFailure, CString& failedItem);
bool CopyFolder(LPCSTR source, LPCSTR target, bool recursive);

// Deletes every file in `folder` and below and removes the folders below; the
// folder itself stays (a trailing backslash is optional). Files that cannot be
// deleted stay, and so do their folders. A symbolic link is removed itself and
// never followed, so nothing outside the folder is touched.
void EmptyFolder(LPCSTR folder);

// Moves the file or folder to the recycle bin (the desktop's trash here),
// asking the user first when `owner` is given. True when it was moved, and
// also when the user declined; false for a path over 268 characters (nothing
// done) and for any other failure.
bool MoveToRecycleBin(LPCSTR path, HWND owner);

// The first of "name.ext", "name (1).ext", "name (2).ext" ... for which no
// file or folder folder + "\" + that name exists; as the full path with
// fullPath, else the file name alone. The number has no upper limit.
CString MakeUniqueFileName(LPCSTR folder, LPCSTR name, LPCSTR extension, bool fullPath);

// Sets or clears the read-only attribute. False when the attributes cannot be
// read; true when the attribute already has the wanted state; otherwise the
// result of the change.
bool SetReadOnly(LPCSTR path, bool readOnly);

// Clears the attribute bits of `mask` the path has. True only when the path
// exists, shares at least one bit with the mask and the clearing succeeded.
bool ClearFileAttributes(LPCSTR path, DWORD mask);
