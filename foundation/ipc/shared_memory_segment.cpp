// Creating or opening a named segment under its creation mutex.
#include "foundation/ipc/shared_memory_segment.h"

#include <cstring>
#include <stdexcept>

#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

namespace Zav {
namespace {

// Holds the segment's creation mutex for the constructor's scope, so that it
// is released on every way out, the exceptions included.
class CreationLock {
 public:
  explicit CreationLock(const std::string& segment_name)
      : mutex_(CreateMutexA(nullptr, FALSE, (segment_name + SharedMemorySegment::kCreationMutexSuffix).c_str())) {
    if (mutex_ == nullptr) return;
    const DWORD result = WaitForSingleObject(mutex_, INFINITE);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;  // abandoned: taken over
  }
  ~CreationLock() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  CreationLock(const CreationLock&) = delete;
  CreationLock& operator=(const CreationLock&) = delete;

  bool held() const { return held_; }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

std::uint64_t ViewSize(const void* view) {
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(view, &info, sizeof info) == 0) return 0;
  return info.RegionSize;
}

}  // namespace

SharedMemorySegment::SharedMemorySegment(const std::string& name, std::uint64_t size, const void* initial_contents) {
  const CreationLock creation(name);
  // Without the creation mutex a half-initialised segment could be seen.
  if (!creation.held()) throw std::runtime_error("Could not create shared memory: " + name);
  if (size == 0) return;

  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                static_cast<DWORD>(size & 0xFFFFFFFFu), name.c_str());
  if (mapping_ == nullptr) throw std::runtime_error("Could not create shared memory: " + name);
  const bool is_new = GetLastError() != ERROR_ALREADY_EXISTS;

  view_ = MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view_ == nullptr) {
    CloseHandle(mapping_);
    mapping_ = nullptr;
    throw std::runtime_error("Could not create view of shared memory: " + name);
  }
  // A new mapping of the paging file comes zeroed from the system: only given
  // contents are written (zeroing it again would touch every page for nothing).
  if (is_new && initial_contents != nullptr) std::memcpy(view_, initial_contents, size);
  size_ = ViewSize(view_);
}

bool SharedMemorySegment::Intact() const { return view_ == nullptr || Zav::platform::MappedViewIntact(view_); }

SharedMemorySegment::~SharedMemorySegment() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

}  // namespace Zav
