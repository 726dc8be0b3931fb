// Folder searches over the framework's CFileFind.
#include "foundation/files/folder_searches.h"

#include "foundation/files/all_entries_pattern.h"
#include "platform/mfc/file_find.h"

namespace {

using Zav::files_detail::kAllEntriesPattern;

CString SearchPattern(LPCSTR folder, LPCSTR pattern) {
  return CString(folder) + "\\" + (pattern == nullptr ? CString(kAllEntriesPattern) : CString(pattern));
}

// Calls visit(finder) for every entry of the search but the dot entries.
template <typename Visit>
void ForEachEntry(const CString& search, Visit visit) {
  CFileFind finder;
  for (BOOL more = finder.FindFile(search); more;) {
    // FindNextFile makes the next entry current and tells whether another follows, so it must run
    // before the finder is read. The last entry is still visited although more is already FALSE.
    more = finder.FindNextFile();
    if (!finder.IsDots()) visit(finder);
  }
}

}  // namespace

CString FindFirstFileInFolder(LPCSTR folder, LPCSTR pattern) {
  CFileFind finder;
  for (BOOL more = finder.FindFile(SearchPattern(folder, pattern)); more;) {
    more = finder.FindNextFile();
    // Returning from inside the loop ends the search at the first match; the finder closes itself
    // when it goes out of scope.
    if (!finder.IsDots() && !finder.IsDirectory()) return finder.GetFilePath();
  }
  return CString();
}

bool FindFolders(CStringArray& list, LPCSTR folder, LPCSTR pattern, bool recursive, bool fullPaths) {
  list.RemoveAll();
  ForEachEntry(SearchPattern(folder, pattern), [&](const CFileFind& finder) {
    if (!finder.IsDirectory()) return;
    const CString path = finder.GetFilePath();
    list.Add(fullPaths ? path : finder.GetFileName());
    if (recursive) {
      // The nested call empties the list it is given, so it needs one of its own; passing list
      // would wipe the folders gathered so far.
      CStringArray below;
      // The full path goes down even when bare names are wanted, since a bare name would not
      // locate the folder to search.
      FindFolders(below, path, pattern, true, fullPaths);
      list.Append(below);
    }
  });
  return list.GetSize() > 0;
}

bool FindFiles(CStringArray& list, LPCSTR folder, LPCSTR pattern, bool recursive, bool fullPaths) {
  CStringArray folders;
  folders.Add(CString(folder));
  if (recursive) {
    CStringArray below;
    // The caller's pattern applies to files only. Descending with "*.txt" would reach just the
    // folders named that way, so all folders are listed here, as full paths because the loop below
    // searches them.
    FindFolders(below, folder, kAllEntriesPattern, true, true);
    folders.Append(below);
  }

  list.RemoveAll();
  for (INT_PTR i = 0; i < folders.GetSize(); ++i) {
    ForEachEntry(SearchPattern(folders[i], pattern), [&](const CFileFind& finder) {
      if (!finder.IsDirectory()) list.Add(fullPaths ? finder.GetFilePath() : finder.GetFileName());
    });
  }
  return list.GetSize() > 0;
}
