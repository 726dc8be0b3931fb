// Program path, command line and environment over the platform's process
// calls; the text rules are kept apart so that they can be tried on any text.
#include "foundation/files/program_info.h"

#include "foundation/text/mbcs_conversion.h"
#include "platform/win32/error_text.h"
#include "platform/win32/nls.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/process_info.h"

#include <string>
#include <vector>

namespace {

constexpr int kMinimumQuotesForDisplayArguments = 6;
constexpr int kSkipAfterExe = 5;  // ".exe" and the closing quote or blank after it
constexpr WORD kEnglish = 9;

CString ModulePath() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return length == 0 ? CString() : CString(buffer);
}

// Index of the last "\", or, without any, of the last ":"; -1 for neither.
int LastPathSeparator(const CString& path) {
  const int slash = path.ReverseFind('\\');
  return slash >= 0 ? slash : path.ReverseFind(':');
}

// The length of the program token at the start of a Windows command line: up
// to the closing quote when it starts with one (the quotes included), else up
// to the first blank or control character.
int ProgramTokenLength(const CString& line) {
  if (!line.IsEmpty() && line[0] == '"') {
    const int closing = line.Find('"', 1);
    return closing < 0 ? line.GetLength() : closing + 1;
  }
  int length = 0;
  while (length < line.GetLength() && static_cast<unsigned char>(line[length]) > ' ') ++length;
  return length;
}

}  // namespace

namespace Zav::program_text {

CString ProgramFileNameOf(LPCSTR modulePath, bool withExtension) {
  const CString path(modulePath);
  CString name = path.Mid(LastPathSeparator(path) + 1);
  if (!withExtension) {
    const int dot = name.ReverseFind('.');
    if (dot >= 0) name.Truncate(dot);
  }
  return name;
}

CString ProgramFolderOf(LPCSTR modulePath, bool folderOnly) {
  const CString path(modulePath);
  if (!folderOnly) return path;
  const int separator = LastPathSeparator(path);
  return separator < 0 ? path : path.Left(separator + 1);
}

CString CommandLineArgumentsOf(LPCSTR commandLine) {
  const CString line(commandLine);

  std::vector<int> quotes;
  for (int i = 0; i < line.GetLength(); ++i) {
    if (line[i] == '"') quotes.push_back(i);
  }
  if (!line.IsEmpty() && line[line.GetLength() - 1] == '"' &&
      static_cast<int>(quotes.size()) >= kMinimumQuotesForDisplayArguments) {
    const int from = quotes[quotes.size() - 4];
    const int to = quotes[quotes.size() - 3];
    return line.Mid(from + 1, to - from - 1);
  }

  CString arguments;
  const int token = ProgramTokenLength(line);
  CString program = line.Left(token);
  if (program.MakeLower().Find(".exe") >= 0) {
    const int exe = line.Find(".exe");
    if (exe < 0) return CString();
    arguments = line.Mid(exe + kSkipAfterExe);
  } else {
    arguments = line.Mid(token + 1);
  }
  arguments.TrimLeft();
  return arguments;
}

}  // namespace Zav::program_text

CString GetProgramFileName(bool withExtension) {
  return Zav::program_text::ProgramFileNameOf(ModulePath(), withExtension);
}

CString GetProgramFolder(bool folderOnly) { return Zav::program_text::ProgramFolderOf(ModulePath(), folderOnly); }

CString GetCommandLineArguments() { return Zav::program_text::CommandLineArgumentsOf(GetCommandLineA()); }

bool SplitCommandLine(CStringArray& items) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    CString item = WideToMbcs(arguments[i]);
    item.Remove('"');
    items.Add(item);
  }
  LocalFree(arguments);
  return count > 0;
}

CString GetEnvironmentString(LPCSTR name) {
  if (name == nullptr || name[0] == '\0') return CString();
  std::vector<char> buffer(256);
  for (;;) {
    const DWORD length = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return CString();
    if (length < buffer.size()) return CString(buffer.data(), static_cast<int>(length));
    buffer.resize(length);  // the size needed, with the zero
  }
}

WORD GetUserUiLanguage() {
  using UiLanguageFunction = LANGID (*)();
  HMODULE system = GetModuleHandleA("KERNEL32.DLL");
  const FARPROC found = system == nullptr ? nullptr : GetProcAddress(system, "GetUserDefaultUILanguage");
  if (found == nullptr) return kEnglish;
  return reinterpret_cast<UiLanguageFunction>(found)();
}
