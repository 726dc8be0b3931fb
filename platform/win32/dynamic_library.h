// Loading libraries at run time, the Win32 way, over dlopen: the legacy code
// loads plug-ins by their Windows names ("RDNAPTRANS2004.dll", a geoid
// model's library) and looks their functions up with GetProcAddress.
// Libraries come only from the plug-in folder, never from the library search
// path or the current folder, so a name taken from a data file cannot make the
// program run code from anywhere else.
#pragma once

#include "platform/win32/process_info.h"
#include "platform/win32/types.h"

#include <string>
#include <string_view>

// Loads a library of the plug-in folder (Zav::platform::GetPluginFolder) and
// returns its handle; every successful load must be matched by a FreeLibrary.
//  - A bare name ("test_geoid.dll") is looked up in the plug-in folder: the
//    file of exactly that name when there is one, else the file whose name
//    matches ignoring case (the first in byte order when several do); a
//    ".dll" extension (any case) is read as ".so", and a name without
//    extension gets ".so".
//  - A rooted path (backslash or '/' form) is accepted only when its folder is
//    the plug-in folder or lies inside it; its file name is then looked up in
//    that folder as a bare name is.
//  - A relative path with a folder part, an empty or null name, a missing
//    file or one that does not load: null with ERROR_MOD_NOT_FOUND.
// Loading the same file again gives the same handle and counts up.
HMODULE LoadLibraryA(LPCSTR file_name);

// Releases one load of a library that LoadLibraryA returned; the library is
// unloaded after its last release. Any other handle: FALSE with
// ERROR_INVALID_HANDLE.
BOOL FreeLibrary(HMODULE module);

// (GetProcAddress and GetModuleHandleA of process_info.h also answer for the
// libraries loaded here: a function by its exported name, null with
// ERROR_PROC_NOT_FOUND when the library lacks it; a loaded library's handle by
// its file name given with ".dll", ".so" or no extension: the library of
// exactly that name when one is loaded, else one whose name matches ignoring
// case.)

namespace Zav::platform {

// The variable that names the plug-in folder instead of the default (tests
// point it at a folder of their own).
inline constexpr const char* kPluginFolderVariable = "ZAV_PLUGIN_DIR";

// The plug-in folder in backslash form: the value of kPluginFolderVariable when
// it is set and not empty (a '/' form is turned into backslashes), else the
// "plugins" folder beside the program file. Read on every call.
std::string GetPluginFolder();

// The disk path of the file that LoadLibraryA would load for `file_name` (by
// the rules above), or empty when it would find none. Nothing is loaded.
std::string FindPluginLibrary(LPCSTR file_name);

// For process_info.cpp: the handle of a loaded library whose file name matches
// `name` (as GetModuleHandleA describes), or null.
HMODULE FindLoadedLibrary(std::string_view name);

// For process_info.cpp: true when `module` is a library loaded by
// LoadLibraryA; `function` then receives the export `name` (null when it has
// none, or for an ordinal).
bool FindLoadedLibraryFunction(HMODULE module, LPCSTR name, FARPROC& function);

}  // namespace Zav::platform
