// Creating or opening a named segment under its creation mutex.
#include "foundation/ipc/shared_memory_segment.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "foundation/log/log.h"
#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

namespace Zav {
namespace {

// Holds the segment's creation mutex for the constructor's scope, so that it
// is released on every way out, the exceptions included. The wait is
// bounded: a process that keeps the mutex cannot wedge an opener.
class CreationLock {
 public:
  CreationLock(const std::string& segment_name, DWORD timeout_ms)
      : name_(segment_name + SharedMemorySegment::kCreationMutexSuffix),
        mutex_(CreateMutexA(nullptr, FALSE, name_.c_str())) {
    if (mutex_ == nullptr) return;
    const DWORD bound = timeout_ms == INFINITE ? SharedMemorySegment::kCreationTimeoutMs : timeout_ms;
    const DWORD first = std::min(bound, SharedMemorySegment::kLongCreationWaitMs);
    DWORD result = WaitForSingleObject(mutex_, first);
    if (result == WAIT_TIMEOUT && bound > first) {
      const auto start = std::chrono::steady_clock::now() - std::chrono::milliseconds(first);
      QLog::LogPrintf(QLog::Warning, "IPC buffer: waiting for the creation mutex %s; waiting up to %lu ms",
                      name_.c_str(), static_cast<unsigned long>(bound));
      result = WaitForSingleObject(mutex_, bound - first);
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      const bool obtained = result != WAIT_TIMEOUT;
      QLog::LogPrintf(obtained ? QLog::Warning : QLog::Error, "IPC buffer: the creation mutex %s %s after %lu ms",
                      name_.c_str(), obtained ? "obtained" : "not obtained, given up",
                      static_cast<unsigned long>(waited.count()));
    }
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;  // abandoned: taken over
    timed_out_ = result == WAIT_TIMEOUT;
    bound_ = bound;
  }
  ~CreationLock() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  CreationLock(const CreationLock&) = delete;
  CreationLock& operator=(const CreationLock&) = delete;

  bool held() const { return held_; }
  bool timed_out() const { return timed_out_; }
  const std::string& name() const { return name_; }
  // Why it is not held, for the error: empty, or that its bound passed.
  std::string why() const {
    return timed_out_ ? ": its creation mutex " + name_ + " was not obtained within " + std::to_string(bound_) + " ms"
                      : std::string();
  }

 private:
  std::string name_;
  HANDLE mutex_;
  bool held_ = false;
  bool timed_out_ = false;
  DWORD bound_ = 0;
};

std::uint64_t ViewSize(const void* view) {
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(view, &info, sizeof info) == 0) return 0;
  return info.RegionSize;
}

}  // namespace

SharedMemorySegment::SharedMemorySegment(const std::string& name, std::uint64_t size, const void* initial_contents,
                                         DWORD creation_timeout_ms) {
  const CreationLock creation(name, creation_timeout_ms);
  // Without the creation mutex a half-initialised segment could be seen.
  if (creation.timed_out())
    throw CreationTimeout("Could not create shared memory: " + name + creation.why(), creation.name());
  if (!creation.held()) throw std::runtime_error("Could not create shared memory: " + name + creation.why());
  if (size == 0) return;

  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                static_cast<DWORD>(size & 0xFFFFFFFFu), name.c_str());
  if (mapping_ == nullptr) throw std::runtime_error("Could not create shared memory: " + name);
  const bool is_new = GetLastError() != ERROR_ALREADY_EXISTS;
  MapView(name);
  // A new mapping of the paging file comes zeroed from the system: only given
  // contents are written (zeroing it again would touch every page for nothing).
  if (is_new && initial_contents != nullptr) {
    // Named already: a peer may shrink it under the copy.
    bool whole = false;
    {
      const Zav::SharedAccess access = Access();
      whole = access.CopyIn(0, initial_contents, size);
    }
    if (!whole) {
      UnmapViewOfFile(view_);
      CloseHandle(mapping_);
      throw std::runtime_error("Could not create shared memory: " + name +
                               ": its initial contents were not whole: another process shrank it");
    }
  }
}

SharedMemorySegment::SharedMemorySegment(const std::string& name, ExistingOnly, DWORD creation_timeout_ms) {
  const CreationLock creation(name, creation_timeout_ms);
  if (creation.timed_out())
    throw CreationTimeout("Could not create shared memory: " + name + creation.why(), creation.name());
  if (!creation.held()) throw std::runtime_error("Could not create shared memory: " + name + creation.why());
  mapping_ = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  if (mapping_ == nullptr) throw std::runtime_error("Could not open shared memory: " + name);
  MapView(name);
}

void SharedMemorySegment::MapView(const std::string& name) {
  view_ = MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view_ == nullptr) {
    CloseHandle(mapping_);
    mapping_ = nullptr;
    throw std::runtime_error("Could not create view of shared memory: " + name);
  }
  size_ = ViewSize(view_);
  slot_ = Zav::platform::MappedViewSlot(view_);
}

bool SharedMemorySegment::Intact() const { return view_ == nullptr || Zav::platform::MappedViewIntact(view_); }

bool SharedMemorySegment::FileWhole() const {
  return view_ == nullptr || Zav::platform::MappedViewFileWhole(view_);
}

SharedMemorySegment::~SharedMemorySegment() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

}  // namespace Zav
