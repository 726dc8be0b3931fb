// CFileFind: the folder is read once when the search starts (readdir order)
// and filtered by the pattern; FindNextFile then walks that list.
#include "platform/mfc/file_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/mfc/exception.h"
#include "platform/mfc/file.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_mapping.h"

// Searches one folder and serves the result from a snapshot. FindFile clears the old search, fills
// entries_ with names, sizes, attributes and times, and sets root_ last; FindNextFile advances
// next_ through that list, and the getters read the entry just before next_ through Current().
// FindNextFile therefore has to run once before the getters have an entry, and later changes in
// the folder do not show until FindFile runs again.
IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

}  // namespace

bool CFileFind::WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  return Zav::platform::MatchesWildcard(name, pattern);
}

void CFileFind::Close() {
  root_.Empty();
  entries_.clear();
  next_ = 0;
  has_current_ = false;
}

// The flags argument is ignored. A failed search leaves no entries and an empty root, because
// Close runs first and root_ is set only on success.
BOOL CFileFind::FindFile(LPCSTR pattern, DWORD) {
  Close();
  const std::string text = (pattern == nullptr || *pattern == '\0') ? "*.*" : pattern;
  const std::size_t separator = text.find_last_of("\\/");
  // The separator stays with the folder: "data\*.xml" splits into "data\" and "*.xml", and
  // "\*.xml" keeps "\" as its folder instead of an empty text.
  const std::string folder = separator == std::string::npos ? "." : text.substr(0, separator + 1);
  const std::string name_pattern = separator == std::string::npos ? text : text.substr(separator + 1);
  const std::string disk_folder = Zav::platform::ToDiskPath(folder.c_str());

  // disk_name is the name as the folder lists it (UTF-8); the entry keeps
  // its ANSI text.
  auto add_entry = [this, &disk_folder](const std::string& disk_name) {
    struct statx info;
    const std::string path =
        disk_folder + (disk_folder.empty() || disk_folder.back() == '/' ? "" : "/") + disk_name;
    Entry entry;
    entry.name = Zav::platform::ToWindowsPath(disk_name);
    // Flags of 0 make statx follow symbolic links, so a link reports its target. If the call
    // fails, as for a dangling link, the entry is still listed, with size, attributes and times
    // left at 0.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) == 0) {
      const bool is_folder = S_ISDIR(info.stx_mode);
      entry.size = is_folder ? 0 : info.stx_size;
      if (is_folder) entry.attributes |= kDirectoryAttribute;
      if ((info.stx_mode & S_IWUSR) == 0) entry.attributes |= kReadOnlyAttribute;
      // The normal bit stands alone: it is set only when neither the directory nor the read-only
      // bit is.
      if (entry.attributes == 0) entry.attributes = kNormalAttribute;
      entry.write_time = info.stx_mtime.tv_sec;
      entry.access_time = info.stx_atime.tv_sec;
      // stx_mask tells whether the file system supplied a birth time; without one the status
      // change time stands in.
      entry.create_time = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
    }
    entries_.push_back(std::move(entry));
  };

  if (!Zav::platform::HasWildcards(name_pattern)) {
    struct stat info;
    const std::string path = Zav::platform::ToDiskPath(text.c_str());
    // A text ending in a separator, such as "data\", names no entry and fails as ENOENT even if
    // the folder exists.
    if (name_pattern.empty() || ::stat(path.c_str(), &info) != 0) {
      SetLastError(Zav::platform::Win32PathErrorFromErrno(name_pattern.empty() ? ENOENT : errno, path.c_str()));
      return FALSE;
    }
    add_entry(Zav::platform::ToDiskPath(name_pattern.c_str()));
  } else {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(disk_folder.c_str()), ::closedir);
    if (!dir) {
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                       : Zav::platform::Win32ErrorFromErrno(errno));
      return FALSE;
    }
    while (const struct dirent* item = ::readdir(dir.get())) {
      // The match uses the converted name, while add_entry gets the raw one, which statx needs to
      // find the file.
      if (Zav::platform::MatchesWildcard(Zav::platform::ToWindowsPath(item->d_name), name_pattern)) {
        add_entry(item->d_name);
      }
    }
    if (entries_.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
  }
  CString root = Zav::platform::FullPathName(folder.c_str());
  root_ = root;
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (next_ >= entries_.size()) return FALSE;
  // With three entries the calls return TRUE, TRUE, FALSE, and the third still makes the last
  // entry current. A further call returns FALSE and leaves that entry current.
  ++next_;
  has_current_ = true;
  return next_ < entries_.size();
}

const CFileFind::Entry* CFileFind::Current() const {
  if (!has_current_ || next_ == 0 || next_ > entries_.size()) return nullptr;
  // The pointer goes into entries_, so it is good only until the next FindFile or Close.
  return &entries_[next_ - 1];
}

CString CFileFind::GetFileName() const {
  const Entry* entry = Current();
  return entry ? CString(entry->name.c_str(), static_cast<int>(entry->name.size())) : CString();
}

CString CFileFind::GetFilePath() const {
  const Entry* entry = Current();
  if (entry == nullptr) return CString();
  CString path = root_;
  // A root that already ends in a backslash, such as "\", gets no second one.
  if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += '\\';
  return path + GetFileName();
}

CString CFileFind::GetFileTitle() const { return Zav::platform::FileTitleOfPath(GetFileName()); }

ULONGLONG CFileFind::GetLength() const {
  const Entry* entry = Current();
  return entry ? entry->size : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const {
  const Entry* entry = Current();
  // Without a current entry the caller's time is left unchanged.
  if (entry == nullptr) return FALSE;
  time = CTime(entry->write_time);
  return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& time) const {
  const Entry* entry = Current();
  if (entry == nullptr) return FALSE;
  time = CTime(entry->create_time);
  return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& time) const {
  const Entry* entry = Current();
  if (entry == nullptr) return FALSE;
  time = CTime(entry->access_time);
  return TRUE;
}

BOOL CFileFind::IsDots() const {
  const Entry* entry = Current();
  return entry != nullptr && (entry->name == "." || entry->name == "..");
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
  const Entry* entry = Current();
  // One shared bit is enough: mask 0x11 accepts a folder or a read-only file, and mask 0 matches
  // nothing.
  return entry != nullptr && (entry->attributes & mask) != 0;
}
