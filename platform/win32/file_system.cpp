// Win32 file and folder calls over POSIX. Each call maps its path with the
// path rule (path_mapping.h), does the Linux operation, and adds the Windows
// refusals that Linux does not make (read-only files are not deleted or
// replaced, folders are not replaced, existing targets are kept).
#include "platform/win32/file_system.h"

#include "platform/win32/code_page.h"
#include "platform/win32/fail_with_last_error.h"
#include "platform/win32/path_mapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Zav::platform::ToDiskPath;
using Zav::platform::ToWindowsPath;
using Zav::platform::Win32PathErrorFromErrno;

using Zav::platform::FailWithLastError;

BOOL FailFromErrno(int error, const std::string& disk_path) {
  return FailWithLastError(Win32PathErrorFromErrno(error, disk_path.c_str()));
}

// Only the owner's write bit counts, whoever runs the process. It is the same bit that
// FileAttributesFromMode reports and SetFileAttributesA changes, so the three must stay in step.
bool IsReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

// Compares device and inode rather than names, so two spellings of a path or two hard links to one
// file count as the same file.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Windows' rule for calls that hand back a text: the length without the zero
// when it fits, else the size needed with the zero (and nothing written).
DWORD PutPathText(const std::string& text, LPSTR buffer, DWORD size) {
  // For "abc", a buffer of 4 receives the text and 3 is returned; a buffer of 3, or none, gives 4.
  // Callers can therefore tell success by a result smaller than the size they passed.
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

std::string CurrentDiskFolder() {
  std::vector<char> buffer(256);
  // getcwd reports ERANGE when the buffer is too small, and doubling cures that. Other errors,
  // such as a current folder that was deleted, give an empty string with errno left for the
  // caller.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// SHCreateDirectoryExA climbs with this one level at a time. It ends at "/" for an absolute path
// and at "." for a relative one, and both are stop conditions of that loop.
std::string ParentOf(const std::string& disk_path) {
  const auto slash = disk_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return disk_path.substr(0, slash);
}

// A slash after a name makes lstat follow a link to its folder, which would hide the link from
// RemoveDirectoryA and MoveFileExA. The root "/" keeps its single slash.
std::string WithoutTrailingSlashes(std::string disk_path) {
  while (disk_path.size() > 1 && disk_path.back() == '/') disk_path.pop_back();
  return disk_path;
}

bool IsCompletePath(const char* path) {
  if (path[0] == '\\' || path[0] == '/') return true;
  // The tests run from left to right and stop at the terminating zero, so a one-letter string is
  // not read past its end. "C:\x" passes, while "C:x" depends on the current folder and does not.
  return path[0] != '\0' && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// Copies the bytes, permissions and times of an open file into a new file
// beside `target`, then puts it in place; false with errno-style error.
bool CopyInto(int source, const struct stat& source_info, const std::string& target, bool keep_existing,
              DWORD& error) {
  // The temporary file lies beside the target so that the final rename or link stays within one
  // file system, and a reader of the target sees the old file or the finished copy but no
  // half-written one.
  std::string temporary = target + ".zav-copy-XXXXXX";
  const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    error = Win32PathErrorFromErrno(errno, target.c_str());
    return false;
  }
  // The error code is an argument, so errno is converted before close and unlink run and can
  // overwrite it.
  const auto give_up = [&](DWORD code) {
    ::close(out);
    ::unlink(temporary.c_str());
    error = code;
    return false;
  };
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const ssize_t got = ::read(source, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return give_up(Zav::platform::Win32ErrorFromErrno(errno));
    if (got == 0) break;
    // A write may accept only part of the chunk. The inner loop advances by what was taken until
    // all the bytes just read are out, before the next read reuses the buffer.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, chunk.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return give_up(Zav::platform::Win32ErrorFromErrno(errno));
      done += put;
    }
  }
  ::fchmod(out, source_info.st_mode & 07777);
  // The times are set after the last write, since each write would move the modification time to
  // now. Index 0 is the access time and index 1 the modification time, the order futimens expects.
  const timespec times[2] = {source_info.st_atim, source_info.st_mtim};
  ::futimens(out, times);
  // Some file systems report a delayed write error only at close, so a failure here discards the
  // copy. The descriptor is not closed a second time, which is why give_up is not used.
  if (::close(out) != 0) {
    const int failure = errno;
    ::unlink(temporary.c_str());
    error = Zav::platform::Win32ErrorFromErrno(failure);
    return false;
  }

  int placed = 0;
  if (keep_existing) {
    // The kernel checks for the name and renames in one step, so a file that appears after
    // CopyFileA's own check is still kept and comes back as EEXIST.
    placed = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the no-replace rename: a hard link refuses an
      // existing name just as well.
      placed = ::link(temporary.c_str(), target.c_str());
      // The link gave the finished file a second name; removing the temporary one leaves just the
      // target.
      if (placed == 0) ::unlink(temporary.c_str());
    }
  } else {
    placed = ::rename(temporary.c_str(), target.c_str());
  }
  if (placed != 0) {
    // errno is saved first because the unlink that follows may change it.
    const int failure = errno;
    ::unlink(temporary.c_str());
    error = failure == EEXIST ? ERROR_FILE_EXISTS : Zav::platform::Win32ErrorFromErrno(failure);
    return false;
  }
  return true;
}

// Splits the text after a root into names, resolving "." and "..".
std::vector<std::string> ResolvedNames(const std::string& rest) {
  std::vector<std::string> names;
  std::string name;
  // The index runs one past the end so that the end of the text closes the last name just as a
  // backslash does. "a\b\..\.\c" gives a and c.
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == '\\') {
      if (name == "..") {
        // A ".." with nothing left to remove is dropped, so a path cannot climb above its root:
        // "..\x" gives just x. Empty names from doubled backslashes vanish in the branch below.
        if (!names.empty()) names.pop_back();
      } else if (!name.empty() && name != ".") {
        names.push_back(name);
      }
      name.clear();
    } else {
      name.push_back(rest[i]);
    }
  }
  return names;
}

// Shared by all threads of the process; it makes GetTempFileNameA start at different numbers when
// it is called several times within one second.
std::atomic<unsigned> g_temp_counter{0};

}  // namespace

namespace Zav::platform {

DWORD FileAttributesFromMode(unsigned mode) {
  DWORD attributes = 0;
  if (S_ISDIR(mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is returned just when no other attribute
  // applies.
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool ReadFileAttributeData(const std::string& disk_path, WIN32_FILE_ATTRIBUTE_DATA& data, int& error) {
  struct statx info {};
  const unsigned wanted = STATX_BASIC_STATS | STATX_BTIME;
  // The first call follows links. When that fails, as for a link whose target is missing, the
  // second one describes the link itself, so such an entry still yields data. The error reported
  // is that of the second call.
  if (::statx(AT_FDCWD, disk_path.c_str(), 0, wanted, &info) != 0 &&
      ::statx(AT_FDCWD, disk_path.c_str(), AT_SYMLINK_NOFOLLOW, wanted, &info) != 0) {
    error = errno;
    return false;
  }
  const auto file_time = [](const statx_timestamp& t) { return FileTimeFromUnixTime(t.tv_sec, t.tv_nsec); };
  data = WIN32_FILE_ATTRIBUTE_DATA{};
  data.dwFileAttributes = FileAttributesFromMode(info.stx_mode);
  data.ftLastWriteTime = file_time(info.stx_mtime);
  data.ftLastAccessTime = file_time(info.stx_atime);
  // Not every file system records a creation time; the returned mask tells whether it was filled
  // in. Without it the last write time stands in.
  data.ftCreationTime = (info.stx_mask & STATX_BTIME) ? file_time(info.stx_btime) : data.ftLastWriteTime;
  // Folders keep a size of 0. A file size is split into two 32-bit halves: 5 GiB, 0x140000000,
  // becomes high 1 and low 0x40000000.
  if (!S_ISDIR(info.stx_mode)) {
    data.nFileSizeHigh = static_cast<DWORD>(info.stx_size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(info.stx_size & 0xFFFFFFFFu);
  }
  return true;
}

}  // namespace Zav::platform

DWORD GetFileAttributesA(LPCSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string disk = ToDiskPath(path);
  struct stat info {};
  if (disk.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  // stat follows links, so the attributes are those of the target, and a link that leads nowhere
  // fails here although ReadFileAttributeData would describe it.
  if (::stat(disk.c_str(), &info) != 0) {
    FailFromErrno(errno, disk);
    return INVALID_FILE_ATTRIBUTES;
  }
  return Zav::platform::FileAttributesFromMode(info.st_mode);
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
  if (path == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::string disk = ToDiskPath(path);
  struct stat info {};
  if (::stat(disk.c_str(), &info) != 0) return FailFromErrno(errno, disk);
  mode_t mode = info.st_mode & 07777;
  // Setting the attribute removes the write permission of owner, group and others; clearing it
  // gives back only the owner's. A file with 0664 therefore goes to 0444 and returns as 0644.
  // Other attribute bits have no effect.
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  // chmod is skipped when the mode would stay the same, so a caller who may not change the file
  // still succeeds if nothing needs changing.
  if (mode != (info.st_mode & 07777) && ::chmod(disk.c_str(), mode) != 0) return FailFromErrno(errno, disk);
  return TRUE;
}

BOOL GetFileAttributesExA(LPCSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (path == nullptr || information == nullptr || level != GetFileExInfoStandard) {
    return FailWithLastError(ERROR_INVALID_PARAMETER);
  }
  const std::string disk = ToDiskPath(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  int error = 0;
  if (disk.empty()) return FailWithLastError(ERROR_PATH_NOT_FOUND);
  if (!Zav::platform::ReadFileAttributeData(disk, data, error)) return FailFromErrno(error, disk);
  // The data is collected in a local structure and copied at the end, so the caller's memory is
  // untouched when the call fails.
  std::memcpy(information, &data, sizeof data);
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES* /*security*/) {
  if (path == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::string disk = ToDiskPath(path);
  if (disk.empty()) return FailWithLastError(ERROR_PATH_NOT_FOUND);
  // Makes one level only; a missing parent is an error here, and SHCreateDirectoryExA is the call
  // that makes the parents too. The umask reduces the mode 0777.
  if (::mkdir(disk.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) return FailWithLastError(ERROR_ALREADY_EXISTS);
  if (errno == ENOENT) return FailWithLastError(ERROR_PATH_NOT_FOUND);
  return FailFromErrno(errno, disk);
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (path == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::string disk = WithoutTrailingSlashes(ToDiskPath(path));
  struct stat info {};
  // lstat rather than stat, so that a link is seen as a link and the folder behind it is left
  // alone.
  if (::lstat(disk.c_str(), &info) != 0) return FailFromErrno(errno, disk);
  if (S_ISLNK(info.st_mode)) {
    // A link to a folder is removed itself, as Windows removes a folder link.
    struct stat target {};
    if (::stat(disk.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return FailWithLastError(ERROR_DIRECTORY);
    return ::unlink(disk.c_str()) == 0 ? TRUE : FailFromErrno(errno, disk);
  }
  if (!S_ISDIR(info.st_mode)) return FailWithLastError(ERROR_DIRECTORY);
  // Linux decides by the permissions of the parent folder and would remove a read-only folder, so
  // this refusal has to be made here.
  if (IsReadOnly(info)) return FailWithLastError(ERROR_ACCESS_DENIED);
  if (::rmdir(disk.c_str()) == 0) return TRUE;
  // POSIX allows either errno for a folder that still has entries, so both get the same Win32
  // error.
  if (errno == ENOTEMPTY || errno == EEXIST) return FailWithLastError(ERROR_DIR_NOT_EMPTY);
  return FailFromErrno(errno, disk);
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::string disk = ToDiskPath(path);
  struct stat info {};
  if (disk.empty()) return FailWithLastError(ERROR_PATH_NOT_FOUND);
  // lstat makes the call act on the name itself: deleting a link removes the link and leaves its
  // target. A link to a folder is also deleted here, since only a real folder is refused below.
  if (::lstat(disk.c_str(), &info) != 0) return FailFromErrno(errno, disk);
  if (S_ISDIR(info.st_mode)) return FailWithLastError(ERROR_ACCESS_DENIED);
  // The permission bits of a link say nothing about whether it may be deleted, so the read-only
  // rule applies only to entries that are not links.
  if (!S_ISLNK(info.st_mode) && IsReadOnly(info)) return FailWithLastError(ERROR_ACCESS_DENIED);
  if (::unlink(disk.c_str()) != 0) return FailFromErrno(errno, disk);
  return TRUE;
}

BOOL CopyFileA(LPCSTR existing_path, LPCSTR new_path, BOOL fail_if_exists) {
  if (existing_path == nullptr || new_path == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::string source = ToDiskPath(existing_path);
  const std::string target = ToDiskPath(new_path);
  if (source.empty() || target.empty()) return FailWithLastError(ERROR_PATH_NOT_FOUND);
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailFromErrno(errno, source);
  struct stat source_info {};
  ::fstat(in, &source_info);
  // From here on each return goes through finish, which closes the source. The last error is
  // already set by the time finish receives its argument.
  const auto finish = [in](BOOL result) {
    ::close(in);
    return result;
  };
  if (S_ISDIR(source_info.st_mode)) return finish(FailWithLastError(ERROR_ACCESS_DENIED));

  struct stat target_info {};
  if (::stat(target.c_str(), &target_info) == 0) {
    // This test comes first, so copying a file onto itself gives the sharing violation whatever
    // fail_if_exists says. It also catches a target that is a link or hard link to the source.
    if (SameFile(source_info, target_info)) return finish(FailWithLastError(ERROR_SHARING_VIOLATION));
    if (fail_if_exists) return finish(FailWithLastError(ERROR_FILE_EXISTS));
    // The rename inside CopyInto needs write permission on the folder only and would replace a
    // read-only file, so the target's own mode is checked beforehand.
    if (S_ISDIR(target_info.st_mode) || IsReadOnly(target_info)) return finish(FailWithLastError(ERROR_ACCESS_DENIED));
  }
  DWORD error = ERROR_SUCCESS;
  if (!CopyInto(in, source_info, target, fail_if_exists != FALSE, error)) return finish(FailWithLastError(error));
  return finish(TRUE);
}

BOOL MoveFileExA(LPCSTR existing_path, LPCSTR new_path, DWORD flags) {
  if (existing_path == nullptr || new_path == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  // Without the trimming, a source such as "link/" would make lstat report the folder behind the
  // link instead of the link.
  const std::string source = WithoutTrailingSlashes(ToDiskPath(existing_path));
  const std::string target = WithoutTrailingSlashes(ToDiskPath(new_path));
  if (source.empty() || target.empty()) return FailWithLastError(ERROR_PATH_NOT_FOUND);
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat source_info {};
  if (::lstat(source.c_str(), &source_info) != 0) return FailFromErrno(errno, source);

  struct stat target_info {};
  // The refusals apply only when something other than the source is at the target. They come
  // before the rename because a plain rename silently replaces a file, even a read-only one.
  if (::lstat(target.c_str(), &target_info) == 0 && !SameFile(source_info, target_info)) {
    if (!replace) return FailWithLastError(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(target_info.st_mode) || S_ISDIR(source_info.st_mode)) return FailWithLastError(ERROR_ACCESS_DENIED);
    if (!S_ISLNK(target_info.st_mode) && IsReadOnly(target_info)) return FailWithLastError(ERROR_ACCESS_DENIED);
  }

  // Without the replace flag the kernel itself refuses an existing name, which covers a target
  // created after the lstat above.
  int moved = replace ? ::rename(source.c_str(), target.c_str())
                      : ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (moved != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
    moved = ::rename(source.c_str(), target.c_str());  // no-replace unsupported here; checked above
  }
  if (moved == 0) return TRUE;
  if (errno == EEXIST) return FailWithLastError(ERROR_ALREADY_EXISTS);
  // EXDEV means that source and target lie on different file systems, where a rename is
  // impossible. Only that error goes on to the copy below.
  if (errno != EXDEV) return FailFromErrno(errno, target);

  // The copy handles one regular file. Folders, links and other kinds are refused across file
  // systems even when MOVEFILE_COPY_ALLOWED is given.
  if (!S_ISREG(source_info.st_mode) || !(flags & MOVEFILE_COPY_ALLOWED)) return FailWithLastError(ERROR_NOT_SAME_DEVICE);
  // CopyFileA takes the original Windows paths and sets the last error itself, so a failure is
  // passed on unchanged. The source is deleted only after the copy is in place; if that deletion
  // fails, both files exist and the call returns FALSE.
  if (!CopyFileA(existing_path, new_path, replace ? FALSE : TRUE)) return FALSE;
  if (::unlink(source.c_str()) != 0) return FailFromErrno(errno, source);
  return TRUE;
}

BOOL MoveFileA(LPCSTR existing_path, LPCSTR new_path) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target is kept, and the copy flag lets a file
  // move to another file system.
  return MoveFileExA(existing_path, new_path, MOVEFILE_COPY_ALLOWED);
}

int SHCreateDirectoryExA(HWND /*window*/, LPCSTR path, const SECURITY_ATTRIBUTES* /*security*/) {
  // The call returns its error code directly instead of a BOOL. Setting the last error to the same
  // value keeps both ways of asking in agreement.
  const auto answer = [](int code) {
    SetLastError(static_cast<DWORD>(code));
    return code;
  };
  if (path == nullptr || !IsCompletePath(path)) return answer(ERROR_BAD_PATHNAME);
  const std::string disk = WithoutTrailingSlashes(ToDiskPath(path));
  struct stat info {};
  // An existing folder and an existing file give different codes, so a caller who only needs the
  // folder to be there can accept ERROR_ALREADY_EXISTS.
  if (::stat(disk.c_str(), &info) == 0) return answer(S_ISDIR(info.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS);

  std::vector<std::string> missing;
  // Climbs from the wanted folder until a level exists, noting the missing ones. With only "/a"
  // present, "/a/b/c" collects "/a/b/c" and then "/a/b". An error other than ENOENT, such as a
  // file in the middle of the path, ends the call before anything is made.
  for (std::string level = disk; ::stat(level.c_str(), &info) != 0; level = ParentOf(level)) {
    if (errno != ENOENT) return answer(static_cast<int>(Zav::platform::Win32ErrorFromErrno(errno)));
    missing.push_back(level);
    if (level == "/" || level == ".") break;
  }
  // The list runs from the deepest level upwards, so it is walked backwards to make each parent
  // before its child.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted because another process may have made the same level since the climb.
    if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
      return answer(static_cast<int>(Zav::platform::Win32PathErrorFromErrno(errno, it->c_str())));
    }
  }
  return answer(ERROR_SUCCESS);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  std::string folder;
  // The first variable that is set and not empty wins, in this order. Its text is a Linux
  // environment value, so it is converted from UTF-8 to the ANSI code page that the A calls use.
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      folder = Zav::platform::Utf8ToAnsi(value);
      break;
    }
  }
  if (folder.empty()) folder = "\\tmp";
  for (char& ch : folder) {
    if (ch == '/') ch = '\\';
  }
  char full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(folder.c_str(), sizeof full, full, nullptr);
  // When the full path cannot be formed or does not fit, the folder is used as it was given. A
  // relative value such as "tmp" normally becomes absolute here.
  if (length > 0 && length < sizeof full) folder = full;
  // The result ends in one backslash so that callers can append a file name directly. A root path
  // has it already.
  if (folder.back() != '\\') folder.push_back('\\');
  return PutPathText(folder, buffer, size);
}

UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name) {
  if (folder == nullptr || name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base(folder);
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base.push_back('\\');
  // Only the first three characters of the prefix are used, and a null prefix counts as empty.
  base.append(prefix != nullptr ? std::string(prefix).substr(0, 3) : std::string());
  const auto name_of = [&](UINT number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number);
    return base + hex + ".tmp";
  };
  // Four hex digits are the widest number used below, so if the name with FFFF fits in MAX_PATH
  // bytes including the zero, the others fit too. The copies into name depend on this check, as
  // the call receives no buffer size.
  if (name_of(0xFFFF).size() >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  // With a number given by the caller the name is only formed: no file is created and the folder
  // is not checked. The low 16 bits are used, so 0x1ABCD yields "ABCD.tmp" after the prefix and
  // returns 0xABCD.
  if (unique != 0) {
    const UINT number = unique & 0xFFFF;
    const std::string formed = name_of(number);
    std::memcpy(name, formed.c_str(), formed.size() + 1);
    return number;
  }

  struct stat info {};
  const std::string disk_folder = ToDiskPath(folder);
  if (::stat(disk_folder.empty() ? "." : disk_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // Process id, time and counter are mixed only to spread the starting points and save attempts.
  // Uniqueness comes from the exclusive open in the loop.
  const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^ static_cast<unsigned>(std::time(nullptr)) ^
                        (g_temp_counter.fetch_add(1) * 40503u);
  UINT number = seed & 0xFFFF;
  // Visits each number from 1 to 0xFFFF at most once, whatever the start. After 0xFFFF comes
  // 0x10000, whose low 16 bits are 0, and the next line turns that into 1. Zero is skipped because
  // a return value of 0 means failure.
  for (int attempt = 0; attempt < 0xFFFF; ++attempt, number = (number & 0xFFFF) + 1) {
    if ((number & 0xFFFF) == 0) number = 1;
    const std::string candidate = name_of(number);
    const std::string disk = ToDiskPath(candidate.c_str());
    // O_EXCL makes the test for a free name and its creation one step, so two processes cannot
    // receive the same name. The empty file stays behind to reserve the name for the caller.
    const int fd = ::open(disk.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(name, candidate.c_str(), candidate.size() + 1);
      return number;
    }
    // Only a name already taken is worth another number; a folder without write permission, for
    // example, would fail for each of them.
    if (errno != EEXIST) {
      SetLastError(Win32PathErrorFromErrno(errno, disk.c_str()));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  const std::string folder = CurrentDiskFolder();
  if (folder.empty()) {
    SetLastError(Zav::platform::Win32ErrorFromErrno(errno));
    return 0;
  }
  return PutPathText(ToWindowsPath(folder), buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (path == nullptr) return FailWithLastError(ERROR_INVALID_PARAMETER);
  const std::string disk = ToDiskPath(path);
  if (disk.empty()) return FailWithLastError(ERROR_PATH_NOT_FOUND);
  if (::chdir(disk.c_str()) == 0) return TRUE;
  // ENOTDIR can mean that the path itself is a file or that a name in its middle is one. If stat
  // succeeds, the whole path exists, so it is the first case and gets ERROR_DIRECTORY.
  if (errno == ENOTDIR) {
    struct stat info {};
    if (::stat(disk.c_str(), &info) == 0) return FailWithLastError(ERROR_DIRECTORY);
  }
  return FailFromErrno(errno, disk);
}

DWORD GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* file_part) {
  // Cleared before any check, so the pointer is null after a failure, after a buffer that was too
  // small and for a path that ends in a backslash.
  if (file_part != nullptr) *file_part = nullptr;
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string text(path);
  for (char& ch : text) {
    if (ch == '/') ch = '\\';
  }
  // Remembered now because ResolvedNames drops empty names and with them the closing backslash,
  // which is put back after the names are joined.
  const bool trailing = text.back() == '\\';
  std::string root;
  std::string rest;
  const auto after_current_folder = [&](const std::string& relative) {
    const std::string current = ToWindowsPath(CurrentDiskFolder());  // "\..." form
    root = "\\";
    rest = current.substr(1) + "\\" + relative;
  };
  if (text.size() >= 2 && text[1] == ':') {
    if (text.size() >= 3 && text[2] == '\\') {
      root = text.substr(0, 3);
      rest = text.substr(3);
    } else {
      after_current_folder(text.substr(2));  // "C:x": one tree, so relative to the current folder
    }
  } else if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
    std::size_t end = text.find('\\', 2);
    // The root of a network path reaches to the backslash after the second name:
    // "\\server\share\a\.." has the root "\\server\share\", so ".." cannot remove the share. If
    // that backslash is missing, the whole text is root and one is added.
    if (end != std::string::npos) end = text.find('\\', end + 1);
    root = end == std::string::npos ? text + "\\" : text.substr(0, end + 1);
    rest = end == std::string::npos ? std::string() : text.substr(end + 1);
  } else if (text[0] == '\\') {
    root = "\\";
    rest = text.substr(1);
  } else {
    after_current_folder(text);
  }

  const std::vector<std::string> names = ResolvedNames(rest);
  std::string full = root;
  for (std::size_t i = 0; i < names.size(); ++i) full += (i == 0 ? "" : "\\") + names[i];
  // With no names left the result is the bare root, which ends in a backslash already; adding one
  // would double it.
  if (trailing && !names.empty()) full.push_back('\\');

  const DWORD result = PutPathText(full, buffer, size);
  // The length equals full.size() only when the text was really copied, since a short or null
  // buffer gives one more. This test therefore also keeps the pointer from being formed on a
  // buffer that holds nothing.
  if (result == full.size() && file_part != nullptr && full.back() != '\\') {
    *file_part = buffer + full.find_last_of('\\') + 1;
  }
  return result;
}

BOOL PathFileExistsA(LPCSTR path) {
  if (path == nullptr) return FALSE;
  const std::string disk = ToDiskPath(path);
  struct stat info {};
  // Links are followed, so a link whose target is missing counts as not existing. The last error
  // tells why the answer was FALSE, except for a null path, which leaves it alone.
  if (disk.empty() || ::stat(disk.c_str(), &info) != 0) {
    SetLastError(disk.empty() ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND) : Win32PathErrorFromErrno(errno, disk.c_str()));
    return FALSE;
  }
  return TRUE;
}

namespace {

// There is no separate short form of a name here, so after checking that the path exists both
// directions return the text as given, slashes and relative parts included. The result follows
// PutPathText's length rule, with 0 for a failure.
DWORD SamePathIfItExists(LPCSTR path, LPSTR out, DWORD size) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string text(path);  // copied first: `out` may be `path`
  const std::string disk = ToDiskPath(path);
  struct stat info {};
  if (disk.empty() || ::stat(disk.c_str(), &info) != 0) {
    SetLastError(disk.empty() ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND) : Win32PathErrorFromErrno(errno, disk.c_str()));
    return 0;
  }
  return PutPathText(text, out, size);
}

}  // namespace

DWORD GetLongPathNameA(LPCSTR short_path, LPSTR long_path, DWORD size) {
  return SamePathIfItExists(short_path, long_path, size);
}

DWORD GetShortPathNameA(LPCSTR long_path, LPSTR short_path, DWORD size) {
  return SamePathIfItExists(long_path, short_path, size);
}

BOOL GetDiskFreeSpaceExA(LPCSTR folder, ULARGE_INTEGER* free_to_caller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* total_free) {
  std::string disk = folder != nullptr ? ToDiskPath(folder) : std::string(".");
  // A null folder asks about the current one, and a path that maps to nothing is treated the same
  // way.
  if (disk.empty()) disk = ".";
  struct stat info {};
  if (::stat(disk.c_str(), &info) != 0) return FailWithLastError(ERROR_PATH_NOT_FOUND);
  if (!S_ISDIR(info.st_mode)) return FailWithLastError(ERROR_DIRECTORY);
  struct statvfs space {};
  if (::statvfs(disk.c_str(), &space) != 0) return FailFromErrno(errno, disk);
  // statvfs counts blocks in f_frsize units; f_bsize serves only where a file system leaves that
  // field at 0. With a unit of 4096, 1000 free blocks are 4096000 bytes, computed in 64 bits.
  const ULONGLONG unit = space.f_frsize != 0 ? space.f_frsize : space.f_bsize;
  // f_bavail leaves out the blocks reserved for the superuser, while f_bfree below includes them,
  // so the caller's figure can be smaller than the total free space. Each output pointer may be
  // null.
  if (free_to_caller != nullptr) free_to_caller->QuadPart = unit * space.f_bavail;
  if (total != nullptr) total->QuadPart = unit * space.f_blocks;
  if (total_free != nullptr) total_free->QuadPart = unit * space.f_bfree;
  return TRUE;
}
