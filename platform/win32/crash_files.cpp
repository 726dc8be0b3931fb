// Crash files over plain system calls (see crash_files.h for why).
#include "platform/win32/crash_files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Zav::platform {
namespace {

// Writes files through bare system calls, carrying each descriptor in a HANDLE as its number plus
// one, so that descriptor 0 does not become a null handle. CreateCrashFile makes the handle, the
// write and size calls turn it back through CrashFileDescriptor, and CloseCrashFile ends its use.
// The open file itself is the only state kept between these calls.
HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(descriptor) + 1); }

}  // namespace

// Undoes HandleOf: handle value 4 gives descriptor 3. Null and INVALID_HANDLE_VALUE give -1, which
// the calls below test for.
int CrashFileDescriptor(HANDLE file) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return -1;
  return static_cast<int>(reinterpret_cast<std::intptr_t>(file) - 1);
}

bool CreateCrashFolder(const char* disk_path) {
  if (disk_path == nullptr || *disk_path == '\0') return false;
  char path[4096];
  const std::size_t length = std::strlen(disk_path);
  if (length >= sizeof(path)) return false;
  std::memcpy(path, disk_path, length + 1);
  // Cuts the copy at each slash in turn, and at its end: "/a/b" makes "/a", then "/a/b". Starting
  // at 1 keeps a leading slash from leaving an empty path.
  for (std::size_t i = 1; i <= length; ++i) {
    if (path[i] != '/' && path[i] != '\0') continue;
    const char kept = path[i];
    path[i] = '\0';
    // EEXIST also comes back for a plain file of that name, so the stat at the end decides.
    if (::mkdir(path, 0700) != 0 && errno != EEXIST) return false;
    path[i] = kept;
  }
  struct stat info {};
  return ::stat(disk_path, &info) == 0 && S_ISDIR(info.st_mode);
}

HANDLE CreateCrashFile(const char* disk_path) {
  if (disk_path == nullptr || *disk_path == '\0') return INVALID_HANDLE_VALUE;
  struct stat info {};
  if (::lstat(disk_path, &info) == 0) {
    if (S_ISDIR(info.st_mode)) return INVALID_HANDLE_VALUE;
    ::unlink(disk_path);  // "always new": the old file, or a link, goes
  }
  // If the unlink failed or the name was taken again since, O_EXCL makes this fail instead of
  // opening what is there.
  const int descriptor = ::open(disk_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return INVALID_HANDLE_VALUE;
  return HandleOf(descriptor);
}

bool WriteCrashFile(HANDLE file, const void* data, std::size_t size) {
  const int descriptor = CrashFileDescriptor(file);
  if (descriptor < 0) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure, since retrying it could loop forever. A short write goes
    // on: 4 of 10 bytes taken leaves 6, from bytes + 4.
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool WriteCrashFileAt(HANDLE file, std::uint64_t offset, const void* data, std::size_t size) {
  const int descriptor = CrashFileDescriptor(file);
  if (descriptor < 0) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // pwrite leaves the file position alone, so a later WriteCrashFile continues where the last
    // one ended.
    const ssize_t written = ::pwrite(descriptor, bytes, size, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    offset += static_cast<std::uint64_t>(written);
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CrashFileStatus(const char* disk_path, std::uint64_t& size, std::int64_t& write_time) {
  struct stat info {};
  if (disk_path == nullptr || ::stat(disk_path, &info) != 0) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  write_time = static_cast<std::int64_t>(info.st_mtime);
  return true;
}

int RunProgramAndWait(const char* disk_path, const char* const* argv) {
  pid_t child = -1;
  if (::posix_spawn(&child, disk_path, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A program ended by signal 9 gives 137, as shells report it.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

bool SetCrashFileSize(HANDLE file, std::uint64_t size) {
  const int descriptor = CrashFileDescriptor(file);
  return descriptor >= 0 && ::ftruncate(descriptor, static_cast<off_t>(size)) == 0;
}

void CloseCrashFile(HANDLE file) {
  const int descriptor = CrashFileDescriptor(file);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace Zav::platform
