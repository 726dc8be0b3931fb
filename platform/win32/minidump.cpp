// The minidump writer: lays the streams out in one pass over fixed tables
// (mappings, modules, memory ranges), then writes them with positioned writes
// and copies memory through fault-free reads, so it runs in a crashing
// process without the heap.
#include "platform/win32/minidump.h"

#include <atomic>
#include <cstring>
#include <ctime>

#include "platform/win32/crash_files.h"
#include "platform/win32/process.h"
#include "platform/win32/process_memory.h"
#include "platform/win32/system_info.h"
#include "platform/win32/threads.h"

// The address sanitizer's shadow layout, when the program runs under it.
extern "C" void __asan_get_shadow_mapping(std::size_t* scale, std::size_t* offset) __attribute__((weak));

namespace {

using Zav::platform::CopyMemoryNoFault;
using Zav::platform::MemoryMapping;
using Zav::platform::ModuleSpan;

// The tables have fixed sizes because nothing may be allocated during a crash; these limits are
// passed to the functions that fill them.
constexpr std::size_t kMaxMappings = 8192;
constexpr std::size_t kMaxModules = 1024;
constexpr std::size_t kMaxRanges = 8192;
// A thread's stack is dumped from its stack pointer up, at most this much.
constexpr std::uint64_t kMaxStackBytes = 8ull << 20;
// Single mappings larger than this are reserved address space (sanitizer
// shadow, allocator arenas), not data worth a dump.
constexpr std::uint64_t kMaxMappingBytes = 1ull << 30;
// Memory is copied in steps of this size. g_chunk and g_zero must both be this long, since they
// are compared over a whole step.
constexpr std::size_t kChunk = 64 * 1024;

struct Range {
  std::uint64_t start;
  std::uint64_t size;
};

// The writer's tables: one dump at a time (see the header).
MemoryMapping g_mappings[kMaxMappings];
ModuleSpan g_modules[kMaxModules];
// When the stack range is not empty it is entry 0 here, and the modules' writable mappings follow.
Range g_data_ranges[kMaxRanges];
Range g_full_ranges[kMaxRanges];
unsigned char g_chunk[kChunk];
const unsigned char g_zero[kChunk] = {};
// Claims all the static tables for one dump; set on entry and cleared once the last write is done.
std::atomic<bool> g_busy{false};

bool IsSanitizerShadow(std::uint64_t start, std::uint64_t end) {
  // The symbol is weak, so its address is null when the program is not built with the sanitizer.
  if (__asan_get_shadow_mapping == nullptr) return false;
  std::size_t scale = 0;
  std::size_t offset = 0;
  __asan_get_shadow_mapping(&scale, &offset);
  // The shadow of the highest user address marks the end. With scale 3 and offset 0x7FFF8000 this
  // is 0xFFFFFFFFFFF + 0x7FFF8000 + 1 = 0x10007FFF8000. Any overlap with that span counts, not
  // just full containment.
  const std::uint64_t shadow_end = (0x7FFFFFFFFFFFull >> scale) + offset + 1;
  return start < shadow_end && end > offset;
}

bool Dumpable(const MemoryMapping& mapping) {
  if (!mapping.readable) return false;
  // These are special pages supplied by the kernel, not the program's own data.
  if (std::strcmp(mapping.path, "[vvar]") == 0 || std::strcmp(mapping.path, "[vsyscall]") == 0) return false;
  // Device mappings are left out, since reading device memory can have side effects or return
  // nothing useful.
  if (std::strncmp(mapping.path, "/dev/", 5) == 0) return false;
  if (mapping.end - mapping.start > kMaxMappingBytes) return false;
  return !IsSanitizerShadow(mapping.start, mapping.end);
}

// Writes at explicit offsets and remembers failure: after the first failed write ok_ stays false
// and later writes are skipped, so the caller can test ok() once at the end. The handle is
// borrowed and is not closed here.
class DumpFile {
 public:
  explicit DumpFile(HANDLE file) : file_(file) {}
  bool Put(std::uint64_t offset, const void* data, std::size_t size) {
    ok_ = ok_ && Zav::platform::WriteCrashFileAt(file_, offset, data, size);
    return ok_;
  }
  // Copies `size` bytes of memory from `address`; unreadable bytes are zeros.
  void PutMemory(std::uint64_t offset, std::uint64_t address, std::uint64_t size) {
    // A range is copied in steps of at most 64 KB: 150000 bytes take steps of 65536, 65536 and
    // 18928. The loop stops early once a write has failed.
    while (size > 0 && ok_) {
      const std::size_t step = size < kChunk ? static_cast<std::size_t>(size) : kChunk;
      const std::size_t got = CopyMemoryNoFault(static_cast<std::uintptr_t>(address), g_chunk, step);
      // Clears what the copy did not fill, otherwise bytes from the previous chunk would end up in
      // the dump.
      if (got < step) std::memset(g_chunk + got, 0, step - got);
      // Zero pages (most of reserved memory) stay holes in the file: they
      // read back as zeros and take no disk space.
      if (std::memcmp(g_chunk, g_zero, step) != 0) Put(offset, g_chunk, step);
      // The offset advances even when the chunk was skipped as zeros, so what follows still lands
      // at its planned place.
      offset += step;
      address += step;
      size -= step;
    }
  }
  bool ok() const { return ok_; }

 private:
  HANDLE file_;
  bool ok_ = true;
};

// The faulting thread's stack: from its stack pointer to the top of the
// mapping that holds it (the next one when the pointer lies in the guard).
Range StackRange(std::uint64_t sp, std::size_t mapping_count) {
  long index = Zav::platform::MappingAt(g_mappings, mapping_count, static_cast<std::uintptr_t>(sp));
  // A stack pointer outside every mapping gives an empty range; the thread is still listed, with
  // no stack bytes.
  if (index < 0) return {sp, 0};
  // Steps to the next mapping only if it starts exactly where the unreadable one ends, so an
  // unrelated mapping beyond a gap is not taken for the stack.
  if (!g_mappings[index].readable && static_cast<std::size_t>(index + 1) < mapping_count &&
      g_mappings[index + 1].start == g_mappings[index].end) {
    ++index;
    sp = g_mappings[index].start;
  }
  std::uint64_t size = g_mappings[index].end - sp;
  // The stack grows downwards, so cutting the far end keeps the most recent frames.
  if (size > kMaxStackBytes) size = kMaxStackBytes;
  return {sp, size};
}

// A four-byte length, two bytes per character and a two-byte terminator: "abc" takes 4 + 6 + 2 =
// 12 bytes and "" takes 6. The layout reserves this amount, so PutString must write exactly as
// much.
std::uint32_t StringSize(const char* text) { return static_cast<std::uint32_t>(4 + std::strlen(text) * 2 + 2); }

void PutString(DumpFile& out, std::uint64_t offset, const char* text) {
  // The stored length leaves out the terminator, although the terminator is written.
  const std::uint32_t bytes = static_cast<std::uint32_t>(std::strlen(text) * 2);
  out.Put(offset, &bytes, 4);
  offset += 4;
  for (const char* p = text;; ++p) {
    // Each byte becomes one 16-bit unit. Going through unsigned char avoids sign extension: 0xE9
    // becomes 0x00E9, not 0xFFE9.
    const std::uint16_t unit = static_cast<unsigned char>(*p);
    out.Put(offset, &unit, 2);
    offset += 2;
    if (*p == '\0') break;
  }
}

}  // namespace

BOOL MiniDumpWriteDump(HANDLE, DWORD process_id, HANDLE file, MINIDUMP_TYPE type,
                       PMINIDUMP_EXCEPTION_INFORMATION exception, void*, void*) {
  if (process_id != GetCurrentProcessId()) return FALSE;
  if (Zav::platform::CrashFileDescriptor(file) < 0) return FALSE;
  // A second caller is turned away at once instead of waiting, which could hang a crashing
  // process. The checks that can refuse the call come before this, so no early return leaves the
  // flag set.
  if (g_busy.exchange(true)) return FALSE;

  const bool data_segments = (type & MiniDumpWithDataSegs) != 0;
  const bool full_memory = (type & MiniDumpWithFullMemory) != 0;
  const std::size_t mapping_count = Zav::platform::ReadMemoryMappings(g_mappings, kMaxMappings);
  // Must follow the mapping read: each module's first and last are indexes into g_mappings.
  const std::size_t module_count = Zav::platform::FindModules(g_mappings, mapping_count, g_modules, kMaxModules);

  // The faulting thread and its context.
  CONTEXT zero_context;
  // Without a supplied context the dump carries all zeros, and the zero Rsp is what StackRange
  // then looks up.
  std::memset(&zero_context, 0, sizeof(zero_context));
  const CONTEXT* context = &zero_context;
  const EXCEPTION_RECORD* record = nullptr;
  DWORD thread_id = GetCurrentThreadId();
  if (exception != nullptr) {
    // The id comes from the caller's exception data, which may name a thread other than the one
    // writing the dump.
    thread_id = exception->ThreadId;
    if (exception->ExceptionPointers != nullptr) {
      if (exception->ExceptionPointers->ContextRecord != nullptr) context = exception->ExceptionPointers->ContextRecord;
      record = exception->ExceptionPointers->ExceptionRecord;
    }
  }
  const Range stack = StackRange(context->Rsp, mapping_count);

  std::size_t data_count = 0;
  if (data_segments) {
    // The stack must go in first: the size sum and the memory list below both treat entry 0 as the
    // stack.
    if (stack.size > 0) g_data_ranges[data_count++] = stack;
    for (std::size_t m = 0; m < module_count; ++m) {
      for (std::size_t i = g_modules[m].first; i <= g_modules[m].last && data_count < kMaxRanges; ++i) {
        // The span from first to last can include mappings with another path, so the path is
        // compared as well. Read-only mappings such as code are left out of this list.
        if (g_mappings[i].writable && Dumpable(g_mappings[i]) && std::strcmp(g_mappings[i].path, g_modules[m].path) == 0) {
          g_data_ranges[data_count++] = {g_mappings[i].start, g_mappings[i].end - g_mappings[i].start};
        }
      }
    }
  }
  std::size_t full_count = 0;
  if (full_memory) {
    for (std::size_t i = 0; i < mapping_count && full_count < kMaxRanges; ++i) {
      // The stack's mapping is not excluded, so in a full dump its bytes can appear here as well
      // as in the separate stack copy.
      if (Dumpable(g_mappings[i])) g_full_ranges[full_count++] = {g_mappings[i].start, g_mappings[i].end - g_mappings[i].start};
    }
  }

  // Layout.
  const std::uint32_t stream_count = 4 + (data_segments ? 1 : 0) + (full_memory ? 1 : 0);
  // Every offset is fixed before anything is written, so each block can refer to later ones. With
  // four streams the directory starts at 32, system info at 32 + 4 * 12 = 80, its string at 136
  // and the exception stream at 142. A change to a block's size here needs the same change where
  // it is written.
  std::uint64_t at = sizeof(MINIDUMP_HEADER);
  const std::uint64_t directory_rva = at;
  at += stream_count * sizeof(MINIDUMP_DIRECTORY);
  const std::uint64_t system_rva = at;
  at += sizeof(MINIDUMP_SYSTEM_INFO);
  const std::uint64_t csd_rva = at;
  at += StringSize("");
  const std::uint64_t exception_rva = at;
  at += sizeof(MINIDUMP_EXCEPTION_STREAM);
  const std::uint64_t context_rva = at;
  at += sizeof(CONTEXT);
  const std::uint64_t threads_rva = at;
  at += 4 + sizeof(MINIDUMP_THREAD);
  const std::uint64_t modules_rva = at;
  at += 4 + module_count * sizeof(MINIDUMP_MODULE);
  const std::uint64_t names_rva = at;
  for (std::size_t m = 0; m < module_count; ++m) at += StringSize(g_modules[m].path);
  const std::uint64_t memory_rva = at;
  if (data_segments) at += 4 + data_count * sizeof(MINIDUMP_MEMORY_DESCRIPTOR);
  const std::uint64_t memory64_rva = at;
  if (full_memory) at += 16 + full_count * sizeof(MINIDUMP_MEMORY_DESCRIPTOR64);
  // The stack's bytes (shared by the thread list and the memory list), then
  // the data segments, then the full memory last (its offsets may pass 4 GB).
  const std::uint64_t stack_data_rva = at;
  at += stack.size;
  const std::uint64_t data_rva = at;
  std::uint64_t data_bytes = 0;
  // Starts at 1 when entry 0 is the stack, whose space is already reserved. With a 0x5000-byte
  // stack and data ranges of 0x1000 and 0x2000 bytes, data_bytes is 0x3000.
  for (std::size_t i = data_segments && stack.size > 0 ? 1 : 0; i < data_count; ++i) data_bytes += g_data_ranges[i].size;
  at += data_bytes;
  const std::uint64_t full_rva = at;

  DumpFile out(file);
  MINIDUMP_HEADER header{};
  header.Signature = MINIDUMP_SIGNATURE;
  header.Version = MINIDUMP_VERSION;
  header.NumberOfStreams = stream_count;
  header.StreamDirectoryRva = static_cast<std::uint32_t>(directory_rva);
  header.TimeDateStamp = static_cast<std::uint32_t>(std::time(nullptr));
  header.Flags = type;
  out.Put(0, &header, sizeof(header));

  // Six is the four fixed streams plus the two optional ones; a new stream needs a larger array.
  MINIDUMP_DIRECTORY directory[6]{};
  std::uint32_t n = 0;
  directory[n++] = {SystemInfoStream, {sizeof(MINIDUMP_SYSTEM_INFO), static_cast<std::uint32_t>(system_rva)}};
  directory[n++] = {ExceptionStream, {sizeof(MINIDUMP_EXCEPTION_STREAM), static_cast<std::uint32_t>(exception_rva)}};
  directory[n++] = {ThreadListStream, {4 + sizeof(MINIDUMP_THREAD), static_cast<std::uint32_t>(threads_rva)}};
  directory[n++] = {ModuleListStream,
                    {static_cast<std::uint32_t>(4 + module_count * sizeof(MINIDUMP_MODULE)),
                     static_cast<std::uint32_t>(modules_rva)}};
  if (data_segments) {
    directory[n++] = {MemoryListStream,
                      {static_cast<std::uint32_t>(4 + data_count * sizeof(MINIDUMP_MEMORY_DESCRIPTOR)),
                       static_cast<std::uint32_t>(memory_rva)}};
  }
  if (full_memory) {
    directory[n++] = {Memory64ListStream,
                      {static_cast<std::uint32_t>(16 + full_count * sizeof(MINIDUMP_MEMORY_DESCRIPTOR64)),
                       static_cast<std::uint32_t>(memory64_rva)}};
  }
  out.Put(directory_rva, directory, n * sizeof(MINIDUMP_DIRECTORY));

  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  MINIDUMP_SYSTEM_INFO system_info{};
  system_info.ProcessorArchitecture = system.wProcessorArchitecture;
  system_info.ProcessorLevel = system.wProcessorLevel;
  // The field is a single byte, so the count is clamped; a plain cast would turn 256 processors
  // into 0.
  system_info.NumberOfProcessors = static_cast<std::uint8_t>(system.dwNumberOfProcessors > 255 ? 255 : system.dwNumberOfProcessors);
  system_info.ProductType = 1;  // a workstation
  system_info.PlatformId = 0x8201;  // Linux, as the open-source minidump tools number it
  system_info.CSDVersionRva = static_cast<std::uint32_t>(csd_rva);
  out.Put(system_rva, &system_info, sizeof(system_info));
  PutString(out, csd_rva, "");

  MINIDUMP_EXCEPTION_STREAM exception_stream{};
  exception_stream.ThreadId = thread_id;
  if (record != nullptr) {
    exception_stream.ExceptionRecord.ExceptionCode = record->ExceptionCode;
    exception_stream.ExceptionRecord.ExceptionFlags = 0;
    exception_stream.ExceptionRecord.ExceptionAddress = reinterpret_cast<std::uintptr_t>(record->ExceptionAddress);
    // The file's record has 15 parameter slots, so a larger count is cut to keep the copy inside
    // the array.
    const DWORD parameters = record->NumberParameters > 15 ? 15 : record->NumberParameters;
    exception_stream.ExceptionRecord.NumberParameters = parameters;
    for (DWORD i = 0; i < parameters; ++i) exception_stream.ExceptionRecord.ExceptionInformation[i] = record->ExceptionInformation[i];
  }
  exception_stream.ThreadContext = {sizeof(CONTEXT), static_cast<std::uint32_t>(context_rva)};
  out.Put(exception_rva, &exception_stream, sizeof(exception_stream));
  // The context is stored once; the exception stream and the thread entry both point to it.
  out.Put(context_rva, context, sizeof(CONTEXT));

  const std::uint32_t one = 1;
  out.Put(threads_rva, &one, 4);
  MINIDUMP_THREAD thread{};
  thread.ThreadId = thread_id;
  thread.Stack.StartOfMemoryRange = stack.start;
  thread.Stack.Memory = {static_cast<std::uint32_t>(stack.size), static_cast<std::uint32_t>(stack_data_rva)};
  thread.ThreadContext = {sizeof(CONTEXT), static_cast<std::uint32_t>(context_rva)};
  out.Put(threads_rva + 4, &thread, sizeof(thread));

  const auto modules32 = static_cast<std::uint32_t>(module_count);
  out.Put(modules_rva, &modules32, 4);
  std::uint64_t name_at = names_rva;
  for (std::size_t m = 0; m < module_count; ++m) {
    MINIDUMP_MODULE module{};
    module.BaseOfImage = g_modules[m].base;
    const std::uint64_t size = g_modules[m].end - g_modules[m].base;
    // Clamped because a plain cast would wrap: a span of 0x100000000 bytes would be recorded as 0.
    module.SizeOfImage = static_cast<std::uint32_t>(size > 0xFFFFFFFFull ? 0xFFFFFFFFull : size);
    module.ModuleNameRva = static_cast<std::uint32_t>(name_at);
    out.Put(modules_rva + 4 + m * sizeof(MINIDUMP_MODULE), &module, sizeof(module));
    PutString(out, name_at, g_modules[m].path);
    // Advances by the same sizes, in the same module order, as the layout pass, which keeps each
    // name inside its reserved space.
    name_at += StringSize(g_modules[m].path);
  }

  if (data_segments) {
    const auto count32 = static_cast<std::uint32_t>(data_count);
    out.Put(memory_rva, &count32, 4);
    std::uint64_t bytes_at = data_rva;
    for (std::size_t i = 0; i < data_count; ++i) {
      MINIDUMP_MEMORY_DESCRIPTOR descriptor{};
      descriptor.StartOfMemoryRange = g_data_ranges[i].start;
      const bool is_stack = i == 0 && stack.size > 0;
      // The stack's descriptor points at the bytes shared with the thread list, so bytes_at moves
      // only for the other ranges.
      descriptor.Memory = {static_cast<std::uint32_t>(g_data_ranges[i].size),
                           static_cast<std::uint32_t>(is_stack ? stack_data_rva : bytes_at)};
      out.Put(memory_rva + 4 + i * sizeof(descriptor), &descriptor, sizeof(descriptor));
      if (!is_stack) {
        out.PutMemory(bytes_at, g_data_ranges[i].start, g_data_ranges[i].size);
        bytes_at += g_data_ranges[i].size;
      }
    }
  }
  // Written whatever the dump type, because the thread entry refers to these bytes even when there
  // is no memory list.
  out.PutMemory(stack_data_rva, stack.start, stack.size);

  if (full_memory) {
    const std::uint64_t count64 = full_count;
    out.Put(memory64_rva, &count64, 8);
    // This stream holds one starting offset for all its data, and its descriptors carry only
    // address and size. A reader finds each range by adding up the sizes before it, so the ranges
    // must be written back to back in descriptor order.
    out.Put(memory64_rva + 8, &full_rva, 8);
    std::uint64_t bytes_at = full_rva;
    for (std::size_t i = 0; i < full_count; ++i) {
      const MINIDUMP_MEMORY_DESCRIPTOR64 descriptor{g_full_ranges[i].start, g_full_ranges[i].size};
      out.Put(memory64_rva + 16 + i * sizeof(descriptor), &descriptor, sizeof(descriptor));
      out.PutMemory(bytes_at, g_full_ranges[i].start, g_full_ranges[i].size);
      bytes_at += g_full_ranges[i].size;
    }
  }
  // The memory at the end may have been left as holes: the file still has
  // its whole length.
  const std::uint64_t total = full_memory ? full_rva + [&] {
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < full_count; ++i) bytes += g_full_ranges[i].size;
    return bytes;
  }() : full_rva;
  const bool sized = Zav::platform::SetCrashFileSize(file, total);
  // Released only after the last use of the shared tables, since another dump may start
  // overwriting them from here on.
  g_busy.store(false);
  // Success needs both every attempted write and the final resize to have worked.
  return out.ok() && sized ? TRUE : FALSE;
}
