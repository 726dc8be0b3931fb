// Opening a broken segment again by its name, within the reopen bound.
#include "foundation/ipc/segment_reopen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "foundation/log/log.h"
#include "platform/win32/object_names.h"
#include "platform/win32/reopen_policy.h"

namespace Zav {

namespace {

using Zav::platform::ReopenAttempt;
using Zav::platform::ReopenPolicy;

// What a look at the segment's file finds, after an open that failed with
// `error`: the cause, never only the failure.
std::string WhyNotOpened(const std::string& name, const std::string& error) {
  struct stat info {};
  if (::stat(Zav::platform::ObjectPath(name).c_str(), &info) != 0) {
    return "its name was removed by another process: a segment made anew under it would not be the one the "
           "other processes use";
  }
  // A segment's file is its record page and at least one page of data.
  if (info.st_size <= ::sysconf(_SC_PAGESIZE)) {
    return "its file is " + std::to_string(info.st_size) + " bytes: shrunk by another process";
  }
  return "it could not be opened again: " + error;
}

}  // namespace

std::unique_ptr<SharedMemorySegment> SegmentReopen::Reopen(DWORD timeout_ms) {
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<SharedMemorySegment> fresh;
  pending_ = false;
  if (reopens_ >= ReopenPolicy::kMaxReopens) {
    why_ = "its file was shrunk again after " + std::to_string(ReopenPolicy::kMaxReopens) +
           " reopens, the most one segment is followed";
  } else {
    // One end for the whole reopen: the earlier of the caller's time-out and
    // the bound from the break's first meeting.
    const Clock::time_point start = Clock::now();
    if (!broken_since_) broken_since_ = start;
    const Clock::time_point bound_end = *broken_since_ + ReopenPolicy::kBound;
    const Clock::time_point end =
        timeout_ms == INFINITE ? bound_end : std::min(bound_end, start + std::chrono::milliseconds(timeout_ms));
    const auto left_ms = [&end] {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      return static_cast<DWORD>(std::max<long long>(left, 0));
    };
    const ReopenAttempt answer = Zav::platform::ReopenUntil(end, [&] {
      try {
        fresh = std::make_unique<SharedMemorySegment>(name_, SharedMemorySegment::ExistingOnly{}, left_ms());
      } catch (const std::exception& error) {
        why_ = WhyNotOpened(name_, error.what());
        return why_.rfind("its name was removed", 0) == 0 ? ReopenAttempt::kNever : ReopenAttempt::kNotYet;
      }
      if (!fresh->Intact()) {
        fresh.reset();
        why_ = "its file is shorter than its view: shrunk by another process";
        return ReopenAttempt::kNotYet;
      }
      return ReopenAttempt::kWhole;
    });
    pending_ = answer == ReopenAttempt::kNotYet && Clock::now() < bound_end;
  }
  if (pending_) return nullptr;
  if (!fresh) {
    if (said_.insert(why_).second) {
      QLog::LogPrintf(QLog::Error, "IPC buffer: %s is broken: %s", what_.c_str(), why_.c_str());
    }
    return nullptr;
  }
  ++reopens_;
  broken_since_.reset();
  why_.clear();
  if (!said_reopened_) {
    QLog::LogPrintf(QLog::Warning,
                    "IPC buffer: %s was found broken (its file was shrunk by another process and this process's "
                    "view of it turned to zeros) and opened again by its name: it is whole and in use again",
                    what_.c_str());
    said_reopened_ = true;
  }
  return fresh;
}

}  // namespace Zav
