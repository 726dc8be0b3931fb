// The shared mappings of named objects' files, registered so that a peer
// that shrinks a file (ftruncate) never ends this process where it reads or
// writes shared memory on purpose. Touching a page of a MAP_SHARED mapping
// past the new end of its file raises SIGBUS. A thread declares each access
// it makes to a registered mapping with a SharedAccessSpan (a thread-local
// begin and end around the copy, as compositors do around their clients'
// memory pools); the handler this registry installs repairs a fault only
// inside a mapping the faulting thread has declared: it maps anonymous zero
// pages over all of that mapping in place, marks it broken and the span
// repaired, and returns, so the access finishes on zeros; whoever made the
// span discards what it copied (SharedAccessSpan::Repaired) and treats the
// object as broken. Each mapping counts its repairs, so every span open on it
// during a repair hears of it: the faulting one, an inner span of the same
// thread, and the spans of other threads, which read zeros from then on. Every other SIGBUS, in a registered mapping or not, goes
// on to the handler that was there before (the sanitizers', or the default
// action), and the unhandled-exception filter's own SIGBUS handler asks the
// registry first, whichever was installed last: the program ends with its
// crash report.
//
// A span pins its mapping: unregistration waits (bounded) until no span of
// any thread holds it, so a repair never writes zero pages over memory that
// was unmapped and mapped again for something else meanwhile.
//
// Registration and unregistration are ordinary calls (not from a signal
// handler); the lookup the handler makes reads only the faulting thread's
// own spans and atomics of a fixed table.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Zav::platform {

// A registered mapping's place in the table.
using SharedMappingSlot = int;
inline constexpr SharedMappingSlot kNoSharedMappingSlot = -1;
// How many mappings one process can have registered at once.
inline constexpr std::size_t kSharedMappingSlots = 8192;
// How long an unregistration waits for the spans that pin its mapping.
inline constexpr unsigned kUnpinWaitMs = 2000;

// What a registered mapping is: a view of a mapping's data, or the record
// page of a synchronisation object (kRecordPage), which the robust-list
// code of the C library also touches for the mutexes a thread holds.
enum class SharedMappingKind { kView, kRecordPage };

// Registers the mapping of `length` bytes at `base` (page-aligned; the
// mapping covers `length` rounded up to pages) with its protection
// (PROT_* bits), installing the SIGBUS handler on the first call. Returns
// its slot, or kNoSharedMappingSlot when the table is full: the caller then
// refuses the mapping.
SharedMappingSlot RegisterSharedMapping(void* base, std::size_t length, int protection,
                                        SharedMappingKind kind = SharedMappingKind::kView);

// Takes the mapping out of the table; call before unmapping it. Waits up to
// kUnpinWaitMs for the spans that pin it to end; false when one still does:
// the caller must then leave the memory mapped (a thread still reads it).
bool UnregisterSharedMapping(SharedMappingSlot slot);

// Whether a fault has replaced the mapping with zero pages since it was
// registered: its object was shrunk by someone, its contents are gone.
bool SharedMappingBroken(SharedMappingSlot slot);

// For SIGBUS handlers: when `address` lies in a registered mapping that the
// calling thread has declared in an open span, maps zero pages over that
// mapping, marks it broken and the span repaired and returns true (the
// access can then run again); false otherwise. Async-signal-safe.
bool RepairSharedMappingFault(const void* address) noexcept;

namespace registry_detail {
// What the inline part of a span reads: how many spans of the reach
// kAnyRecordPage with an entry of their own this thread has open (only this
// thread reads or writes it; the SIGBUS handler never does), and how many
// repairs of record pages any thread has made.
extern __thread std::uint32_t t_record_reach_open __attribute__((tls_model("initial-exec")));
extern std::atomic<std::uint32_t> g_record_page_repairs;
}  // namespace registry_detail

// One declared access of the calling thread to a registered mapping, from
// construction to destruction: faults in that mapping are repaired, and the
// mapping stays mapped. Spans nest and may end in any order, except that a
// span of the reach kAnyRecordPage alone, opened inside another span of
// that reach, rides on it (no entry of its own, no call: a thread-local
// load and an atomic load, inline) and must end
// first, as scoped spans do; a thread holds at most kMaxSpans at once (one
// more declares nothing, and a fault in it then ends the program). Costs an
// atomic increment and decrement of the slot's pin count (none unpinned)
// and a few thread-local stores; no lock, no system call.
// kNoSharedMappingSlot (an unnamed object's memory) declares nothing.
class SharedAccessSpan {
 public:
  static constexpr int kMaxSpans = 16;
  // What else the span covers besides its own mapping.
  enum class Reach {
    kThisMapping,
    // Also every record page of a synchronisation object: for operations
    // on kernel objects, whose records stay mapped while the object lives
    // (no pin needed; a span of this reach may name no slot at all), and
    // whose C library code links the mutexes a thread holds through their
    // records.
    kAnyRecordPage,
  };
  // Whether the span pins its mapping. kOwnerKeepsItMapped: the caller
  // owns the mapping and unmaps it on this thread only after the span ends
  // (an object's own record, reached through that object), so no other
  // thread's unregistration has to wait for it; the span then costs no
  // atomic read-modify-write.
  enum class Pin { kPin, kOwnerKeepsItMapped };
  explicit SharedAccessSpan(SharedMappingSlot slot, Reach reach = Reach::kThisMapping, Pin pin = Pin::kPin) noexcept {
    // Inline, the two cases that declare nothing of their own: an unnamed
    // object's memory, and a reach alone inside an open span of that reach
    // (every operation on a kernel object inside a lock's call span).
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSharedMappingSlots) {
      if (reach == Reach::kThisMapping) return;
      if (registry_detail::t_record_reach_open != 0) {
        // Acquire: pairs with the repair's increment, made after its zero
        // pages are mapped; a repair this load misses is seen by Repaired.
        record_repairs_at_start_ = registry_detail::g_record_page_repairs.load(std::memory_order_acquire);
        rides_ = true;
        return;
      }
    } else if (reach == Reach::kAnyRecordPage && pin == Pin::kOwnerKeepsItMapped) {
      // A lock's call span: its own record and every record page.
      OpenOwnedWithRecordPages(slot);
      return;
    }
    Open(slot, reach, pin);
  }
  ~SharedAccessSpan() {
    if (entry_ >= 0) Close();
  }
  SharedAccessSpan(const SharedAccessSpan&) = delete;
  SharedAccessSpan& operator=(const SharedAccessSpan&) = delete;

  // Whether a fault in its mapping (or, for kAnyRecordPage, in any record
  // page) was repaired while this span was open, whichever thread or span
  // met it: what was read in it may be zeros in part and must be
  // discarded, what was written is lost. An atomic load of the mapping's
  // repair count, compared with the one read at the span's start.
  bool Repaired() const noexcept {
    if (entry_ >= 0) return RepairedSinceOpen();
    return rides_ &&
           registry_detail::g_record_page_repairs.load(std::memory_order_acquire) != record_repairs_at_start_;
  }

 private:
  void Open(SharedMappingSlot slot, Reach reach, Pin pin) noexcept;
  void OpenWith(SharedMappingSlot slot, Reach reach, Pin pin) noexcept;
  // Open for a slot in the table, the reach kAnyRecordPage and
  // Pin::kOwnerKeepsItMapped, without asking for them.
  void OpenOwnedWithRecordPages(SharedMappingSlot slot) noexcept;
  void Close() noexcept;
  bool RepairedSinceOpen() const noexcept;

  int entry_ = -1;  // in the thread's table; -1: nothing declared
  SharedMappingSlot slot_ = kNoSharedMappingSlot;
  bool pinned_ = false;
  bool rides_ = false;  // a reach alone, inside another span of that reach
  std::uint32_t repairs_at_start_ = 0;         // the slot's repair count
  std::uint32_t record_repairs_at_start_ = 0;  // the record pages' repair count
};

// The reach kAnyRecordPage alone, for an operation on a kernel object's
// record that tells a repair by the record itself (its magic turned to
// zeros), never by asking a span. Inside an open span of that reach it
// declares nothing more (one thread-local load: the handler repairs record
// pages for the open one); elsewhere it opens a span of its own. Ends before
// the span it relies on, as scoped objects do.
class RecordPageReach {
 public:
  RecordPageReach() noexcept {
    if (registry_detail::t_record_reach_open == 0)
      span_.emplace(kNoSharedMappingSlot, SharedAccessSpan::Reach::kAnyRecordPage);
  }
  RecordPageReach(const RecordPageReach&) = delete;
  RecordPageReach& operator=(const RecordPageReach&) = delete;

 private:
  std::optional<SharedAccessSpan> span_;
};

}  // namespace Zav::platform
