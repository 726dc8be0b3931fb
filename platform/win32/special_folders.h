// The shell's special folders (CSIDL_...) on Linux. Each folder is taken from
// its Windows environment variable when that is set (so tests and installations
// can place it), else from the XDG folders of the user:
//
//   CSIDL_PROFILE                 USERPROFILE            $HOME
//   CSIDL_PERSONAL                USERPROFILE\Documents  XDG_DOCUMENTS_DIR or $HOME/Documents
//   CSIDL_DESKTOPDIRECTORY        USERPROFILE\Desktop    XDG_DESKTOP_DIR or $HOME/Desktop
//   CSIDL_APPDATA                 APPDATA                $XDG_CONFIG_HOME or $HOME/.config
//   CSIDL_LOCAL_APPDATA           LOCALAPPDATA           $XDG_DATA_HOME or $HOME/.local/share
//
// Folders that Windows keeps for the whole machine have no XDG counterpart a
// user may write to; they form a Windows-like tree under the user's data
// folder ($XDG_DATA_HOME or $HOME/.local/share, "<data>" below):
//
//   CSIDL_COMMON_APPDATA          PROGRAMDATA, ALLUSERSPROFILE  <data>/ProgramData
//   CSIDL_COMMON_DOCUMENTS        PUBLIC\Documents              <data>/Public/Documents
//   CSIDL_PROGRAM_FILES           ProgramFiles                  <data>/Program Files
//   CSIDL_PROGRAM_FILESX86        ProgramFiles(x86)             <data>/Program Files (x86)
//   CSIDL_PROGRAM_FILES_COMMON    CommonProgramFiles            <program files>/Common Files
//   CSIDL_PROGRAM_FILES_COMMONX86 CommonProgramFiles(x86)       <program files (x86)>/Common Files
//   CSIDL_WINDOWS                 windir, SystemRoot            <data>/Windows
//   CSIDL_SYSTEM, CSIDL_SYSTEMX86                               <windows>/System32, <windows>/SysWOW64
//
// Variable values may be in either path form. Folders are returned in the
// backslash form, without a trailing backslash.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

#ifndef CSIDL_PERSONAL
#define CSIDL_PERSONAL 0x0005
#endif
#ifndef CSIDL_MYDOCUMENTS
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#endif
#ifndef CSIDL_DESKTOPDIRECTORY
#define CSIDL_DESKTOPDIRECTORY 0x0010
#endif
#ifndef CSIDL_APPDATA
#define CSIDL_APPDATA 0x001A
#endif
#ifndef CSIDL_LOCAL_APPDATA
#define CSIDL_LOCAL_APPDATA 0x001C
#endif
#ifndef CSIDL_COMMON_APPDATA
#define CSIDL_COMMON_APPDATA 0x0023
#endif
#ifndef CSIDL_WINDOWS
#define CSIDL_WINDOWS 0x0024
#endif
#ifndef CSIDL_SYSTEM
#define CSIDL_SYSTEM 0x0025
#endif
#ifndef CSIDL_PROGRAM_FILES
#define CSIDL_PROGRAM_FILES 0x0026
#endif
#ifndef CSIDL_PROFILE
#define CSIDL_PROFILE 0x0028
#endif
#ifndef CSIDL_SYSTEMX86
#define CSIDL_SYSTEMX86 0x0029
#endif
#ifndef CSIDL_PROGRAM_FILESX86
#define CSIDL_PROGRAM_FILESX86 0x002A
#endif
#ifndef CSIDL_PROGRAM_FILES_COMMON
#define CSIDL_PROGRAM_FILES_COMMON 0x002B
#endif
#ifndef CSIDL_PROGRAM_FILES_COMMONX86
#define CSIDL_PROGRAM_FILES_COMMONX86 0x002C
#endif
#ifndef CSIDL_COMMON_DOCUMENTS
#define CSIDL_COMMON_DOCUMENTS 0x002E
#endif
#ifndef CSIDL_FLAG_DONT_VERIFY
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#endif
#ifndef CSIDL_FLAG_CREATE
#define CSIDL_FLAG_CREATE 0x8000
#endif
#ifndef CSIDL_FLAG_MASK
#define CSIDL_FLAG_MASK 0xFF00
#endif
#ifndef SHGFP_TYPE_CURRENT
#define SHGFP_TYPE_CURRENT 0
#endif
#ifndef SHGFP_TYPE_DEFAULT
#define SHGFP_TYPE_DEFAULT 1
#endif

// The folder `csidl` (a CSIDL_ value of the table, optionally with
// CSIDL_FLAG_CREATE or CSIDL_FLAG_DONT_VERIFY) into `path` (MAX_PATH
// characters). With CSIDL_FLAG_CREATE a missing folder is created with every
// folder above it. Result: S_OK when the folder exists (or was created, or
// CSIDL_FLAG_DONT_VERIFY was given); S_FALSE when it does not exist (the path
// is still written); E_FAIL for a CSIDL outside the table (empty path);
// E_INVALIDARG for a null path; the creation's error as an HRESULT when the
// folder cannot be created; HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE)
// when the path does not fit. The window, token and type are ignored.
HRESULT SHGetFolderPathA(HWND window, int csidl, HANDLE token, DWORD type, LPSTR path);

// The same as TRUE/FALSE: TRUE only when SHGetFolderPathA gives S_OK (with
// CSIDL_FLAG_CREATE added when `create` is set).
BOOL SHGetSpecialFolderPathA(HWND window, LPSTR path, int csidl, BOOL create);

namespace Zav::platform {

// The folder `csidl` (as above; the flags are ignored) as a disk path
// (UTF-8, "/" separators, no trailing "/"), of any length below PATH_MAX,
// neither checked nor created. Nothing for a CSIDL outside the table or a
// path of PATH_MAX characters or more.
std::optional<std::string> SpecialFolderDiskPath(int csidl);

// The user's data folder as a disk path: $XDG_DATA_HOME when it is absolute,
// else $HOME/.local/share (the home folder from the user database when HOME
// is not absolute).
std::string UserDataDiskFolder();

}  // namespace Zav::platform
