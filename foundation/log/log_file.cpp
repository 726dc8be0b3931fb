// The log's file through a descriptor: the folder is opened first (not
// through a link, and only when it is the user's), the file relative to it
// with O_NOFOLLOW and without waiting, and kept only when it is a regular
// file, so nothing between the check and the open can redirect or hold up
// the log; a link the user made there is followed only to a regular file of
// the user's, which is checked again on what was opened. Every write's result
// is handed to the caller.
#include "foundation/log/log_file.h"

#include "foundation/files/file_system.h"
#include "foundation/files/fs_path.h"
#include "platform/win32/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace QLog {
namespace {

std::string CannotWrite(const std::string& path, const char* cause) {
  return "cannot write the log file " + path + ": " + cause;
}

std::string CannotWrite(const std::string& path, int error) {
  return CannotWrite(path, error == ELOOP ? "the file is a symbolic link" : std::strerror(error));
}

// Why a file of this type is no log file; null for a regular file.
const char* NotARegularFile(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISLNK(mode)) return "the file is a symbolic link";
  if (S_ISFIFO(mode)) return "the file is a named pipe";
  if (S_ISDIR(mode)) return "the file is a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "the file is a device";
  if (S_ISSOCK(mode)) return "the file is a socket";
  return "the file is not a regular file";
}

// Clears O_NONBLOCK (the open's guard against a pipe) on a log's descriptor;
// null or why not.
const char* Blocking(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return std::strerror(errno);
  return nullptr;
}

}  // namespace

std::string CLogFile::OpenThroughLink(const std::string& path, const std::string& disk, const struct stat& link,
                                      bool append) {
  // Only the user (or the administrator) can have made a link that belongs
  // to the user; one of anybody else's, anywhere on the way, is refused.
  const uid_t self = ::geteuid();
  const Zav::platform::LinkChain chain = Zav::platform::FollowLinkChain(disk);
  if (link.st_uid != self || chain.foreign_link) {
    return CannotWrite(path, "the file is a symbolic link of another user");
  }
  if (chain.end != Zav::platform::LinkChainEnd::kFile) {
    return CannotWrite(path, chain.why().empty() ? "the symbolic link leads nowhere" : chain.why().c_str());
  }
  if (const char* cause = NotARegularFile(chain.info.st_mode)) {
    return CannotWrite(path, ("the symbolic link leads to " + chain.target + ": " + cause).c_str());
  }
  if (chain.info.st_uid != self) {
    return CannotWrite(path, ("the symbolic link leads to " + chain.target + ", which belongs to another user").c_str());
  }
  // Never made here (it exists), never truncated before it is known to be
  // the file just checked.
  const int fd = ::open(chain.target.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return CannotWrite(path, errno);
  struct stat opened {};
  const char* refused = nullptr;
  if (::fstat(fd, &opened) != 0) {
    refused = std::strerror(errno);
  } else if (opened.st_dev != chain.info.st_dev || opened.st_ino != chain.info.st_ino ||
             NotARegularFile(opened.st_mode) != nullptr || opened.st_uid != self) {
    refused = "the file the symbolic link leads to was replaced while it was opened";
  } else if ((refused = Blocking(fd)) == nullptr && !append && ::ftruncate(fd, 0) != 0) {
    refused = std::strerror(errno);
  }
  if (refused != nullptr) {
    ::close(fd);
    return CannotWrite(path, refused);
  }
  fd_ = fd;
  return std::string();
}

CLogFile::~CLogFile() { Close(); }

std::string CLogFile::Open(const std::string& path, bool append) {
  Close();
  const std::string disk = Zav::files_detail::to_fs_path(path).string();
  const std::string name = fs_file_name(disk);
  std::string folder = fs_parent_path(disk);
  if (folder.empty()) folder = ".";

  struct stat info {};
  if (::lstat(folder.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) return "the log folder " + folder + " is a symbolic link";
  } else if (!fs_create_private_directories(folder)) {
    return CannotWrite(path, errno);
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    const int error = errno;
    if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      return "the log folder " + folder + " is a symbolic link";
    }
    return CannotWrite(path, error);
  }
  if (::fstat(dir, &info) != 0 || info.st_uid != ::geteuid()) {
    ::close(dir);
    return "the log folder " + folder + " belongs to another user";
  }
  // Only a regular file is a log: a named pipe would hold the program until
  // a reader comes, a device would take the lines somewhere else. The type
  // is looked at before the open, so that nothing else is opened at all,
  // and again on what was opened, which O_NONBLOCK keeps from waiting.
  if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(info.st_mode)) {
      ::close(dir);
      return OpenThroughLink(path, folder + "/" + name, info, append);
    }
    if (const char* cause = NotARegularFile(info.st_mode)) {
      ::close(dir);
      return CannotWrite(path, cause);
    }
  }
  const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? 0 : O_TRUNC);
  const int fd = ::openat(dir, name.c_str(), flags, 0666);
  const int error = errno;
  ::close(dir);
  if (fd < 0) return CannotWrite(path, error);
  const char* refused = ::fstat(fd, &info) != 0 ? std::strerror(errno) : NotARegularFile(info.st_mode);
  if (refused == nullptr) refused = Blocking(fd);
  if (refused != nullptr) {
    ::close(fd);
    return CannotWrite(path, refused);
  }
  fd_ = fd;
  return std::string();
}

int CLogFile::Write(const std::string& text) {
  if (fd_ < 0) return 0;
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

void CLogFile::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace QLog
