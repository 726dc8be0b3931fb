// Folder trees, copies, emptying, unique names and attributes over the
// platform's Win32 file calls; the recycle bin goes through the shell's file
// operation.
#include "foundation/files/folder_operations.h"

#include "foundation/files/all_entries_pattern.h"
#include "foundation/files/file_checks.h"
#include "foundation/files/path_names.h"
#include "platform/mfc/file_find.h"
#include "platform/win32/file_system.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/path_separators.h"
#include "platform/win32/shell_file_operation.h"

#include <boost/filesystem/operations.hpp>

#include <cstring>
#include <vector>

namespace {

using Zav::files_detail::kAllEntriesPattern;
using Zav::platform::IsPathSeparator;
constexpr int kRecycleBufferSize = 270;  // the path and the two zeros that end the list
constexpr int kMaxRecyclePath = kRecycleBufferSize - 2;

// The drive part ("C:") that is a folder, or, for a rooted path ("\x" but not
// "\\x"), the root: Linux has one tree, so a rooted path is as complete as one
// with a drive.
bool HasValidDrive(const CString& path, const CString& drive) {
  if (!drive.IsEmpty()) return IsDirectory(drive);
  const bool rooted = !path.IsEmpty() && IsPathSeparator(path[0]) && !(path.GetLength() > 1 && IsPathSeparator(path[1]));
  return rooted && IsDirectory("\\");
}

// The UNC root "\\server\share" of a split folder part, or empty when the
// folder part does not start with two backslashes followed by two more.
CString UncRoot(const CString& folder) {
  if (folder.Left(2) != "\\\\") return CString();
  const int third = folder.Find('\\', 2);
  if (third < 0) return CString();
  const int fourth = folder.Find('\\', third + 1);
  if (fourth < 0) return CString();
  return folder.Left(fourth);
}

bool CreateMissingLevels(const CString& path) {
  // Every level that is not yet a folder, deepest first.
  std::vector<CString> missing;
  for (CString level = path; !level.IsEmpty() && !IsDirectory(level); level = GetFolderFromPath(level, true)) {
    missing.push_back(level);
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    // A level that exists after a failed creation (made by someone else
    // meanwhile, or the same folder written with a trailing backslash) is
    // as good as made here.
    if (!CreateDirectoryA(*level, nullptr) && !IsDirectory(*level)) return false;
  }
  return true;
}

bool CreateTree(LPCSTR path, bool allow_unc) {
  if (path == nullptr) return false;
  const CString text(path);
  if (IsDirectory(text)) return true;
  CString drive, folder, name, extension;
  SplitPath(text, drive, folder, name, extension);
  if (!HasValidDrive(text, drive)) {
    if (!allow_unc) return false;
    const CString root = UncRoot(folder);
    if (root.IsEmpty() || !IsDirectory(root)) return false;
  }
  return CreateMissingLevels(text);
}

bool IsSymbolicLink(const CString& path) {
  boost::system::error_code error;
  const auto status = boost::filesystem::symlink_status(Zav::platform::ToDiskPath(path), error);
  return !error && boost::filesystem::is_symlink(status);
}

}  // namespace

bool CreateFolderTree(LPCSTR path) { return CreateTree(path, false); }

bool CreateFolderTreeUnc(LPCSTR path) { return CreateTree(path, true); }

bool CopyFolder(LPCSTR source, LPCSTR target, bool recursive, bool stopAtFirstFailure, CString& failedItem) {
  bool result = true;
  bool reported = false;
  CFileFind finder;
  for (BOOL more = finder.FindFile(CString(source) + "\\" + kAllEntriesPattern); more;) {
    more = finder.FindNextFile();
    if (finder.IsDots()) continue;
    const CString item = finder.GetFilePath();
    const CString item_target = CString(target) + "\\" + finder.GetFileName();
    const bool is_folder = finder.IsDirectory() != FALSE;

    if (!is_folder) {
      if (!CopyFileA(item, item_target, FALSE)) result = false;
    } else if (recursive) {
      if (!CreateFolderTreeUnc(item_target)) {
        result = false;
        failedItem = item;
      } else {
        result = CopyFolder(item, item_target, true, stopAtFirstFailure, failedItem) && result;
      }
    }

    if (!result && !reported) {
      reported = true;
      if (!is_folder) failedItem = item;
      if (stopAtFirstFailure) break;
    }
  }
  return result;
}

bool CopyFolder(LPCSTR source, LPCSTR target, bool recursive) {
  CString ignored;
  return CopyFolder(source, target, recursive, false, ignored);
}

void EmptyFolder(LPCSTR folder) {
  if (folder == nullptr) return;
  CString base(folder);
  if (!base.IsEmpty() && base[base.GetLength() - 1] == '\\') base.Truncate(base.GetLength() - 1);

  CFileFind finder;
  for (BOOL more = finder.FindFile(base + "\\" + kAllEntriesPattern); more;) {
    more = finder.FindNextFile();
    if (finder.IsDots()) continue;
    const CString item = finder.GetFilePath();
    if (finder.IsDirectory() && !IsSymbolicLink(item)) {
      EmptyFolder(item);
      RemoveDirectoryA(item);  // stays when something in it could not be deleted
    } else {
      DeleteFileA(item);  // a link goes itself; what it points at is not touched
    }
  }
}

bool MoveToRecycleBin(LPCSTR path, HWND owner) {
  if (path == nullptr) return false;
  const std::size_t length = std::strlen(path);
  if (length > static_cast<std::size_t>(kMaxRecyclePath)) return false;
  char from[kRecycleBufferSize] = {};  // ends in two zero bytes, as the list form needs
  std::memcpy(from, path, length);

  SHFILEOPSTRUCTA operation{};
  operation.hwnd = owner;
  operation.wFunc = FO_DELETE;
  operation.pFrom = from;
  operation.fFlags = FOF_ALLOWUNDO;
  if (owner == nullptr) operation.fFlags |= FOF_NOCONFIRMATION;
  const int result = SHFileOperationA(&operation);
  return result == 0 || operation.fAnyOperationsAborted || result == ERROR_CANCELLED;
}

CString MakeUniqueFileName(LPCSTR folder, LPCSTR name, LPCSTR extension, bool fullPath) {
  const CString base(folder);
  CString file;
  file.Format("%s.%s", CString(name), CString(extension));
  for (int number = 1; PathFileExistsA(base + "\\" + file); ++number) {
    file.Format("%s (%d).%s", CString(name), number, CString(extension));
  }
  return fullPath ? base + "\\" + file : file;
}

bool SetReadOnly(LPCSTR path, bool readOnly) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const bool is_read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (is_read_only == readOnly) return true;
  DWORD wanted = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) & ~FILE_ATTRIBUTE_NORMAL
                          : attributes & ~FILE_ATTRIBUTE_READONLY;
  if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesA(path, wanted) != FALSE;
}

bool ClearFileAttributes(LPCSTR path, DWORD mask) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & mask) == 0) return false;
  DWORD remaining = attributes & ~mask;
  if (remaining == 0) remaining = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesA(path, remaining) != FALSE;
}
