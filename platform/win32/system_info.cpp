// Processor and memory figures from sysconf, sysinfo and procfs
// `self/statm`, read without the heap (see system_info.h).
#include "platform/win32/system_info.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

// x86-64 user space: 128 TiB less the first 64 KiB and the last page.
constexpr ULONG_PTR kMinimumAddress = 0x10000;
// The last usable address itself, not one past it; the size of the range is therefore maximum
// minus minimum plus 1.
constexpr ULONG_PTR kMaximumAddress = 0x7FFFFFFEFFFFull;

// Pages the process has mapped (first field of procfs `self/statm`), or 0.
unsigned long long MappedPages() {
  const int descriptor = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return 0;
  char text[128];
  ssize_t got;
  do {
    got = ::read(descriptor, text, sizeof(text) - 1);
  } while (got < 0 && errno == EINTR);
  ::close(descriptor);
  if (got <= 0) return 0;
  unsigned long long pages = 0;
  // Stops at the first character that is not a digit, so "2345 310 120" gives 2345. The bound
  // `got` is needed because the text has no final zero.
  for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
    pages = pages * 10 + static_cast<unsigned long long>(text[i] - '0');
  }
  return pages;
}

}  // namespace

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (info == nullptr) return;
  std::memset(info, 0, sizeof(*info));
  // sysconf gives -1 on failure; the fields below then fall back to one processor and 4096-byte
  // pages.
  const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  const long page = ::sysconf(_SC_PAGESIZE);
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info->dwPageSize = static_cast<DWORD>(page > 0 ? page : 4096);
  info->lpMinimumApplicationAddress = reinterpret_cast<void*>(kMinimumAddress);
  info->lpMaximumApplicationAddress = reinterpret_cast<void*>(kMaximumAddress);
  info->dwNumberOfProcessors = static_cast<DWORD>(processors > 0 ? processors : 1);
  const int bits = static_cast<int>(sizeof(ULONG_PTR) * 8);
  // Sets one bit per processor: 8 processors give (1 << 8) - 1 = 0xFF. From 64 on all bits are set
  // directly, because shifting a 64-bit value by 64 is undefined.
  info->dwActiveProcessorMask =
      info->dwNumberOfProcessors >= static_cast<DWORD>(bits) ? ~ULONG_PTR{0}
                                                             : (ULONG_PTR{1} << info->dwNumberOfProcessors) - 1;
  info->dwProcessorType = PROCESSOR_AMD_X8664;
  info->dwAllocationGranularity = 0x10000;
  info->wProcessorLevel = 6;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (status == nullptr) return;
  std::memset(status, 0, sizeof(*status));
  status->dwLength = sizeof(MEMORYSTATUS);
  struct sysinfo figures {};
  // When sysinfo fails, the physical and page file fields stay zero from the memset, while the
  // virtual figures are still filled in.
  if (::sysinfo(&figures) == 0) {
    // sysinfo counts in blocks of mem_unit bytes, so each figure is multiplied by it.
    const auto unit = static_cast<SIZE_T>(figures.mem_unit != 0 ? figures.mem_unit : 1);
    status->dwTotalPhys = static_cast<SIZE_T>(figures.totalram) * unit;
    status->dwAvailPhys = static_cast<SIZE_T>(figures.freeram + figures.bufferram) * unit;
    // Keeps the unsigned subtraction for the load from wrapping.
    if (status->dwAvailPhys > status->dwTotalPhys) status->dwAvailPhys = status->dwTotalPhys;
    status->dwTotalPageFile = status->dwTotalPhys + static_cast<SIZE_T>(figures.totalswap) * unit;
    status->dwAvailPageFile = status->dwAvailPhys + static_cast<SIZE_T>(figures.freeswap) * unit;
    if (status->dwTotalPhys != 0) {
      // Multiplies before dividing to keep the fraction: 16 GiB in total with 4 GiB available
      // gives 75.
      status->dwMemoryLoad =
          static_cast<DWORD>((status->dwTotalPhys - status->dwAvailPhys) * 100 / status->dwTotalPhys);
    }
  }
  status->dwTotalVirtual = kMaximumAddress - kMinimumAddress + 1;
  const long page = ::sysconf(_SC_PAGESIZE);
  const SIZE_T mapped = static_cast<SIZE_T>(MappedPages()) * static_cast<SIZE_T>(page > 0 ? page : 4096);
  // Unsigned as well, so a mapping count beyond the range gives 0 instead of a huge number.
  status->dwAvailVirtual = mapped < status->dwTotalVirtual ? status->dwTotalVirtual - mapped : 0;
}
