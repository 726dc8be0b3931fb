// Shell services of the older code over ShellExecuteA, with the check that
// keeps program files away from the desktop's opener.
#include "foundation/files/shell_services.h"

#include <cctype>
#include <string>

#include "foundation/files/path_names.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/file_access_check.h"
#include "platform/win32/file_system.h"
#include "platform/win32/shell_execute.h"

namespace {

// The prefix must be in lower case, as only the text is lowered. The unsigned cast is needed
// because tolower is undefined for negative values.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t index = 0; prefix[index] != '\0'; ++index) {
    if (index >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[index])) != prefix[index]) return false;
  }
  return true;
}

// Only these two schemes count; any other address is treated as a path and has to pass the disk
// checks.
bool IsWebAddress(const std::string& target) {
  return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://");
}

// Extensions of files that run something when opened: Windows programs and
// scripts, shell scripts, Java archives and freedesktop launchers.
bool HasProgramExtension(LPCSTR path) {
  static const char* const kProgramExtensions[] = {"exe", "com", "bat", "cmd", "msi", "sh", "jar", "desktop"};
  // The table holds no dots, so the comparison relies on the extension coming without one.
  const CString extension = GetFileExtension(path, false);
  for (const char* program : kProgramExtensions) {
    if (extension.CompareNoCase(program) == 0) return true;
  }
  return false;
}

// INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
// as a folder.
bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Name and permission are both tested: a script without execute permission is caught by its
// extension, a program without an extension by its permission.
bool IsDocument(LPCSTR path, DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES || IsFolder(attributes)) return false;
  if (HasProgramExtension(path)) return false;
  return !Zav::platform::CheckFileAccess(path, FILE_EXECUTE);
}

// The shell's result is a status number in the form of a handle; values up to 32 are errors.
bool ShellOpened(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > 32; }

}  // namespace

bool OpenWithShell(LPCSTR target) {
  if (target == nullptr || *target == '\0') return false;
  if (!IsWebAddress(target)) {
    const DWORD attributes = GetFileAttributesA(target);
    // IsDocument refuses folders, so they need their own test here.
    if (!IsFolder(attributes) && !IsDocument(target, attributes)) return false;
  }
  return ShellOpened(ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOW));
}

// The address is a constant, so the checks of OpenWithShell are not needed.
HINSTANCE OpenMakerWebSite() { return ShellExecuteA(nullptr, "open", kMakerWebSite, nullptr, nullptr, SW_SHOWNORMAL); }

HINSTANCE OpenIssueTracker() {
  return ShellExecuteA(nullptr, "open", kIssueTrackerWebSite, nullptr, nullptr, SW_SHOWNORMAL);
}
