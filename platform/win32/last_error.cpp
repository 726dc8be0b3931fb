// The thread's last error and the errno-to-Win32 mapping. Windows keeps the
// last error per thread; a thread_local does the same here.
#include "platform/win32/last_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {
// Holds one error value per thread and turns errno values into Win32 codes through a fixed switch.
// The path variant refines ENOENT alone, by looking at the parent folder on disk. Only the setters
// touch the thread's value; the two mapping functions just return a code.
thread_local DWORD t_last_error = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return t_last_error; }

void SetLastError(DWORD error) { t_last_error = error; }

namespace Zav::platform {

// Linux gives some errno names the same number (EWOULDBLOCK is EAGAIN, ENOTSUP is EOPNOTSUPP), so
// adding such an alias as a case would not compile.
DWORD Win32ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EIO: return ERROR_IO_DEVICE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case E2BIG: return ERROR_BAD_ENVIRONMENT;
    case ECHILD: return ERROR_WAIT_NO_CHILDREN;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EMLINK: return ERROR_TOO_MANY_LINKS;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case ENODEV:
    case ENXIO: return ERROR_NOT_READY;
    case EINTR: return ERROR_OPERATION_ABORTED;
    default: return ERROR_GEN_FAILURE;
  }
}

// The stat call below may overwrite errno, so a caller that still needs the original value must
// keep its own copy.
DWORD Win32PathErrorFromErrno(int error, const char* posix_path) {
  if (error != ENOENT || posix_path == nullptr) return Win32ErrorFromErrno(error);
  // Trailing slashes go first, so that "/a/b//" is cut to "/a/b" and then to its parent "/a", not
  // to "/a/b" itself.
  std::string parent(posix_path);
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const auto slash = parent.rfind('/');
  if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;  // relative to the current folder
  // For "/b" the slash is at 0 and one character is kept, leaving the root rather than an empty
  // path.
  parent.resize(slash == 0 ? 1 : slash);
  struct stat info {};
  if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

void SetLastErrorFromErrno(int error) { SetLastError(Win32ErrorFromErrno(error)); }

}  // namespace Zav::platform
