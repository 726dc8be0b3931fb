// The handle table: a map from handle value to object under a reader/writer
// lock, so that concurrent look-ups (every wait and release) share it.
#include "platform/win32/handle_table.h"

#include "platform/win32/no_destructor.h"

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace Zav::platform {
namespace {

struct Table {
  std::shared_mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  std::uintptr_t next = 4;
};

Table& TheTable() {
  static NoDestructor<Table> table;  // handles may still be closed during exit
  return table.get();
}

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  Table& table = TheTable();
  std::unique_lock guard(table.lock);
  const std::uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> ReferenceHandle(HANDLE handle) {
  Table& table = TheTable();
  std::shared_lock guard(table.lock);
  const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == table.objects.end()) return nullptr;
  return found->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> removed;  // released after the lock
  Table& table = TheTable();
  std::unique_lock guard(table.lock);
  const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == table.objects.end()) return false;
  removed = std::move(found->second);
  table.objects.erase(found);
  guard.unlock();
  return true;
}

}  // namespace Zav::platform
