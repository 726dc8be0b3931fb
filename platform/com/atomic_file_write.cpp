// Atomic replacement of a file: temporary file beside the target, fsync,
// rename, then fsync of the folder so the rename itself is durable.
#include "platform/com/atomic_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Zav::com {
namespace {

HRESULT FromErrno(int error, const std::string& path) {
  return HRESULT_FROM_WIN32(Zav::platform::Win32PathErrorFromErrno(error, path.c_str()));
}

std::string FolderOf(const std::string& disk_path) {
  const std::size_t slash = disk_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return disk_path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Opens a new temporary file beside the target; -1 with `error` set otherwise.
int CreateTemporary(const std::string& disk_path, std::string& temporary, int& error) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = disk_path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      error = errno;
      return -1;
    }
  }
  error = EEXIST;
  return -1;
}

}  // namespace

HRESULT WriteFileAtomically(const std::string& disk_path, std::string_view bytes) {
  if (disk_path.empty()) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  std::string temporary;
  int error = 0;
  const int fd = CreateTemporary(disk_path, temporary, error);
  if (fd < 0) return FromErrno(error, disk_path);

  struct stat existing {};
  bool ok = true;
  if (::stat(disk_path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (::fchmod(fd, existing.st_mode & 07777) != 0) error = errno, ok = false;
  }
  ok = ok && WriteAll(fd, bytes, error);
  if (ok && ::fsync(fd) != 0) error = errno, ok = false;
  if (::close(fd) != 0 && ok) error = errno, ok = false;
  if (ok && ::rename(temporary.c_str(), disk_path.c_str()) != 0) error = errno, ok = false;
  if (!ok) {
    ::unlink(temporary.c_str());
    return FromErrno(error, disk_path);
  }
  const int folder = ::open(FolderOf(disk_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return S_OK;
}

}  // namespace Zav::com
