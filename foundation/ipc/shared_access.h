// Zav::SharedAccess: the one place where bytes move into or out of the view
// of a named object's shared memory, for every reader and writer of the
// buffers (scripts/check_view_copies keeps it so). It declares the access for
// the calling thread (platform/win32/shared_mapping_registry.h: a peer's
// shrink met inside it is repaired with zeros, and the view stays mapped
// while it is open) and answers whether what it copied is whole: only when
// no repair touched the view while it was open, whichever thread or span met
// the fault, and the view was not zeros already.
//
// Every answer must be used ([[nodiscard]]): a read hands its bytes to the
// caller's memory only when they are whole (they are copied aside first, so a
// refused read leaves the caller's memory as it was), and a write that is not
// whole is lost and must be reported by its maker as a failed write.
//
// An access covers the copies, never a blocking wait: open it after the
// lock is had (a lock may map another view) and end it before the next lock
// or wait, so that a view another thread closes meanwhile is not held
// mapped by it.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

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
  [[nodiscard]] bool Whole() const noexcept {
    return !span_.Repaired() && !Zav::platform::SharedMappingBroken(slot_);
  }

  // Copies `size` bytes from the view at `from` into memory of this process
  // at `to`: aside first, and into `to` only when the copy was whole. false
  // leaves `to` untouched. Throws std::bad_alloc when a long copy finds no
  // memory to lie aside in.
  [[nodiscard]] bool CopyOut(void* to, const void* from, std::size_t size) const {
    if (size == 0) return Whole();
    if (size <= kAsideOnStack) {
      std::array<unsigned char, kAsideOnStack> aside;
      return HandOver(to, aside.data(), from, size);
    }
    if (size <= kAsideKept) {
      // The readers' records: one place per thread, kept between copies.
      thread_local std::vector<unsigned char> kept;
      if (kept.size() < size) kept.resize(size);
      return HandOver(to, kept.data(), from, size);
    }
    std::vector<unsigned char> aside(size);
    return HandOver(to, aside.data(), from, size);
  }
  // Reads a value of type T from the view at `from` (any alignment) into
  // `value`, which keeps what it held when the read is not whole.
  template <typename T>
  [[nodiscard]] bool ReadValue(T& value, const void* from) const noexcept {
    T aside;
    std::memcpy(&aside, from, sizeof(T));
    if (!Whole()) return false;
    value = aside;
    return true;
  }
  // Copies `size` bytes from memory of this process at `from` into the view
  // at `to`. false: the write met a shrink and is lost.
  [[nodiscard]] bool CopyIn(void* to, const void* from, std::size_t size) const noexcept {
    if (size > 0) std::memcpy(to, from, size);
    return Whole();
  }
  // Writes `value` into the view at `to` (any alignment); as CopyIn.
  template <typename T>
  [[nodiscard]] bool WriteValue(void* to, const T& value) const noexcept {
    return CopyIn(to, &value, sizeof(T));
  }
  // Copies `size` bytes from the view of `source` at `from` into this
  // access's view at `to` (a new generation filled from the old one): whole
  // only when both views are.
  [[nodiscard]] bool CopyAcross(const SharedAccess& source, void* to, const void* from,
                                std::size_t size) const noexcept {
    if (size > 0) std::memcpy(to, from, size);
    return source.Whole() && Whole();
  }
  // Moves `size` bytes where either side (or both) may lie in the view.
  [[nodiscard]] bool Move(void* to, const void* from, std::size_t size) const noexcept {
    if (size > 0) std::memmove(to, from, size);
    return Whole();
  }
  // Sets `size` bytes of the view at `to` to `value`.
  [[nodiscard]] bool Fill(void* to, int value, std::size_t size) const noexcept {
    if (size > 0) std::memset(to, value, size);
    return Whole();
  }

 private:
  // Copies up to this many bytes lie aside on the stack; up to kAsideKept in
  // a place the thread keeps; longer ones in memory of their own.
  static constexpr std::size_t kAsideOnStack = 512;
  static constexpr std::size_t kAsideKept = 256 * 1024;

  bool HandOver(void* to, unsigned char* aside, const void* from, std::size_t size) const noexcept {
    std::memcpy(aside, from, size);
    if (!Whole()) return false;
    std::memcpy(to, aside, size);
    return true;
  }

  Zav::platform::SharedMappingSlot slot_;
  Zav::platform::SharedAccessSpan span_;
};

}  // namespace Zav
