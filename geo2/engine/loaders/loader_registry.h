// Zav::geo2::loader_registry, the process-wide catalogue of grid and TIN
// loader prototypes by format name. Users look a prototype up, clone it and give the
// clone its own file; the prototype itself is never read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "geo2/engine/loaders/grid_loader.h"
#include "geo2/engine/loaders/tin_loader.h"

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

// One registry per process, created on first use with its built-in grid
// formats (exactly once, also when threads race to the first use) and
// destroyed by release(); the next use creates it again with the built-ins,
// while the TIN map stays empty until its readers register again. Every
// operation runs under the registry's mutex. Pointers from find_* live until
// the entry is replaced, cleared or released: code that may run beside such
// a change clones through clone_grid_loader / clone_tin_loader instead.
class loader_registry {
 public:
  // The registry, created with the built-ins when there is none.
  static loader_registry& instance();
  // Empties both maps, then registers the built-in grid formats in their
  // fixed order: "dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan",
  // "ntv2", "gtx".
  static void register_builtin_loaders();

  // Store a clone of the prototype under the exact name; an older prototype
  // of that name is replaced and destroyed.
  static void add_grid_loader(const std::string& name, const grid_loader& prototype);
  static void add_tin_loader(const std::string& name, const tin_loader& prototype);
  // The prototype registered under exactly this name (case-sensitive), or
  // null. The registry keeps ownership.
  static grid_loader* find_grid_loader(const std::string& name);
  static tin_loader* find_tin_loader(const std::string& name);
  // A clone of the prototype taken under the registry's lock, or null.
  static std::unique_ptr<grid_loader> clone_grid_loader(const std::string& name);
  static std::unique_ptr<tin_loader> clone_tin_loader(const std::string& name);
  // Whether either map holds the name.
  static bool contains(const std::string& name);
  // Empties both maps, destroying every prototype.
  static void clear();
  // Destroys every prototype and the registry.
  static void release();

  loader_registry(const loader_registry&) = delete;
  loader_registry& operator=(const loader_registry&) = delete;

 private:
  loader_registry() = default;
  friend void register_grid_loader(const std::string& name, const grid_loader& prototype);
  friend void register_tin_loader(const std::string& name, const tin_loader& prototype);
  // Store a clone unless the name is present (one step under the mutex).
  static void add_unless_present(const std::string& name, const grid_loader& prototype);
  static void add_unless_present(const std::string& name, const tin_loader& prototype);
  // Creates the registry (pointer first) and registers the built-ins.
  static void ensure_created(loader_registry*& registry);
  // The built-ins' register_loader calls, on the thread holding the mutex.
  static void fill_builtins();

  std::unordered_map<std::string, std::unique_ptr<grid_loader>, fnv1a_hash> grid_loaders_;
  std::unordered_map<std::string, std::unique_ptr<tin_loader>, fnv1a_hash> tin_loaders_;
};

}  // namespace Zav::geo2
