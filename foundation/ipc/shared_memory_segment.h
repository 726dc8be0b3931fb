// Zav::SharedMemorySegment: a named block of shared memory backed by the
// paging file, created by whichever process comes first and opened by the
// others, initialised exactly once under a per-name creation mutex. Every
// shared-memory buffer of the system is built from such segments.
//
// Internal to foundation/ipc (the buffers are the way to shared memory):
// a file outside it that includes this header does not compile. Its view's
// address is private; bytes move only through the accesses it makes
// (shared_access.h), which take offsets.
#pragma once

#if !defined(ZAV_FOUNDATION_IPC_INTERNAL)
#error "foundation/ipc/shared_memory_segment.h is internal to foundation/ipc: reach shared memory through the buffers"
#endif

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/ipc/shared_access.h"
#include "platform/win32/shared_mapping_registry.h"
#include "platform/win32/types.h"

namespace Zav {

class SharedMemorySegment final {
 public:
  // What the creation mutex's name adds to the segment's name.
  static constexpr char kCreationMutexSuffix[] = "CTOR_MUX";
  // How long a segment waits for its creation mutex when its opener names
  // no bound. Another process can keep the mutex: no wait for it is endless.
  static constexpr DWORD kCreationTimeoutMs = 10000;
  // A wait for the creation mutex longer than this is logged when it has
  // lasted so long.
  static constexpr DWORD kLongCreationWaitMs = 2000;

  // The error when another process kept the creation mutex past the bound:
  // a wait that ran out, which a bounded lock answers as its time-out.
  class CreationTimeout : public std::runtime_error {
   public:
    CreationTimeout(const std::string& what, std::string mutex)
        : std::runtime_error(what), mutex_(std::move(mutex)) {}
    // The creation mutex's name.
    const std::string& mutex() const { return mutex_; }

   private:
    std::string mutex_;
  };

  // Creates or opens the segment `name` and maps all of it. Segments of one
  // name are created and opened one at a time under the named mutex `name`
  // followed by "CTOR_MUX", so nobody sees a new segment uninitialised.
  //  - size 0: nothing is created or mapped (GetSize() is 0);
  //  - a new segment of `size` bytes gets `size` bytes from
  //    `initial_contents`, or zeros when that is null;
  //  - an existing segment keeps its own size and contents: `size` and
  //    `initial_contents` are ignored.
  // The creation mutex is awaited at most `creation_timeout_ms` (INFINITE is
  // taken as kCreationTimeoutMs); a wait past kLongCreationWaitMs is logged,
  // and again when it ends.
  // Throws std::runtime_error "Could not create shared memory: " + name when
  // the mapping cannot be had, the same followed by ": its creation mutex
  // <name>CTOR_MUX was not obtained within <ms> ms" when another process
  // kept that mutex past the bound (as CreationTimeout), and "Could not
  // create view of shared memory: " + name when it cannot be mapped; the
  // creation mutex is released first.
  SharedMemorySegment(const std::string& name, std::uint64_t size, const void* initial_contents,
                      DWORD creation_timeout_ms = kCreationTimeoutMs);
  // Opens the existing segment `name` under its creation mutex and maps all
  // of it; never creates one (a segment opened again after another process
  // broke it must be the one the others use). Throws std::runtime_error as
  // the constructor above does, "Could not open shared memory: <name>" when
  // there is no whole segment of that name.
  struct ExistingOnly {};
  SharedMemorySegment(const std::string& name, ExistingOnly, DWORD creation_timeout_ms);
  // Unmaps the view and closes the mapping when there are any. The last
  // close in any process destroys the segment and its contents.
  ~SharedMemorySegment();
  SharedMemorySegment(const SharedMemorySegment&) = delete;
  SharedMemorySegment& operator=(const SharedMemorySegment&) = delete;

  // The bytes the view covers: the segment's size (its creator's, for an
  // existing one) rounded up to whole pages, as Windows maps it; 0 for size 0.
  std::uint64_t GetSize() const { return size_; }

  // Whether the view still shows the segment: false when another process
  // shrank the segment below the view's end (an access there reads zeros)
  // or such an access has already turned the view to zeros
  // (platform/win32/shared_mapping_registry.h). True for size 0. Asks the
  // file's size: for when a segment is opened or a fault was met, not for
  // every access.
  bool Intact() const;
  // Whether the segment's file still reaches the view's end, even when a
  // touch during a shrink turned this view to zeros: true for a shrink the
  // peer has undone, where a segment opened again by the name shows the
  // file. True for size 0.
  bool FileWhole() const;
  // Whether an access to a page another process shrank away has turned the
  // view to zeros: a few atomic loads, for every lock. A shrink nobody has
  // touched yet is seen by the first access after it, whose bytes are zeros.
  bool Repaired() const { return Zav::platform::SharedMappingBroken(slot_); }
  // An access to the whole view, the span every copy into or out of it is
  // made in (platform/win32/shared_mapping_registry.h): a fault of a shrink
  // inside it is repaired and the view stays mapped while it is open; a
  // fault outside every span ends the program. Nothing is declared, and no
  // byte can be reached, for size 0.
  Zav::SharedAccess Access() const { return Zav::SharedAccess(GetData(), size_, slot_); }
  // The same for an object's own record, reached through that object, which
  // destroys the segment only after the access ends: the view is not pinned.
  Zav::SharedAccess Access(Zav::SharedAccess::OwnView own) const {
    return Zav::SharedAccess(GetData(), size_, slot_, own);
  }
  // The view's words read and written in place (a lock's reader-count
  // record): GetSize() bytes of them, none for size 0.
  Zav::SharedWords Words() const { return Zav::SharedWords(GetData(), size_); }
  // The view's place in the shared-mapping registry.
  Zav::platform::SharedMappingSlot Slot() const { return slot_; }

 private:
  // Maps the view of mapping_ (closed again on failure).
  void MapView(const std::string& name);
  // This process's view of the whole segment; null for size 0. Private:
  // only the accesses above reach it, by offset.
  unsigned char* GetData() const { return static_cast<unsigned char*>(view_); }

  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  std::uint64_t size_ = 0;
  Zav::platform::SharedMappingSlot slot_ = Zav::platform::kNoSharedMappingSlot;
};

}  // namespace Zav
