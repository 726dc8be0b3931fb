// The program's own description in Windows terms. The command line is taken
// once: from the starter's hand-over variable when there is one, else rebuilt
// from /proc/self/cmdline; both forms then stay fixed for the process's life.
#include "platform/win32/process_info.h"

#include "platform/win32/code_page.h"
#include "platform/win32/dynamic_library.h"
#include "platform/win32/error_text.h"
#include "platform/win32/fail_with_last_error.h"
#include "platform/win32/nls.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/system_time.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" {
extern char** environ;
extern const char __executable_start[];  // the program's first byte, from the linker
}

namespace {

using Zav::platform::AnsiToUtf8;
using Zav::platform::Utf8ToAnsi;

// The handle is the address of the program's first byte. It is compared by value here, and the
// const_cast only fits it to HMODULE and gives no right to write there.
HMODULE ProgramHandle() { return const_cast<char*>(__executable_start); }

// The system module stands for the Windows system library whose calls this
// platform provides; its handle is only an address to compare with.
char g_system_module_marker;
HMODULE SystemModuleHandle() { return &g_system_module_marker; }

// readlink neither adds a zero nor reports a cut, so a result that fills the buffer may be
// incomplete. A 256-byte path fills the first buffer exactly and is read again with 512. An empty
// string means the link could not be read, and callers must expect that.
std::string ProgramDiskPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}


// Both forms are converted from one UTF-8 text. They live in one static object, so pointers into
// them stay valid after the getters return.
struct CommandLines {
  std::string ansi;
  std::wstring wide;
};

// Splits the zero-separated argument vector and joins it again by the Windows quoting rules. If
// the file cannot be read or is empty, the program's path stands in as the single argument, so the
// join has a program to start with.
std::string RebuiltCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < raw.size();) {
    // For the bytes "a\0\0" the first round takes "a" and the second an empty argument, so empty
    // arguments survive. With no zero left, `end` is npos and substr takes the rest of the text.
    const std::size_t end = raw.find('\0', start);
    arguments.push_back(raw.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (arguments.empty()) arguments.push_back(ProgramDiskPath());
  // Only the program gets backslashes. A slash in a later argument may be an option or plain data
  // and must stay as it was given.
  for (char& ch : arguments[0]) {
    if (ch == '/') ch = '\\';
  }
  return Zav::platform::JoinWindowsCommandLine(arguments);
}

// The static is filled on the first call, which TakeCommandLineAtStart makes before main. The
// value from getenv is copied into a string at once, so removing the variable later cannot disturb
// it.
const CommandLines& TheCommandLines() {
  static const CommandLines lines = [] {
    const char* handed_over = std::getenv(Zav::platform::kWindowsCommandLineVariable);
    const std::string utf8 = handed_over != nullptr ? std::string(handed_over) : RebuiltCommandLine();
    return CommandLines{Utf8ToAnsi(utf8), Zav::platform::Utf8ToUtf16(utf8)};
  }();
  return lines;
}

// Before main (one thread only): take the handed-over command line and remove
// the variable, so that children started by other means do not inherit it.
__attribute__((constructor)) void TakeCommandLineAtStart() {
  // This must come before the unsetenv below, or the handed-over text would be lost and the line
  // rebuilt from the argument vector instead.
  TheCommandLines();
  ::unsetenv(Zav::platform::kWindowsCommandLineVariable);
}

// The names of the environment that equal `name` ignoring ASCII case.
std::vector<std::string> NamesLike(std::string_view name) {
  // The names are returned as copies because SetEnvironmentVariableA removes variables while going
  // through them, which changes `environ`. Several names can match, such as "Path" and "PATH".
  std::vector<std::string> names;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view entry_name = text.substr(0, text.find('='));
    if (Zav::platform::AnsiEqualNoCase(entry_name, name)) names.emplace_back(entry_name);
  }
  return names;
}

using Zav::platform::FailWithLastError;

}  // namespace

// The order of the tests decides: the program's own name comes first, then the system module, then
// loaded libraries. A library with the same file name as the program is therefore not found here.
HMODULE GetModuleHandleA(LPCSTR module_name) {
  if (module_name == nullptr) return ProgramHandle();
  const std::string path = Zav::platform::ToWindowsPath(ProgramDiskPath());
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // taken as the name.
  const std::string own = path.substr(path.find_last_of('\\') + 1);
  const std::string_view asked(module_name);
  if (Zav::platform::AnsiEqualNoCase(asked, own) || Zav::platform::AnsiEqualNoCase(asked, own + ".exe")) return ProgramHandle();
  if (Zav::platform::AnsiEqualNoCase(asked, "kernel32.dll") || Zav::platform::AnsiEqualNoCase(asked, "kernel32")) return SystemModuleHandle();
  if (HMODULE loaded = Zav::platform::FindLoadedLibrary(asked)) return loaded;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// Loaded libraries are asked first. A true result settles the call even when `loaded` is null,
// which then means the library has no such function. The program's own handle passes the module
// check below but has no exports here, so it ends with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  FARPROC loaded = nullptr;
  if (Zav::platform::FindLoadedLibraryFunction(module, name, loaded)) {
    if (loaded == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
    return loaded;
  }
  if (module != SystemModuleHandle() && module != ProgramHandle()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  struct Export {
    const char* name;
    FARPROC function;
  };
  // A new system function needs a row here to be found. Each entry is stored as a FARPROC, so the
  // caller must cast it back to the function's real type before calling it.
  static const Export kSystemExports[] = {
      {"GetUserDefaultUILanguage", reinterpret_cast<FARPROC>(&GetUserDefaultUILanguage)},
      {"GetSystemDefaultUILanguage", reinterpret_cast<FARPROC>(&GetSystemDefaultUILanguage)},
      {"GetUserDefaultLangID", reinterpret_cast<FARPROC>(&GetUserDefaultLangID)},
      {"GetSystemDefaultLangID", reinterpret_cast<FARPROC>(&GetSystemDefaultLangID)},
      {"GetTickCount64", reinterpret_cast<FARPROC>(&GetTickCount64)},
  };
  // A name below 0x10000 is an ordinal; the stand-in exports have none.
  if (module == SystemModuleHandle() && name != nullptr && reinterpret_cast<ULONG_PTR>(name) > 0xFFFF) {
    // strcmp makes the lookup depend on case, unlike the module names in GetModuleHandleA.
    for (const Export& entry : kSystemExports) {
      if (std::strcmp(entry.name, name) == 0) return entry.function;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR file_name, DWORD size) {
  if (module != nullptr && module != ProgramHandle()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::string path = Zav::platform::ToWindowsPath(ProgramDiskPath());
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // A zero size has to be turned away before the cut below, where size - 1 would wrap to a huge
  // length.
  if (file_name == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // With a 10-character path and size 8, 7 characters and a zero are written and 8 is returned.
  // With size 11 it fits and 10 is returned, so a result equal to `size` tells of a cut.
  if (path.size() + 1 > size) {
    std::memcpy(file_name, path.data(), size - 1);
    file_name[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(file_name, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

// The pointer leads into the shared static text: a caller must not free it, and a write through it
// would be seen by later callers.
LPSTR GetCommandLineA() { return const_cast<char*>(TheCommandLines().ansi.c_str()); }

LPWSTR GetCommandLineW() { return const_cast<wchar_t*>(TheCommandLines().wide.c_str()); }

// Splitting is done in UTF-8 and the pieces are converted back. The rules look at ASCII characters
// only, which never occur inside a longer UTF-8 sequence.
LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count) {
  if (count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::wstring> arguments;
  // A line holding only blanks is not empty in this sense: it goes to the splitter, which returns
  // one empty program name.
  if (command_line == nullptr || *command_line == L'\0') {
    std::string program = ProgramDiskPath();  // UTF-8, so no character is lost on the way to UTF-16
    for (char& ch : program) {
      if (ch == '/') ch = '\\';
    }
    arguments.push_back(Zav::platform::Utf8ToUtf16(program));
  } else {
    for (const std::string& argument :
         Zav::platform::SplitWindowsCommandLine(Zav::platform::Utf16ToUtf8(command_line))) {
      arguments.push_back(Zav::platform::Utf8ToUtf16(argument));
    }
  }
  // One block: the pointer array (with a closing null) followed by the texts.
  std::size_t characters = 0;
  for (const std::wstring& argument : arguments) characters += argument.size() + 1;
  // The table comes first so that the pointers sit at the aligned start of the block. With 8-byte
  // pointers and 4-byte wchar_t, "ab" and "c" need 24 bytes of table and 5 characters, 44 bytes in
  // all; the texts start at offsets 24 and 36.
  const std::size_t table_bytes = (arguments.size() + 1) * sizeof(LPWSTR);
  auto* block = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, table_bytes + characters * sizeof(wchar_t)));
  // *count is left untouched on this path, so a caller must test the result before using it.
  if (block == nullptr) return nullptr;
  auto* table = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<wchar_t*>(block + table_bytes);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    table[i] = text;
    std::memcpy(text, arguments[i].c_str(), (arguments[i].size() + 1) * sizeof(wchar_t));
    text += arguments[i].size() + 1;
  }
  // The closing null is not included in *count.
  table[arguments.size()] = nullptr;
  *count = static_cast<int>(arguments.size());
  return table;
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto value = Zav::platform::FindEnvironmentVariable(AnsiToUtf8(name));
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  const std::string text = Utf8ToAnsi(*value);
  // The value "abc" with size 4 is written and gives 3; with size 3 nothing is written and the
  // result is 4. A result below `size` therefore means that the buffer was filled.
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  if (text.empty()) SetLastError(ERROR_SUCCESS);  // 0 then means "empty", not "unset"
  return static_cast<DWORD>(text.size());
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::string utf8_name = AnsiToUtf8(name);
  // Every spelling is removed first, because the environment tells case apart: setting "PATH"
  // beside an existing "Path" would otherwise leave two variables that callers here regard as one.
  for (const std::string& existing : NamesLike(utf8_name)) ::unsetenv(existing.c_str());
  if (value == nullptr) return TRUE;
  if (::setenv(utf8_name.c_str(), AnsiToUtf8(value).c_str(), 1) != 0) return FailWithLastError(ERROR_NOT_ENOUGH_MEMORY);
  return TRUE;
}

// Scans once from left to right. Inserted values are not scanned again, so a value that itself
// holds "%X%" comes out literally.
DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR target, DWORD size) {
  if (source == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string_view text(source);
  std::string expanded;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      expanded.push_back(text[i++]);
      continue;
    }
    const std::size_t close = text.find('%', i + 1);
    // A '%' without a partner is ordinary text, and so is everything after it.
    if (close == std::string_view::npos) {
      expanded.append(text.substr(i));
      break;
    }
    const std::string_view name = text.substr(i + 1, close - i - 1);
    // "%%" holds an empty name and is not looked up; both signs end up in the result unchanged.
    const auto value = name.empty() ? std::nullopt : Zav::platform::FindEnvironmentVariable(AnsiToUtf8(name));
    if (value) {
      expanded += Utf8ToAnsi(*value);
      i = close + 1;
    } else {
      // Not a variable: keep "%NAME" and let the closing '%' open the next try.
      expanded.append(text.substr(i, close - i));
      // With A unset and B set to "x", "%A%B%" first yields "%A", then the second '%' opens "%B%",
      // and the result is "%Ax".
      i = close;
    }
  }
  const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
  if (target != nullptr && needed <= size) std::memcpy(target, expanded.c_str(), needed);
  return needed;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  if (size == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  // The array starts as zeros and gethostname gets one byte less, so the text is terminated even
  // if the host name was cut.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "LOCALHOST");
  // "build01.lan" becomes "build01" and then "BUILD01". That needs a buffer of 8, while *size
  // receives 7 on success.
  std::string name(host, std::strcspn(host, "."));
  if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
  for (char& ch : name) ch = static_cast<char>(Zav::platform::AnsiToUpper(static_cast<unsigned char>(ch)));
  if (buffer == nullptr || name.size() + 1 > *size) {
    *size = static_cast<DWORD>(name.size() + 1);
    return FailWithLastError(ERROR_BUFFER_OVERFLOW);
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
  if (size == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  std::string name;
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> scratch(4096);
  // The account of the effective user id comes first, then USER, then LOGNAME. pw_name points into
  // `scratch`, so it is copied into `name` here. With none of the three, the name stays empty and
  // the call can still succeed with *size 1.
  if (::getpwuid_r(::geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr) {
    name = found->pw_name;
  } else if (const char* user = std::getenv("USER")) {
    name = user;
  } else if (const char* logname = std::getenv("LOGNAME")) {
    name = logname;
  }
  name = Utf8ToAnsi(name);
  if (buffer == nullptr || name.size() + 1 > *size) {
    *size = static_cast<DWORD>(name.size() + 1);
    return FailWithLastError(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

BOOL GetVersionExA(OSVERSIONINFOA* information) {
  if (information == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  // The caller's size is read before the record is overwritten, and it decides how much may be
  // written.
  const DWORD size = information->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) return FailWithLastError(ERROR_INSUFFICIENT_BUFFER);
  // Zeroing the record leaves the service pack text empty and its numbers 0.
  OSVERSIONINFOEXA version{};
  version.dwOSVersionInfoSize = size;
  version.dwMajorVersion = 10;
  version.dwMinorVersion = 0;
  version.dwBuildNumber = Zav::platform::kWindowsBuildNumber;
  version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  version.wSuiteMask = VER_SUITE_SINGLEUSERTS;
  version.wProductType = VER_NT_WORKSTATION;
  // The basic record has the same layout as the start of the extended one, so copying `size` bytes
  // serves both. For a 148-byte record nothing is written past its end.
  std::memcpy(information, &version, size);
  return TRUE;
}

// 19045 is 0x4A65, so the result is 0x4A65000A. The top bit stays clear only while the build
// number is below 0x8000.
DWORD GetVersion() { return (Zav::platform::kWindowsBuildNumber << 16) | (0u << 8) | 10u; }

namespace Zav::platform {

// The result has at least one element, since the program is added even for an empty line. A
// closing quote ends the program at once: in `"a b"c d` the program is `a b`, and `c` and `d` are
// separate arguments.
std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = line.size();

  // The program: no escapes, only a quoted or an unbroken run.
  std::string program;
  if (n > 0 && line[0] == '"') {
    for (i = 1; i < n && line[i] != '"'; ++i) program.push_back(line[i]);
    if (i < n) ++i;  // the closing quote
  } else {
    for (; i < n && static_cast<unsigned char>(line[i]) > ' '; ++i) program.push_back(line[i]);
  }
  arguments.push_back(program);

  for (;;) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Tested after the blanks are skipped, so blanks at the end of the line do not add an empty
    // argument.
    if (i >= n) break;
    std::string argument;
    bool quoted = false;
    while (i < n) {
      const char ch = line[i];
      if ((ch == ' ' || ch == '\t') && !quoted) break;
      if (ch == '\\') {
        std::size_t run = 0;
        while (i < n && line[i] == '\\') {
          ++run;
          ++i;
        }
        // Backslashes count as escapes only in front of a quote. Three and a quote give one
        // backslash and a literal quote. Two and a quote give one backslash, and the quote is left
        // at `i` for the next round to open or close a quoted part.
        if (i < n && line[i] == '"') {
          argument.append(run / 2, '\\');
          if (run % 2 == 1) {
            argument.push_back('"');
            ++i;
          }
        } else {
          argument.append(run, '\\');
        }
        continue;
      }
      if (ch == '"') {
        if (!quoted) {
          quoted = true;
          ++i;
        } else if (i + 1 < n && line[i + 1] == '"') {
          argument.push_back('"');  // "" inside quotes: one quote, and the quoted part ends
          quoted = false;
          i += 2;
        } else {
          quoted = false;
          ++i;
        }
        continue;
      }
      argument.push_back(ch);
      ++i;
    }
    // Added even when empty, which is how `""` becomes an empty argument. A quoted part left open
    // simply ends with the line.
    arguments.push_back(argument);
  }
  return arguments;
}

std::string JoinWindowsCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (index > 0) line.push_back(' ');
    if (index == 0) {
      // The program is never escaped, because SplitWindowsCommandLine knows no escapes in that
      // place.
      const bool blank = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
      line += blank ? "\"" + argument + "\"" : argument;
      continue;
    }
    // Backslashes alone call for no quoting: `C:\dir\` is written as it is, and the splitter keeps
    // backslashes that precede no quote.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
      line += argument;
      continue;
    }
    line.push_back('"');
    // Backslashes are held back until the next character shows whether they need doubling.
    std::size_t backslashes = 0;
    for (const char ch : argument) {
      if (ch == '\\') {
        ++backslashes;
        continue;
      }
      if (ch == '"') {
        // For `\"` one backslash is pending, so three are written before the quote; the splitter
        // halves them to one and takes the quote literally.
        line.append(backslashes * 2 + 1, '\\');
      } else {
        line.append(backslashes, '\\');
      }
      backslashes = 0;
      line.push_back(ch);
    }
    line.append(backslashes * 2, '\\');  // doubled, so the closing quote stays a quote
    line.push_back('"');
  }
  return line;
}

// With both "Path" and "PATH" set, asking for "PATH" gives that one, while "path" gives whichever
// stands first in the environment. The copy into a string supplies the final zero that getenv
// needs and a string_view may lack.
std::optional<std::string> FindEnvironmentVariable(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (const char* value = std::getenv(std::string(name).c_str())) return std::string(value);
  for (const std::string& other : NamesLike(name)) {
    if (const char* value = std::getenv(other.c_str())) return std::string(value);
  }
  return std::nullopt;
}

DWORD GetParentProcessId() { return static_cast<DWORD>(::getppid()); }

}  // namespace Zav::platform
