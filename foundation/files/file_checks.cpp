// File and folder tests over the platform's file calls and the framework's
// CFile and CFileFind.
#include "foundation/files/file_checks.h"

#include "foundation/files/all_entries_pattern.h"
#include "foundation/files/path_names.h"
#include "platform/mfc/file.h"
#include "platform/mfc/file_exception.h"
#include "platform/win32/file_access_check.h"
#include "platform/win32/file_system.h"
#include "platform/win32/path_separators.h"

#include <vector>

namespace {

using Zav::files_detail::kAllEntriesPattern;
using Zav::platform::IsPathSeparator;
constexpr char kProbePrefix[] = "~1B";

// A path that names its place on its own: with a drive ("C:...") or rooted.
bool IsCompletePath(const CString& path) {
  return (path.GetLength() >= 2 && path[1] == ':') || (!path.IsEmpty() && IsPathSeparator(path[0]));
}

}  // namespace

bool FileExists(LPCSTR pattern, LPCSTR folder, CFileFind* finder) {
  if (pattern == nullptr && folder == nullptr) return false;
  if (pattern != nullptr && folder == nullptr && finder != nullptr) return false;

  CString search = pattern == nullptr ? CString(kAllEntriesPattern) : CString(pattern);
  // Other threads resolve relative paths at the same time, so the folder is
  // put in front of the pattern rather than made the current directory.
  if (folder != nullptr && !IsCompletePath(search)) search = CString(folder) + "\\" + search;

  // The folder itself and its parent are no entries: an empty folder has none.
  const auto has_real_entry = [&search](CFileFind& walker) {
    for (BOOL more = walker.FindFile(search); more;) {
      more = walker.FindNextFile();
      if (!walker.IsDots()) return true;
    }
    return false;
  };
  CFileFind own;
  if (finder == nullptr) return has_real_entry(own);
  // The caller's finder is left at the start of the search, on the match.
  return finder->FindFile(search) != FALSE && has_real_entry(own);
}

bool IsDirectory(LPCSTR path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFolderReadOnly(LPCSTR folder) {
  if (folder == nullptr) return true;
  char probe[MAX_PATH] = {};
  if (GetTempFileNameA(folder, kProbePrefix, 0, probe) == 0) return true;  // created exclusively
  return DeleteFileA(probe) == FALSE;
}

bool CanOpenFile(LPCSTR path, UINT flags) {
  if (path == nullptr) return false;
  try {
    CFile file(path, flags);
    file.Close();
    return true;
  } catch (CFileException* error) {
    if (error->m_cause == CFileException::accessDenied || error->m_cause == CFileException::sharingViolation) {
      error->Delete();
      return false;
    }
    throw;
  }
}

bool HasFileAccess(LPCSTR path, DWORD& mask) {
  if (path == nullptr) return false;
  MapGenericMask(&mask, &Zav::platform::kFileGenericMapping);
  return Zav::platform::CheckFileAccess(path, mask);
}

bool CanCreateFile(LPCSTR path) {
  if (path == nullptr) return false;
  if (FileExists(path)) return true;

  // The folders on the way that are missing, deepest first.
  std::vector<CString> missing;
  for (CString level = GetFolderFromPath(path, true); !IsDirectory(level);
       level = GetFolderFromPath(level, true)) {
    if (level.Find('\\') < 0) return false;
    missing.push_back(level);
  }

  std::size_t created = 0;
  bool ok = true;
  for (auto level = missing.rbegin(); level != missing.rend(); ++level, ++created) {
    if (!CreateDirectoryA(*level, nullptr)) {
      ok = false;
      break;
    }
  }

  if (ok) {
    CFile file;
    ok = file.Open(path, CFile::modeCreate | CFile::modeWrite) != FALSE;
    if (ok) {
      file.Abort();
      DeleteFileA(path);
    }
  }

  // The folders made here go again, deepest first.
  for (std::size_t i = missing.size() - created; i < missing.size(); ++i) RemoveDirectoryA(missing[i]);
  return ok;
}

LONGLONG GetFileLength(LPCSTR path) {
  if (path == nullptr) return -1;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;  // a folder does not open as a file
  return static_cast<LONGLONG>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}
