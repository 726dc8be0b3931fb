// Folder searches: FindFirstFileA, FindNextFileA and FindClose over a folder
// of the disk, with Windows wildcards that ignore case (path_mapping.h). The
// search handle is the caller's to close with FindClose, not CloseHandle.
#pragma once

#include "platform/win32/file_system.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/types.h"

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];  // always empty: there are no short names
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;

// Starts a search for `pattern`: a folder part (taken exactly, as any path)
// and a last part that may hold '*' and '?'. A last part without wildcards
// finds that one name exactly (case-sensitive, like an open); one with
// wildcards lists the folder's entries that match ignoring case, the "." and
// ".." entries included as on Windows, in the order the file system gives.
// The entries are taken when the search starts, so files deleted or added
// while a caller walks them do not disturb the walk. Names are given in the
// ANSI form (code_page.h), which names the same file again whatever bytes the
// name holds. A name whose ANSI form does not fit cFileName (MAX_PATH bytes
// with its zero; e.g. 65 CJK characters) is not listed among the others: the
// walk ends, after every name that fits, with one FindNextFileA failure
// ERROR_FILENAME_EXCED_RANGE for each such name, then ERROR_NO_MORE_FILES,
// so a caller that stops at the first failure has seen every name it can use
// and learns from the error that more were there. The first match is written
// to `data`.
// Errors (INVALID_HANDLE_VALUE): ERROR_FILE_NOT_FOUND (nothing matches, or the
// pattern ends with a separator), ERROR_FILENAME_EXCED_RANGE (every match, or
// the exact name, is too long for cFileName), ERROR_PATH_NOT_FOUND (the
// folder is missing), ERROR_INVALID_NAME (a wildcard in the folder part),
// ERROR_INVALID_PARAMETER (null arguments).
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);

// The next match; FALSE with ERROR_FILENAME_EXCED_RANGE for each matching
// name too long for cFileName (after every other match), ERROR_NO_MORE_FILES
// after the last one, or ERROR_INVALID_HANDLE for a handle that is not an
// open search.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);

// Ends a search; FALSE with ERROR_INVALID_HANDLE for a handle that is not an
// open search.
BOOL FindClose(HANDLE search);
