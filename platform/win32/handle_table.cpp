// The handle table: slots in chunks that never move or go away, each with one
// atomic word (generation, open flag, pin count). A handle value carries its
// slot index and generation, so a stale value never reaches a newer object.
// Inserting and reusing slots takes a mutex; looking up takes none.
#include "platform/win32/handle_table.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win32/no_destructor.h"

namespace Zav::platform {

// One handle. Padded to a cache line so that handles used together (the
// objects of one lock, say) do not slow each other down.
struct alignas(64) HandleSlot {
  // Bits 63-32: generation; bit 31: open; bits 30-0: pins.
  std::atomic<std::uint64_t> state{0};
  // Set before the slot opens; cleared only when it is closed and unpinned.
  std::shared_ptr<KernelObject> object;
  std::uint32_t index = 0;  // the slot's own index, for its return to the free list
};

namespace {

constexpr std::uint64_t kOpen = std::uint64_t{1} << 31;
constexpr std::uint64_t kPinMask = kOpen - 1;
constexpr std::uint32_t kChunkSlots = 1024;
constexpr std::uint32_t kMaxChunks = 16384;  // 16 M handles, as Windows allows a process

// A handle value has room for 30 bits of generation.
constexpr std::uint32_t kGenerationMask = (1u << 30) - 1;

std::uint32_t GenerationOf(std::uint64_t state) { return static_cast<std::uint32_t>(state >> 32) & kGenerationMask; }

struct Table {
  std::atomic<HandleSlot*> chunks[kMaxChunks] = {};
  std::mutex lock;                      // guards the fields below
  std::uint32_t used = 0;               // slots ever handed out
  std::vector<std::uint32_t> free;      // closed, unpinned slots
};

Table& TheTable() {
  static NoDestructor<Table> table;  // handles may still be closed during exit
  return table.get();
}

// Handle value: (generation << 32 | index + 1) << 2, generation below 2^30.
HANDLE MakeHandle(std::uint32_t index, std::uint32_t generation) {
  return reinterpret_cast<HANDLE>(((std::uint64_t{generation} << 32) | (std::uint64_t{index} + 1)) << 2);
}

HandleSlot* SlotOf(HANDLE handle, std::uint32_t& generation) {
  const auto value = reinterpret_cast<std::uint64_t>(handle);
  if (value & 3) return nullptr;
  const std::uint64_t index_plus_one = (value >> 2) & 0xFFFFFFFFu;
  generation = static_cast<std::uint32_t>(value >> 34) & kGenerationMask;
  if (index_plus_one == 0 || index_plus_one > std::uint64_t{kMaxChunks} * kChunkSlots) return nullptr;
  const auto index = static_cast<std::uint32_t>(index_plus_one - 1);
  HandleSlot* chunk = TheTable().chunks[index / kChunkSlots].load(std::memory_order_acquire);
  return chunk ? &chunk[index % kChunkSlots] : nullptr;
}

// The slot is closed and nobody pins it: drop the object, free the slot
// under its next generation.
void Retire(HandleSlot& slot, std::uint64_t state) {
  slot.object.reset();
  slot.state.store(std::uint64_t{(GenerationOf(state) + 1u) & kGenerationMask} << 32, std::memory_order_release);
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  table.free.push_back(slot.index);
}

}  // namespace

PinnedHandle::PinnedHandle(HANDLE handle) {
  std::uint32_t generation = 0;
  HandleSlot* slot = SlotOf(handle, generation);
  if (slot == nullptr) return;
  std::uint64_t state = slot->state.load(std::memory_order_acquire);
  for (;;) {
    if (GenerationOf(state) != generation || (state & kOpen) == 0 || (state & kPinMask) == kPinMask) return;
    if (slot->state.compare_exchange_weak(state, state + 1, std::memory_order_acquire)) break;
  }
  slot_ = slot;
  object_ = slot->object.get();
}

PinnedHandle::~PinnedHandle() {
  if (slot_ == nullptr) return;
  const std::uint64_t state = slot_->state.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if ((state & kOpen) == 0 && (state & kPinMask) == 0) Retire(*slot_, state);
}

std::shared_ptr<KernelObject> PinnedHandle::Share() const {
  return slot_ ? slot_->object : nullptr;
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  std::uint32_t index;
  if (!table.free.empty()) {
    index = table.free.back();
    table.free.pop_back();
  } else {
    if (table.used == kMaxChunks * kChunkSlots) return nullptr;
    index = table.used++;
    std::atomic<HandleSlot*>& chunk = table.chunks[index / kChunkSlots];
    if (chunk.load(std::memory_order_relaxed) == nullptr) {
      // Chunks live as long as the process: pins may reach them any time.
      static NoDestructor<std::vector<std::unique_ptr<HandleSlot[]>>> owned;
      owned.get().push_back(std::make_unique<HandleSlot[]>(kChunkSlots));
      HandleSlot* slots = owned.get().back().get();
      for (std::uint32_t i = 0; i < kChunkSlots; ++i) slots[i].index = index / kChunkSlots * kChunkSlots + i;
      chunk.store(slots, std::memory_order_release);
    }
  }
  HandleSlot& slot = table.chunks[index / kChunkSlots].load(std::memory_order_relaxed)[index % kChunkSlots];
  const std::uint32_t generation = GenerationOf(slot.state.load(std::memory_order_relaxed));
  slot.object = std::move(object);
  slot.state.store((std::uint64_t{generation} << 32) | kOpen, std::memory_order_release);
  return MakeHandle(index, generation);
}

std::shared_ptr<KernelObject> ReferenceHandle(HANDLE handle) { return PinnedHandle(handle).Share(); }

bool RemoveHandle(HANDLE handle) {
  std::uint32_t generation = 0;
  HandleSlot* slot = SlotOf(handle, generation);
  if (slot == nullptr) return false;
  std::uint64_t state = slot->state.load(std::memory_order_acquire);
  for (;;) {
    if (GenerationOf(state) != generation || (state & kOpen) == 0) return false;
    if (slot->state.compare_exchange_weak(state, state & ~kOpen, std::memory_order_acq_rel)) break;
  }
  if ((state & kPinMask) == 0) Retire(*slot, state & ~kOpen);
  return true;
}

}  // namespace Zav::platform
