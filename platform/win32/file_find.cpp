// Folder searches. A search reads its folder once, keeps the matching entries
// with their attributes, and hands them out one by one, then one failure for
// each matching name too long for cFileName; open searches are kept in a
// table so that a stale or foreign handle is refused instead of followed.
#include "platform/win32/file_find.h"

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Search {
  std::vector<WIN32_FIND_DATAA> entries;
  std::size_t too_long = 0;  // matching names whose ANSI form does not fit cFileName
  std::size_t next = 0;      // over the entries, then the names too long
};

std::mutex g_searches_mutex;
// The open searches, owned here and found by the handle that is their address.
std::map<HANDLE, std::unique_ptr<Search>>& OpenSearches() {
  static std::map<HANDLE, std::unique_ptr<Search>> searches;
  return searches;
}

HANDLE FailSearch(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

enum class Described { kDone, kTooLong, kGone };

// The entry `disk_name` of the folder at `disk_folder`, its name in the ANSI
// form; kTooLong when that does not fit cFileName, kGone when the entry
// vanished.
Described Describe(const std::string& disk_folder, const std::string& disk_name, WIN32_FIND_DATAA& data) {
  const std::string name = Zav::platform::Utf8ToAnsi(disk_name);
  if (name.size() >= sizeof data.cFileName) return Described::kTooLong;
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  int error = 0;
  const std::string disk_path = disk_folder == "/" ? "/" + disk_name : disk_folder + "/" + disk_name;
  if (!Zav::platform::ReadFileAttributeData(disk_path, attributes, error)) return Described::kGone;
  data = WIN32_FIND_DATAA{};
  data.dwFileAttributes = attributes.dwFileAttributes;
  data.ftCreationTime = attributes.ftCreationTime;
  data.ftLastAccessTime = attributes.ftLastAccessTime;
  data.ftLastWriteTime = attributes.ftLastWriteTime;
  data.nFileSizeHigh = attributes.nFileSizeHigh;
  data.nFileSizeLow = attributes.nFileSizeLow;
  std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
  return Described::kDone;
}

Search* FindSearch(HANDLE handle) {
  const auto found = OpenSearches().find(handle);
  return found != OpenSearches().end() ? found->second.get() : nullptr;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr) return FailSearch(ERROR_INVALID_PARAMETER);
  const std::string text(pattern);
  const auto separator = text.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? std::string() : text.substr(0, separator + 1);
  const std::string name_pattern = separator == std::string::npos ? text : text.substr(separator + 1);
  if (name_pattern.empty()) return FailSearch(ERROR_FILE_NOT_FOUND);
  if (Zav::platform::HasWildcards(folder)) return FailSearch(ERROR_INVALID_NAME);

  std::string disk_folder = folder.empty() ? std::string(".") : Zav::platform::ToDiskPath(folder.c_str());
  while (disk_folder.size() > 1 && disk_folder.back() == '/') disk_folder.pop_back();
  if (disk_folder.empty()) disk_folder = ".";

  auto search = std::make_unique<Search>();
  if (!Zav::platform::HasWildcards(name_pattern)) {
    WIN32_FIND_DATAA entry{};
    const std::string disk_name = Zav::platform::ToDiskPath(name_pattern.c_str());
    switch (Describe(disk_folder, disk_name, entry)) {
      case Described::kDone: search->entries.push_back(entry); break;
      case Described::kTooLong: return FailSearch(ERROR_FILENAME_EXCED_RANGE);
      case Described::kGone: {
        const std::string disk_path = disk_folder + "/" + disk_name;
        return FailSearch(Zav::platform::Win32PathErrorFromErrno(ENOENT, disk_path.c_str()));
      }
    }
  } else {
    DIR* directory = ::opendir(disk_folder.c_str());
    if (directory == nullptr) {
      return FailSearch(errno == ENOENT || errno == ENOTDIR ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND)
                                                            : Zav::platform::Win32ErrorFromErrno(errno));
    }
    while (const dirent* item = ::readdir(directory)) {
      if (!Zav::platform::MatchesWildcard(Zav::platform::Utf8ToAnsi(item->d_name), name_pattern)) continue;
      WIN32_FIND_DATAA entry{};
      const Described described = Describe(disk_folder, item->d_name, entry);
      if (described == Described::kDone) search->entries.push_back(entry);
      if (described == Described::kTooLong) ++search->too_long;
    }
    ::closedir(directory);
  }
  if (search->entries.empty()) {
    return FailSearch(search->too_long > 0 ? static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE) : ERROR_FILE_NOT_FOUND);
  }

  *data = search->entries[0];
  search->next = 1;
  std::lock_guard<std::mutex> lock(g_searches_mutex);
  HANDLE handle = search.get();
  OpenSearches().emplace(handle, std::move(search));
  return handle;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  std::lock_guard<std::mutex> lock(g_searches_mutex);
  Search* search = FindSearch(handle);
  if (search == nullptr || data == nullptr) {
    SetLastError(search == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (search->next >= search->entries.size()) {
    if (search->next < search->entries.size() + search->too_long) {
      ++search->next;  // the walk goes on past it at the next call
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
    } else {
      SetLastError(ERROR_NO_MORE_FILES);
    }
    return FALSE;
  }
  *data = search->entries[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  std::lock_guard<std::mutex> lock(g_searches_mutex);
  if (FindSearch(handle) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  OpenSearches().erase(handle);
  return TRUE;
}
