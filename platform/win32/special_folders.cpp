// Where each special folder lies: its Windows variable, else the user's XDG
// folder, else a Windows-like tree under the user's data folder (the table in
// special_folders.h). Paths are worked out as disk paths (UTF-8) and handed
// out in the backslash form.
#include "platform/win32/special_folders.h"

#include "platform/win32/code_page.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/process_info.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Zav::platform::FindEnvironmentVariable;

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// HOME counts only when it is absolute. Otherwise the user database entry of the effective user
// decides, and the root folder is the last resort, so callers get some folder to build on in each
// case.
std::string HomeFolder() {
  if (const auto home = FindEnvironmentVariable("HOME"); home && IsAbsolute(*home)) return *home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  // getpwuid_r stores the strings of the entry in this buffer, so pw_dir points into it. The
  // buffer has to live until the return statement has copied the folder into a std::string.
  std::vector<char> scratch(4096);
  if (::getpwuid_r(::geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "/";
}

// A folder given by a Windows variable, in either path form; a relative value
// counts as unset.
std::optional<std::string> WindowsVariable(const char* name) {
  const auto value = FindEnvironmentVariable(name);
  if (!value || value->empty()) return std::nullopt;
  std::string disk;
  // A backslash anywhere or a colon as second character marks the Windows form: "C:/Data" is
  // converted, while "/srv/data" is used unchanged.
  const bool windows_form = value->find('\\') != std::string::npos || (value->size() >= 2 && (*value)[1] == ':');
  disk = windows_form ? Zav::platform::ToDiskPath(Zav::platform::Utf8ToAnsi(*value).c_str()) : *value;
  // Tested after the conversion, so both forms have to end up as an absolute disk path; callers
  // then go on to their next source.
  if (!IsAbsolute(disk)) return std::nullopt;
  return disk;
}

// An XDG base folder ($XDG_DATA_HOME and its kin) or its default below home.
std::string XdgBase(const char* variable, const char* below_home) {
  if (const auto value = FindEnvironmentVariable(variable); value && IsAbsolute(*value)) return *value;
  return HomeFolder() + "/" + below_home;
}

// An XDG user folder (XDG_DOCUMENTS_DIR and its kin): from the environment,
// else from the user-dirs.dirs file of the configuration folder, else the
// default below home.
std::string XdgUserFolder(const char* key, const char* default_below_home) {
  if (const auto value = FindEnvironmentVariable(key); value && IsAbsolute(*value)) return *value;
  std::ifstream file(XdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  // The prefix takes in the equals sign and the opening quote, so a longer key with the same
  // beginning, a commented line or an unquoted value does not match.
  const std::string prefix = std::string(key) + "=\"";
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    // Cuts at the closing quote. When there is none, find gives npos and the rest of the line is
    // kept.
    value = value.substr(0, value.find('"'));
    // Only a leading $HOME is expanded: "$HOME/Docs" loses its first 5 characters and becomes the
    // home folder followed by "/Docs".
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    // A relative value does not end the search; a later line with the same key may still supply
    // the folder.
    if (IsAbsolute(value)) return value;
  }
  return HomeFolder() + "/" + default_below_home;
}

std::string DataFolder() { return XdgBase("XDG_DATA_HOME", ".local/share"); }

std::string ProgramFiles(bool x86) {
  if (const auto folder = WindowsVariable(x86 ? "ProgramFiles(x86)" : "ProgramFiles")) return *folder;
  return DataFolder() + (x86 ? "/Program Files (x86)" : "/Program Files");
}

std::string WindowsFolder() {
  if (const auto folder = WindowsVariable("windir")) return *folder;
  if (const auto folder = WindowsVariable("SystemRoot")) return *folder;
  return DataFolder() + "/Windows";
}

// Expects a bare CSIDL, since the switch compares whole values; callers strip the flag bits first.
// The result may still end in a slash taken from a variable, which callers trim.
std::optional<std::string> FolderOf(int csidl) {
  // Gives nothing when USERPROFILE is unset, which lets the case fall through to the XDG lookup on
  // its next line.
  const auto profile_part = [](const char* part) -> std::optional<std::string> {
    if (const auto profile = WindowsVariable("USERPROFILE")) return *profile + "/" + part;
    return std::nullopt;
  };
  switch (csidl) {
    case CSIDL_PROFILE:
      if (const auto profile = WindowsVariable("USERPROFILE")) return *profile;
      return HomeFolder();
    case CSIDL_PERSONAL:
      if (const auto folder = profile_part("Documents")) return folder;
      return XdgUserFolder("XDG_DOCUMENTS_DIR", "Documents");
    case CSIDL_DESKTOPDIRECTORY:
      if (const auto folder = profile_part("Desktop")) return folder;
      return XdgUserFolder("XDG_DESKTOP_DIR", "Desktop");
    case CSIDL_APPDATA:
      if (const auto folder = WindowsVariable("APPDATA")) return folder;
      return XdgBase("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA:
      if (const auto folder = WindowsVariable("LOCALAPPDATA")) return folder;
      return DataFolder();
    case CSIDL_COMMON_APPDATA:
      if (const auto folder = WindowsVariable("PROGRAMDATA")) return folder;
      if (const auto folder = WindowsVariable("ALLUSERSPROFILE")) return folder;
      return DataFolder() + "/ProgramData";
    case CSIDL_COMMON_DOCUMENTS:
      if (const auto folder = WindowsVariable("PUBLIC")) return *folder + "/Documents";
      return DataFolder() + "/Public/Documents";
    case CSIDL_PROGRAM_FILES: return ProgramFiles(false);
    case CSIDL_PROGRAM_FILESX86: return ProgramFiles(true);
    case CSIDL_PROGRAM_FILES_COMMON:
      if (const auto folder = WindowsVariable("CommonProgramFiles")) return folder;
      // Builds on the resolved program folder, so setting ProgramFiles alone also moves the common
      // files below it.
      return ProgramFiles(false) + "/Common Files";
    case CSIDL_PROGRAM_FILES_COMMONX86:
      if (const auto folder = WindowsVariable("CommonProgramFiles(x86)")) return folder;
      return ProgramFiles(true) + "/Common Files";
    case CSIDL_WINDOWS: return WindowsFolder();
    case CSIDL_SYSTEM: return WindowsFolder() + "/System32";
    case CSIDL_SYSTEMX86: return WindowsFolder() + "/SysWOW64";
    default: return std::nullopt;
  }
}

// stat follows symbolic links, so a link to a folder counts as a folder and a dangling link does
// not.
bool IsDiskFolder(const std::string& disk_path) {
  struct stat info {};
  return ::stat(disk_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the folder and every missing one above it; the errno of the first
// failure, or 0.
int CreateFolders(const std::string& disk_path) {
  // Each pass makes one more level: for "/a/b" the first slash found is at 2, giving "/a", then
  // find returns npos, giving the whole "/a/b" and ending the loop.
  for (std::size_t slash = 1; slash != std::string::npos;) {
    slash = disk_path.find('/', slash + 1);
    const std::string level = disk_path.substr(0, slash);
    // EEXIST is the normal case for the upper levels. It is also given when a plain file has the
    // name, which the check after the loop catches for the last level.
    if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  return IsDiskFolder(disk_path) ? 0 : ENOTDIR;
}

}  // namespace

namespace Zav::platform {

std::optional<std::string> SpecialFolderDiskPath(int csidl) {
  // The flags share the integer with the folder number: 0x801A is CSIDL_FLAG_CREATE with
  // CSIDL_APPDATA, and masking leaves 0x1A.
  auto folder = FolderOf(csidl & ~CSIDL_FLAG_MASK);
  if (!folder) return std::nullopt;
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  if (folder->size() >= PATH_MAX) return std::nullopt;
  return folder;
}

std::string UserDataDiskFolder() { return DataFolder(); }

}  // namespace Zav::platform

HRESULT SHGetFolderPathA(HWND /*window*/, int csidl, HANDLE /*token*/, DWORD /*type*/, LPSTR path) {
  if (path == nullptr) return E_INVALIDARG;
  // Emptied first, so every failure below leaves the caller an empty string rather than old buffer
  // contents.
  path[0] = '\0';
  auto folder = FolderOf(csidl & ~CSIDL_FLAG_MASK);
  if (!folder) return E_FAIL;
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  const std::string text = Zav::platform::ToWindowsPath(*folder);
  // Measured on the converted text, with room kept for the final zero, and before any creation, so
  // no folder is made whose path could not be handed out.
  if (text.size() >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);

  HRESULT result = S_OK;
  if (!IsDiskFolder(*folder)) {
    // CSIDL_FLAG_CREATE is tested first and therefore wins when both flags are given.
    if (csidl & CSIDL_FLAG_CREATE) {
      if (const int error = CreateFolders(*folder); error != 0) {
        return HRESULT_FROM_WIN32(Zav::platform::Win32PathErrorFromErrno(error, folder->c_str()));
      }
    } else if (!(csidl & CSIDL_FLAG_DONT_VERIFY)) {
      result = S_FALSE;
    }
  }
  std::memcpy(path, text.c_str(), text.size() + 1);
  return result;
}

BOOL SHGetSpecialFolderPathA(HWND window, LPSTR path, int csidl, BOOL create) {
  const int flags = create ? CSIDL_FLAG_CREATE : 0;
  // S_FALSE also becomes FALSE, so for a missing folder without `create` the caller gets FALSE
  // although the path has been written.
  return SHGetFolderPathA(window, csidl | flags, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? TRUE : FALSE;
}
