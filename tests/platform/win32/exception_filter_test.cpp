// Fault signals as exception records: each child installs a filter that
// reports the record it gets, then faults for real; the record's code and
// parameters must follow the Windows table and the child must still end
// with its signal. Also the minidump of a child, read by its public layout,
// and the system figures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/crash_files.h"
#include "platform/win32/exception_filter.h"
#include "platform/win32/minidump.h"
#include "platform/win32/process.h"
#include "platform/win32/system_info.h"
#include "platform/win32/threads.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace fs = std::filesystem;

namespace {

// Makes real faults in helper processes, because each fault ends the process it happens in.
// RunChild starts fault_child, which installs ReportingFilter and faults; the filter writes one
// line to standard output, and the parent compares it and the exit code with the expected ones.
// When a dump path is given, it travels to the filter through this global, which must be set
// before the fault since a filter receives only the exception pointers. The minidump test then
// reads the file back at fixed offsets with At.
const char* g_dumpPath = nullptr;

LONG ReportingFilter(EXCEPTION_POINTERS* pointers) {
  char line[256];
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  // Both information slots are printed even when the parameter count is 0, so the expected reports
  // also require unused slots to be zero.
  std::snprintf(line, sizeof(line), "code:%08x params:%u %llx %llx rip:%d\n", record->ExceptionCode,
                record->NumberParameters, static_cast<unsigned long long>(record->ExceptionInformation[0]),
                static_cast<unsigned long long>(record->ExceptionInformation[1]),
                pointers->ContextRecord->Rip == reinterpret_cast<std::uintptr_t>(record->ExceptionAddress) ? 1 : 0);
  // Writes straight to descriptor 1, since text in a stdio buffer would be lost when the signal
  // ends the child.
  ssize_t ignored = ::write(1, line, std::strlen(line));
  static_cast<void>(ignored);
  if (g_dumpPath != nullptr) {
    HANDLE file = Zav::platform::CreateCrashFile(g_dumpPath);
    // FALSE says that the exception pointers belong to the process writing the dump, not to a
    // separate client process.
    MINIDUMP_EXCEPTION_INFORMATION information{GetCurrentThreadId(), pointers, FALSE};
    MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file,
                      static_cast<MINIDUMP_TYPE>(MiniDumpWithDataSegs | MiniDumpWithProcessThreadData), &information,
                      nullptr, nullptr);
    Zav::platform::CloseCrashFile(file);
  }
  // Leaves the fault unhandled, so the child still ends with its signal and the parent can check
  // the exit code.
  return EXCEPTION_CONTINUE_SEARCH;
}

// args: fault kind [, dump path].
ZAV_TEST_HELPER(fault_child) {
  rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (args.size() > 1) g_dumpPath = args[1].c_str();
  SetUnhandledExceptionFilter(ReportingFilter);
  const std::string& kind = args.at(0);
  // Volatile hides the zero from the optimiser, and the assembly below avoids the undefined
  // behaviour of a null access or a division by zero in C++.
  volatile std::uintptr_t zero = 0;
  if (kind == "write") asm volatile("movl $1, (%0)" : : "r"(zero) : "memory");
  if (kind == "read") {
    int value;
    asm volatile("movl (%1), %0" : "=r"(value) : "r"(zero) : "memory");
  }
  // Jumps to address 0x1000, so the fault comes from fetching an instruction; the report shows 8
  // for execute and 1000 as the address.
  if (kind == "execute") asm volatile("call *%0" : : "r"(zero + 0x1000) : "memory");
  if (kind == "illegal") asm volatile("ud2");
  if (kind == "breakpoint") asm volatile("int3");
  if (kind == "abort") std::abort();
  if (kind == "bus") ::raise(SIGBUS);
  if (kind == "divide") {
    int quotient = 1;
    int divisor = static_cast<int>(zero);
    // cltd extends the sign of eax into edx, because idivl divides the pair edx:eax; that is why
    // edx is listed as clobbered.
    asm volatile("cltd\n\tidivl %1" : "+a"(quotient) : "r"(divisor) : "edx", "cc");
  }
  if (kind == "terminate") std::terminate();
  // Reached when the kind is unknown or the fault did not end the child; 3 matches none of the
  // expected exit codes.
  return 3;
}

// One fault and its outcome. The exit code is 128 plus the signal number, for example 139 = 128 +
// 11 for SIGSEGV, and the report is written without its line end.
struct FaultCase {
  const char* kind;
  int exitCode;
  const char* report;
};

class FaultRecords : public ::testing::TestWithParam<FaultCase> {};

// Runs fault_child to its end and returns its output lines, with the exit code in exitCode. The
// child inherits the environment, so the sanitizer's own signal handlers are switched off there
// before it starts; otherwise they could take the fault before the filter does.
std::vector<std::string> RunChild(const std::vector<std::string>& args, int& exitCode) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Copies the value, because the pointer from getenv may no longer be valid after setenv. An
  // unset variable stays distinct from an empty one, so it can be unset again.
  const std::optional<std::string> saved = asan ? std::optional<std::string>(asan) : std::nullopt;
  ::setenv("ASAN_OPTIONS",
           (saved.value_or("") +
            ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:allow_user_segv_handler=1:detect_leaks=0")
               .c_str(),
           1);
  std::vector<std::string> lines;
  {
    zav_test::HelperProcess child("fault_child", args);
    while (auto line = child.ReadLine(30000)) lines.push_back(*line);
    exitCode = child.Wait(30000);
  }
  if (saved) {
    ::setenv("ASAN_OPTIONS", saved->c_str(), 1);
  } else {
    ::unsetenv("ASAN_OPTIONS");
  }
  return lines;
}

TEST_P(FaultRecords, FollowTheWindowsCodesAndEndWithTheSignal) {
  const FaultCase& fault = GetParam();
  int exitCode = 0;
  const auto lines = RunChild({fault.kind}, exitCode);
  EXPECT_EQ(fault.exitCode, exitCode);
  // Stops the test here if the line is missing, since lines[0] would then be out of range.
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(fault.report, lines[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FaultRecords,
    ::testing::Values(FaultCase{"write", 139, "code:c0000005 params:2 1 0 rip:1"},
                      FaultCase{"read", 139, "code:c0000005 params:2 0 0 rip:1"},
                      FaultCase{"execute", 139, "code:c0000005 params:2 8 1000 rip:1"},
                      FaultCase{"illegal", 132, "code:c000001d params:0 0 0 rip:1"},
                      FaultCase{"breakpoint", 133, "code:80000003 params:0 0 0 rip:1"},
                      FaultCase{"abort", 134, "code:40000015 params:0 0 0 rip:1"},
                      FaultCase{"bus", 135, "code:c0000006 params:0 0 0 rip:1"},
                      FaultCase{"divide", 136, "code:c0000094 params:0 0 0 rip:1"},
                      FaultCase{"terminate", 134, "code:e06d7363 params:0 0 0 rip:1"}),
    [](const auto& info) { return std::string(info.param.kind); });

// Copies with memcpy because fields in the file need not be aligned for T. A read past the end
// gives zero, so a truncated dump fails an expectation instead of reading outside the string.
template <typename T>
T At(const std::string& bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

TEST(Minidump, HoldsTheStreamsOfTheFaultInThePublicLayout) {
  const fs::path path = fs::temp_directory_path() / (zav_test::UniqueName("dump") + ".dmp");
  int exitCode = 0;
  RunChild({"write", path.string()}, exitCode);
  EXPECT_EQ(139, exitCode);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  fs::remove(path);
  ASSERT_GT(bytes.size(), 32u);
  EXPECT_EQ(0, std::memcmp(bytes.data(), "MDMP", 4));
  // Only the low 16 bits hold the format version; the high half is specific to the implementation.
  EXPECT_EQ(0xA793u, At<std::uint32_t>(bytes, 4) & 0xFFFF);
  // The flags the filter passed: 0x1 for data segments plus 0x100 for process and thread data.
  EXPECT_EQ(0x101u, At<std::uint64_t>(bytes, 24));
  const auto count = At<std::uint32_t>(bytes, 8);
  const auto directory = At<std::uint32_t>(bytes, 12);
  std::vector<std::uint32_t> types;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A directory entry is 12 bytes: type, size and file offset, 4 bytes each. Entry 2 therefore
    // starts at directory + 24.
    const std::uint32_t type = At<std::uint32_t>(bytes, directory + i * 12);
    const std::uint32_t size = At<std::uint32_t>(bytes, directory + i * 12 + 4);
    const std::uint32_t rva = At<std::uint32_t>(bytes, directory + i * 12 + 8);
    // Widened to 64 bits so that a huge offset plus size cannot wrap round and pass.
    EXPECT_LE(std::uint64_t{rva} + size, bytes.size()) << type;
    types.push_back(type);
    if (type == 7) {
      EXPECT_EQ(9u, At<std::uint16_t>(bytes, rva)) << "AMD64";
    }
    if (type == 6) {
      // The exception record starts 8 bytes in, after the thread id and padding. Its 15 parameter
      // slots of 8 bytes start at 40 and end at 160, where the size of the thread context follows.
      EXPECT_EQ(0xC0000005u, At<std::uint32_t>(bytes, rva + 8));
      EXPECT_EQ(2u, At<std::uint32_t>(bytes, rva + 32));  // two parameters
      EXPECT_EQ(1u, At<std::uint64_t>(bytes, rva + 40));  // parameter 0: a write
      EXPECT_EQ(1232u, At<std::uint32_t>(bytes, rva + 160));
    }
    if (type == 3) {
      EXPECT_EQ(1u, At<std::uint32_t>(bytes, rva));
      // The thread entry follows the 4-byte count, and its stack size lies 32 bytes into the
      // entry.
      EXPECT_GT(At<std::uint32_t>(bytes, rva + 4 + 32), 0u) << "the stack's size";
    }
    if (type == 4) {
      EXPECT_GT(At<std::uint32_t>(bytes, rva), 0u);
    }
  }
  // Compares the whole list, so a missing, extra or reordered stream fails even though the loop
  // would pass over it.
  EXPECT_EQ((std::vector<std::uint32_t>{7, 6, 3, 4, 5}), types);
}

TEST(SystemInfo, ProcessorsAndMemory) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_EQ(8664u, info.dwProcessorType);
  EXPECT_EQ(9, info.wProcessorArchitecture);
  MEMORYSTATUS memory{};
  GlobalMemoryStatus(&memory);
  // The structure starts zeroed, so the call itself must fill in the length.
  EXPECT_EQ(sizeof(MEMORYSTATUS), memory.dwLength);
  EXPECT_GT(memory.dwTotalPhys, 0u);
  EXPECT_LE(memory.dwAvailPhys, memory.dwTotalPhys);
  EXPECT_LE(memory.dwMemoryLoad, 100u);
  // The page file total counts physical memory as well as swap, so it can't be the smaller one.
  EXPECT_GE(memory.dwTotalPageFile, memory.dwTotalPhys);
  EXPECT_LE(memory.dwAvailVirtual, memory.dwTotalVirtual);
}

}  // namespace
