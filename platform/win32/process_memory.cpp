// Fault-free copies through process_vm_readv and a procfs `self/maps` parser
// that reads in fixed chunks, so a crashing process can list its memory.
#include "platform/win32/process_memory.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Zav::platform {
namespace {

// Leaves the cursor on the first character that is no hex digit: "7f00-" gives 0x7f00 and stops at
// '-'. Without a digit the result is 0 and the cursor stays put.
std::uintptr_t ParseHex(const char*& cursor, const char* end) {
  std::uintptr_t value = 0;
  while (cursor < end) {
    const char ch = *cursor;
    int digit;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    else break;
    value = value * 16 + static_cast<std::uintptr_t>(digit);
    ++cursor;
  }
  return value;
}

void SkipBlanks(const char*& cursor, const char* end) {
  while (cursor < end && *cursor == ' ') ++cursor;
}

void SkipField(const char*& cursor, const char* end) {
  while (cursor < end && *cursor != ' ') ++cursor;
  SkipBlanks(cursor, end);
}

// "start-end perms offset dev inode   path"
bool ParseLine(const char* line, const char* end, MemoryMapping& out) {
  const char* cursor = line;
  out = MemoryMapping{};
  out.start = ParseHex(cursor, end);
  if (cursor >= end || *cursor != '-') return false;
  ++cursor;
  out.end = ParseHex(cursor, end);
  SkipBlanks(cursor, end);
  // The permission field has four characters, such as "r-xp"; checking the length first keeps the
  // three reads below inside the line.
  if (end - cursor < 4) return false;
  out.readable = cursor[0] == 'r';
  out.writable = cursor[1] == 'w';
  out.executable = cursor[2] == 'x';
  SkipField(cursor, end);
  out.offset = ParseHex(cursor, end);
  SkipBlanks(cursor, end);
  SkipField(cursor, end);  // device
  SkipField(cursor, end);  // inode
  // The path is the rest of the line, so it may hold blanks. It is empty for an anonymous mapping,
  // which FindModules relies on, and a long one is cut to fit.
  const std::size_t length = static_cast<std::size_t>(end - cursor);
  const std::size_t kept = length < sizeof(out.path) - 1 ? length : sizeof(out.path) - 1;
  std::memcpy(out.path, cursor, kept);
  out.path[kept] = '\0';
  return out.end > out.start;
}

}  // namespace

// The kernel does the copying, so an unreadable address ends in an error or a short count, not a
// signal. After a short count the next round starts at the first byte not copied; if that fails,
// the result is the length of the readable beginning.
std::size_t CopyMemoryNoFault(std::uintptr_t address, void* out, std::size_t size) {
  std::size_t copied = 0;
  while (copied < size) {
    iovec local{static_cast<char*>(out) + copied, size - copied};
    iovec remote{reinterpret_cast<void*>(address + copied), size - copied};
    const ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    copied += static_cast<std::size_t>(got);
  }
  return copied;
}

// Lines can straddle two reads, so the unfinished tail is kept for the next round. A result equal
// to `capacity` may mean that further mappings were left out.
std::size_t ReadMemoryMappings(MemoryMapping* out, std::size_t capacity) {
  const int descriptor = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return 0;
  char buffer[8192];
  std::size_t held = 0;
  std::size_t count = 0;
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer + held, sizeof(buffer) - held);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < held; ++i) {
      if (buffer[i] != '\n') continue;
      // `count` moves on only after a successful parse, so the next line reuses the slot of a
      // rejected one.
      if (count < capacity && ParseLine(buffer + begin, buffer + i, out[count])) ++count;
      begin = i + 1;
    }
    // Without this the next read would ask for 0 bytes, and its result would look like the end of
    // the file.
    if (begin == 0 && held == sizeof(buffer)) begin = held;  // a line longer than the buffer: dropped
    // If the last newline of a full buffer is at 8100, the 91 bytes after it move to the front and
    // the next read continues at offset 91.
    std::memmove(buffer, buffer + begin, held - begin);
    held -= begin;
  }
  ::close(descriptor);
  return count;
}

// A module starts at a readable mapping of a file at offset 0 that begins with the ELF mark. The
// spans point to paths inside `mappings`, so that array must outlive them.
std::size_t FindModules(const MemoryMapping* mappings, std::size_t count, ModuleSpan* out, std::size_t capacity) {
  std::size_t modules = 0;
  for (std::size_t i = 0; i < count && modules < capacity; ++i) {
    const MemoryMapping& mapping = mappings[i];
    if (mapping.offset != 0 || mapping.path[0] != '/' || !mapping.readable) continue;
    char magic[4];
    // The list may be out of date by now, so the mark is read without risking a fault.
    if (CopyMemoryNoFault(mapping.start, magic, sizeof(magic)) != sizeof(magic)) continue;
    if (std::memcmp(magic, "\x7f" "ELF", 4) != 0) continue;
    ModuleSpan span;
    span.base = mapping.start;
    span.end = mapping.end;
    span.first = span.last = i;
    span.path = mapping.path;
    for (std::size_t j = i + 1; j < count; ++j) {
      if (std::strcmp(mappings[j].path, mapping.path) != 0) {
        // The anonymous gaps between a module's own mappings belong to it
        // only when the module goes on after them.
        if (mappings[j].path[0] == '\0') continue;
        break;
      }
      if (mappings[j].offset == 0) break;  // the same file mapped again
      // Moves only on a mapping of the same file. In the order lib, lib, gap, lib, gap, other, the
      // span covers the first gap and ends before the second.
      span.end = mappings[j].end;
      span.last = j;
    }
    out[modules++] = span;
  }
  return modules;
}

// The end address is exclusive, so an address on the border of two mappings belongs to the later
// one. -1 means no match.
long MappingAt(const MemoryMapping* mappings, std::size_t count, std::uintptr_t address) {
  for (std::size_t i = 0; i < count; ++i) {
    if (address >= mappings[i].start && address < mappings[i].end) return static_cast<long>(i);
  }
  return -1;
}

// An address in a gap inside a module's span counts as part of that module, though MappingAt may
// find no mapping there.
long ModuleAt(const ModuleSpan* modules, std::size_t count, std::uintptr_t address) {
  for (std::size_t i = 0; i < count; ++i) {
    if (address >= modules[i].base && address < modules[i].end) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace Zav::platform
