// MiniDumpWriteDump in the public minidump layout ("MDMP", version 0xA793),
// written from inside a crashing process: no heap, memory read only through
// fault-free copies. Streams: SystemInfo (7), Exception (6) with the
// faulting thread's AMD64 context, ThreadList (3) with that thread and its
// stack, ModuleList (4) from procfs `self/maps`; the dump type 0x101 adds
// MemoryList (5) with that stack and the modules' writable data, 0x103 adds
// Memory64List (9) with every readable mapping.
#pragma once

#include "platform/win32/exception_filter.h"
#include "platform/win32/types.h"
#include "platform/win32/version_info.h"

#include <cstdint>

enum MINIDUMP_TYPE : DWORD {
  MiniDumpNormal = 0x00000000,
  MiniDumpWithDataSegs = 0x00000001,
  MiniDumpWithFullMemory = 0x00000002,
  MiniDumpWithProcessThreadData = 0x00000100,
};

struct MINIDUMP_EXCEPTION_INFORMATION {
  DWORD ThreadId;
  PEXCEPTION_POINTERS ExceptionPointers;
  BOOL ClientPointers;
};
using PMINIDUMP_EXCEPTION_INFORMATION = MINIDUMP_EXCEPTION_INFORMATION*;

// The file layout, packed as the format has it.
#pragma pack(push, 4)
struct MINIDUMP_HEADER {
  std::uint32_t Signature;  // "MDMP"
  std::uint32_t Version;    // 0xA793 in the low word
  std::uint32_t NumberOfStreams;
  std::uint32_t StreamDirectoryRva;
  std::uint32_t CheckSum;
  std::uint32_t TimeDateStamp;
  std::uint64_t Flags;  // the dump type
};
static_assert(sizeof(MINIDUMP_HEADER) == 32);

struct MINIDUMP_LOCATION_DESCRIPTOR {
  std::uint32_t DataSize;
  std::uint32_t Rva;
};
static_assert(sizeof(MINIDUMP_LOCATION_DESCRIPTOR) == 8);

struct MINIDUMP_DIRECTORY {
  std::uint32_t StreamType;
  MINIDUMP_LOCATION_DESCRIPTOR Location;
};
static_assert(sizeof(MINIDUMP_DIRECTORY) == 12);

struct MINIDUMP_MEMORY_DESCRIPTOR {
  std::uint64_t StartOfMemoryRange;
  MINIDUMP_LOCATION_DESCRIPTOR Memory;
};
static_assert(sizeof(MINIDUMP_MEMORY_DESCRIPTOR) == 16);

struct MINIDUMP_MEMORY_DESCRIPTOR64 {
  std::uint64_t StartOfMemoryRange;
  std::uint64_t DataSize;
};
static_assert(sizeof(MINIDUMP_MEMORY_DESCRIPTOR64) == 16);

struct MINIDUMP_SYSTEM_INFO {
  std::uint16_t ProcessorArchitecture;
  std::uint16_t ProcessorLevel;
  std::uint16_t ProcessorRevision;
  std::uint8_t NumberOfProcessors;
  std::uint8_t ProductType;
  std::uint32_t MajorVersion;
  std::uint32_t MinorVersion;
  std::uint32_t BuildNumber;
  std::uint32_t PlatformId;
  std::uint32_t CSDVersionRva;
  std::uint16_t SuiteMask;
  std::uint16_t Reserved2;
  std::uint8_t Cpu[24];
};
static_assert(sizeof(MINIDUMP_SYSTEM_INFO) == 56);

struct MINIDUMP_EXCEPTION {
  std::uint32_t ExceptionCode;
  std::uint32_t ExceptionFlags;
  std::uint64_t ExceptionRecord;
  std::uint64_t ExceptionAddress;
  std::uint32_t NumberParameters;
  std::uint32_t UnusedAlignment;
  std::uint64_t ExceptionInformation[15];
};
static_assert(sizeof(MINIDUMP_EXCEPTION) == 152);

struct MINIDUMP_EXCEPTION_STREAM {
  std::uint32_t ThreadId;
  std::uint32_t Alignment;
  MINIDUMP_EXCEPTION ExceptionRecord;
  MINIDUMP_LOCATION_DESCRIPTOR ThreadContext;
};
static_assert(sizeof(MINIDUMP_EXCEPTION_STREAM) == 168);

struct MINIDUMP_THREAD {
  std::uint32_t ThreadId;
  std::uint32_t SuspendCount;
  std::uint32_t PriorityClass;
  std::uint32_t Priority;
  std::uint64_t Teb;
  MINIDUMP_MEMORY_DESCRIPTOR Stack;
  MINIDUMP_LOCATION_DESCRIPTOR ThreadContext;
};
static_assert(sizeof(MINIDUMP_THREAD) == 48);

struct MINIDUMP_MODULE {
  std::uint64_t BaseOfImage;
  std::uint32_t SizeOfImage;
  std::uint32_t CheckSum;
  std::uint32_t TimeDateStamp;
  std::uint32_t ModuleNameRva;
  VS_FIXEDFILEINFO VersionInfo;
  MINIDUMP_LOCATION_DESCRIPTOR CvRecord;
  MINIDUMP_LOCATION_DESCRIPTOR MiscRecord;
  std::uint64_t Reserved0;
  std::uint64_t Reserved1;
};
static_assert(sizeof(MINIDUMP_MODULE) == 108);
#pragma pack(pop)

#ifndef MINIDUMP_SIGNATURE
#define MINIDUMP_SIGNATURE 0x504D444Du
#define MINIDUMP_VERSION 0xA793u
#endif

enum MINIDUMP_STREAM_TYPE : std::uint32_t {
  ThreadListStream = 3,
  ModuleListStream = 4,
  MemoryListStream = 5,
  ExceptionStream = 6,
  SystemInfoStream = 7,
  Memory64ListStream = 9,
};

// Writes the dump of the calling process into `file`, a handle from
// Zav::platform::CreateCrashFile. `process` and `process_id` must name the
// calling process (GetCurrentProcess / GetCurrentProcessId); other
// processes are refused (FALSE). `exception` (may be null: no exception
// stream; the thread list then holds the calling thread with a zero context)
// gives the faulting thread and its context. The user-stream and callback
// arguments are ignored. FALSE when the file could not be written.
// Not reentrant: one dump at a time per process.
BOOL MiniDumpWriteDump(HANDLE process, DWORD process_id, HANDLE file, MINIDUMP_TYPE type,
                       PMINIDUMP_EXCEPTION_INFORMATION exception, void* user_stream, void* callback);
