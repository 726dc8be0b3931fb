// GetSystemInfo and GlobalMemoryStatus: the processor and memory figures the
// crash log reports. Both answer from system calls only (no heap), so they
// may run while the process crashes.
#pragma once

#include "platform/win32/types.h"

#ifndef PROCESSOR_AMD_X8664
#define PROCESSOR_AMD_X8664 8664
#endif
#ifndef PROCESSOR_ARCHITECTURE_AMD64
#define PROCESSOR_ARCHITECTURE_AMD64 9
#endif

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  void* lpMinimumApplicationAddress;
  void* lpMaximumApplicationAddress;
  ULONG_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
static_assert(sizeof(SYSTEM_INFO) == 48, "SYSTEM_INFO has its 64-bit Windows size");
using LPSYSTEM_INFO = SYSTEM_INFO*;

// Processors online, processor type PROCESSOR_AMD_X8664, architecture AMD64,
// the page size and the user address range.
void GetSystemInfo(LPSYSTEM_INFO info);

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;  // per cent of physical memory in use
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;  // physical memory plus swap, as Windows counts its commit limit
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;  // the user address space
  SIZE_T dwAvailVirtual;  // that space less what the process has mapped
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

// Fills every field in bytes (dwLength = sizeof(MEMORYSTATUS)).
void GlobalMemoryStatus(LPMEMORYSTATUS status);
