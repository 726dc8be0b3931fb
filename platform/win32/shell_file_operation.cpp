// The shell's delete operation: permanent removal, or a move into the
// freedesktop.org trash. A trash entry is reserved by creating its info file
// exclusively, then the item is renamed into the trash's files folder under
// the same name, so two processes never pick the same entry.
#include "platform/win32/shell_file_operation.h"

#include "platform/win32/last_error.h"
#include "platform/win32/message_box.h"
#include "platform/win32/path_mapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kConfirmRecycle[] = "Are you sure you want to move the selected items to the Recycle Bin?";
constexpr char kConfirmDelete[] = "Are you sure you want to permanently delete the selected items?";
constexpr char kConfirmCaption[] = "Delete File";

std::vector<std::string> ListItems(LPCSTR from) {
  std::vector<std::string> items;
  for (const char* item = from; *item != '\0'; item += std::string(item).size() + 1) items.emplace_back(item);
  return items;
}

std::string Absolute(const std::string& disk_path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(disk_path, error);
  std::string normal = (error ? fs::path(disk_path) : absolute).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();  // "x/" names x itself
  return normal;
}

// The home trash: $XDG_DATA_HOME/Trash for an absolute XDG_DATA_HOME, else
// $HOME/.local/share/Trash; empty when neither is known.
std::string HomeTrash() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return std::string(data) + "/Trash";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/share/Trash";
  }
  return {};
}

// The top folder of the file system that holds `path` (its mount point).
std::string TopFolder(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  fs::path top = fs::path(path).parent_path();
  struct stat top_info {};
  if (::stat(top.c_str(), &top_info) != 0 || top_info.st_dev != info.st_dev) return {};
  while (top.has_parent_path() && top != top.root_path()) {
    struct stat parent_info {};
    if (::stat(top.parent_path().c_str(), &parent_info) != 0 || parent_info.st_dev != info.st_dev) break;
    top = top.parent_path();
  }
  return top.string();
}

std::string PercentEncoded(const std::string& path) {
  std::string encoded;
  for (const unsigned char ch : path) {
    const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                       ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~';
    if (plain) {
      encoded.push_back(static_cast<char>(ch));
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", ch);
      encoded += escape;
    }
  }
  return encoded;
}

std::string DeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The trash with its two folders, owner-only; the folders above it (the data
// folder may not exist yet) are made as usual.
bool MakeFolders(const std::string& trash) {
  std::error_code error;
  fs::create_directories(fs::path(trash).parent_path(), error);
  for (const std::string& folder : {trash, trash + "/files", trash + "/info"}) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Moves `item` into `trash`; 0 or an errno. EXDEV when trash is on another
// file system.
int MoveIntoTrash(const std::string& item, const std::string& trash, const std::string& recorded_path) {
  if (trash.empty()) return ENOENT;
  if (!MakeFolders(trash)) return errno;
  const std::string name = fs::path(item).filename().string();
  const std::string record = "[Trash Info]\nPath=" + PercentEncoded(recorded_path) +
                             "\nDeletionDate=" + DeletionDate() + "\n";
  for (int number = 1;; ++number) {
    const std::string entry = number == 1 ? name : name + "." + std::to_string(number);
    const std::string info = trash + "/info/" + entry + ".trashinfo";
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    ::close(fd);
    if (!written) {
      ::unlink(info.c_str());
      return EIO;
    }
    const std::string target = trash + "/files/" + entry;
    if (::access(target.c_str(), F_OK) == 0) {  // a stray file without its info: take the next name
      ::unlink(info.c_str());
      continue;
    }
    if (::rename(item.c_str(), target.c_str()) != 0) {
      const int error = errno;
      ::unlink(info.c_str());
      return error;
    }
    return 0;
  }
}

int Recycle(const std::string& item) {
  int error = MoveIntoTrash(item, HomeTrash(), item);
  if (error != EXDEV) return error;
  // Another file system: its own trash at its top folder, the path recorded
  // relative to that top, as the freedesktop.org trash rules ask.
  const std::string top = TopFolder(item);
  if (top.empty()) return EXDEV;
  const std::string trash = top + "/.Trash-" + std::to_string(::getuid());
  const std::string relative = fs::path(item).lexically_relative(top).string();
  return MoveIntoTrash(item, trash, relative);
}

int RemoveFromDisk(const std::string& item) {
  std::error_code error;
  fs::remove_all(item, error);  // links are removed, never followed
  return error.value();
}

}  // namespace

int SHFileOperationA(LPSHFILEOPSTRUCTA operation) {
  if (operation == nullptr || operation->wFunc != FO_DELETE || operation->pFrom == nullptr ||
      operation->pFrom[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR_INVALID_PARAMETER;
  }
  operation->fAnyOperationsAborted = FALSE;
  const bool recycle = (operation->fFlags & FOF_ALLOWUNDO) != 0;

  if ((operation->fFlags & FOF_NOCONFIRMATION) == 0) {
    const int answer = MessageBoxA(operation->hwnd, recycle ? kConfirmRecycle : kConfirmDelete, kConfirmCaption,
                                   MB_YESNO | MB_ICONWARNING);
    if (answer != IDYES) {
      operation->fAnyOperationsAborted = TRUE;
      SetLastError(ERROR_CANCELLED);
      return ERROR_CANCELLED;
    }
  }

  for (const std::string& item : ListItems(operation->pFrom)) {
    const std::string disk = Absolute(Zav::platform::ToDiskPath(item.c_str()));
    struct stat info {};
    int error = ::lstat(disk.c_str(), &info) != 0 ? errno : 0;
    if (error == 0) error = recycle ? Recycle(disk) : RemoveFromDisk(disk);
    if (error != 0) {
      const DWORD code = Zav::platform::Win32PathErrorFromErrno(error, disk.c_str());
      SetLastError(code);
      return static_cast<int>(code);
    }
  }
  return 0;
}
