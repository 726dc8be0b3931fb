// Path and name texts as the Windows run-time and shell libraries handle them,
// without touching the disk: splitting a path into its parts (_splitpath_s),
// the relative path from one path to another (PathRelativePathToA) and the
// case-blind comparisons of the ANSI texts (_stricmp, _strnicmp, _mbsicmp).
#pragma once

#include "platform/win32/types.h"

#include <cstddef>

#ifndef _MAX_DRIVE
#define _MAX_DRIVE 3
#endif
#ifndef _MAX_DIR
#define _MAX_DIR 256
#endif
#ifndef _MAX_FNAME
#define _MAX_FNAME 256
#endif
#ifndef _MAX_EXT
#define _MAX_EXT 256
#endif

#ifndef FILE_ATTRIBUTE_DIRECTORY
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#endif

using errno_t = int;

// Splits `path` into drive ("C:", when the second character is a colon),
// folder (up to and including the last '\' or '/'), file name and extension
// (from the last '.' of the part after the folder, with the dot). Each part
// goes to its buffer with a terminating zero; a part the caller does not want
// is given as a null buffer with size 0. Result: 0; EINVAL for a null path or a
// buffer whose pointer and size disagree (null with a size, or a size of 0);
// ERANGE when a part does not fit its buffer. On any error every buffer given
// is emptied.
errno_t _splitpath_s(const char* path, char* drive, std::size_t drive_size, char* dir, std::size_t dir_size,
                     char* fname, std::size_t fname_size, char* ext, std::size_t ext_size);

// The relative path from `from` to `to` into `path` (room for MAX_PATH
// characters), such as "..\data\x.dat" or ".\x.dat". Each side counts as a
// folder when its attributes hold FILE_ATTRIBUTE_DIRECTORY and as a file (whose
// own name is then left out on the `from` side) otherwise. Folder names compare
// ignoring case; '/' is taken as '\'. The two must share their root: the same
// drive ("C:\" and "c:\"), the same server and share of a UNC path, or both
// rooted ("\x"), or both relative; otherwise, or for a null argument, FALSE
// with an empty `path`.
BOOL PathRelativePathToA(LPSTR path, LPCSTR from, DWORD from_attributes, LPCSTR to, DWORD to_attributes);

// Compare ignoring the case of ASCII letters (the "C" locale of the run-time
// library), byte by byte as lower case: negative, 0 or positive.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t count);

// Compare ignoring case by the ANSI code page's case rules (Windows-1252, so
// accented letters fold too).
int _mbsicmp(const unsigned char* a, const unsigned char* b);
