// The running process's own memory as a crash handler may look at it: copies
// that cannot fault (an unreadable byte is an answer, not a signal), the
// mappings of procfs `self/maps` and the modules (ELF files) among them.
// Nothing here uses the heap; the tables are the caller's.
#pragma once

#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>

namespace Zav::platform {

// Copies up to `size` bytes from `address` of this process into `out`
// without ever faulting. Returns the bytes copied: fewer than `size` when
// the memory from there on cannot be read.
std::size_t CopyMemoryNoFault(std::uintptr_t address, void* out, std::size_t size);

struct MemoryMapping {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;  // one past the last byte
  std::uint64_t offset = 0;
  bool readable = false;
  bool writable = false;
  bool executable = false;
  char path[512] = {};  // the file or the "[name]" of the mapping; empty for anonymous memory
};

// Reads the process's mappings in address order into `out` (at most `capacity`).
// Returns how many there are (those beyond `capacity` are dropped).
std::size_t ReadMemoryMappings(MemoryMapping* out, std::size_t capacity);

struct ModuleSpan {
  std::uintptr_t base = 0;  // the first byte of its first mapping
  std::uintptr_t end = 0;   // one past the last byte of its last mapping
  std::size_t first = 0;    // index of its first mapping in the table it came from
  std::size_t last = 0;     // index of its last mapping
  const char* path = nullptr;  // in the mapping table
};

// The modules among `mappings`: a file mapping at offset 0 that begins with
// the ELF magic starts one, and the mappings of the same file that follow it
// extend it. A module whose first bytes cannot be read is left out.
std::size_t FindModules(const MemoryMapping* mappings, std::size_t count, ModuleSpan* out, std::size_t capacity);

// Index of the mapping (or module) that holds `address`, or -1.
long MappingAt(const MemoryMapping* mappings, std::size_t count, std::uintptr_t address);
long ModuleAt(const ModuleSpan* modules, std::size_t count, std::uintptr_t address);

}  // namespace Zav::platform
