// Zav::geo2::loader_registry, the process-wide catalogue of grid loader
// prototypes by format name. Users look a prototype up, clone it and give the
// clone its own file; the prototype itself is never read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "geo2/core/loaders/grid_loader.h"

namespace Zav::geo2 {

// 32-bit FNV-1a over the bytes of a name (basis 0x811c9dc5, prime 16777619).
struct fnv1a_hash {
  std::size_t operator()(std::string_view text) const noexcept {
    std::uint32_t hash = 0x811c9dc5u;
    for (const char c : text) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 16777619u;
    }
    return hash;
  }
};

// One registry per process, created on first use with its built-in formats
// (exactly once, also when threads race to the first use) and destroyed by
// release(); the next use creates it again with the built-ins. Add, find and
// release run under the registry's mutex.
class loader_registry {
 public:
  // Stores a clone of the prototype under the exact name; an older prototype
  // of that name is replaced and destroyed.
  static void add_grid_loader(const std::string& name, const grid_loader& prototype);
  // The prototype registered under exactly this name (case-sensitive), or
  // null. The registry keeps ownership; the pointer lives until the entry is
  // replaced or the registry is released.
  static grid_loader* find_grid_loader(const std::string& name);
  // Destroys every prototype and the registry.
  static void release();

  loader_registry(const loader_registry&) = delete;
  loader_registry& operator=(const loader_registry&) = delete;

 private:
  loader_registry() = default;
  friend void register_grid_loader(const std::string& name, const grid_loader& prototype);
  // Stores a clone unless the name is present (one step under the mutex).
  static void add_unless_present(const std::string& name, const grid_loader& prototype);
  // Creates the registry (pointer first) and registers the built-ins.
  static void ensure_created(loader_registry*& registry);
  // Calls each built-in format's register_loader once, in the fixed order.
  static void register_builtin_loaders();

  std::unordered_map<std::string, std::unique_ptr<grid_loader>, fnv1a_hash> grid_loaders_;
};

}  // namespace Zav::geo2
