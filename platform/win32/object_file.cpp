// Creating, opening and closing the /dev/shm file of a named kernel object.
#include "platform/win32/object_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/win32/last_error.h"
#include "platform/win32/no_destructor.h"
#include "platform/win32/object_names.h"
#include "platform/win32/record_state_lock.h"
#include "platform/win32/shared_mapping_registry.h"

namespace Zav::platform {
namespace {

// Races with other openers and closers end after a few rounds; this bound
// only stops a loop on a file system that misbehaves.
constexpr int kMaxOpenRounds = 1000;
// Larger mappings are refused as Windows refuses what it cannot commit.
constexpr std::uint64_t kMaxDataSize = std::uint64_t{1} << 46;

std::uint64_t PageSize() {
  static const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

std::uint64_t RoundUpToPage(std::uint64_t value) {
  const std::uint64_t page = PageSize();
  return (value + page - 1) / page * page;
}

DWORD ErrorOf(int error) {
  switch (error) {
    case ENOSPC:
    case ENOMEM:
    case EFBIG:
    case EDQUOT: return ERROR_NOT_ENOUGH_MEMORY;
    default: return Win32ErrorFromErrno(error);
  }
}

ObjectFile::Opened Failure(DWORD error) {
  ObjectFile::Opened result;
  result.error = error;
  return result;
}

int Flock(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Closes a descriptor on every early return.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  ~FdGuard() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Reserves the whole file in /dev/shm at once, so that a full /dev/shm fails
// the creation instead of killing a later writer with SIGBUS.
int Allocate(int fd, std::uint64_t length) {
  if (::fallocate(fd, 0, 0, static_cast<off_t>(length)) == 0) return 0;
  if (errno != EOPNOTSUPP) return errno;
  return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

// The record page, registered so that a peer shrinking the file makes it a
// page of zeros (a record without its magic) instead of a SIGBUS.
ObjectRecord* MapRecord(int fd, SharedMappingSlot& slot) {
  void* address = ::mmap(nullptr, PageSize(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (address == MAP_FAILED) return nullptr;
  slot = RegisterSharedMapping(address, PageSize(), PROT_READ | PROT_WRITE, SharedMappingKind::kRecordPage);
  if (slot == kNoSharedMappingSlot) {
    ::munmap(address, PageSize());
    errno = ENOMEM;
    return nullptr;
  }
  return static_cast<ObjectRecord*>(address);
}

// A file mapping's record is written once, before its file has a name, and
// only read afterwards (the size), so a process keeps a copy of it instead of
// a view of the page: that spares a map and an unmap, with its TLB flush, at
// every open of a segment. The synchronisation objects' records hold their
// live state and stay mapped.
bool RecordIsCopied(ObjectKind kind) { return kind == ObjectKind::kFileMapping; }

// The record of `fd` as this process keeps it: mapped, or a copy read from
// the file (`fresh`: a new file, whose record page is still all zeros).
// Null on failure, errno set.
ObjectRecord* TakeRecord(int fd, ObjectKind kind, bool fresh, SharedMappingSlot& slot) {
  slot = kNoSharedMappingSlot;
  if (!RecordIsCopied(kind)) return MapRecord(fd, slot);
  auto* record = new ObjectRecord();
  if (!fresh && ::pread(fd, record, sizeof *record, 0) != static_cast<ssize_t>(sizeof *record)) {
    const int error = errno != 0 ? errno : EIO;
    delete record;
    errno = error;
    return nullptr;
  }
  return record;
}

void ReleaseRecord(ObjectRecord* record, bool copied, SharedMappingSlot slot) {
  if (copied) {
    delete record;
  } else {
    // Left mapped while another thread's declared span still uses it.
    if (UnregisterSharedMapping(slot)) ::munmap(record, PageSize());
  }
}

// Every named object this process has open, for an end that closes none
// of them (ReleaseNamesForTheEnd). Never destroyed: objects closed by
// exit-time destructors still leave it.
struct OpenNamedFiles {
  std::timed_mutex mutex;
  std::unordered_set<ObjectFile*> files;
};

OpenNamedFiles& OpenNamed() {
  static NoDestructor<OpenNamedFiles> open;
  return open.get();
}

// How long the end waits for an open or close running on another thread.
constexpr std::chrono::seconds kEndWait{2};

}  // namespace

std::uint64_t ObjectFile::DataOffset() { return PageSize(); }

void ObjectFile::Name(const std::string& path) {
  path_ = path;
  OpenNamedFiles& open = OpenNamed();
  const std::lock_guard<std::timed_mutex> lock(open.mutex);
  open.files.insert(this);
}

bool ObjectFile::ReleaseNamesForTheEnd() {
  OpenNamedFiles& open = OpenNamed();
  std::unique_lock<std::timed_mutex> lock(open.mutex, std::defer_lock);
  if (!lock.try_lock_for(kEndWait)) return false;
  // This process's holds go first: two opens of one object here hold two
  // shared locks, and the exclusive lock below must meet other processes'
  // holds only.
  for (ObjectFile* file : open.files) Flock(file->fd_, LOCK_UN);
  for (ObjectFile* file : open.files) {
    if (Flock(file->fd_, LOCK_EX | LOCK_NB) != 0) continue;  // another process holds it: it stays
    // Nobody else holds it: the name goes, as at the last close.
    struct stat info {};
    if (::fstat(file->fd_, &info) == 0 && info.st_nlink > 0) ::unlink(file->path_.c_str());
    // An opener that found the file before it went sees it gone and starts afresh.
    Flock(file->fd_, LOCK_UN);
  }
  return true;
}

ObjectFile::Opened ObjectFile::Prepare(const Request& request, std::uint64_t file_length) {
  FdGuard fd(::open(ObjectFolder(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (fd.get() < 0) return Failure(ErrorOf(errno));
  ::fchmod(fd.get(), 0600);  // whatever the umask says
  if (const int error = Allocate(fd.get(), file_length)) return Failure(ErrorOf(error));
  const bool copied = RecordIsCopied(request.kind);
  SharedMappingSlot slot = kNoSharedMappingSlot;
  ObjectRecord* record = TakeRecord(fd.get(), request.kind, true, slot);
  if (!record) return Failure(ErrorOf(errno));
  record->magic = kRecordMagic;
  record->kind = static_cast<std::uint32_t>(request.kind);
  record->data_size = request.data_size;
  PrepareStateLock(*record);
  if (request.prepare) request.prepare(*record);
  // A copied record goes into the file before the file has a name.
  if (copied && ::pwrite(fd.get(), record, sizeof *record, 0) != static_cast<ssize_t>(sizeof *record)) {
    const int error = errno != 0 ? errno : EIO;
    if (request.discard) request.discard(*record);
    ReleaseRecord(record, copied, slot);
    return Failure(ErrorOf(error));
  }
  // Held from before the file has a name: nobody can take it for a leftover.
  if (Flock(fd.get(), LOCK_SH) != 0) {
    const int error = errno;
    if (request.discard) request.discard(*record);
    ReleaseRecord(record, copied, slot);
    return Failure(ErrorOf(error));
  }
  Opened result;
  result.file = std::make_unique<ObjectFile>(Key{}, fd.release(), record, copied, slot);
  return result;
}

ObjectFile::Opened ObjectFile::Open(const Request& request) {
  if (request.data_size > kMaxDataSize) return Failure(ERROR_NOT_ENOUGH_MEMORY);
  const std::uint64_t file_length = PageSize() + RoundUpToPage(request.data_size);
  if (request.name == nullptr) return Prepare(request, file_length);

  if (std::strlen(request.name) > kMaxObjectNameLength) return Failure(ERROR_FILENAME_EXCED_RANGE);
  const std::string path = ObjectPath(request.name);
  for (int round = 0; round < kMaxOpenRounds; ++round) {
    const int opened_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (opened_fd < 0) {
      if (errno != ENOENT) return Failure(ErrorOf(errno));
      if (!request.may_create) return Failure(ERROR_FILE_NOT_FOUND);
      Opened prepared = Prepare(request, file_length);
      if (!prepared.file) return prepared;
      char self[64];
      std::snprintf(self, sizeof self, "/proc/self/fd/%d", prepared.file->fd_);
      if (::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        prepared.file->Name(path);
        return prepared;
      }
      const int error = errno;
      if (request.discard) request.discard(prepared.file->Record());
      prepared.file.reset();
      if (error == EEXIST) continue;  // another process created it first: open that one
      return Failure(ErrorOf(error));
    }

    FdGuard fd(opened_fd);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Failure(ErrorOf(errno));
    if (info.st_uid != ::geteuid() || !S_ISREG(info.st_mode)) return Failure(ERROR_ACCESS_DENIED);

    if (Flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      // Nobody holds the object open: its users ended without closing it.
      // Remove the leftover (unless a last closer already did) and start afresh.
      if (::fstat(fd.get(), &info) == 0 && info.st_nlink > 0) ::unlink(path.c_str());
      continue;
    }
    if (errno != EWOULDBLOCK) return Failure(ErrorOf(errno));
    if (Flock(fd.get(), LOCK_SH) != 0) return Failure(ErrorOf(errno));
    if (::fstat(fd.get(), &info) != 0) return Failure(ErrorOf(errno));
    if (info.st_nlink == 0) continue;  // its last user closed it meanwhile

    if (static_cast<std::uint64_t>(info.st_size) < PageSize()) return Failure(ERROR_INVALID_HANDLE);
    const bool copied = RecordIsCopied(request.kind);
    SharedMappingSlot slot = kNoSharedMappingSlot;
    ObjectRecord* record = TakeRecord(fd.get(), request.kind, false, slot);
    if (!record) return Failure(ErrorOf(errno));
    bool fits = false;
    {
      // The file may be shrunk under the record page right now.
      const SharedAccessSpan span(slot);
      fits = record->magic == kRecordMagic && record->kind == static_cast<std::uint32_t>(request.kind) &&
             static_cast<std::uint64_t>(info.st_size) >= PageSize() + RoundUpToPage(record->data_size);
      fits = fits && !span.Repaired();
    }
    if (!fits) {
      ReleaseRecord(record, copied, slot);
      return Failure(ERROR_INVALID_HANDLE);
    }
    Opened result;
    result.file = std::make_unique<ObjectFile>(Key{}, fd.release(), record, copied, slot);
    result.file->Name(path);
    result.existed = true;
    return result;
  }
  return Failure(ERROR_GEN_FAILURE);
}

bool ObjectFile::RemoveUnheld(const std::string& name) {
  if (name.size() > kMaxObjectNameLength) return false;
  const std::string path = ObjectPath(name);
  FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid() || !S_ISREG(info.st_mode)) return false;
  // Any open of the object anywhere holds a shared lock: the exclusive one is
  // ours only when nobody holds it, and while we hold it nobody opens it.
  if (Flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  if (::fstat(fd.get(), &info) != 0 || info.st_nlink == 0) return false;  // a last closer was first
  return ::unlink(path.c_str()) == 0;
}

std::size_t ObjectFile::RemoveUnheldNumbered(const std::string& prefix, std::uint64_t below,
                                             const std::string& suffix) {
  return RemoveUnheldNumbered(prefix, {NumberedNames{below, suffix}});
}

std::size_t ObjectFile::RemoveUnheldNumbered(const std::string& prefix, const std::vector<NumberedNames>& groups) {
  std::size_t removed = 0;
  const std::string base = ObjectPath(prefix);
  const std::string largest = std::to_string(UINT64_MAX);
  // Hashed names: no common prefix on disk, so the numbers are tried.
  std::vector<bool> hashed(groups.size());
  bool listed = false;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    hashed[g] = ObjectPath(prefix + largest + groups[g].suffix) != base + largest + groups[g].suffix;
    listed = listed || !hashed[g];
  }
  // The numbers found for each group, in the groups' order.
  std::vector<std::vector<std::uint64_t>> numbers(groups.size());
  if (listed) {
    const std::string folder = std::string(ObjectFolder()) + "/";
    const std::string_view file_prefix = std::string_view(base).substr(folder.size());
    if (DIR* dir = ::opendir(ObjectFolder())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string_view file(entry->d_name);
        if (file.size() <= file_prefix.size() || file.substr(0, file_prefix.size()) != file_prefix) continue;
        for (std::size_t g = 0; g < groups.size(); ++g) {
          const std::string& suffix = groups[g].suffix;
          if (hashed[g] || file.size() <= file_prefix.size() + suffix.size() ||
              file.substr(file.size() - suffix.size()) != suffix) {
            continue;
          }
          const std::string_view digits =
              file.substr(file_prefix.size(), file.size() - file_prefix.size() - suffix.size());
          if (digits.size() > largest.size() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
          }
          const std::string text(digits);
          if (text.size() > 1 && text[0] == '0') continue;  // not a number this name scheme writes
          if (text.size() == largest.size() && text > largest) continue;
          const std::uint64_t number = std::stoull(text);
          if (number < groups[g].below) numbers[g].push_back(number);
        }
      }
      ::closedir(dir);
    }
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const NumberedNames& group = groups[g];
    if (hashed[g]) {
      const std::uint64_t first = group.below > kNumberedProbe ? group.below - kNumberedProbe : 0;
      for (std::uint64_t number = first; number < group.below; ++number) {
        removed += RemoveUnheld(prefix + std::to_string(number) + group.suffix) ? 1 : 0;
      }
      continue;
    }
    for (const std::uint64_t number : numbers[g]) {
      removed += RemoveUnheld(prefix + std::to_string(number) + group.suffix) ? 1 : 0;
    }
  }
  return removed;
}

ObjectFile::~ObjectFile() {
  if (!path_.empty()) {
    OpenNamedFiles& open = OpenNamed();
    const std::lock_guard<std::timed_mutex> lock(open.mutex);
    open.files.erase(this);
  }
  if (!keep_record_) ReleaseRecord(record_, record_copied_, record_slot_);
  if (!path_.empty() && Flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    // The last open anywhere: the name goes, the next open starts afresh.
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && info.st_nlink > 0) ::unlink(path_.c_str());
  }
  ::close(fd_);
}

}  // namespace Zav::platform
