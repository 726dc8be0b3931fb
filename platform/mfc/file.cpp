// CFile over a POSIX descriptor: open with share checks before any
// truncation, reads and writes that retry interrupted calls, status through
// statx, and the Windows refusals (read-only attribute, open files) for
// removing and renaming.
#include "platform/mfc/file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/share_lock.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_mapping.h"

// Wraps one POSIX descriptor in a CFile and reports failures in Win32 terms. Open obtains the
// descriptor, checks it and only then stores it in fd_; the data methods work on it, and Close or
// Abort release it and reset the members through Forget. Reading, writing, seeking and the length
// methods throw on a closed file, while Open returns FALSE and fills an optional exception object.
// The static methods take path names instead: they translate them with ToDiskPath, look at the
// file with statx, then refuse or act. The helpers at the end work on Windows-style path text.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

using Zav::platform::ToDiskPath;

constexpr UINT kAccessMask = 0x0003;
constexpr UINT kShareMask = 0x0070;

int RetryingOpen(const std::string& path, int flags) {
  for (;;) {
    // The mode counts only when O_CREAT makes a new file, and the umask narrows it: 0666 with
    // umask 022 gives 0644.
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// The share request of the open flags; shareCompat counts as exclusive.
Zav::platform::ShareRequest ShareRequestOf(UINT open_flags) {
  Zav::platform::ShareRequest request;
  const UINT access = open_flags & kAccessMask;
  request.reads = access == CFile::modeRead || access == CFile::modeReadWrite;
  request.writes = access == CFile::modeWrite || access == CFile::modeReadWrite;
  switch (open_flags & kShareMask) {
    case CFile::shareDenyNone:
      break;
    case CFile::shareDenyRead:
      request.denies_read = true;
      break;
    case CFile::shareDenyWrite:
      request.denies_write = true;
      break;
    default:  // shareExclusive, shareCompat
      request.denies_read = true;
      request.denies_write = true;
      break;
  }
  return request;
}

// Only the owner's write bit decides: 0444 and 0464 are read-only, 0644 is not. SetStatus switches
// the same bit, so the two must change together.
bool IsReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

CTime TimeOf(const struct statx_timestamp& stamp) { return CTime(static_cast<std::time_t>(stamp.tv_sec)); }

// statx of a disk path; false with errno set when it fails.
bool StatPath(const std::string& disk_path, struct statx& info) {
  return statx(AT_FDCWD, disk_path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) == 0;
}

void FillStatus(const struct statx& info, const CString& full_name, CFileStatus& status) {
  status.m_mtime = TimeOf(info.stx_mtime);
  status.m_atime = TimeOf(info.stx_atime);
  // Not every file system records a birth time. The mask tells whether stx_btime was filled in;
  // otherwise the time of the last inode change stands in.
  status.m_ctime = (info.stx_mask & STATX_BTIME) ? TimeOf(info.stx_btime) : TimeOf(info.stx_ctime);
  status.m_size = S_ISDIR(info.stx_mode) ? 0 : info.stx_size;
  status.m_attribute = 0;
  if (S_ISDIR(info.stx_mode)) status.m_attribute |= CFile::directory;
  if (IsReadOnlyMode(info.stx_mode)) status.m_attribute |= CFile::readOnly;
  status.m_padding = 0;
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(full_name.GetLength()),
                                                   sizeof status.m_szFullName - 1);
  std::memcpy(status.m_szFullName, full_name.GetString(), length);
  status.m_szFullName[length] = '\0';
}

// Throws sharingViolation when one of our opens holds the file.
void RefuseWhenInUse(const std::string& disk_path, LPCSTR file_name) {
  // O_NONBLOCK keeps a FIFO from stalling this probe; the second attempt reaches files that may be
  // written but not read.
  int fd = RetryingOpen(disk_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) fd = RetryingOpen(disk_path, O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;  // cannot look: the system call itself will decide
  const bool in_use = Zav::platform::IsFileInUse(fd);
  ::close(fd);
  if (in_use) CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, file_name);
}

void ThrowPathError(int error, const std::string& disk_path, LPCSTR file_name) {
  CFileException::ThrowOsError(static_cast<LONG>(Zav::platform::Win32PathErrorFromErrno(error, disk_path.c_str())),
                               file_name);
}

}  // namespace

// --- Construction --------------------------------------------------------------

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCSTR file_name, UINT open_flags) : CFile() {
  CFileException error;
  if (!Open(file_name, open_flags, &error)) {
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
  }
}

CFile::~CFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Only resets members: an open descriptor must already be closed, as Close and Abort do, or it
// would leak.
void CFile::Forget() {
  fd_ = -1;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

void CFile::ThrowErrno(int error) const {
  // A descriptor without the access asked for reads as access denied on Windows.
  const DWORD os_error = error == EBADF ? ERROR_ACCESS_DENIED : Zav::platform::Win32ErrorFromErrno(error);
  CFileException::ThrowOsError(static_cast<LONG>(os_error), m_strFileName);
}

// --- Open ------------------------------------------------------------------------

BOOL CFile::Open(LPCSTR file_name, UINT open_flags, CFileException* error) {
  if (fd_ >= 0) Abort();
  if (error) error->Clear();

  auto fail = [&](DWORD os_error) {
    SetLastError(os_error);
    if (error) {
      error->m_lOsError = static_cast<LONG>(os_error);
      error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(os_error));
      error->m_strFileName = file_name;
    }
    return FALSE;
  };

  const UINT access = open_flags & kAccessMask;
  if (file_name == nullptr || *file_name == '\0') return fail(ERROR_PATH_NOT_FOUND);
  if (access == kAccessMask) return fail(ERROR_INVALID_PARAMETER);
  const std::string disk_path = ToDiskPath(file_name);
  const bool writes = access != modeRead;

  int flags = O_CLOEXEC | O_NOCTTY;
  flags |= access == modeRead ? O_RDONLY : (access == modeWrite ? O_WRONLY : O_RDWR);
  // O_TRUNC is left out because it would empty the file inside open(), before the read-only and
  // sharing checks below could refuse.
  if (open_flags & modeCreate) flags |= O_CREAT;
  const int fd = RetryingOpen(disk_path, flags);
  if (fd < 0) {
    const int open_error = errno;
    // A directory opened for writing fails here with EISDIR; opened for reading it succeeds and is
    // caught by the S_ISDIR test further down. Both end as access denied.
    if (open_error == EISDIR) return fail(ERROR_ACCESS_DENIED);
    return fail(Zav::platform::Win32PathErrorFromErrno(open_error, disk_path.c_str()));
  }

  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int stat_error = errno;
    ::close(fd);
    return fail(Zav::platform::Win32ErrorFromErrno(stat_error));
  }
  // A privileged process can open a file for writing despite its mode bits, so the read-only rule
  // is tested explicitly. Only regular files are held to it; a device is not.
  if (S_ISDIR(info.st_mode) || (writes && S_ISREG(info.st_mode) && IsReadOnlyMode(info.st_mode))) {
    ::close(fd);
    return fail(ERROR_ACCESS_DENIED);
  }
  if (Zav::platform::AcquireShareLocks(fd, ShareRequestOf(open_flags)) != Zav::platform::ShareResult::kGranted) {
    ::close(fd);
    return fail(ERROR_SHARING_VIOLATION);
  }
  // An empty or newly created file needs no truncation, and anything but a regular file is left
  // alone.
  if ((open_flags & modeCreate) && !(open_flags & modeNoTruncate) && S_ISREG(info.st_mode) && info.st_size != 0 &&
      ftruncate(fd, 0) != 0) {
    const int truncate_error = errno;
    ::close(fd);
    return fail(Zav::platform::Win32ErrorFromErrno(truncate_error));
  }

  fd_ = fd;
  // Adding 1 keeps descriptor 0 from becoming a null handle: 0 is shown as 1, 5 as 6. The system
  // calls use fd_, not this value.
  m_hFile = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd) + 1);
  m_bCloseOnDelete = TRUE;
  m_strFileName = Zav::platform::FullPathName(file_name);
  return TRUE;
}

// --- Data ----------------------------------------------------------------------------

UINT CFile::Read(void* buffer, UINT count) {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  if (count == 0) return 0;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  UINT total = 0;
  auto* bytes = static_cast<char*>(buffer);
  // One read() may return less than asked, so it repeats until count is met or the file ends: with
  // 100 wanted and 60 left, it gets 60, then 0, and returns 60.
  while (total < count) {
    const ssize_t got = ::read(fd_, bytes + total, count - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    total += static_cast<UINT>(got);
  }
  return total;
}

void CFile::Write(const void* buffer, UINT count) {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  if (count == 0) return;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  UINT total = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  // A short write continues from where it stopped. If a later round throws, the bytes already
  // written stay in the file.
  while (total < count) {
    const ssize_t put = ::write(fd_, bytes + total, count - total);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    // A zero result would otherwise repeat forever, so it is reported as a full disk.
    if (put == 0) ThrowErrno(ENOSPC);
    total += static_cast<UINT>(put);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  int whence = SEEK_SET;
  switch (from) {
    case begin:
      whence = SEEK_SET;
      break;
    case current:
      whence = SEEK_CUR;
      break;
    case end:
      whence = SEEK_END;
      break;
    default:
      CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
  }
  const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (position < 0) {
    // EINVAL here means the target position would be negative, since whence is one of three valid
    // values; a position past the end is accepted.
    if (errno == EINVAL) CFileException::ThrowOsError(ERROR_NEGATIVE_SEEK, m_strFileName);
    ThrowErrno(errno);
  }
  return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetPosition() const {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  const off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  struct stat info;
  if (fstat(fd_, &info) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(info.st_size);
}

void CFile::SetLength(ULONGLONG new_length) {
  if (fd_ < 0) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  if (new_length > static_cast<ULONGLONG>(LLONG_MAX)) CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
  // ftruncate answers EINVAL for a descriptor not open for writing; turning it into EBADF makes
  // ThrowErrno report access denied.
  if (ftruncate(fd_, static_cast<off_t>(new_length)) != 0) ThrowErrno(errno == EINVAL ? EBADF : errno);
  Seek(static_cast<LONGLONG>(new_length), begin);
}

void CFile::Flush() {
  if (fd_ < 0) return;
  // EINVAL and EROFS come from descriptors that do not support synchronising, such as pipes, and
  // are not counted as failures.
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  if (fd_ < 0) {
    Forget();
    return;
  }
  const int result = ::close(fd_);
  // The error and the name are saved before Forget() clears the members. Resetting before the
  // throw keeps the destructor from closing the same descriptor number a second time.
  const int close_error = errno;
  const CString name = m_strFileName;
  Forget();
  // On Linux the descriptor is released even when close() reports EINTR, so the call must not be
  // repeated.
  if (result != 0 && close_error != EINTR) CFileException::ThrowErrno(close_error, name);
}

void CFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  Forget();
}

// --- Names -------------------------------------------------------------------------

CString CFile::GetFileName() const { return Zav::platform::FileNameOfPath(m_strFileName); }

CString CFile::GetFileTitle() const { return Zav::platform::FileTitleOfPath(m_strFileName); }

// --- Status and whole-file operations --------------------------------------------

BOOL CFile::GetStatus(CFileStatus& status) const {
  std::memset(static_cast<void*>(&status), 0, sizeof status);
  if (fd_ < 0) return FALSE;
  struct statx info;
  // An empty path with AT_EMPTY_PATH asks about the descriptor itself, so the answer holds even if
  // the file was renamed after opening.
  if (statx(fd_, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return FALSE;
  FillStatus(info, m_strFileName, status);
  return TRUE;
}

BOOL CFile::GetStatus(LPCSTR file_name, CFileStatus& status) {
  std::memset(static_cast<void*>(&status), 0, sizeof status);
  if (file_name == nullptr || *file_name == '\0') return FALSE;
  struct statx info;
  if (!StatPath(ToDiskPath(file_name), info)) return FALSE;
  FillStatus(info, Zav::platform::FullPathName(file_name), status);
  return TRUE;
}

void CFile::SetStatus(LPCSTR file_name, const CFileStatus& status) {
  if (file_name == nullptr) AfxThrowInvalidArgException();
  const std::string disk_path = ToDiskPath(file_name);
  struct statx info;
  if (!StatPath(disk_path, info)) ThrowPathError(errno, disk_path, file_name);

  if (status.m_mtime.GetTime() != 0 || status.m_atime.GetTime() != 0) {
    struct timespec times[2];
    // UTIME_OMIT leaves a time untouched, and a time of 0 in the status selects it. With only
    // m_mtime set, times[0] (access) stays as it is and times[1] (modification) changes.
    times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = times[1].tv_sec = 0;
    if (status.m_atime.GetTime() != 0) {
      times[0].tv_sec = status.m_atime.GetTime();
      times[0].tv_nsec = 0;
    }
    if (status.m_mtime.GetTime() != 0) {
      times[1].tv_sec = status.m_mtime.GetTime();
      times[1].tv_nsec = 0;
    }
    if (utimensat(AT_FDCWD, disk_path.c_str(), times, 0) != 0) CFileException::ThrowErrno(errno, file_name);
  }

  const bool want_read_only = (status.m_attribute & readOnly) != 0;
  if (want_read_only != IsReadOnlyMode(info.stx_mode)) {
    // Only the owner's bit changes: 0644 becomes 0444, and 0444 becomes 0644. The 07777 mask in
    // the chmod call strips the file type from the mode.
    const mode_t mode = want_read_only ? (info.stx_mode & ~S_IWUSR) : (info.stx_mode | S_IWUSR);
    if (chmod(disk_path.c_str(), mode & 07777) != 0) CFileException::ThrowErrno(errno, file_name);
  }
}

void CFile::Rename(LPCSTR old_name, LPCSTR new_name) {
  if (old_name == nullptr || new_name == nullptr) AfxThrowInvalidArgException();
  const std::string from = ToDiskPath(old_name);
  const std::string to = ToDiskPath(new_name);
  struct statx info;
  if (!StatPath(from, info)) ThrowPathError(errno, from, old_name);
  if (S_ISREG(info.stx_mode)) RefuseWhenInUse(from, old_name);
  // The flag makes the kernel refuse an existing target in the same step; plain rename() would
  // replace an existing file.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int rename_error = errno;
  if (rename_error == EINVAL || rename_error == ENOSYS) {
    // No RENAME_NOREPLACE on this file system: check, then rename.
    struct statx target;
    if (StatPath(to, target)) CFileException::ThrowOsError(ERROR_ALREADY_EXISTS, old_name);
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    rename_error = errno;
  }
  if (rename_error == EEXIST) CFileException::ThrowOsError(ERROR_ALREADY_EXISTS, old_name);
  // The source was found above, so the error is interpreted against the target path, though the
  // exception names the old file.
  ThrowPathError(rename_error, to, old_name);
}

void CFile::Remove(LPCSTR file_name) {
  if (file_name == nullptr) AfxThrowInvalidArgException();
  const std::string disk_path = ToDiskPath(file_name);
  struct statx info;
  if (!StatPath(disk_path, info)) ThrowPathError(errno, disk_path, file_name);
  // unlink() depends on the folder's permissions, not on the file's own, so a read-only file could
  // be removed without this test.
  if (S_ISDIR(info.stx_mode) || IsReadOnlyMode(info.stx_mode)) {
    CFileException::ThrowOsError(ERROR_ACCESS_DENIED, file_name);
  }
  RefuseWhenInUse(disk_path, file_name);
  if (::unlink(disk_path.c_str()) != 0) ThrowPathError(errno, disk_path, file_name);
}

// --- Path text helpers ---------------------------------------------------------------

namespace Zav::platform {

CString FullPathName(LPCSTR path) {
  std::string text = path ? path : "";
  for (char& ch : text) {
    if (ch == '/') ch = '\\';
  }
  const bool rooted = !text.empty() && text[0] == '\\';
  const bool drive = text.size() >= 2 && text[1] == ':';
  // Only a path with neither a leading separator nor a drive is joined to the working folder; if
  // getcwd fails, it stays relative.
  if (!rooted && !drive) {
    std::vector<char> folder(PATH_MAX);
    if (::getcwd(folder.data(), folder.size()) != nullptr) {
      std::string base = ToWindowsPath(folder.data());
      if (!base.empty() && base.back() != '\\') base.push_back('\\');
      text = base + text;
    }
  }
  // Resolve "." and ".." by text, keeping the root (and a drive) in front.
  std::string prefix;
  std::size_t start = 0;
  if (text.size() >= 2 && text[1] == ':') {
    prefix = text.substr(0, 2);
    start = 2;
  }
  if (start < text.size() && text[start] == '\\') {
    prefix.push_back('\\');
    ++start;
  }
  // For "C:\a\..\b" the prefix is "C:\" and the parts go from a to none to b, giving "C:\b". Empty
  // parts from doubled or trailing separators vanish, and a ".." with nothing left to drop is
  // ignored.
  std::vector<std::string> parts;
  std::size_t position = start;
  while (position <= text.size()) {
    std::size_t next = text.find('\\', position);
    if (next == std::string::npos) next = text.size();
    const std::string part = text.substr(position, next - position);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    position = next + 1;
  }
  std::string result = prefix;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result.push_back('\\');
    result += parts[i];
  }
  return CString(result.c_str(), static_cast<int>(result.size()));
}

CString FileNameOfPath(LPCSTR path) {
  const CString text(path);
  // Starting at -1 makes Mid(last + 1) return the whole text when there is no separator; a path
  // ending in one gives an empty name.
  int last = -1;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == '\\' || text[i] == '/') last = i;
  }
  return text.Mid(last + 1);
}

CString FileTitleOfPath(LPCSTR path) {
  const CString name = FileNameOfPath(path);
  const int dot = name.ReverseFind('.');
  // `dot > 0` keeps a name such as ".profile" whole; "a.tar.gz" loses only its last part and gives
  // "a.tar".
  return dot > 0 ? name.Left(dot) : name;
}

}  // namespace Zav::platform
