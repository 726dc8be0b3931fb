// The table of shared mappings, the threads' declared spans and the SIGBUS
// handler that repairs a fault in a declared mapping. Each slot is written
// under a sequence number (odd while it changes or closes), so a span and the
// handler, which may interrupt a registration on its own thread or run beside
// one on another, only use a slot they read whole; a span pins its slot, and
// a closing slot waits for its pins to go.
#include "platform/win32/shared_mapping_registry.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace Zav::platform {
namespace registry_detail {
// Open entries of the reach kAnyRecordPage: a span of that reach alone
// opened inside one rides on it and takes no entry of its own.
__thread std::uint32_t t_record_reach_open __attribute__((tls_model("initial-exec"))) = 0;
// Repairs of record pages, of any slot: what spans of the reach
// kAnyRecordPage compare.
std::atomic<std::uint32_t> g_record_page_repairs{0};
}  // namespace registry_detail

namespace {
using registry_detail::g_record_page_repairs;
using registry_detail::t_record_reach_open;

struct Slot {
  std::atomic<bool> claimed{false};
  std::atomic<std::uint32_t> sequence{0};
  std::atomic<std::uintptr_t> base{0};
  std::atomic<std::uintptr_t> length{0};  // 0: nothing registered
  std::atomic<int> protection{0};
  std::atomic<bool> record_page{false};
  std::atomic<bool> broken{false};
  std::atomic<std::uint32_t> pins{0};  // open spans of any thread on it
  // Repairs of this mapping, whichever thread met the fault: a span reads it
  // at its start and again when asked, so every span open on the mapping
  // during a repair hears of it, nested or on another thread.
  std::atomic<std::uint32_t> repairs{0};
};

// One declared access of this thread. Constant-initialised, so the handler
// reads it without any lazy set-up (static thread-local storage).
struct SpanEntry {
  std::uintptr_t base;
  std::uintptr_t length;  // 0: no mapping of its own (a reach alone)
  int protection;
  int slot;
  bool any_record_page;
  volatile bool repaired;
};

struct ThreadSpans {
  SpanEntry entries[SharedAccessSpan::kMaxSpans];
  volatile std::uint32_t used;  // a bit per entry
};

// Initial-exec: the programs link this statically, and the handler and the
// spans reach it without a call.
__attribute__((tls_model("initial-exec"))) thread_local ThreadSpans t_spans{};

Slot g_slots[kSharedMappingSlots];
// Where the next registration starts looking for a free slot.
std::atomic<std::size_t> g_next_free{0};

struct sigaction g_previous_bus_action;
std::once_flag g_handler_installed;

std::uintptr_t PageSize() {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

// The previous SIGBUS disposition takes over: its handler is called, or the
// default action ends the process (the faulting access runs again at once,
// or a signal sent by another process is raised again on return).
void PassOn(int signal_number, siginfo_t* info, void* context) {
  const struct sigaction& previous = g_previous_bus_action;
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal_number, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
    previous.sa_handler(signal_number);
    return;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal_number, &fallback, nullptr);
  if (info == nullptr || info->si_code <= 0) ::raise(signal_number);  // delivered when the handler returns
}

void OnBusSignal(int signal_number, siginfo_t* info, void* context) {
  // Only a fault the kernel raised has an address; a sent SIGBUS has none.
  if (info != nullptr && info->si_code > 0 && RepairSharedMappingFault(info->si_addr)) return;
  PassOn(signal_number, info, context);
}

void InstallHandler() {
  struct sigaction action {};
  action.sa_sigaction = OnBusSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &g_previous_bus_action);
}

// Zero pages in place of the whole mapping, so every later access of it
// finishes too, whatever page it touches. The raw system call: no
// interposed mmap (a sanitizer's) runs in the handler.
bool MapZerosOver(std::uintptr_t base, std::uintptr_t length, int protection) {
  const long mapped = ::syscall(SYS_mmap, base, length, protection, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapped != -1 && static_cast<std::uintptr_t>(mapped) == base;
}

// A record page other than the span's own that holds `at`, read whole from
// the table; false when there is none.
bool FindRecordPage(std::uintptr_t at, Slot*& found, std::uintptr_t& base, std::uintptr_t& length, int& protection) {
  for (Slot& slot : g_slots) {
    const std::uint32_t before = slot.sequence.load(std::memory_order_acquire);
    if ((before & 1u) != 0) continue;
    base = slot.base.load(std::memory_order_relaxed);
    length = slot.length.load(std::memory_order_relaxed);
    protection = slot.protection.load(std::memory_order_relaxed);
    const bool record = slot.record_page.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (slot.sequence.load(std::memory_order_relaxed) != before) continue;
    if (!record || length == 0 || at < base || at - base >= length) continue;
    found = &slot;
    return true;
  }
  return false;
}

// Marks `slot` broken and counts its repair, before its zero pages go in.
// The order is what lets a span on another thread trust its answer: the
// marks are locked read-modify-writes (store release plus a full barrier on
// x86), and the mapping that follows changes the page tables of every CPU
// running this process before any of them can read a zero page of it, so a
// thread that read zeros from the repair reads the marks after them too, and
// its span's end (Repaired, SharedMappingBroken) hears of the repair. Marked
// after the mapping, a span ending in between would take zeros for whole. A
// mapping that then fails ends the program (the caller passes the signal on).
void MarkRepaired(Slot& slot) {
  slot.broken.store(true, std::memory_order_seq_cst);
  slot.repairs.fetch_add(1, std::memory_order_seq_cst);
  if (slot.record_page.load(std::memory_order_relaxed)) g_record_page_repairs.fetch_add(1, std::memory_order_seq_cst);
}

bool RepairIn(std::uintptr_t at) {
  ThreadSpans& spans = t_spans;
  const std::uint32_t used = spans.used;
  std::atomic_signal_fence(std::memory_order_acquire);
  bool record_reach = false;
  for (int i = 0; i < SharedAccessSpan::kMaxSpans; ++i) {
    if ((used & (1u << i)) == 0) continue;
    SpanEntry& entry = spans.entries[i];
    record_reach = record_reach || entry.any_record_page;
    if (entry.length == 0 || at < entry.base || at - entry.base >= entry.length) continue;
    // Pinned by this span: still the mapping it declared.
    MarkRepaired(g_slots[entry.slot]);
    if (!MapZerosOver(entry.base, entry.length, entry.protection)) return false;
    entry.repaired = true;
    return true;
  }
  if (!record_reach) return false;
  Slot* slot = nullptr;
  std::uintptr_t base = 0;
  std::uintptr_t length = 0;
  int protection = 0;
  if (!FindRecordPage(at, slot, base, length, protection)) return false;
  MarkRepaired(*slot);  // a record page: counted in g_record_page_repairs too
  if (!MapZerosOver(base, length, protection)) return false;
  for (int i = 0; i < SharedAccessSpan::kMaxSpans; ++i) {
    if ((used & (1u << i)) != 0 && spans.entries[i].any_record_page) spans.entries[i].repaired = true;
  }
  return true;
}

// Waits, a little at a time, until nothing pins `slot` or the bound passes.
bool AwaitNoPins(Slot& slot) {
  if (slot.pins.load(std::memory_order_seq_cst) == 0) return true;
  timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const long long end = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + kUnpinWaitMs;
  for (int round = 0;; ++round) {
    if (slot.pins.load(std::memory_order_seq_cst) == 0) return true;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec * 1000LL + now.tv_nsec / 1000000 >= end) return false;
    if (round < 64) {
      ::sched_yield();
    } else {
      const timespec pause{0, 1000000};
      ::nanosleep(&pause, nullptr);
    }
  }
}

}  // namespace

SharedMappingSlot RegisterSharedMapping(void* base, std::size_t length, int protection, SharedMappingKind kind) {
  if (base == nullptr || length == 0) return kNoSharedMappingSlot;
  std::call_once(g_handler_installed, InstallHandler);
  const std::size_t start = g_next_free.load(std::memory_order_relaxed);
  for (std::size_t n = 0; n < kSharedMappingSlots; ++n) {
    const std::size_t i = (start + n) % kSharedMappingSlots;
    Slot& slot = g_slots[i];
    bool expected = false;
    if (slot.claimed.load(std::memory_order_relaxed) || !slot.claimed.compare_exchange_strong(expected, true)) continue;
    slot.sequence.fetch_add(1, std::memory_order_acq_rel);  // odd: changing
    slot.base.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_relaxed);
    slot.length.store((length + PageSize() - 1) / PageSize() * PageSize(), std::memory_order_relaxed);
    slot.protection.store(protection, std::memory_order_relaxed);
    slot.record_page.store(kind == SharedMappingKind::kRecordPage, std::memory_order_relaxed);
    slot.broken.store(false, std::memory_order_relaxed);
    slot.sequence.fetch_add(1, std::memory_order_release);  // even: whole
    g_next_free.store((i + 1) % kSharedMappingSlots, std::memory_order_relaxed);
    return static_cast<SharedMappingSlot>(i);
  }
  return kNoSharedMappingSlot;
}

bool UnregisterSharedMapping(SharedMappingSlot index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kSharedMappingSlots) return true;
  Slot& slot = g_slots[index];
  // Odd: closing. A span that begins from now on declares nothing; the
  // ones open already keep the mapping until they end.
  slot.sequence.fetch_add(1, std::memory_order_seq_cst);
  if (!AwaitNoPins(slot)) {
    // A thread still reads or writes it: it stays registered and mapped.
    slot.sequence.fetch_add(1, std::memory_order_release);
    return false;
  }
  slot.length.store(0, std::memory_order_relaxed);
  slot.base.store(0, std::memory_order_relaxed);
  slot.sequence.fetch_add(1, std::memory_order_release);
  slot.claimed.store(false, std::memory_order_release);
  g_next_free.store(static_cast<std::size_t>(index), std::memory_order_relaxed);
  return true;
}

bool SharedMappingBroken(SharedMappingSlot index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kSharedMappingSlots) return false;
  return g_slots[index].broken.load(std::memory_order_acquire);
}

bool RepairSharedMappingFault(const void* address) noexcept {
  const int saved_errno = errno;
  const bool repaired = RepairIn(reinterpret_cast<std::uintptr_t>(address));
  errno = saved_errno;
  return repaired;
}

// The spans that take an entry of their own; the constructor in the header
// has dealt with those that do not (none of their own mapping and no reach,
// or a reach alone inside an open span of that reach, on which it rides: the
// handler repairs record pages for that one, and the repair count tells it).
// Open's steps, inline in both of its entries: constant arguments leave
// only their own path.
[[gnu::always_inline]] inline void SharedAccessSpan::OpenWith(SharedMappingSlot slot, Reach reach, Pin pin) noexcept {
  ThreadSpans& spans = t_spans;
  const std::uint32_t used = spans.used;
  constexpr std::uint32_t kAll = (1u << kMaxSpans) - 1;
  if ((used & kAll) == kAll) return;
  const bool any_record_page = reach == Reach::kAnyRecordPage;
  // What the entry declares, gathered first and stored once.
  std::uintptr_t base = 0;
  std::uintptr_t length = 0;
  int protection = 0;
  int declared = -1;
  if (slot >= 0 && static_cast<std::size_t>(slot) < kSharedMappingSlots) {
    Slot& table = g_slots[slot];
    // Pinned before the look: an unregistration that closed the slot first
    // sees the pin and waits, one that closes it after sees this span's
    // sequence read as odd and is not waited for. Unpinned (the owner
    // unmaps it only after this span, on this thread), an acquire read of
    // the sequence orders the look after the registration that made it.
    const bool pins = pin == Pin::kPin;
    if (pins) table.pins.fetch_add(1, std::memory_order_seq_cst);
    const std::uint32_t sequence = table.sequence.load(pins ? std::memory_order_seq_cst : std::memory_order_acquire);
    length = table.length.load(std::memory_order_relaxed);
    if ((sequence & 1u) == 0 && length != 0) {
      base = table.base.load(std::memory_order_relaxed);
      protection = table.protection.load(std::memory_order_relaxed);
      declared = slot;
      slot_ = slot;
      pinned_ = pins;
      repairs_at_start_ = table.repairs.load(std::memory_order_acquire);
    } else {
      length = 0;
      if (pins) table.pins.fetch_sub(1, std::memory_order_release);
      if (!any_record_page) return;
    }
  }
  if (any_record_page) record_repairs_at_start_ = g_record_page_repairs.load(std::memory_order_acquire);
  const int free = __builtin_ctz(~used);
  SpanEntry& entry = spans.entries[free];
  entry.base = base;
  entry.length = length;
  entry.protection = protection;
  entry.slot = declared;
  entry.any_record_page = any_record_page;
  entry.repaired = false;
  // The entry is whole before its bit tells the handler (on this thread) of it.
  std::atomic_signal_fence(std::memory_order_release);
  spans.used = used | (1u << free);
  if (any_record_page) ++t_record_reach_open;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  entry_ = free;
}

void SharedAccessSpan::Open(SharedMappingSlot slot, Reach reach, Pin pin) noexcept { OpenWith(slot, reach, pin); }

// Every operation of a lock's call opens one.
void SharedAccessSpan::OpenOwnedWithRecordPages(SharedMappingSlot slot) noexcept {
  OpenWith(slot, Reach::kAnyRecordPage, Pin::kOwnerKeepsItMapped);
}

void SharedAccessSpan::Close() noexcept {
  ThreadSpans& spans = t_spans;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  spans.used = spans.used & ~(1u << entry_);
  if (spans.entries[entry_].any_record_page) --t_record_reach_open;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (pinned_) g_slots[slot_].pins.fetch_sub(1, std::memory_order_release);
}

bool SharedAccessSpan::RepairedSinceOpen() const noexcept {
  if (t_spans.entries[entry_].repaired) return true;
  // A repair met by another span: an inner one of this thread, or one of
  // another thread, on the same mapping (pinned by this span, so still the
  // one it declared).
  if (slot_ >= 0 && g_slots[slot_].repairs.load(std::memory_order_acquire) != repairs_at_start_) return true;
  return t_spans.entries[entry_].any_record_page &&
         g_record_page_repairs.load(std::memory_order_acquire) != record_repairs_at_start_;
}

}  // namespace Zav::platform
