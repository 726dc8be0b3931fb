// Zav::SharedAccess: the one way a record is copied out of or into the
// shared memory of a named object's view, for every reader and writer of
// the buffers and their users. It declares the access for the calling
// thread (platform/win32/shared_mapping_registry.h: a peer's shrink met
// inside it is repaired with zeros, and the view stays mapped while it is
// open) and answers whether what it copied is whole: only when no repair
// touched the view while it was open, whichever thread or span met the
// fault, and the view was not zeros already. A copy that is not whole is
// discarded by its maker: what it read is zeros in part, what it wrote is
// lost.
//
// An access covers the copies, never a blocking wait: open it after the
// lock is had (a lock may map another view) and end it before the next lock
// or wait, so that a view another thread closes meanwhile is not held
// mapped by it.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/win32/shared_mapping_registry.h"

namespace Zav {

class SharedAccess {
 public:
  // Declares an access to the view of `slot` (kNoSharedMappingSlot: an
  // unnamed object's memory, nothing to declare; always whole).
  explicit SharedAccess(Zav::platform::SharedMappingSlot slot) noexcept : slot_(slot), span_(slot) {}
  // For an object's own record, reached through that object, which unmaps
  // it only after the access ends: the view is not pinned (no atomic
  // read-modify-write), see SharedAccessSpan::Pin.
  struct OwnView {};
  SharedAccess(Zav::platform::SharedMappingSlot slot, OwnView) noexcept
      : slot_(slot),
        span_(slot, Zav::platform::SharedAccessSpan::Reach::kThisMapping,
              Zav::platform::SharedAccessSpan::Pin::kOwnerKeepsItMapped) {}
  SharedAccess(const SharedAccess&) = delete;
  SharedAccess& operator=(const SharedAccess&) = delete;

  // Whether everything read or written in this access so far is whole.
  bool Whole() const noexcept { return !span_.Repaired() && !Zav::platform::SharedMappingBroken(slot_); }

  // Copies `size` bytes from the view at `from` into memory of this
  // process at `to`; Whole() after the copy.
  bool CopyOut(void* to, const void* from, std::size_t size) const noexcept {
    if (size > 0) std::memcpy(to, from, size);
    return Whole();
  }
  // Copies `size` bytes from memory of this process at `from` into the view
  // at `to`; Whole() after the copy.
  bool CopyIn(void* to, const void* from, std::size_t size) const noexcept {
    if (size > 0) std::memcpy(to, from, size);
    return Whole();
  }
  // Moves `size` bytes where either side (or both) may lie in the view.
  bool Move(void* to, const void* from, std::size_t size) const noexcept {
    if (size > 0) std::memmove(to, from, size);
    return Whole();
  }
  // Sets `size` bytes of the view at `to` to `value`.
  bool Fill(void* to, int value, std::size_t size) const noexcept {
    if (size > 0) std::memset(to, value, size);
    return Whole();
  }

 private:
  Zav::platform::SharedMappingSlot slot_;
  Zav::platform::SharedAccessSpan span_;
};

}  // namespace Zav
