// The Win32 file and folder calls with Windows semantics on the Linux file
// system: attributes, creating, copying, moving and deleting, the current,
// temporary and full paths, and free disk space. Every path goes to the disk
// through the path rule of path_mapping.h; paths handed back are in the
// backslash form. Failures set the thread's last error as Windows does.
#pragma once

#include "platform/win32/large_integer.h"
#include "platform/win32/last_error.h"
#include "platform/win32/system_time.h"
#include "platform/win32/types.h"

#include <string>

struct SECURITY_ATTRIBUTES;

#ifndef FILE_ATTRIBUTE_READONLY
#define FILE_ATTRIBUTE_READONLY 0x00000001
#endif
#ifndef FILE_ATTRIBUTE_HIDDEN
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#endif
#ifndef FILE_ATTRIBUTE_SYSTEM
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#endif
#ifndef FILE_ATTRIBUTE_DIRECTORY
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#endif
#ifndef FILE_ATTRIBUTE_ARCHIVE
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#endif
#ifndef FILE_ATTRIBUTE_DEVICE
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#endif
#ifndef FILE_ATTRIBUTE_NORMAL
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#endif
#ifndef FILE_ATTRIBUTE_TEMPORARY
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#endif
#ifndef INVALID_FILE_ATTRIBUTES
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#endif

#ifndef MOVEFILE_REPLACE_EXISTING
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#endif
#ifndef MOVEFILE_COPY_ALLOWED
#define MOVEFILE_COPY_ALLOWED 0x00000002
#endif
#ifndef MOVEFILE_DELAY_UNTIL_REBOOT
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#endif
#ifndef MOVEFILE_WRITE_THROUGH
#define MOVEFILE_WRITE_THROUGH 0x00000008
#endif

// ---- Attributes ----------------------------------------------------------------
// A file's attributes are derived from the disk: FILE_ATTRIBUTE_DIRECTORY for a
// folder, FILE_ATTRIBUTE_READONLY when the owner may not write it, and
// FILE_ATTRIBUTE_NORMAL for a file that has neither. Links are followed. Other
// Windows attributes (hidden, system, archive) have no counterpart and are never
// reported; setting them is accepted and has no effect.

// INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND (the name is missing),
// ERROR_PATH_NOT_FOUND (a folder on the way is missing) or ERROR_ACCESS_DENIED.
DWORD GetFileAttributesA(LPCSTR path);

// FILE_ATTRIBUTE_READONLY set: the write permissions are taken away from
// everyone; cleared: the owner gets write permission back. TRUE on success.
BOOL SetFileAttributesA(LPCSTR path, DWORD attributes);

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;  // the birth time where the file system keeps one, else the last write
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;  // 0 for folders
};

// Attributes, times and size of a file or folder; only GetFileExInfoStandard
// (else ERROR_INVALID_PARAMETER). Errors as for GetFileAttributesA.
BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);

// ---- Creating, removing, copying, moving ---------------------------------------

// Creates one folder. ERROR_ALREADY_EXISTS when the name exists (as a file or
// folder), ERROR_PATH_NOT_FOUND when its parent is missing. The security
// attributes are ignored; the folder gets the usual permissions (umask).
BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES* security);

// Removes an empty folder. ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY (the path is a
// file), ERROR_ACCESS_DENIED for a read-only folder, ERROR_FILE_NOT_FOUND /
// ERROR_PATH_NOT_FOUND for a missing one.
BOOL RemoveDirectoryA(LPCSTR path);

// Deletes a file. As on Windows a read-only file is not deleted
// (ERROR_ACCESS_DENIED), nor is a folder (ERROR_ACCESS_DENIED).
BOOL DeleteFileA(LPCSTR path);

// Copies a file with its permissions (so its read-only attribute) and its
// last-write time. The copy is written beside the target and renamed onto it,
// so a failed copy leaves no half-written target. With fail_if_exists an
// existing target gives ERROR_FILE_EXISTS; without it an existing read-only
// target or a folder of that name gives ERROR_ACCESS_DENIED. A source that is
// missing gives ERROR_FILE_NOT_FOUND, one that is a folder ERROR_ACCESS_DENIED,
// a target that is the source itself ERROR_SHARING_VIOLATION.
BOOL CopyFileA(LPCSTR existing_path, LPCSTR new_path, BOOL fail_if_exists);

// Renames or moves a file or folder. An existing target gives
// ERROR_ALREADY_EXISTS unless MOVEFILE_REPLACE_EXISTING is given; a target
// that is a folder, or read-only, is never replaced (ERROR_ACCESS_DENIED).
// Across file systems a file is copied and the source deleted when
// MOVEFILE_COPY_ALLOWED is given, else (and always for a folder)
// ERROR_NOT_SAME_DEVICE. MOVEFILE_WRITE_THROUGH is accepted; a null target
// (deletion at the next start) is not supported (ERROR_INVALID_PARAMETER).
BOOL MoveFileExA(LPCSTR existing_path, LPCSTR new_path, DWORD flags);
// MoveFileExA with MOVEFILE_COPY_ALLOWED, as Windows' MoveFile moves files
// between volumes.
BOOL MoveFileA(LPCSTR existing_path, LPCSTR new_path);

// Creates a folder and every missing folder above it (the shell's call).
// Result, also set as the last error: ERROR_SUCCESS; ERROR_BAD_PATHNAME for a
// path that is not complete (neither rooted nor with a drive);
// ERROR_ALREADY_EXISTS when the folder exists; ERROR_FILE_EXISTS when a file
// has its name; else the error of the level that failed (levels made before it
// stay).
int SHCreateDirectoryExA(HWND window, LPCSTR path, const SECURITY_ATTRIBUTES* security);

// ---- Paths -----------------------------------------------------------------------
// The calls that hand back a path follow Windows' buffer rule: when the path
// and its terminating zero fit in `size` characters, the result is its length
// without the zero; otherwise nothing is written and the result is the size
// needed including the zero.

// The temporary folder with a trailing backslash: the first set of TMP, TEMP
// and TMPDIR (in either path form; a relative one is made full), else "\tmp\".
// It is not checked for existence, as on Windows.
DWORD GetTempPathA(DWORD size, LPSTR buffer);

// A temporary file name in `folder`: folder, '\', the first three characters
// of `prefix`, the number in upper-case hexadecimal and ".tmp", into `name`
// (MAX_PATH characters). With `unique` 0 a free number is chosen and the
// (empty) file created, so the name is reserved; otherwise the name of the
// low 16 bits of `unique` is formed and nothing is created. Result: the
// number used, or 0 with ERROR_DIRECTORY (folder missing), ERROR_BUFFER_OVERFLOW
// (name too long), ERROR_FILE_EXISTS (all 65535 numbers taken) or the error
// of the creation.
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name);

// The process's current folder in backslash form (buffer rule above).
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// Makes a folder current: ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND when it is
// missing, ERROR_DIRECTORY when it is a file.
BOOL SetCurrentDirectoryA(LPCSTR path);

// The full form of a path, as text: a relative path is put after the current
// folder, '/' becomes '\', "." and ".." steps are resolved (never above the
// root) and a trailing backslash kept. A drive ("C:\x") or server and share
// ("\\server\share\x") stays as the root; a rooted path ("\x") stays rooted
// without a drive; "C:x" is taken relative to the current folder. *file_part
// (when given) points at the last name in the buffer, or is null when the path
// ends with a backslash. Buffer rule above; an empty or null path gives 0 with
// ERROR_INVALID_NAME.
DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* file_part);

// Whether a file or folder of that name exists.
BOOL PathFileExistsA(LPCSTR path);

// There are no short (8.3) names here: both give the path unchanged once it is
// known to exist (else ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND); buffer
// rule above. Source and target may be the same buffer.
DWORD GetLongPathNameA(LPCSTR short_path, LPSTR long_path, DWORD size);
DWORD GetShortPathNameA(LPCSTR long_path, LPSTR short_path, DWORD size);

// Free and total space of the file system that holds `folder` (null: the
// current folder), in bytes; each output may be null. The folder must exist
// and be a folder (ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY).
BOOL GetDiskFreeSpaceExA(LPCSTR folder, ULARGE_INTEGER* free_to_caller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* total_free);

namespace Zav::platform {

// The attributes of a file the platform has already examined (its stat mode),
// for the other calls that report attributes (folder searches, file status).
DWORD FileAttributesFromMode(unsigned mode);

// Attributes, times and size of the file at a disk path (links followed; a
// link that leads nowhere is described itself). False with the errno of the
// failure.
bool ReadFileAttributeData(const std::string& disk_path, WIN32_FILE_ATTRIBUTE_DATA& data, int& error);

}  // namespace Zav::platform
