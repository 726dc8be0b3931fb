// Existence and access tests of files and folders for the older code: does a
// name or pattern match, is a path a folder, can a folder be written, can a
// file be opened or created, and how long is a file. Each reports through its
// result only; CanOpenFile alone lets an exception through.
#pragma once

#include "platform/mfc/file_find.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// True when at least one file or folder matches `pattern` (a name or a
// wildcard pattern with '*' and '?', whose case is ignored; a name without
// wildcards must match exactly); the "." and ".." entries do not count. A null
// pattern stands for "*.*", so with a folder it tells whether the folder has
// any entry.
// - No pattern and no folder: false. A pattern, no folder and a caller's
//   finder: false, without a search.
// - With `folder` the search is folder + "\" + pattern (a pattern that is a
//   complete path, with a drive or rooted, is searched as it is); the
//   process's current directory is never changed.
// - Without `folder` the pattern is searched as given (relative to the
//   current directory).
// `finder`: when given, it is left open at the start of the search so the
// caller can go on (FindNextFile makes the first entry current; skip the dot
// entries as usual); otherwise a finder of this call is used. A path with a trailing backslash matches nothing.
bool FileExists(LPCSTR pattern, LPCSTR folder = nullptr, CFileFind* finder = nullptr);

// True when the path's attributes can be read and include the directory
// attribute; false for null.
bool IsDirectory(LPCSTR path);

// True when no file can be created and removed again in `folder` (and for a
// null folder); false when both worked. The probe is a new, uniquely named
// file ("~1B" + number + ".tmp") created exclusively (an existing file or link
// of that name is never opened or truncated) and deleted at once.
bool IsFolderReadOnly(LPCSTR folder);

// True when the file opens with the CFile open `flags` (it is closed again at
// once); false when the open fails for access denied or a sharing violation
// (and for a null path). Any other failure is thrown as CFileException* for
// the caller to catch and Delete().
bool CanOpenFile(LPCSTR path, UINT flags);

// True when the process would be granted `mask` on the file. The generic bits
// of `mask` (GENERIC_READ ...) are replaced in place by the file rights they
// stand for. On Linux the check is the effective user's and groups'
// permission test (faccessat with AT_EACCESS) for reading, writing and
// executing; see platform/win32/file_access_check.h. False on any failure.
bool HasFileAccess(LPCSTR path, DWORD& mask);

// True when a file or folder of that name exists, or the file could be
// created: missing folders on its way are created, the file is created,
// closed and deleted, and the folders made for it are removed again, whatever
// the result. False without creating anything when the path's top folder is
// missing (the walk up reaches a text without a backslash).
bool CanCreateFile(LPCSTR path);

// The file's size in bytes; -1 when it cannot be opened (missing, a folder,
// null). An open file can be measured.
LONGLONG GetFileLength(LPCSTR path);
