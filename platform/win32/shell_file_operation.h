// SHFileOperationA for the one operation the system uses: deleting files and
// folders, into the recycle bin when undo is allowed. The recycle bin is the
// desktop's trash of the freedesktop.org trash layout: the home trash
// ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash) and, for an item on
// another file system, that file system's "$top/.Trash-$uid".
#pragma once

#include "platform/win32/types.h"

#ifndef FO_MOVE
#define FO_MOVE 0x0001
#endif
#ifndef FO_COPY
#define FO_COPY 0x0002
#endif
#ifndef FO_DELETE
#define FO_DELETE 0x0003
#endif
#ifndef FO_RENAME
#define FO_RENAME 0x0004
#endif

#ifndef FOF_MULTIDESTFILES
#define FOF_MULTIDESTFILES 0x0001
#endif
#ifndef FOF_CONFIRMMOUSE
#define FOF_CONFIRMMOUSE 0x0002
#endif
#ifndef FOF_SILENT
#define FOF_SILENT 0x0004
#endif
#ifndef FOF_RENAMEONCOLLISION
#define FOF_RENAMEONCOLLISION 0x0008
#endif
#ifndef FOF_NOCONFIRMATION
#define FOF_NOCONFIRMATION 0x0010
#endif
#ifndef FOF_WANTMAPPINGHANDLE
#define FOF_WANTMAPPINGHANDLE 0x0020
#endif
#ifndef FOF_ALLOWUNDO
#define FOF_ALLOWUNDO 0x0040
#endif
#ifndef FOF_FILESONLY
#define FOF_FILESONLY 0x0080
#endif
#ifndef FOF_SIMPLEPROGRESS
#define FOF_SIMPLEPROGRESS 0x0100
#endif
#ifndef FOF_NOCONFIRMMKDIR
#define FOF_NOCONFIRMMKDIR 0x0200
#endif
#ifndef FOF_NOERRORUI
#define FOF_NOERRORUI 0x0400
#endif

using FILEOP_FLAGS = WORD;

struct SHFILEOPSTRUCTA {
  HWND hwnd;                 // owner of the confirmation; may be null
  UINT wFunc;                // FO_DELETE
  LPCSTR pFrom;              // the paths, each ended by a zero, the list by a second zero
  LPCSTR pTo;                // unused for FO_DELETE
  FILEOP_FLAGS fFlags;       // FOF_ALLOWUNDO, FOF_NOCONFIRMATION; others accepted
  BOOL fAnyOperationsAborted;  // TRUE when the user declined
  LPVOID hNameMappings;      // never set
  LPCSTR lpszProgressTitle;  // unused
};
using LPSHFILEOPSTRUCTA = SHFILEOPSTRUCTA*;

// Deletes every path of pFrom (files, or folders with everything in them;
// links themselves, never what they point at). With FOF_ALLOWUNDO each item
// is moved to the trash (with its ".trashinfo" record) instead. Without
// FOF_NOCONFIRMATION the user is asked once through MessageBoxA (owner hwnd,
// yes/no); "no" deletes nothing and gives ERROR_CANCELLED with
// fAnyOperationsAborted set. Result: 0 when every item was handled; else the
// Win32 error of the first failure (items before it stay handled):
// ERROR_INVALID_PARAMETER (null or empty list, an operation other than
// FO_DELETE), ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (a missing item),
// ERROR_ACCESS_DENIED, or the error of the move or removal.
int SHFileOperationA(LPSHFILEOPSTRUCTA operation);
