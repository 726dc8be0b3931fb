// What the running program knows about itself and its machine, the Win32 way:
// its module path and handle, its command line (whole, and split by the
// Windows rules), its environment, the computer and user names, and the
// Windows version it reports (10.0, a workstation).
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef MAX_COMPUTERNAME_LENGTH
#define MAX_COMPUTERNAME_LENGTH 15
#endif
#ifndef VER_PLATFORM_WIN32s
#define VER_PLATFORM_WIN32s 0
#endif
#ifndef VER_PLATFORM_WIN32_WINDOWS
#define VER_PLATFORM_WIN32_WINDOWS 1
#endif
#ifndef VER_PLATFORM_WIN32_NT
#define VER_PLATFORM_WIN32_NT 2
#endif
#ifndef VER_NT_WORKSTATION
#define VER_NT_WORKSTATION 0x0000001
#endif
#ifndef VER_NT_DOMAIN_CONTROLLER
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#endif
#ifndef VER_NT_SERVER
#define VER_NT_SERVER 0x0000003
#endif
#ifndef VER_SUITE_SINGLEUSERTS
#define VER_SUITE_SINGLEUSERTS 0x00000100
#endif

// The version records; a caller sets dwOSVersionInfoSize to the size of the
// one it passes (148 or 156 bytes).
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOA) == 148, "the basic version record is 148 bytes");
static_assert(sizeof(OSVERSIONINFOEXA) == 156, "the extended version record is 156 bytes");
using LPOSVERSIONINFOA = OSVERSIONINFOA*;
using LPOSVERSIONINFOEXA = OSVERSIONINFOEXA*;

// ---- The program ---------------------------------------------------------------

// A function pointer as GetProcAddress hands it out; the caller casts it to
// the function's own type. It is declared as returning nothing (Windows says
// INT_PTR) because that is the one function type the compiler lets a caller
// cast to any other without a warning.
using FARPROC = void (*)();

// The program's own handle for a null name, or for its own file name (ignoring
// case, with or without ".exe"); the system module's handle for "KERNEL32.DLL"
// (ignoring case, with or without ".dll"); a library loaded by LoadLibraryA
// (dynamic_library.h) by its file name; any other module: null with
// ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleA(LPCSTR module_name);

// A function of the system module looked up by name, as code written for
// several Windows versions looks up the calls that newer ones added: the
// default-language calls of nls.h (GetUserDefaultUILanguage,
// GetSystemDefaultUILanguage, GetUserDefaultLangID, GetSystemDefaultLangID)
// and GetTickCount64; and the exports of a library loaded by LoadLibraryA
// (dynamic_library.h). Anything else, or another module: null with
// ERROR_PROC_NOT_FOUND (ERROR_MOD_NOT_FOUND for a module that is not one).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// The program's full path in backslash form ("\usr\bin\marivane") for a null
// module or the program's own handle; another handle (the system module has
// no file here) gives 0 with ERROR_MOD_NOT_FOUND. Result: the characters written without the zero; when
// the path does not fit, it is cut to size - 1 characters and a zero, the
// result is `size` and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size);

// The command line, as the same text for the life of the process. A process
// started by this platform gets back exactly the Windows command line its
// starter gave (handed over in the variable kWindowsCommandLineVariable, which
// is then removed from the environment so that it does not reach the process's
// own children). Otherwise the Windows form is rebuilt from the argument
// vector: the program path with backslashes, then each argument, quoted by the
// Windows rules when it holds blanks or quotes (JoinWindowsCommandLine).
// The narrow form is in the ANSI code page, the wide form in UTF-16 units.
LPSTR GetCommandLineA();
LPWSTR GetCommandLineW();

// Splits a command line by the Windows rules (SplitWindowsCommandLine); an
// empty one gives the program path alone. The result is one block, to be
// freed with LocalFree; *count receives the number of arguments. A null count:
// null with ERROR_INVALID_PARAMETER.
LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count);

// ---- The environment -------------------------------------------------------------
// Names compare ignoring case, as on Windows; values cross between the ANSI
// texts of the callers and the UTF-8 environment of Linux. Changing the
// environment is not safe while other threads read it (the C library's rule).

// The value into `buffer`: its length without the zero when it fits, else the
// size needed with the zero. An unset variable: 0 with ERROR_ENVVAR_NOT_FOUND.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

// Sets a variable, or removes it when `value` is null. A null or empty name,
// or one holding '=', gives ERROR_INVALID_PARAMETER.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

// Replaces each %NAME% of `source` by the variable's value; an unset name stays
// as written. Result: the size of the expanded text including its zero,
// written into `target` only when it fits in `size` characters (the result
// then tells the size needed). A null source: 0 with ERROR_INVALID_PARAMETER.
DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR target, DWORD size);

// ---- The machine -------------------------------------------------------------------

// The computer's name as Windows shows it: the host name up to its first '.',
// in upper case, at most MAX_COMPUTERNAME_LENGTH characters. *size holds the
// buffer's size; on success it receives the length without the zero; when the
// name does not fit, FALSE with ERROR_BUFFER_OVERFLOW and *size the size needed.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

// The user's login name. On success *size receives the length including the
// zero; when it does not fit, FALSE with ERROR_INSUFFICIENT_BUFFER and *size
// the size needed.
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);

// The Windows version this platform stands in for: 10.0, build
// Zav::platform::kWindowsBuildNumber, the NT platform, a workstation, no
// service pack. The record's dwOSVersionInfoSize must be 148 (OSVERSIONINFOA)
// or 156 (OSVERSIONINFOEXA, passed as an OSVERSIONINFOA*); any other size
// gives ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(OSVERSIONINFOA* information);
// The same version packed: major version in the low byte, minor in the next,
// build in the high word (its top bit clear: the NT family).
DWORD GetVersion();

namespace Zav::platform {

inline constexpr DWORD kWindowsBuildNumber = 19045;

// The variable in which this platform's process starter hands a child its
// Windows command line (UTF-8 text).
inline constexpr const char* kWindowsCommandLineVariable = "ZAV_WINDOWS_COMMAND_LINE";

// The Windows splitting of a command line into arguments. The first (the
// program) runs to the next blank or control character, or, when it starts
// with a quote, to the next quote, with no escapes. The others are separated
// by blanks and tabs; quotes group text with blanks; 2n backslashes before a
// quote give n backslashes and the quote counts as a quote, 2n+1 give n
// backslashes and a literal quote; other backslashes are literal; inside
// quotes, two quotes give a literal quote and end the quoted part. The text is
// bytes (UTF-8 or ANSI alike).
std::vector<std::string> SplitWindowsCommandLine(std::string_view command_line);

// The inverse: the arguments as one Windows command line that
// SplitWindowsCommandLine takes apart into the same arguments. An argument is
// quoted when it is empty or holds a blank, tab, line feed, vertical tab or
// quote; the program (the first) is only put in quotes when it holds a blank
// or tab.
std::string JoinWindowsCommandLine(const std::vector<std::string>& arguments);

// The raw (UTF-8) value of an environment variable, the name compared as
// exactly first and then ignoring ASCII case; nullopt when unset.
std::optional<std::string> FindEnvironmentVariable(std::string_view name);

// The id of the process that started this one, as it stands now: after that
// process has ended the system hands the child to another (init or a
// subreaper), so a caller that must notice its starter's end records the id
// early, with its start stamp (process_identity.h).
DWORD GetParentProcessId();

}  // namespace Zav::platform
