// Version resources the Win32 way: the fixed version record VS_FIXEDFILEINFO,
// the version block of a file (GetFileVersionInfoSizeA, GetFileVersionInfoA)
// and the lookup of values in it (VerQueryValueA). The block has the Windows
// layout (VS_VERSIONINFO: nested nodes of a length, a value length, a type, a
// UTF-16 key and a value, each on a 4-byte boundary, little-endian), followed
// by room where VerQueryValueA puts the ANSI copies of the texts it hands out.
//
// Linux executables carry no version resource: the only file that has a block
// is the running program itself (any path that names its executable), whose
// block is built from the version table generated at configure time.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

#include <string>
#include <utility>
#include <vector>

using PUINT = UINT*;

// The fixed version record at the root of a version block (52 bytes).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;        // VS_FFI_SIGNATURE
  DWORD dwStrucVersion;     // VS_FFI_STRUCVERSION
  DWORD dwFileVersionMS;    // major << 16 | minor
  DWORD dwFileVersionLS;    // build << 16 | revision
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "VS_FIXEDFILEINFO is thirteen 32-bit fields");

#ifndef VS_FFI_SIGNATURE
#define VS_FFI_SIGNATURE 0xFEEF04BDu
#endif
#ifndef VS_FFI_STRUCVERSION
#define VS_FFI_STRUCVERSION 0x00010000u
#endif
#ifndef VS_FFI_FILEFLAGSMASK
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#endif
#ifndef VS_FF_DEBUG
#define VS_FF_DEBUG 0x00000001u
#endif
#ifndef VOS_NT_WINDOWS32
#define VOS_NT_WINDOWS32 0x00040004u
#endif
#ifndef VFT_APP
#define VFT_APP 0x00000001u
#endif

// The size of the version block of `file` (Windows path form), or 0: with
// ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND when the file is missing,
// ERROR_RESOURCE_TYPE_NOT_FOUND when it has no version resource (every file
// but the running program), ERROR_INVALID_PARAMETER for null. *handle (when
// given) is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle);

// Copies the version block of `file` into `data` (at most `size` bytes; give
// the size GetFileVersionInfoSizeA gave). FALSE with the errors above, or
// ERROR_INVALID_PARAMETER for a null buffer or a size of 0.
BOOL GetFileVersionInfoA(LPCSTR file, DWORD handle, DWORD size, LPVOID data);

// Looks up `sub_block` in a block from GetFileVersionInfoA, keys compared
// ignoring ASCII case:
//   "\"                              the VS_FIXEDFILEINFO; *length 52 (bytes)
//   "\VarFileInfo\Translation"       language/code-page pairs (WORD each); *length in bytes
//   "\StringFileInfo\040904b0\Name"  the text in the ANSI code page, written into
//                                    the block's spare room; *length in characters
//                                    with the terminating zero
// FALSE (with *buffer null and *length 0) when there is no such value or the
// block is damaged.
BOOL VerQueryValueA(LPCVOID block, LPCSTR sub_block, LPVOID* buffer, PUINT length);

namespace Zav::platform {

// The version resource (VS_VERSIONINFO) of the fixed record and the named
// texts (UTF-8), in one string table for `language` and `code_page`
// (0x0409 / 1200 give the key "040904b0"), with the matching translation
// entry. The record's signature and structure version are set here.
std::vector<BYTE> BuildVersionResource(VS_FIXEDFILEINFO fixed,
                                       const std::vector<std::pair<std::string, std::string>>& strings,
                                       WORD language = 0x0409, WORD code_page = 1200);

}  // namespace Zav::platform
