// The hive file's life: reload when another process replaced it, change it
// under flock on "<file>.lock", write a complete new image to a temporary
// file beside the file the hive's path leads to (through the user's links),
// flush it and rename it over that file. Writers are serialised by the lock,
// so the one temporary name serves them all and a crashed writer's leftover
// is simply replaced.
#include "platform/win32/registry_hive.h"

#include "platform/win32/debug_output.h"
#include "platform/win32/file_replacement.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/registry_codes.h"
#include "platform/win32/registry_hive_format.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace Zav::platform {

namespace {

LONG error_from_errno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

std::string folder_of(const std::string& path) {
  const auto cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

// mkdir -p with owner-only folders; 0 or an errno.
int make_folders(const std::string& folder) {
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// Closes a descriptor on scope exit.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads the whole file; 0 or an errno.
int read_all(int fd, std::size_t expected, std::vector<BYTE>& bytes) {
  bytes.clear();
  bytes.resize(expected);
  std::size_t got = 0;
  while (true) {
    if (got == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file grew: read to its end
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return 0;
}

// Holds flock(LOCK_EX) on a lock file for its lifetime; the lock ends when
// the descriptor closes.
class InterProcessLock {
 public:
  InterProcessLock() = default;
  InterProcessLock(const InterProcessLock&) = delete;
  InterProcessLock& operator=(const InterProcessLock&) = delete;
  ~InterProcessLock() {
    if (fd_ >= 0) ::close(fd_);
  }

  // 0 on success or an errno.
  int acquire(const std::string& lock_path) {
    fd_ = open_retrying(lock_path.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd_ < 0) return errno;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  }

 private:
  int fd_ = -1;
};

// A fault of the store, said once under `key` to the program's log and on
// standard error (object_notices.h): the user learns of it whether or not a
// log is kept.
void SayStoreFault(const std::string& key, const std::string& line) {
  SayObjectNoticeOnce(key, line);
}

}  // namespace

RegistryHive::FileStamp RegistryHive::stamp_of(const struct stat& info) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified_ns = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  stamp.changed_ns = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
  return stamp;
}

RegistryHive::RegistryHive(std::string file_path) : file_path_(std::move(file_path)) {}

RegistryHive::~RegistryHive() {
  if (loaded_fd_ >= 0) ::close(loaded_fd_);
}

LONG RegistryHive::stat_file(const std::string& path, FileStamp& stamp, std::string& why, const char*& verb) {
  stamp = FileStamp{};
  const LinkChain chain = FollowLinkChain(path);
  switch (chain.end) {
    case LinkChainEnd::kNothing:
      return ERROR_SUCCESS;  // no hive yet: empty
    case LinkChainEnd::kFile:
      stamp = stamp_of(chain.info);
      return ERROR_SUCCESS;
    case LinkChainEnd::kDangling:
    case LinkChainEnd::kLoop:
      // The user's store is elsewhere and out of reach: never a new one here.
      why = chain.why();
      verb = "opened";
      return ERROR_REGISTRY_IO_FAILED;
    case LinkChainEnd::kFailed:
      break;
  }
  why = chain.links == 0 ? std::strerror(chain.error) : chain.why();
  verb = "read";
  return error_from_errno(chain.error);
}

void RegistryHive::forget() {
  if (loaded_fd_ >= 0) ::close(loaded_fd_);
  loaded_fd_ = -1;
  tree_ = RegistryTree();
  loaded_ = false;
  corrupt_ = false;
  corrupt_why_.clear();
  stamp_ = FileStamp{};
}

LONG RegistryHive::unreadable(LONG rc, const std::string& why, const char* verb) {
  forget();
  // Said once for as long as the cause lasts; again when the store was
  // read in between and then fails anew.
  if (unreadable_why_ == why) return rc;
  unreadable_why_ = why;
  const std::string line = "The settings store " + file_path_ + " cannot be " + verb + " (" + why +
                           "); the settings start from their defaults and will not be saved.";
  SayStoreFault("settings store unreadable " + file_path_ + " (" + why + ")", line);
  return rc;
}

LONG RegistryHive::unwritable(int error) {
  const std::string why = std::strerror(error);
  if (unwritable_why_ != why) {
    unwritable_why_ = why;
    const std::string line = "The settings store " + file_path_ + " cannot be written (" + why +
                             "); changes to the settings are not saved.";
    SayStoreFault("settings store unwritable " + file_path_ + " (" + why + ")", line);
  }
  return error_from_errno(error);
}

LONG RegistryHive::refresh() {
  FileStamp now;
  std::string why;
  const char* verb = "read";
  if (const LONG rc = stat_file(file_path_, now, why, verb); rc != ERROR_SUCCESS) return unreadable(rc, why, verb);
  if (loaded_ && now == stamp_) return ERROR_SUCCESS;
  if (!now.exists) {
    forget();
    loaded_ = true;
    unreadable_why_.clear();
    return ERROR_SUCCESS;
  }
  const LONG rc = load();
  if (rc == ERROR_SUCCESS) unreadable_why_.clear();
  return rc;
}

LONG RegistryHive::load() {
  // Non-blocking: a named pipe in the hive's place must not hold the
  // caller until some writer comes; it is refused below.
  const int raw_fd = open_retrying(file_path_.c_str(), O_RDONLY | O_NONBLOCK);
  if (raw_fd < 0) {
    if (errno == ENOENT) {  // removed since the stat: no hive
      forget();
      loaded_ = true;
      return ERROR_SUCCESS;
    }
    const int error = errno;
    return unreadable(error_from_errno(error), std::strerror(error));
  }
  FileDescriptor fd(raw_fd);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    const int error = errno;
    return unreadable(error_from_errno(error), std::strerror(error));
  }
  if (S_ISDIR(info.st_mode)) return unreadable(ERROR_REGISTRY_IO_FAILED, "it is a folder");
  if (!S_ISREG(info.st_mode)) return unreadable(ERROR_REGISTRY_IO_FAILED, "it is not a regular file");
  std::vector<BYTE> image;
  if (const int error = read_all(fd.get(), static_cast<std::size_t>(info.st_size), image); error != 0) {
    return unreadable(error_from_errno(error), std::strerror(error));
  }

  std::string why;
  std::optional<RegistryTree> parsed = parse_registry_tree(image, &why);
  forget();
  if (parsed) {
    tree_ = std::move(*parsed);
  } else {
    corrupt_ = true;
    corrupt_why_ = why;
    const std::string note = "registry: " + file_path_ + " is not a readable hive (" + why +
                             "); it reads as empty and is moved aside to " + file_path_ +
                             ".corrupt at the next change\n";
    OutputDebugStringA(note.c_str());
  }
  // Stamp what was read (the descriptor's file), not what stat saw before.
  stamp_ = stamp_of(info);
  loaded_fd_ = fd.release();
  loaded_ = true;
  return ERROR_SUCCESS;
}

LONG RegistryHive::move_corrupt_file_aside() {
  // The damaged file is kept where it lies, at the end of the user's links,
  // so the links lead to the new hive afterwards.
  const LinkChain chain = FollowLinkChain(file_path_);
  if (chain.end == LinkChainEnd::kNothing) return ERROR_SUCCESS;  // gone meanwhile: nothing to keep
  if (chain.end != LinkChainEnd::kFile) return error_from_errno(chain.error);
  const std::string& damaged = chain.target;
  const std::string base = damaged + ".corrupt";
  for (int n = 0; n < 10000; ++n) {
    const std::string target = n == 0 ? base : base + "." + std::to_string(n);
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) continue;
    if (errno != ENOENT) return error_from_errno(errno);
    if (chain.links == 0) {
      if (::rename(damaged.c_str(), target.c_str()) != 0) {
        if (errno == ENOENT) return ERROR_SUCCESS;  // gone meanwhile: nothing to keep
        return error_from_errno(errno);
      }
    } else if (::link(damaged.c_str(), target.c_str()) != 0) {
      // Behind links the damaged file gets a second name and stays where
      // it is until the save replaces it, so the links never lead nowhere.
      if (errno == EEXIST) continue;
      if (errno == ENOENT) return ERROR_SUCCESS;
      return error_from_errno(errno);
    }
    // The settings the user had are gone from this run on: said where a
    // person sees it, not only to the debugger.
    const std::string line = "The settings store " + file_path_ + " could not be read (" + corrupt_why_ +
                             "); it is kept as " + target + " and the settings start from their defaults.";
    SayStoreFault("settings store kept as " + target, line);
    return ERROR_SUCCESS;
  }
  return ERROR_REGISTRY_IO_FAILED;
}

int RegistryHive::save() {
  const std::vector<BYTE> image = serialize_registry_tree(tree_);
  ReplaceOptions options;
  options.new_file_mode = 0600;
  options.serialised = true;  // the file lock is held
  FileReplacement replacement(file_path_, options);
  if (replacement.write(std::string_view(reinterpret_cast<const char*>(image.data()), image.size())) != 0 ||
      replacement.commit() != 0) {
    return replacement.error();
  }
  FileDescriptor fd(replacement.release_descriptor());
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
    forget();  // written, but unknown stamp: read it back next time
    return 0;
  }
  if (loaded_fd_ >= 0) ::close(loaded_fd_);
  loaded_fd_ = fd.release();
  stamp_ = stamp_of(info);
  corrupt_ = false;
  loaded_ = true;
  return 0;
}

LONG RegistryHive::read(const std::function<LONG(const RegistryTree&)>& reader) {
  std::lock_guard guard(mutex_);
  try {
    if (const LONG rc = refresh(); rc != ERROR_SUCCESS) return rc;
    return reader(tree_);
  } catch (const std::bad_alloc&) {
    forget();
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

LONG RegistryHive::write(const std::function<LONG(RegistryTree& tree, bool& changed)>& writer) {
  std::lock_guard guard(mutex_);
  InterProcessLock lock;
  const std::string lock_path = file_path_ + ".lock";
  int error = lock.acquire(lock_path);
  if (error == ENOENT) {  // the first change: make the folder
    error = make_folders(folder_of(file_path_));
    if (error == 0) error = lock.acquire(lock_path);
  }
  if (error != 0) return unwritable(error);
  try {
    if (const LONG rc = refresh(); rc != ERROR_SUCCESS) return rc;
    bool changed = false;
    const LONG rc = writer(tree_, changed);
    if (rc != ERROR_SUCCESS || !changed) return rc;
    if (corrupt_) {
      if (const LONG moved = move_corrupt_file_aside(); moved != ERROR_SUCCESS) {
        forget();
        return moved;
      }
    }
    if (const int saved = save(); saved != 0) {
      forget();
      return unwritable(saved);
    }
    unwritable_why_.clear();
    return ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    forget();
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace Zav::platform
