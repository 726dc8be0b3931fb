// Standard folders over the shell's special-folder call and the platform's
// temporary and current folder calls.
#include "foundation/files/standard_folders.h"

#include "foundation/files/file_checks.h"
#include "foundation/files/path_names.h"
#include "platform/win32/file_system.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/special_folders.h"

namespace {

constexpr DWORD kTempPathBuffer = 261;
constexpr DWORD kCurrentFolderBuffer = 260;
constexpr char kMakerFolder[] = "\\ZAV";

// Without the create flag a folder that does not exist counts as a failure and gives the empty
// text.
CString ShellFolder(int csidl) {
  char buffer[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return CString();
  return CString(buffer);
}

}  // namespace

// The path is set before the folder is checked, so a false result can still come with a new path;
// it stays unchanged only when the shell call fails.
bool GetSpecialFolderPath(int csidl, LPCSTR subPath, CString& path, bool create) {
  char buffer[MAX_PATH + 1] = {};
  const int wanted = create ? (csidl | CSIDL_FLAG_CREATE) : csidl;
  if (FAILED(SHGetFolderPathA(nullptr, wanted, nullptr, SHGFP_TYPE_CURRENT, buffer))) return false;
  path = JoinPath(buffer, subPath);
  // Tested before creating, because SHCreateDirectoryExA reports an existing folder as an error.
  if (IsDirectory(path)) return true;
  if (!create) return false;
  return SHCreateDirectoryExA(nullptr, path, nullptr) == ERROR_SUCCESS;
}

CString GetTempFolder() {
  char buffer[kTempPathBuffer] = {};
  const DWORD length = GetTempPathA(kTempPathBuffer, buffer);
  // On success the length leaves out the terminator; when the buffer is too small it is the size
  // needed. So 260 characters pass, while 261 give 262 and are refused.
  if (length == 0 || length >= kTempPathBuffer) return CString();
  return CString(buffer);
}

CString GetCommonFilesFolder() { return ShellFolder(CSIDL_PROGRAM_FILES_COMMON); }

CString GetDocumentsFolder() { return ShellFolder(CSIDL_PERSONAL); }

CString GetLocalAppDataFolder(bool makerFolder) {
  CString folder = ShellFolder(CSIDL_LOCAL_APPDATA);
  // Stopping on an empty base keeps the maker's folder from being created at the root.
  if (folder.IsEmpty() || !makerFolder) return folder;
  folder += kMakerFolder;
  if (!IsDirectory(folder)) CreateDirectoryA(folder, nullptr);
  return folder;
}

CString GetCurrentFolder(bool withTrailingBackslash) {
  char buffer[kCurrentFolderBuffer] = {};
  const DWORD length = GetCurrentDirectoryA(kCurrentFolderBuffer, buffer);
  if (length == 0 || length >= kCurrentFolderBuffer) return CString();
  CString folder(buffer);
  // A drive root such as "C:\" already ends in a backslash and gets no second one. The length test
  // above makes the last index valid.
  if (withTrailingBackslash && folder[folder.GetLength() - 1] != '\\') folder += '\\';
  return folder;
}

// The current folder belongs to the whole process, so this also moves every relative path and what
// GetCurrentFolder returns.
void SetCurrentFolder(LPCSTR path) {
  if (path == nullptr) return;
  SetCurrentDirectoryA(path);
}
