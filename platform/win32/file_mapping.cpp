// File mappings: the data of a mapping are the pages after the record page of
// its /dev/shm file; a view is an mmap of them. Views are kept in a
// process-wide table so that each holds its mapping alive until unmapped.
#include "platform/win32/file_mapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win32/handle_table.h"
#include "platform/win32/last_error.h"
#include "platform/win32/no_destructor.h"
#include "platform/win32/object_file.h"
#include "platform/win32/shared_mapping_registry.h"

namespace Zav::platform {
namespace {

// View offsets must be multiples of this 64 KiB step, which is coarser than a 4 KiB page: offset
// 4096 is refused, 65536 is accepted.
constexpr std::uint64_t kAllocationGranularity = 65536;

// Shared by the handle and by the MappedView of each view, so closing the handle while a view is
// mapped leaves the descriptor open for the fstat in ViewFileReaches.
class FileMappingObject final : public KernelObject {
 public:
  FileMappingObject(std::unique_ptr<ObjectFile> file, bool writable) : file_(std::move(file)), writable_(writable) {}
  ObjectKind Kind() const override { return ObjectKind::kFileMapping; }
  std::uint64_t Size() const { return file_->Record().data_size; }
  int Descriptor() const { return file_->Descriptor(); }
  bool Writable() const { return writable_; }

 private:
  std::unique_ptr<ObjectFile> file_;
  // Fixed when the handle is made. MapViewOfFile refuses FILE_MAP_WRITE without it; FILE_MAP_COPY
  // does not need it, as its writes stay private.
  bool writable_;
};

struct MappedView {
  std::shared_ptr<FileMappingObject> mapping;
  // In bytes, not rounded to pages; VirtualQuery and ViewFileReaches round it up themselves.
  size_t length;
  bool writable;
  std::uint64_t offset;     // of the view in the mapping's data
  SharedMappingSlot slot;   // its place in the shared-mapping registry
};

// Views by base address, under one lock. MapViewOfFile adds an entry, UnmapViewOfFile takes it
// out, and the queries look it up. The map must stay ordered because VirtualQuery searches for the
// nearest base at or below an address.
struct ViewTable {
  std::mutex lock;
  std::map<std::uintptr_t, MappedView> views;
};

ViewTable& Views() {
  static NoDestructor<ViewTable> views;
  return views.get();
}

// Creates or opens, as `may_create` says. An empty name counts as none, and a mapping without a
// name can be created but not opened, since there is nothing to find it by.
HANDLE OpenMapping(const char* name, std::uint64_t size, bool may_create, bool writable) {
  ObjectFile::Request request;
  request.name = (name != nullptr && name[0] != '\0') ? name : nullptr;
  request.kind = ObjectKind::kFileMapping;
  request.data_size = size;
  request.may_create = may_create;
  if (!may_create && request.name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ObjectFile::Opened opened = ObjectFile::Open(request);
  if (!opened.file) {
    SetLastError(opened.error);
    return nullptr;
  }
  HANDLE handle = InsertHandle(std::make_shared<FileMappingObject>(std::move(opened.file), writable));
  // A creator learns from the last error whether the name was already there, so success is written
  // too and an older error cannot be mistaken for the answer. It comes after InsertHandle so that
  // it has the last word.
  if (may_create) SetLastError(opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace
}  // namespace Zav::platform

using namespace Zav::platform;

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximum_size_high,
                          DWORD maximum_size_low, LPCSTR name) {
  if (file != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Only SEC_COMMIT is dropped; another section flag stays in the value, matches none of the known
  // protections and is refused.
  const DWORD page_protection = protect & ~static_cast<DWORD>(SEC_COMMIT);
  const std::uint64_t size = (std::uint64_t{maximum_size_high} << 32) | maximum_size_low;
  const bool known = page_protection == PAGE_READWRITE || page_protection == PAGE_READONLY ||
                     page_protection == PAGE_WRITECOPY;
  if (!known || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return OpenMapping(name, size, true, page_protection == PAGE_READWRITE);
}

HANDLE OpenFileMappingA(DWORD desired_access, BOOL, LPCSTR name) {
  const bool writable = (desired_access & FILE_MAP_WRITE) != 0;
  // No size is passed: MapViewOfFile later takes it from the mapping's own record.
  return OpenMapping(name, 0, false, writable);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desired_access, DWORD offset_high, DWORD offset_low, SIZE_T bytes) {
  const auto object = ReferenceHandleOfKind<FileMappingObject>(mapping, ObjectKind::kFileMapping);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  int protection = 0;
  int sharing = MAP_SHARED;
  // Write is tested before copy and copy before read, so a request with both write and read bits
  // gets a shared writable view.
  if ((desired_access & FILE_MAP_WRITE) != 0) {
    if (!object->Writable()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    protection = PROT_READ | PROT_WRITE;
  } else if ((desired_access & FILE_MAP_COPY) != 0) {
    protection = PROT_READ | PROT_WRITE;
    sharing = MAP_PRIVATE;
  } else if ((desired_access & FILE_MAP_READ) != 0) {
    protection = PROT_READ;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  const std::uint64_t offset = (std::uint64_t{offset_high} << 32) | offset_low;
  if (offset % kAllocationGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  const std::uint64_t size = object->Size();
  // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids an
  // overflow in offset + bytes. With size 200000 and offset 131072, up to 68928 bytes may be asked
  // for.
  if (offset >= size || bytes > size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const size_t length = bytes != 0 ? bytes : static_cast<size_t>(size - offset);
  // DataOffset skips the record page, so offset 0 of the view is the first data byte and callers
  // do not see the record.
  void* view = ::mmap(nullptr, length, protection, sharing, object->Descriptor(),
                      static_cast<off_t>(ObjectFile::DataOffset() + offset));
  if (view == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A peer may shrink the file under the view: registered, a touch past the
  // new end finds zeros instead of ending the process.
  const SharedMappingSlot slot = RegisterSharedMapping(view, length, protection);
  if (slot == kNoSharedMappingSlot) {
    ::munmap(view, length);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ViewTable& table = Views();
  std::lock_guard guard(table.lock);
  // Entered only after registration succeeded, so each entry has a slot to unregister. Holding
  // `object` here is what keeps the mapping alive without its handle.
  table.views[reinterpret_cast<std::uintptr_t>(view)] =
      MappedView{object, length, (protection & PROT_WRITE) != 0, offset, slot};
  return view;
}

BOOL UnmapViewOfFile(LPCVOID base) {
  // Declared outside the locked block so that the last reference to a mapping is dropped after the
  // lock is released.
  MappedView view;
  {
    ViewTable& table = Views();
    std::lock_guard guard(table.lock);
    const auto found = table.views.find(reinterpret_cast<std::uintptr_t>(base));
    if (found == table.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    view = std::move(found->second);
    // The entry goes before the pages do: once unmapped, the address may be given to another
    // thread's new view, whose entry must not be the one erased.
    table.views.erase(found);
  }
  // A view another thread still reads within a declared span stays mapped
  // (and is lost to this process) rather than vanish under that thread.
  if (UnregisterSharedMapping(view.slot)) ::munmap(const_cast<void*>(base), view.length);
  return TRUE;  // the mapping itself goes with `view` when this was its last holder
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length) {
  if (buffer == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  ViewTable& table = Views();
  std::lock_guard guard(table.lock);
  // upper_bound finds the first view starting above the address, so the one before it is the only
  // view that can contain it. At begin() there is none.
  auto found = table.views.upper_bound(at);
  if (found == table.views.begin()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  --found;
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t base = found->first;
  // Whole pages count as part of the view: with 4096-byte pages a length of 5000 ends 8192 bytes
  // after the base.
  const std::uintptr_t end = base + (found->second.length + page - 1) / page * page;
  if (at >= end) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The region runs from the address's page to the view's end. For the 5000-byte view, an address
  // 4500 bytes in gives a region starting at base + 4096 with size 4096.
  const std::uintptr_t region = at / page * page;
  const DWORD protection = found->second.writable ? PAGE_READWRITE : PAGE_READONLY;
  *buffer = MEMORY_BASIC_INFORMATION{};
  buffer->BaseAddress = reinterpret_cast<PVOID>(region);
  buffer->AllocationBase = reinterpret_cast<PVOID>(base);
  buffer->AllocationProtect = protection;
  buffer->RegionSize = end - region;
  buffer->State = MEM_COMMIT;
  buffer->Protect = protection;
  buffer->Type = MEM_MAPPED;
  return sizeof(MEMORY_BASIC_INFORMATION);
}

namespace Zav::platform {

// Finds a view by its exact base only; an address inside it gives kNoSharedMappingSlot. The slot
// belongs to the view only until UnmapViewOfFile unregisters it.
SharedMappingSlot MappedViewSlot(const void* base) {
  ViewTable& table = Views();
  std::lock_guard guard(table.lock);
  const auto found = table.views.find(reinterpret_cast<std::uintptr_t>(base));
  return found == table.views.end() ? kNoSharedMappingSlot : found->second.slot;
}

namespace {

// The view's file reaches the view's end; `even_repaired`: also for a view a
// touch has turned to zeros.
bool ViewFileReaches(const void* base, bool even_repaired) {
  // A reference of its own keeps the descriptor open, so fstat can run without the lock even if
  // another thread unmaps the view meanwhile.
  std::shared_ptr<FileMappingObject> mapping;
  std::uint64_t reach = 0;
  {
    ViewTable& table = Views();
    std::lock_guard guard(table.lock);
    const auto found = table.views.find(reinterpret_cast<std::uintptr_t>(base));
    if (found == table.views.end()) return false;
    if (!even_repaired && SharedMappingBroken(found->second.slot)) return false;
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // The file size needed for every page of the view: with 4096-byte pages, offset 65536 and
    // length 5000 need DataOffset() + 73728 bytes.
    reach = ObjectFile::DataOffset() + found->second.offset + (found->second.length + page - 1) / page * page;
    mapping = found->second.mapping;
  }
  struct stat info {};
  // A failed fstat counts as a file that is too short.
  return ::fstat(mapping->Descriptor(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) >= reach;
}

}  // namespace

// Stays false for a view already turned to zeros, even if the file has grown back;
// MappedViewFileWhole judges by the file size alone.
bool MappedViewIntact(const void* base) { return ViewFileReaches(base, false); }

bool MappedViewFileWhole(const void* base) { return ViewFileReaches(base, true); }

std::size_t RemoveUnheldNumberedMappings(const std::string& prefix, std::uint64_t below) {
  return ObjectFile::RemoveUnheldNumbered(prefix, below);
}

std::size_t RemoveUnheldNumberedObjects(const std::string& prefix, std::uint64_t below, const std::string& suffix) {
  return ObjectFile::RemoveUnheldNumbered(prefix, below, suffix);
}

std::size_t RemoveUnheldNumberedMappingsAndObjects(const std::string& prefix, std::uint64_t mappingsBelow,
                                                   std::uint64_t objectsBelow, const std::string& suffix) {
  // Hands over both limits in one call, each paired with the suffix it applies to.
  return ObjectFile::RemoveUnheldNumbered(prefix, {{mappingsBelow, std::string()}, {objectsBelow, suffix}});
}

}  // namespace Zav::platform
