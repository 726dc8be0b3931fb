// Zav::SharedMemorySegment: a named block of shared memory backed by the
// paging file, created by whichever process comes first and opened by the
// others, initialised exactly once under a per-name creation mutex. Every
// shared-memory buffer of the system is built from such segments.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/types.h"

namespace Zav {

class SharedMemorySegment {
 public:
  // What the creation mutex's name adds to the segment's name.
  static constexpr char kCreationMutexSuffix[] = "CTOR_MUX";

  // Creates or opens the segment `name` and maps all of it. Segments of one
  // name are created and opened one at a time under the named mutex `name`
  // followed by "CTOR_MUX", so nobody sees a new segment uninitialised.
  //  - size 0: nothing is created or mapped (GetData() is null);
  //  - a new segment of `size` bytes gets `size` bytes from
  //    `initial_contents`, or zeros when that is null;
  //  - an existing segment keeps its own size and contents: `size` and
  //    `initial_contents` are ignored.
  // Throws std::runtime_error "Could not create shared memory: " + name when
  // the mapping (or its creation mutex) cannot be had, and "Could not create
  // view of shared memory: " + name when it cannot be mapped; the creation
  // mutex is released first.
  SharedMemorySegment(const std::string& name, std::uint64_t size, const void* initial_contents);
  // Unmaps the view and closes the mapping when there are any. The last
  // close in any process destroys the segment and its contents.
  ~SharedMemorySegment();
  SharedMemorySegment(const SharedMemorySegment&) = delete;
  SharedMemorySegment& operator=(const SharedMemorySegment&) = delete;

  // This process's view of the whole segment; null for size 0.
  void* GetData() const { return view_; }

  // The bytes the view covers: the segment's size (its creator's, for an
  // existing one) rounded up to whole pages, as Windows maps it; 0 for size 0.
  std::uint64_t GetSize() const { return size_; }

  // Whether the view still shows the segment: false when another process
  // shrank the segment below the view's end (an access there reads zeros)
  // or such an access has already turned the view to zeros
  // (platform/win32/shared_mapping_registry.h). True for size 0.
  bool Intact() const;

 private:
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace Zav
