// The accelerator-table registry: handle number to entries, numbers never reused.
#include "platform/win32/accelerator_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/win32/no_destructor.h"

namespace {

// One mutex guards both the map and the counter, so drawing a number and storing under it must
// happen under the same lock.
struct AcceleratorTables {
  std::mutex mutex;
  std::map<std::uintptr_t, std::vector<ACCEL>> tables;
  std::uintptr_t next = 0xACC000;
};

AcceleratorTables& TheAcceleratorTables() {
  static Zav::platform::NoDestructor<AcceleratorTables> table;
  return table.get();
}

// Takes the entries over and returns their key as the handle: the first table gets 0xACC000, the
// next 0xACC004. The counter starts above zero, so a stored table's handle differs from the null
// that the callers return on failure.
HACCEL Store(std::vector<ACCEL> entries) {
  AcceleratorTables& table = TheAcceleratorTables();
  std::lock_guard lock(table.mutex);
  const std::uintptr_t key = table.next;
  table.next += 4;
  table.tables.emplace(key, std::move(entries));
  return reinterpret_cast<HACCEL>(key);
}

}  // namespace

namespace Zav::platform {

// Copies the entries out under the lock, so the caller's copy outlives a later destroy of the
// table. On an unknown handle `entries` is left as it was.
bool AcceleratorEntries(HACCEL handle, std::vector<ACCEL>& entries) {
  AcceleratorTables& table = TheAcceleratorTables();
  std::lock_guard lock(table.mutex);
  const auto found = table.tables.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == table.tables.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  entries = found->second;
  return true;
}

}  // namespace Zav::platform

// Each successful call stores a new table, so loading the same resource twice gives two handles,
// each to be destroyed on its own.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  const HRSRC resource = FindResourceA(static_cast<HMODULE>(instance), name, RT_ACCELERATOR);
  if (resource == nullptr) return nullptr;
  const DWORD size = SizeofResource(static_cast<HMODULE>(instance), resource);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(static_cast<HMODULE>(instance), resource)));
  using Entry = Zav::platform::AcceleratorResourceEntry;
  if (bytes == nullptr || size == 0 || size % sizeof(Entry) != 0) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::vector<ACCEL> entries;
  for (std::size_t at = 0; at + sizeof(Entry) <= size; at += sizeof(Entry)) {
    Entry entry{};
    // Copied rather than cast, since the resource's bytes need not be aligned for an Entry.
    std::memcpy(&entry, bytes + at, sizeof entry);
    // The mask drops the top bit of the flags: 0x93 is stored as 0x13.
    entries.push_back({static_cast<BYTE>(entry.flags & 0x7F), entry.key, entry.command});
    // The marked entry is kept too; whatever follows it is ignored.
    if (entry.flags & Zav::platform::kAcceleratorLastEntry) return Store(std::move(entries));
  }
  // The bytes ran out before an entry marked as last, so nothing is stored.
  SetLastError(ERROR_INVALID_DATA);
  return nullptr;
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (entries == nullptr || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Store(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL handle) {
  AcceleratorTables& table = TheAcceleratorTables();
  std::lock_guard lock(table.mutex);
  // A handle destroyed before is no longer in the map, so a second call fails here.
  if (table.tables.erase(reinterpret_cast<std::uintptr_t>(handle)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int CopyAcceleratorTableA(HACCEL handle, ACCEL* entries, int count) {
  std::vector<ACCEL> all;
  if (!Zav::platform::AcceleratorEntries(handle, all)) return 0;
  // A null buffer asks for the table's size, whatever `count` is.
  if (entries == nullptr) return static_cast<int>(all.size());
  const int n = std::min(count, static_cast<int>(all.size()));
  for (int i = 0; i < n; ++i) entries[i] = all[static_cast<std::size_t>(i)];
  // With a `count` of -1, n is -1: the loop copies nothing and the result is 0.
  return n < 0 ? 0 : n;
}
