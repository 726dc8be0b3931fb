// Resources of the running program, the Win32 way: FindResourceA,
// LoadResource, SizeofResource and LockResource. Linux programs carry no
// resource section, so the program's resources are a table in memory: the
// version resource built from the configure-time version table (RT_VERSION,
// id 1), plus whatever the program registers at start-up. Other modules have
// no resources.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>

using HRSRC = void*;
using HGLOBAL = void*;

// An integer resource id or type in the place of a name (ids up to 0xFFFF).
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))))
#endif
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) MAKEINTRESOURCEA(id)
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(name) ((reinterpret_cast<ULONG_PTR>(name) >> 16) == 0)
#endif

#ifndef RT_BITMAP
#define RT_BITMAP MAKEINTRESOURCEA(2)
#endif
#ifndef RT_ICON
#define RT_ICON MAKEINTRESOURCEA(3)
#endif
#ifndef RT_MENU
#define RT_MENU MAKEINTRESOURCEA(4)
#endif
#ifndef RT_DIALOG
#define RT_DIALOG MAKEINTRESOURCEA(5)
#endif
#ifndef RT_STRING
#define RT_STRING MAKEINTRESOURCEA(6)
#endif
#ifndef RT_ACCELERATOR
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#endif
#ifndef RT_GROUP_ICON
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#endif
// The tool-bar resource of the framework: WORD version 1, WORD image width,
// WORD image height, WORD count, then count WORD command ids (0: separator).
#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCEA(241)
#endif
#ifndef RT_RCDATA
#define RT_RCDATA MAKEINTRESOURCEA(10)
#endif
#ifndef RT_VERSION
#define RT_VERSION MAKEINTRESOURCEA(16)
#endif
#ifndef RT_HTML
#define RT_HTML MAKEINTRESOURCEA(23)
#endif
#ifndef RT_MANIFEST
#define RT_MANIFEST MAKEINTRESOURCEA(24)
#endif

#ifndef VS_VERSION_INFO
#define VS_VERSION_INFO 1
#endif

#ifndef ERROR_RESOURCE_DATA_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812
#endif
#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#endif
#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814
#endif

// The resource `name` of type `type` in `module` (null or the program's own
// handle; any other module has none: ERROR_RESOURCE_DATA_NOT_FOUND). Names
// and types are integer ids (MAKEINTRESOURCE), "#123" texts for the same, or
// texts compared ignoring ASCII case. Null with ERROR_RESOURCE_TYPE_NOT_FOUND
// or ERROR_RESOURCE_NAME_NOT_FOUND when there is no such resource.
//
// A resource registered in several languages is taken in the user-interface
// language (GetUserDefaultUILanguage), else in English (United States), else
// language-neutral.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
inline HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) { return FindResourceA(module, name, type); }

// The resource in exactly `language` (0: the neutral one); errors as above.
// Note the Windows order of the arguments: type before name.
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
inline HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  return FindResourceExA(module, type, name, language);
}

// The resource's data handle; null (ERROR_INVALID_HANDLE) for a null resource.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);

// The resource's size in bytes; 0 (ERROR_INVALID_HANDLE) for a null resource.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// The first byte of the resource's data, valid for the life of the process;
// null for a null handle.
LPVOID LockResource(HGLOBAL data);

namespace Zav::platform {

// Adds a resource to the program's table (a copy of `size` bytes of `data`);
// a resource of the same type and name is replaced, which existing handles
// do not see (they keep the old bytes). For start-up code and tests; safe
// from any thread.
// Registered without a language, a resource is language-neutral.
void RegisterProgramResource(LPCSTR type, LPCSTR name, const void* data, DWORD size);
void RegisterProgramResource(LPCSTR type, LPCSTR name, WORD language, const void* data, DWORD size);

// Whether `pointer` lies inside the bytes of a registered resource; when it
// does, `remaining` is the number of bytes from it to the resource's end.
// Lets the template readers that get a bare pointer bound their reading.
bool ResourceBytesFrom(const void* pointer, std::size_t& remaining);

}  // namespace Zav::platform
