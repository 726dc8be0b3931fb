// Share-mode locks: four ranges of lock bytes near the top of the offset range
// record reading, writing, denied reading and denied writing; an flock on the
// whole file guards each check-and-take. Open-file-description locks belong to
// the open, not the process, so two CFile objects of one process meet each
// other as two processes would. A read lock needs a descriptor open for
// reading, so a write-only open marks each range with a write lock on a byte
// of its own instead of the shared read lock on the range's first byte.
#include "platform/mfc/share_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace Zav::platform {
namespace {

constexpr off_t kRangeLength = 4096;
constexpr off_t kLockBase = INT64_MAX - 8 * kRangeLength;
constexpr off_t kReadsRange = kLockBase;
constexpr off_t kWritesRange = kLockBase + kRangeLength;
constexpr off_t kDeniesReadRange = kLockBase + 2 * kRangeLength;
constexpr off_t kDeniesWriteRange = kLockBase + 3 * kRangeLength;

struct flock RangeLock(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

bool TrySetLock(int fd, short type, off_t byte) {
  struct flock lock = RangeLock(type, byte, 1);
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Whether another open holds any lock in the range.
bool IsHeldElsewhere(int fd, off_t range) {
  struct flock probe = RangeLock(F_WRLCK, range, kRangeLength);
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

// Marks a range as held by this open: the shared first byte when fd can read,
// else the first byte of the range's rest that nobody holds.
void MarkRange(int fd, off_t range, bool can_read) {
  if (can_read) {
    TrySetLock(fd, F_RDLCK, range);
    return;
  }
  for (off_t byte = range + 1; byte < range + kRangeLength; ++byte) {
    if (TrySetLock(fd, F_WRLCK, byte)) return;
  }
}

// Holds the whole-file flock for the duration of one check-and-take.
class Guard {
 public:
  explicit Guard(int fd) : fd_(fd) {
    for (;;) {
      if (flock(fd_, LOCK_EX) == 0) {
        held_ = true;
        return;
      }
      if (errno != EINTR) return;
    }
  }
  ~Guard() {
    if (held_) flock(fd_, LOCK_UN);
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

bool CanRead(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_WRONLY;
}

// Whether this file system keeps open-file-description locks at all.
bool HasRangeLocks(int fd) {
  struct flock probe = RangeLock(F_WRLCK, kLockBase, 1);
  return fcntl(fd, F_OFD_GETLK, &probe) == 0;
}

}  // namespace

ShareResult AcquireShareLocks(int fd, const ShareRequest& request) {
  Guard guard(fd);
  if (!guard.Held() || !HasRangeLocks(fd)) return ShareResult::kGranted;  // unchecked
  if ((request.reads && IsHeldElsewhere(fd, kDeniesReadRange)) ||
      (request.writes && IsHeldElsewhere(fd, kDeniesWriteRange)) ||
      (request.denies_read && IsHeldElsewhere(fd, kReadsRange)) ||
      (request.denies_write && IsHeldElsewhere(fd, kWritesRange))) {
    return ShareResult::kConflict;
  }
  const bool can_read = CanRead(fd);
  if (request.reads) MarkRange(fd, kReadsRange, can_read);
  if (request.writes) MarkRange(fd, kWritesRange, can_read);
  if (request.denies_read) MarkRange(fd, kDeniesReadRange, can_read);
  if (request.denies_write) MarkRange(fd, kDeniesWriteRange, can_read);
  return ShareResult::kGranted;
}

bool IsFileInUse(int fd) {
  Guard guard(fd);
  return IsHeldElsewhere(fd, kReadsRange) || IsHeldElsewhere(fd, kWritesRange);
}

}  // namespace Zav::platform
