// Zav::SharedAccess: the one place where bytes move into or out of the view
// of a named object's shared memory, for every reader and writer of the
// buffers. A view's address never leaves this file: an access is made only
// by the segment that maps the view (foundation/ipc/shared_memory_segment.h,
// internal to foundation/ipc), and it takes places in the view as offsets,
// each copy checked against the view's bytes. So no other code, inside
// foundation/ipc or out, holds an address it could copy through by any
// spelling: the compiler keeps the rule (tests/foundation/ipc/view_rules),
// and scripts/check_view_copies is a second look.
//
// It declares the access for the calling thread
// (platform/win32/shared_mapping_registry.h: a peer's shrink met inside it is
// repaired with zeros, and the view stays mapped while it is open) and
// answers whether what it copied is whole: only when no repair touched the
// view while it was open, whichever thread or span met the fault, and the
// view was not zeros already.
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
//
// Zav::SharedWords: the words of a lock's own record read and written in
// place (foundation/ipc/reader_count_record.h), by offset too.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/win32/shared_mapping_registry.h"

namespace Zav {

class SharedMemorySegment;

class SharedAccess final {
 public:
  // An access to no view (no segment is mapped): nothing is declared, it is
  // always whole, and it holds no bytes (a copy of any byte is past it).
  SharedAccess() noexcept : span_(Zav::platform::kNoSharedMappingSlot) {}
  // For an object's own record, reached through that object, which unmaps
  // it only after the access ends: the view is not pinned (no atomic
  // read-modify-write), see SharedAccessSpan::Pin
  // (SharedMemorySegment::Access(OwnView)).
  struct OwnView {};
  SharedAccess(const SharedAccess&) = delete;
  SharedAccess& operator=(const SharedAccess&) = delete;

  // Whether everything read or written in this access so far is whole.
  [[nodiscard]] bool Whole() const noexcept {
    return !span_.Repaired() && !Zav::platform::SharedMappingBroken(slot_);
  }
  // The bytes of the view: every place an access takes lies below it.
  std::uint64_t Bytes() const noexcept { return size_; }

  // Every copy below throws std::out_of_range, copying nothing, when the
  // bytes it names do not all lie in the view (a caller's fault: the
  // buffers bound every place by a layout they checked against the view).

  // Copies `size` bytes of the view at offset `from` into memory of this
  // process at `to`: aside first, and into `to` only when the copy was
  // whole. false leaves `to` untouched. Throws std::bad_alloc when a long
  // copy finds no memory to lie aside in.
  [[nodiscard]] bool CopyOut(void* to, std::uint64_t from, std::size_t size) const {
    const unsigned char* place = At(from, size);
    if (size == 0) return Whole();
    if (size <= kAsideOnStack) {
      std::array<unsigned char, kAsideOnStack> aside;
      return HandOver(to, aside.data(), place, size);
    }
    if (size <= kAsideKept) {
      // The readers' records: one place per thread, kept between copies.
      thread_local std::vector<unsigned char> kept;
      if (kept.size() < size) kept.resize(size);
      return HandOver(to, kept.data(), place, size);
    }
    std::vector<unsigned char> aside(size);
    return HandOver(to, aside.data(), place, size);
  }
  // Reads a value of type T from the view at offset `from` (any alignment)
  // into `value`, which keeps what it held when the read is not whole.
  template <typename T>
  [[nodiscard]] bool ReadValue(T& value, std::uint64_t from) const {
    static_assert(std::is_trivially_copyable_v<T>);
    T aside;
    std::memcpy(&aside, At(from, sizeof(T)), sizeof(T));
    if (!Whole()) return false;
    value = aside;
    return true;
  }
  // Copies `size` bytes from memory of this process at `from` into the view
  // at offset `to`. false: the write met a shrink and is lost.
  [[nodiscard]] bool CopyIn(std::uint64_t to, const void* from, std::size_t size) const {
    unsigned char* place = At(to, size);
    if (size > 0) std::memcpy(place, from, size);
    return Whole();
  }
  // Writes `value` into the view at offset `to` (any alignment); as CopyIn.
  template <typename T>
  [[nodiscard]] bool WriteValue(std::uint64_t to, const T& value) const {
    static_assert(std::is_trivially_copyable_v<T>);
    return CopyIn(to, &value, sizeof(T));
  }
  // Copies `size` bytes of the view of `source` at offset `from` into this
  // access's view at offset `to` (a new generation filled from the old
  // one): whole only when both views are.
  [[nodiscard]] bool CopyAcross(const SharedAccess& source, std::uint64_t to, std::uint64_t from,
                                std::size_t size) const {
    const unsigned char* origin = source.At(from, size);
    unsigned char* place = At(to, size);
    if (size > 0) std::memcpy(place, origin, size);
    return source.Whole() && Whole();
  }
  // Sets `size` bytes of the view at offset `to` to `value`.
  [[nodiscard]] bool Fill(std::uint64_t to, int value, std::size_t size) const {
    unsigned char* place = At(to, size);
    if (size > 0) std::memset(place, value, size);
    return Whole();
  }

 private:
  // Made only by the segment that maps the view.
  friend class SharedMemorySegment;
  SharedAccess(unsigned char* view, std::uint64_t size, Zav::platform::SharedMappingSlot slot) noexcept
      : view_(view), size_(size), slot_(slot), span_(slot) {}
  SharedAccess(unsigned char* view, std::uint64_t size, Zav::platform::SharedMappingSlot slot, OwnView) noexcept
      : view_(view),
        size_(size),
        slot_(slot),
        span_(slot, Zav::platform::SharedAccessSpan::Reach::kThisMapping,
              Zav::platform::SharedAccessSpan::Pin::kOwnerKeepsItMapped) {}

  // Copies up to this many bytes lie aside on the stack; up to kAsideKept in
  // a place the thread keeps; longer ones in memory of their own.
  static constexpr std::size_t kAsideOnStack = 512;
  static constexpr std::size_t kAsideKept = 256 * 1024;

  // The place of `size` bytes at `offset` of the view; throws
  // std::out_of_range when they do not all lie in it.
  unsigned char* At(std::uint64_t offset, std::size_t size) const {
    if (offset > size_ || size > size_ - offset) {
      throw std::out_of_range("shared memory: a copy of " + std::to_string(size) + " bytes at " +
                              std::to_string(offset) + " lies past the view's " + std::to_string(size_) + " bytes");
    }
    return view_ + offset;
  }

  bool HandOver(void* to, unsigned char* aside, const unsigned char* from, std::size_t size) const noexcept {
    std::memcpy(aside, from, size);
    if (!Whole()) return false;
    std::memcpy(to, aside, size);
    return true;
  }

  unsigned char* view_ = nullptr;
  std::uint64_t size_ = 0;
  Zav::platform::SharedMappingSlot slot_ = Zav::platform::kNoSharedMappingSlot;
  Zav::platform::SharedAccessSpan span_;
};

// The words of a record read and written in place, each at an offset
// checked against the record's bytes (std::out_of_range past them): a
// lock's reader-count record in its segment's view, whose words change
// under the lock's own protocol (its count mutex, compare-and-swap) inside
// the lock's call span, or a record in memory of this process. It hands
// out no address. Copyable: it names the memory, it owns nothing.
class SharedWords final {
 public:
  // A record of `size` bytes at `bytes`, in memory of this process.
  static SharedWords OfOwnMemory(void* bytes, std::uint64_t size) noexcept {
    return SharedWords(static_cast<unsigned char*>(bytes), size);
  }

  // The record's bytes: every word read or written lies below it.
  std::uint64_t Bytes() const noexcept { return size_; }
  // The value of type T at `offset` (any alignment), read plainly.
  template <typename T>
  T Load(std::size_t offset) const {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, At(offset, sizeof(T)), sizeof(T));
    return value;
  }
  // Writes `value` at `offset` (any alignment), plainly.
  template <typename T>
  void Store(std::size_t offset, const T& value) const {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(At(offset, sizeof(T)), &value, sizeof(T));
  }
  // The 64-bit word at `offset`, which must be 8-aligned in the record
  // (std::invalid_argument otherwise), read, stored or swapped atomically.
  std::uint64_t LoadAcquire(std::size_t offset) const {
    return Word(offset).load(std::memory_order_acquire);
  }
  void StoreRelease(std::size_t offset, std::uint64_t value) const {
    Word(offset).store(value, std::memory_order_release);
  }
  // Sets the word to `desired` when it holds `expected`; false when it
  // held something else.
  bool CompareExchange(std::size_t offset, std::uint64_t expected, std::uint64_t desired) const {
    return Word(offset).compare_exchange_strong(expected, desired, std::memory_order_acq_rel);
  }

 private:
  // Made over a view only by the segment that maps it.
  friend class SharedMemorySegment;
  SharedWords(unsigned char* bytes, std::uint64_t size) noexcept : bytes_(bytes), size_(size) {}

  unsigned char* At(std::size_t offset, std::size_t size) const {
    if (offset > size_ || size > size_ - offset) {
      throw std::out_of_range("shared memory: a word of " + std::to_string(size) + " bytes at " +
                              std::to_string(offset) + " lies past the record's " + std::to_string(size_) +
                              " bytes");
    }
    return bytes_ + offset;
  }
  std::atomic_ref<std::uint64_t> Word(std::size_t offset) const {
    unsigned char* place = At(offset, sizeof(std::uint64_t));
    if (reinterpret_cast<std::uintptr_t>(place) % alignof(std::uint64_t) != 0) {
      throw std::invalid_argument("shared memory: an atomic word at " + std::to_string(offset) +
                                  " is not 8-aligned");
    }
    return std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(place));
  }

  unsigned char* bytes_;
  std::uint64_t size_;
};

// Moves `size` bytes between places of this process's own memory, which
// may overlap (the table handle's copy between a caller's buffers): no view
// is reached, since no address of one leaves this file.
inline void MoveOwnBytes(void* to, const void* from, std::size_t size) noexcept {
  if (size > 0) std::memmove(to, from, size);
}

}  // namespace Zav
