// The Win32 registry calls the settings stores are written against, with
// Windows semantics and result codes, over a persistent hive per root kept as
// files in a folder of the user's configuration (see registry_hive.h).
//
// Conventions shared by every call below:
// - Results are Win32 error codes (ERROR_SUCCESS on success, registry_codes.h).
// - Key and value names compare without regard to ASCII case and keep the case
//   they were first written with. A sub-key path is split at '\'; empty parts
//   (a leading, doubled or trailing '\') are ignored, so "" names the key of
//   the handle itself. A key name part holds at most 255 characters and a
//   value name at most 16383, counted as Windows counts them (UTF-16 units,
//   so a Cyrillic or CJK letter counts one whatever the bytes of its ANSI
//   escape, a character beyond U+FFFF two); longer names give
//   ERROR_INVALID_PARAMETER. A caller's name buffer counts bytes of the ANSI
//   text: a name of 255 characters may take up to 1020 of them.
// - A null or empty value name is the key's default (unnamed) value.
// - An HKEY is a handle to one key. When another handle (or process) deletes
//   that key, every call on the old handle except RegCloseKey answers
//   ERROR_KEY_DELETED, also after a key of the same name is created again.
// - Handles are checked against the access they were opened with: querying
//   and enumerating values need KEY_QUERY_VALUE, setting and deleting values
//   KEY_SET_VALUE, enumerating sub-keys KEY_ENUMERATE_SUB_KEYS and creating a
//   new sub-key KEY_CREATE_SUB_KEY; a missing right gives ERROR_ACCESS_DENIED.
//   The predefined roots carry every right.
// - KEY_WOW64_32KEY and KEY_WOW64_64KEY are accepted wherever an access mask
//   is; there is one view, so both name the same keys.
// - Sub-keys and values enumerate sorted by name, ASCII case folded to upper
//   case, byte by byte (Windows leaves the order unspecified).
// - Values keep the exact bytes written, whatever their type: a REG_SZ written
//   with its terminating zero is read back with it, one written without it is
//   read back without it. Text values (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ)
//   are kept in Unicode (UTF-8) as Windows keeps them, converted from and to
//   the ANSI code page at these calls (registry_hive_format.h), so a stored
//   text names the same characters in every process.
// - Every change reaches the hive file before the call returns; a change made
//   by another process is seen by this process's next call.
#pragma once

#include "platform/win32/registry_codes.h"
#include "platform/win32/types.h"

#include <string>

// An open registry key; predefined roots are the sign-extended values
// Windows gives them.
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

// Only ever passed as null here; declared so callers' arguments compile.
struct SECURITY_ATTRIBUTES;
struct FILETIME;

inline HKEY const HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000u))));
inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001u))));
inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002u))));
inline HKEY const HKEY_USERS =
    reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000003u))));

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// RegCreateKeyExA options and dispositions.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0x00000000;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens hKey\lpSubKey, creating it and any missing keys on the way.
// samDesired: the access of the new handle. lpClass, dwOptions and
// lpSecurityAttributes are accepted and not kept (no classes, no security).
// *phkResult receives the handle (null on failure); *lpdwDisposition, when
// given, REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Errors: null
// lpSubKey or phkResult ERROR_INVALID_PARAMETER; a key must be created and
// hKey lacks KEY_CREATE_SUB_KEY ERROR_ACCESS_DENIED; the hive folder or file
// cannot be written ERROR_ACCESS_DENIED, ERROR_DISK_FULL or
// ERROR_REGISTRY_IO_FAILED.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition);

// Opens the existing key hKey\lpSubKey (null lpSubKey: hKey's own key) with
// the access samDesired; ulOptions is ignored. ERROR_FILE_NOT_FOUND when the
// key does not exist; *phkResult is null on failure.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);

// Releases a handle. Closing a predefined root succeeds and does nothing; an
// unknown or already closed handle gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY hKey);

// Stores cbData bytes of lpData under the value lpValueName with type
// dwType (any number; the bytes are kept as given). The value keeps the case
// of its name as first written. Errors: lpData null with cbData > 0
// ERROR_NOACCESS; no KEY_SET_VALUE ERROR_ACCESS_DENIED; write failures as for
// RegCreateKeyExA.
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData);

// Reads the value lpValueName. *lpType (when given) receives its type. With
// lpData null and lpcbData given, *lpcbData receives the size in bytes. With
// lpData given, *lpcbData is its capacity on entry: the bytes are copied and
// *lpcbData set to their count, or, when they do not fit, ERROR_MORE_DATA
// with the needed size in *lpcbData and lpData left as it was. Errors:
// ERROR_FILE_NOT_FOUND for a missing value; lpData without lpcbData
// ERROR_INVALID_PARAMETER.
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);

// Removes the value lpValueName; ERROR_FILE_NOT_FOUND when there is none.
LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// Removes the key hKey\lpSubKey (an empty lpSubKey: hKey's own key) with its
// values. Errors: null lpSubKey ERROR_INVALID_PARAMETER; missing key
// ERROR_FILE_NOT_FOUND; a key that has sub-keys, or a predefined root,
// ERROR_ACCESS_DENIED.
LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);

// The name of sub-key number dwIndex (0-based, in the order stated above).
// *lpcchName is the capacity of lpName in characters including the
// terminating zero on entry and the name's length without it on return;
// ERROR_MORE_DATA when the name does not fit, ERROR_NO_MORE_ITEMS past the
// last sub-key. Keys have no class: lpClass, when given with capacity,
// receives "" and *lpcchClass 0. *lpftLastWriteTime, when given, is set to
// zero (last write times are not kept).
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                   LPSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);

// Value number dwIndex (0-based, in the order stated above): its name as in
// RegEnumKeyExA (lpValueName and lpcchValueName are required), its type in
// *lpType and its data as in RegQueryValueExA. ERROR_MORE_DATA when the name
// or the data does not fit (the needed data size is then in *lpcbData),
// ERROR_NO_MORE_ITEMS past the last value.
LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Counts and sizes of the key, each output optional: sub-keys, longest
// sub-key name (characters, without terminator), values, longest value name
// (characters, without terminator), largest value data (bytes). Class lengths
// and the security descriptor size are 0; the last write time is zero.
LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      FILETIME* lpftLastWriteTime);

// Every change is already on disk when its call returns; this only checks
// the handle.
LONG RegFlushKey(HKEY hKey);

namespace Zav::platform {

// Environment variable naming the folder of the hive files; when unset or
// empty the folder is $XDG_CONFIG_HOME/zav-registry (an absolute
// XDG_CONFIG_HOME only), else $HOME/.config/zav-registry. Read each time a
// predefined root is used, so a test may point it at a folder of its own;
// handles keep the hive they were opened in.
inline constexpr const char* kRegistryFolderVariable = "ZAV_REGISTRY_DIR";

// The folder the predefined roots resolve to now.
std::string registry_folder();

// The hive file that a predefined root resolves to now ("" for any other
// handle): current_user.hive, local_machine.hive, classes_root.hive or
// users.hive in registry_folder().
std::string registry_hive_file(HKEY root);

}  // namespace Zav::platform
