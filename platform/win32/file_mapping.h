// Named shared memory in the paging file: CreateFileMappingA creates a
// mapping or opens the existing one of that name, MapViewOfFile makes it
// visible in this process. A new mapping is zero-filled; an existing one keeps
// its size and contents whatever size the opener asks for. The mapping lives
// while a handle or a view in any process holds it; after the last close (or
// the death of its last user) the name starts afresh. As on Windows, a view
// covers whole pages: the bytes between the size and the end of its last page
// are shared too. Names follow synchronization.h (one kind per name: a mapping
// cannot share its name with a mutex, event or semaphore).
#pragma once

#include "platform/win32/types.h"

#ifndef PAGE_READONLY
#define PAGE_READONLY 0x02
#endif
#ifndef PAGE_READWRITE
#define PAGE_READWRITE 0x04
#endif
#ifndef PAGE_WRITECOPY
#define PAGE_WRITECOPY 0x08
#endif
#ifndef SEC_COMMIT
#define SEC_COMMIT 0x08000000
#endif
#ifndef FILE_MAP_COPY
#define FILE_MAP_COPY 0x0001
#endif
#ifndef FILE_MAP_WRITE
#define FILE_MAP_WRITE 0x0002
#endif
#ifndef FILE_MAP_READ
#define FILE_MAP_READ 0x0004
#endif
#ifndef FILE_MAP_ALL_ACCESS
#define FILE_MAP_ALL_ACCESS 0x000F001F
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132
#endif

// Creates the mapping `name` of maximum_size_high:maximum_size_low bytes (null
// or empty name: an unnamed mapping of this process) or opens the existing
// one. `file` must be INVALID_HANDLE_VALUE (the paging file; mappings of disk
// files are not provided). `protect` is PAGE_READWRITE, PAGE_READONLY or
// PAGE_WRITECOPY, optionally with SEC_COMMIT. Last error afterwards:
// ERROR_ALREADY_EXISTS when the mapping existed, else 0. Null on failure:
// ERROR_INVALID_HANDLE (`file` is a file, or the name belongs to a mutex,
// semaphore or event), ERROR_INVALID_PARAMETER (size 0, unknown protection),
// ERROR_NOT_ENOUGH_MEMORY (no room), ERROR_FILENAME_EXCED_RANGE,
// ERROR_ACCESS_DENIED, ERROR_TOO_MANY_OPEN_FILES.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximum_size_high,
                          DWORD maximum_size_low, LPCSTR name);

// Opens an existing named mapping; null with ERROR_FILE_NOT_FOUND when there
// is none. FILE_MAP_READ alone gives a handle whose views cannot be written.
HANDLE OpenFileMappingA(DWORD desired_access, BOOL inherit_handle, LPCSTR name);

// Maps `bytes` of the mapping from the offset offset_high:offset_low (a
// multiple of 65536) into this process; bytes 0 maps to the end of the
// mapping. `desired_access`: FILE_MAP_ALL_ACCESS or FILE_MAP_WRITE (read and
// write), FILE_MAP_READ, FILE_MAP_COPY (private copy-on-write). The view keeps
// the mapping alive after its handle is closed. Null on failure:
// ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED (a write view of a read-only
// mapping, or a view reaching past the end), ERROR_MAPPED_ALIGNMENT,
// ERROR_INVALID_PARAMETER (no access asked), ERROR_NOT_ENOUGH_MEMORY.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desired_access, DWORD offset_high, DWORD offset_low, SIZE_T bytes);

#ifndef MEM_COMMIT
#define MEM_COMMIT 0x00001000
#endif
#ifndef MEM_MAPPED
#define MEM_MAPPED 0x00040000
#endif

struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  WORD PartitionId;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};
using PMEMORY_BASIC_INFORMATION = MEMORY_BASIC_INFORMATION*;

// Describes the view of a file mapping that holds `address`: BaseAddress is
// the page of `address`, AllocationBase the view's start, RegionSize the bytes
// from that page to the end of the view in whole pages (a view of a mapping
// of S bytes spans S rounded up to pages), State MEM_COMMIT, Type MEM_MAPPED,
// Protect and AllocationProtect PAGE_READWRITE or PAGE_READONLY. Returns the
// bytes written to *buffer, or 0 with ERROR_INVALID_PARAMETER when `address`
// lies in no view made by MapViewOfFile (other memory is not described) or
// `length` is smaller than the structure.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length);

// Unmaps the view that starts at `base`. FALSE with ERROR_INVALID_ADDRESS when
// no view starts there.
BOOL UnmapViewOfFile(LPCVOID base);

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/shared_mapping_registry.h"

namespace Zav::platform {

// The shared-mapping registry's slot of the view that starts at `base`
// (SharedMappingBroken asks it in a few atomic loads); kNoSharedMappingSlot
// when no view starts there. Valid until the view is unmapped.
SharedMappingSlot MappedViewSlot(const void* base);

// Whether the view that starts at `base` still shows its mapping: false when
// no view starts there, when a peer shrank the mapping's file below the
// view's end (a touch there would read zeros, see shared_mapping_registry.h),
// or when such a touch has already replaced the view with zero pages. A
// holder of a lock asks before it trusts the contents.
bool MappedViewIntact(const void* base);

// Whether the file of the mapping behind the view that starts at `base` still
// reaches the view's end, whether or not a touch turned this view to zeros
// meanwhile: a view repaired after a shrink that the peer has undone is
// broken here but whole under its name (opened again, it shows the file).
// False when no view starts there.
bool MappedViewFileWhole(const void* base);

// Removes the mappings named `prefix` followed by a decimal number below
// `below` that no process holds (no handle and no view anywhere: their users
// ended without closing them), so numbered generations of a buffer left by
// crashed processes do not fill the shared-memory folder. A mapping in use is
// never touched. Returns how many went. (Object names too long for a file
// name are only looked for among the last 64 numbers below `below`.)
std::size_t RemoveUnheldNumberedMappings(const std::string& prefix, std::uint64_t below);

// The same for other objects named `prefix`, a decimal number below `below`
// and `suffix` (letters, digits and '_'): the creation mutexes a process that
// ended while it made or opened a numbered segment left behind, for one.
std::size_t RemoveUnheldNumberedObjects(const std::string& prefix, std::uint64_t below, const std::string& suffix);

// RemoveUnheldNumberedMappings(prefix, mappingsBelow), then
// RemoveUnheldNumberedObjects(prefix, objectsBelow, suffix), with one look at
// the object folder for both: the sweep a numbered buffer makes at every
// generation change.
std::size_t RemoveUnheldNumberedMappingsAndObjects(const std::string& prefix, std::uint64_t mappingsBelow,
                                                   std::uint64_t objectsBelow, const std::string& suffix);

}  // namespace Zav::platform
