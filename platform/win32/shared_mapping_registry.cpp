// The table of shared mappings and the SIGBUS handler that repairs a fault
// in one of them. Each slot is written under a sequence number (odd while it
// changes), so the handler, which may interrupt a registration on its own
// thread or run beside one on another, only uses a slot it read whole.
#include "platform/win32/shared_mapping_registry.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace Zav::platform {
namespace {

struct Slot {
  std::atomic<bool> claimed{false};
  std::atomic<std::uint32_t> sequence{0};
  std::atomic<std::uintptr_t> base{0};
  std::atomic<std::uintptr_t> length{0};  // 0: nothing registered
  std::atomic<int> protection{0};
  std::atomic<bool> broken{false};
};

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

bool RepairIn(std::uintptr_t at) {
  for (Slot& slot : g_slots) {
    const std::uint32_t before = slot.sequence.load(std::memory_order_acquire);
    if ((before & 1u) != 0) continue;
    const std::uintptr_t base = slot.base.load(std::memory_order_relaxed);
    const std::uintptr_t length = slot.length.load(std::memory_order_relaxed);
    const int protection = slot.protection.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (slot.sequence.load(std::memory_order_relaxed) != before) continue;
    if (length == 0 || at < base || at - base >= length) continue;
    // The raw system call: no interposed mmap (a sanitizer's) runs in the
    // handler. Zero pages in place of the whole mapping, so every later
    // access of it finishes too, whatever page it touches.
    const long mapped = ::syscall(SYS_mmap, base, length, protection, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == -1 || static_cast<std::uintptr_t>(mapped) != base) return false;
    slot.broken.store(true, std::memory_order_release);
    return true;
  }
  return false;
}

}  // namespace

SharedMappingSlot RegisterSharedMapping(void* base, std::size_t length, int protection) {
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
    slot.broken.store(false, std::memory_order_relaxed);
    slot.sequence.fetch_add(1, std::memory_order_release);  // even: whole
    g_next_free.store((i + 1) % kSharedMappingSlots, std::memory_order_relaxed);
    return static_cast<SharedMappingSlot>(i);
  }
  return kNoSharedMappingSlot;
}

void UnregisterSharedMapping(SharedMappingSlot index) {
  if (index < 0 || static_cast<std::size_t>(index) >= kSharedMappingSlots) return;
  Slot& slot = g_slots[index];
  slot.sequence.fetch_add(1, std::memory_order_acq_rel);
  slot.length.store(0, std::memory_order_relaxed);
  slot.base.store(0, std::memory_order_relaxed);
  slot.sequence.fetch_add(1, std::memory_order_release);
  slot.claimed.store(false, std::memory_order_release);
  g_next_free.store(static_cast<std::size_t>(index), std::memory_order_relaxed);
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

}  // namespace Zav::platform
