// Crash handling in real crashing child processes: each child installs the
// handler with its own crash folder, faults for real (signals, a stack
// overflow, an uncaught exception) and must leave the minidump, the crash log
// and the full dump, read here by their public layout, and end as a crash.
// In process: the log buffer's flushing, the file time format and the table.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/framework/crash_handler.h"
#include "display/framework/dsp_app.h"
#include "platform/win32/crash_files.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/system_time.h"
#include "platform/win32/threads.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/unique_name.h"

namespace fs = std::filesystem;

namespace {

// ---- the child side ----

void SayRaw(const char* text) {
  // write(2) only: this runs inside the fault handling.
  const std::size_t length = std::strlen(text);
  // The result is taken only because an ignored write may draw a warning. In the middle of a crash
  // there is nobody left to tell about a failure.
  ssize_t ignored = ::write(1, text, length);
  ignored = ::write(1, "\n", 1);
  static_cast<void>(ignored);
}

// May run in a process that is crashing, so the text is built in a fixed buffer on the stack and
// cut at 511 characters.
void DebugToStdout(const char* text) {
  char line[512];
  std::snprintf(line, sizeof(line), "debug:%s", text);
  const std::size_t length = std::strlen(line);
  // SayRaw ends the line itself. Without this, a message that brings its own newline would give
  // the parent an extra empty line.
  if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
  SayRaw(line);
}

// The volatile address keeps the compiler from building on the value 0, and noinline leaves the
// fault in a function of its own.
__attribute__((noinline)) void NullWrite() {
  volatile std::uintptr_t address = 0;
  // The store is made by hand so that no sanitizer check stands in front of it.
  asm volatile("movl $1, (%0)" : : "r"(address) : "memory");
}

// Faults on a load where NullWrite faults on a store; the log must tell the two apart as "Read
// from" and "Write to".
__attribute__((noinline)) int NullRead() {
  volatile std::uintptr_t address = 0;
  int value = 0;
  asm volatile("movl (%1), %0" : "=r"(value) : "r"(address) : "memory");
  return value;
}

// Division by zero is undefined in C++ and could be optimised away, so the instruction is written
// by hand. cltd extends the 7 in eax into edx, as idivl divides the pair. The processor then
// raises the fault that arrives as SIGFPE.
__attribute__((noinline)) int DivideByZero() {
  volatile int divisor = 0;
  int quotient = 7;
  int d = divisor;
  asm volatile("cltd\n\tidivl %1" : "+a"(quotient) : "r"(d) : "edx", "cc");
  return quotient;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
// Each level takes at least 512 bytes of stack. The volatile array keeps the frame from being
// dropped, and the addition after the call keeps the recursion from being turned into a loop.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

// The exception leaves the thread's function uncaught, so the process is aborted while the main
// thread is still waiting.
DWORD WINAPI ThrowingThread(LPVOID) { throw std::runtime_error("nobody catches this"); }

// Counts the faulting threads that have started. Each spins until the count is 2, so both fault at
// nearly the same moment.
std::atomic<int> g_ready{0};
DWORD WINAPI FaultingThread(LPVOID) {
  g_ready.fetch_add(1);
  while (g_ready.load() < 2) {
  }
  NullWrite();
  return 0;
}

// Stands in for starting the dialog program and prints what it would have been given. argv ends
// with a null pointer, its entry 0 is left out of the line, and entry 3 must be the crash folder.
void RecordDialogArguments(const char*, const char* const* argv) {
  // The files exist before the dialog program would start.
  std::string line = "dialog:";
  for (int i = 1; argv[i] != nullptr; ++i) line += std::string(argv[i]) + "|";
  SayRaw(line.c_str());
  int files = 0;
  const std::string folder = argv[3];
  std::string disk = folder;
  // The folder may come with backslashes, which Linux would take as part of a file name.
  for (char& ch : disk) {
    if (ch == '\\') ch = '/';
  }
  // With an error code the iterator does not throw on a missing folder; the count is then 0.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(disk, error)) {
    static_cast<void>(entry);
    ++files;
  }
  SayRaw(("files:" + std::to_string(files)).c_str());
}

// args: fault kind, local application data folder [, "nofull": minidump and
// log only].
ZAV_TEST_HELPER(crash_child) {
  // The child is meant to crash, so a limit of 0 keeps the system from adding a core file. The
  // data folder is put into the environment before the handler is installed, because the crash
  // folder lies below it.
  rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  ::setenv("LOCALAPPDATA", args.at(1).c_str(), 1);
  Zav::platform::set_debug_output_sink(DebugToStdout);
  const std::string& kind = args.at(0);
  // The names and the runner are set before the handler goes in, so they are ready whenever the
  // fault comes.
  if (kind == "dialog") {
    DspProductName() = "Sorim";
    DspApplicationName() = "Echo 1";
    SetCrashDialogRunner(RecordDialogArguments);
    CCrashHandler::Install(CrashDialogExceptionFilter);
  } else {
    CCrashHandler::Install(DumpOnlyExceptionFilter);
  }
  if (args.size() > 2 && args[2] == "nofull") CCrashHandler::SetFullDump(false);
  // Printed before the fault, so that the parent can compare this folder with the one passed to
  // the dialog.
  zav_test::HelperSay("folder:" + std::string(CCrashHandler::GetCrashFolder()));
  if (kind == "null_write" || kind == "dialog") NullWrite();
  if (kind == "writer_fault") {
    // A context the writer cannot read: the writer itself faults.
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    // Address 0x10 lies in the unmapped first page, so the first read of the context faults. The
    // filter is called directly here, as no real fault has happened yet.
    EXCEPTION_POINTERS pointers{&record, reinterpret_cast<CONTEXT*>(std::uintptr_t{0x10})};
    DumpOnlyExceptionFilter(&pointers);
  }
  if (kind == "null_read") return NullRead();
  if (kind == "divide") return DivideByZero();
  if (kind == "stack") return Recurse(0);
  if (kind == "thread_throw") {
    HANDLE thread = CreateThread(nullptr, 0, ThrowingThread, nullptr, 0, nullptr);
    static_cast<void>(thread);
    // The main thread must not return, or the child could end normally before the other thread has
    // crashed it.
    for (;;) ::pause();
  }
  if (kind == "two_threads") {
    CreateThread(nullptr, 0, FaultingThread, nullptr, 0, nullptr);
    CreateThread(nullptr, 0, FaultingThread, nullptr, 0, nullptr);
    for (;;) ::pause();
  }
  // Reached for an unknown kind or when a fault did not happen. 3 is none of the exit codes that
  // the tests expect, so they fail.
  return 3;
}

// ---- the test side ----

// Sets environment variables for the children started in its scope.
class ScopedEnvironment {
 public:
  // Keeps the old value before overwriting it. nullopt records that the variable did not exist,
  // which is not the same as being empty.
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    // Undone from last to first, so a name set twice gets back the value it had before the first
    // Set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Binary mode leaves each \r\n as written. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parts of a dump that the tests look at. Whatever the dump lacks stays 0.
struct Dump {
  std::uint32_t signature = 0;
  std::uint32_t version = 0;
  std::uint64_t flags = 0;
  std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> streams;  // type -> size, rva
  std::uint32_t exceptionCode = 0;
  std::uint32_t exceptionThread = 0;
  std::uint32_t threads = 0;
  std::uint32_t modules = 0;
  std::uint64_t stackSize = 0;
  std::uint64_t contextRip = 0;
};

template <typename T>
T At(const std::string& bytes, std::size_t offset) {
  // Copied with memcpy because the offset need not be aligned. A read beyond the bytes at hand
  // gives 0, so a dump cut short ends in a failed expectation.
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The head of a file: a dump's streams lie before its memory, which may be
// hundreds of megabytes.
std::string ReadHead(const fs::path& path, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // A file shorter than size fills only part of the string, so the rest is cut off.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Reads the first 4 MiB only. The header gives the number of streams and the offset of their
// directory, whose entries are 12 bytes each: type, size and position in the file. Entry 2, for
// instance, starts at directory + 24.
Dump ReadDump(const fs::path& path) {
  const std::string bytes = ReadHead(path, 4u << 20);
  Dump dump;
  dump.signature = At<std::uint32_t>(bytes, 0);
  dump.version = At<std::uint32_t>(bytes, 4);
  const auto count = At<std::uint32_t>(bytes, 8);
  const auto directory = At<std::uint32_t>(bytes, 12);
  dump.flags = At<std::uint64_t>(bytes, 24);
  // The limit of 64 ends the loop early when a damaged header claims a huge count.
  for (std::uint32_t i = 0; i < count && i < 64; ++i) {
    const std::size_t entry = directory + i * 12;
    dump.streams[At<std::uint32_t>(bytes, entry)] = {At<std::uint32_t>(bytes, entry + 4),
                                                     At<std::uint32_t>(bytes, entry + 8)};
  }
  // Stream 6 describes the exception: the thread id, 4 bytes of padding, the exception record of
  // 152 bytes, then size and position of the thread's context. The position is therefore at rva +
  // 8 + 152 + 4, and in an x64 context Rip lies at 0xF8.
  if (dump.streams.count(6)) {
    const auto rva = dump.streams[6].second;
    dump.exceptionThread = At<std::uint32_t>(bytes, rva);
    dump.exceptionCode = At<std::uint32_t>(bytes, rva + 8);
    const auto contextRva = At<std::uint32_t>(bytes, rva + 8 + 152 + 4);
    dump.contextRip = At<std::uint64_t>(bytes, contextRva + 0xF8);
  }
  // Stream 3 starts with the number of threads. In the first entry the stack's description begins
  // at byte 24 with an 8-byte address, and the size follows it. stackSize is thus that of the
  // first thread alone.
  if (dump.streams.count(3)) {
    const auto rva = dump.streams[3].second;
    dump.threads = At<std::uint32_t>(bytes, rva);
    dump.stackSize = At<std::uint32_t>(bytes, rva + 4 + 24 + 8);
  }
  if (dump.streams.count(4)) dump.modules = At<std::uint32_t>(bytes, dump.streams[4].second);
  return dump;
}

class CrashChild : public ::testing::Test {
 protected:
  // Each test gets a folder of its own, so the files it counts come from its own child.
  void SetUp() override {
    root_ = fs::temp_directory_path() / zav_test::UniqueName("crash");
    fs::create_directories(root_);
  }
  void TearDown() override {
    // Setting this variable, whatever its value, keeps the files for a closer look.
    if (std::getenv("ZAV_KEEP_CRASH_FILES") != nullptr) return;
    std::error_code error;
    fs::remove_all(root_, error);
  }

  // Runs the child until it ends; its exit code and its lines.
  int Run(const std::string& kind, std::vector<std::string>& lines, const fs::path& localAppData,
          bool fullDump = true) {
    ScopedEnvironment environment;
    // Under the sanitizers the faults are the program's own to handle.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Put behind the options already set, since the last value given for a sanitizer option
    // counts. Otherwise the sanitizer would take the signals itself, and the child would not end
    // with the expected exit codes.
    environment.Set("ASAN_OPTIONS", std::string(asan ? asan : "") +
                                        ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:"
                                        "allow_user_segv_handler=1:detect_leaks=0");
    // The child takes over the environment when it starts, so the options must be in place before
    // this line. They are undone when Run returns.
    zav_test::HelperProcess child("crash_child", {kind, localAppData.string(), fullDump ? "full" : "nofull"});
    while (auto line = child.ReadLine(60000)) lines.push_back(*line);
    return child.Wait(60000);
  }

  // The last part is the name of the test program, which is also the program that the child runs.
  fs::path CrashFolder() const { return root_ / "ZAV" / "CrashDumps" / "zav_display_framework_tests"; }

  // The crash files by kind ("MiniDump", "CrashLog", "FullDump").
  std::map<std::string, fs::path> Files() const {
    std::map<std::string, fs::path> files;
    std::error_code error;
    // The key is the name up to its first underscore, so CrashLog_zav_... is filed under CrashLog.
    // A second file of the same kind would replace the first in the map. A missing folder gives an
    // empty map.
    for (const auto& entry : fs::directory_iterator(CrashFolder(), error)) {
      const std::string name = entry.path().filename().string();
      files[name.substr(0, name.find('_'))] = entry.path();
    }
    return files;
  }

  // Counts duplicates of a kind as well, which Files would merge into one entry.
  std::size_t FileCount() const {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(CrashFolder(), error)) {
      static_cast<void>(entry);
      ++count;
    }
    return count;
  }

  fs::path root_;
};

// PRETTY_NAME of the machine's os-release, in the plain double-quoted form
// the distributions write.
std::string PrettyDistributionName() {
  // The first file that has the line wins, so the second path is a fallback. If neither has it,
  // the test is marked as failed and goes on with an empty name.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      std::string value = line.substr(std::strlen("PRETTY_NAME="));
      // The length is checked because a lone quote is both the first and the last character.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
  }
  ADD_FAILURE() << "this machine has no os-release with PRETTY_NAME";
  return {};
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const auto& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

TEST_F(CrashChild, NullWriteLeavesThreeFilesAndEndsWithTheSignal) {
  std::vector<std::string> lines;
  // 139 is 128 + 11, the code of a process ended by SIGSEGV: after writing its files the handler
  // must let the signal take its course.
  EXPECT_EQ(139, Run("null_write", lines, root_));
  const auto files = Files();
  ASSERT_EQ(3u, files.size());
  const std::string program = "zav_display_framework_tests";
  for (const auto& [kind, path] : files) {
    const std::string name = path.filename().string();
    const std::string prefix = kind + "_" + program + "_";
    ASSERT_EQ(0u, name.find(prefix)) << name;
    // A name is made of kind, program, stamp and extension. The stamp has 15 characters with the
    // dash at index 8, so eight stand before it and six behind.
    const std::string stamp = name.substr(prefix.size(), 15);
    EXPECT_EQ('-', stamp[8]) << name;
    EXPECT_EQ(kind == "CrashLog" ? ".txt" : ".dmp", name.substr(prefix.size() + 15)) << name;
    // Nobody but the owner may open the files, as dumps hold the memory of the process.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(path).permissions() & fs::perms::all);
  }
  EXPECT_EQ(fs::perms::owner_all, fs::status(CrashFolder()).permissions() & fs::perms::all);

  const std::string log = ReadAll(files.at("CrashLog"));
  const std::string first = program + " caused an Access Violation (0xc0000005) \r\nin module " + program + " at ";
  EXPECT_EQ(0u, log.find(first)) << log.substr(0, 200);
  EXPECT_NE(std::string::npos, log.find("Exception handler called in CCrashHandler::Handle.\r\n"));
  // The program's file and the system as Linux names them.
  utsname names{};
  ASSERT_EQ(0, ::uname(&names));
  // The child runs the same executable as this test, so the path read here is the one its log must
  // show.
  const std::string system = "\r\n" + fs::read_symlink("/proc/self/exe").string() + " \r\nOperating system:  " +
                             PrettyDistributionName() + " (" + names.sysname + " " + names.release + ").\r\n";
  EXPECT_NE(std::string::npos, log.find(system)) << system << "\nnot in\n" << log.substr(0, 600);
  const auto freeLine = log.find("MBytes user address space free.\r\n");
  const auto violation = log.find("Write to location 00000000 caused an access violation.\r\n");
  ASSERT_NE(std::string::npos, freeLine);
  ASSERT_NE(std::string::npos, violation);
  // The violation line must follow the free-memory line directly, with nothing in between.
  EXPECT_EQ(violation, freeLine + std::strlen("MBytes user address space free.\r\n"));
  // Each search starts where the last part was found, so the sections must come in this order. A
  // missing part leaves the position alone, and the later ones are still checked.
  std::size_t at = violation;
  for (const char* part : {"Context:\r\n", "Bytes at CS:EIP:\r\n", "Stack:\r\n", "Module 1\r\n"}) {
    const auto found = log.find(part, at);
    EXPECT_NE(std::string::npos, found) << part;
    if (found != std::string::npos) at = found;
  }
  EXPECT_NE(std::string::npos, log.find("\r\n0x"));  // stack lines
  // Every module's path as the system names it, the program's own among them
  // as the header gives it.
  std::vector<std::string> modulePaths;
  for (auto module = log.find("\r\nModule "); module != std::string::npos;
       module = log.find("\r\nModule ", module + 1)) {
    // module points at the line break before the heading. Adding 2 steps over it, so the next
    // break found is the one that ends the heading, and the path starts right behind.
    const auto pathStart = log.find("\r\n", module + 2) + 2;
    modulePaths.push_back(log.substr(pathStart, log.find("\r\n", pathStart) - pathStart));
  }
  ASSERT_FALSE(modulePaths.empty());
  for (const auto& path : modulePaths) {
    EXPECT_EQ('/', path.front()) << path;
    EXPECT_EQ(std::string::npos, path.find('\\')) << path;
  }
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  EXPECT_NE(modulePaths.end(), std::find(modulePaths.begin(), modulePaths.end(), self));
  // The program's entry, found by that path, carries the program's version.
  const auto selfEntry = log.find("\r\n" + self + "\r\n");
  ASSERT_NE(std::string::npos, selfEntry);
  // A match in a later module's entry must not count, so the first company line behind the
  // program's path is looked up as well and has to be at the same place.
  EXPECT_EQ(log.find("   Company:    ZAV\r\n", selfEntry), log.find("   Company:    ", selfEntry)) << log.substr(selfEntry, 400);
  const std::string end = "\r\n===== [end of crash log] =====\r\n";
  ASSERT_GE(log.size(), end.size());
  EXPECT_EQ(end, log.substr(log.size() - end.size()));

  const Dump mini = ReadDump(files.at("MiniDump"));
  // In the file these bytes read MDMP. Of the version, the format fixes only the low 16 bits, so
  // the upper half is masked off.
  EXPECT_EQ(0x504D444Du, mini.signature);
  EXPECT_EQ(0xA793u, mini.version & 0xFFFF);
  EXPECT_EQ(0x101u, mini.flags);
  EXPECT_EQ(0xC0000005u, mini.exceptionCode);
  EXPECT_NE(0u, mini.exceptionThread);
  EXPECT_NE(0u, mini.contextRip);
  EXPECT_EQ(1u, mini.threads);
  EXPECT_GT(mini.stackSize, 0u);
  EXPECT_GT(mini.modules, 0u);
  // Thread list, module list, memory list, exception and system information. Stream 9, the 64-bit
  // memory list, belongs to dumps with full memory and must be absent.
  for (std::uint32_t type : {3u, 4u, 5u, 6u, 7u}) EXPECT_TRUE(mini.streams.count(type)) << type;
  EXPECT_FALSE(mini.streams.count(9));

  const Dump full = ReadDump(files.at("FullDump"));
  EXPECT_EQ(0x504D444Du, full.signature);
  // Differs from the 0x101 of the minidump by the bit 0x2, which asks for full memory and brings
  // stream 9 with it.
  EXPECT_EQ(0x103u, full.flags);
  EXPECT_EQ(0xC0000005u, full.exceptionCode);
  EXPECT_TRUE(full.streams.count(9));
  EXPECT_GT(fs::file_size(files.at("FullDump")), fs::file_size(files.at("MiniDump")));
}

// One way to crash and its traces. kind must match a branch of crash_child, and exitCode is 128
// plus the signal: 139 for SIGSEGV (11), 136 for SIGFPE (8), 134 for SIGABRT (6).
struct FaultCase {
  const char* kind;
  int exitCode;
  const char* logText;        // must be in the crash log
  const char* debugLine;      // must have reached the debugger output, or null
  std::uint32_t dumpCode;
};

// Takes the folder and Run from CrashChild and adds one FaultCase for each run.
class CrashFaults : public CrashChild, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CrashFaults, LeaveTheirFilesWithTheirCode) {
  const FaultCase& fault = GetParam();
  std::vector<std::string> lines;
  // Without the full dump (its flag off): the minidump and the log.
  EXPECT_EQ(fault.exitCode, Run(fault.kind, lines, root_, false));
  const auto files = Files();
  ASSERT_EQ(2u, files.size());
  EXPECT_FALSE(files.count("FullDump"));
  const std::string log = ReadAll(files.at("CrashLog"));
  EXPECT_NE(std::string::npos, log.find(fault.logText)) << log.substr(0, 400);
  if (fault.debugLine != nullptr) {
    EXPECT_TRUE(HasLine(lines, fault.debugLine));
  }
  EXPECT_EQ(fault.dumpCode, ReadDump(files.at("MiniDump")).exceptionCode);
}

// A stack overflow also arrives as SIGSEGV, so its exit code equals that of null_read; the
// exception code and the log text have to tell them apart. The kind becomes part of the test's
// name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashFaults,
    ::testing::Values(
        FaultCase{"null_read", 139, "Read from location 00000000 caused an access violation.", nullptr, 0xC0000005u},
        FaultCase{"divide", 136, "an Integer Divide by Zero (0xc0000094)", nullptr, 0xC0000094u},
        FaultCase{"stack", 139, "a Stack Overflow (0xc00000fd)", "debug:A stack overflow occurred", 0xC00000FDu},
        FaultCase{"thread_throw", 134, "a Microsoft C++ Exception (0xe06d7363)", nullptr, 0xE06D7363u}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST_F(CrashChild, TwoThreadsFaultingTogetherLeaveOneSetOfFiles) {
  std::vector<std::string> lines;
  EXPECT_EQ(139, Run("two_threads", lines, root_, false));
  // One set without the full dump is two files. The plain count is used because a second set would
  // vanish in the map of Files.
  EXPECT_EQ(2u, FileCount());
}

TEST_F(CrashChild, AFaultOfTheWriterTakesTheDefaultActionAtOnce) {
  std::vector<std::string> lines;
  // The fault inside the filter must end the child and not start the handling anew, and no crash
  // log may follow it.
  EXPECT_EQ(139, Run("writer_fault", lines, root_, false));
  EXPECT_FALSE(Files().count("CrashLog"));
}

TEST_F(CrashChild, AnUnwritableFolderLeavesNoFilesAndStillCrashes) {
  // A regular file stands where the data folder should be, so no folder can be made below it. This
  // holds even for root, whom missing write permission would not stop.
  const fs::path file = root_ / "not_a_folder";
  std::ofstream(file) << "x";
  std::vector<std::string> lines;
  EXPECT_EQ(139, Run("null_write", lines, file));
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(1u, std::distance(fs::directory_iterator(root_), fs::directory_iterator()));
}

TEST_F(CrashChild, TheDialogFilterRunsTheDialogAfterTheFiles) {
  std::vector<std::string> lines;
  EXPECT_EQ(139, Run("dialog", lines, root_));
  std::string folder;
  // The expected line is built from the folder as the child printed it, since its spelling may
  // differ from CrashFolder().
  for (const auto& line : lines) {
    if (line.rfind("folder:", 0) == 0) folder = line.substr(7);
  }
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(HasLine(lines, "dialog:Sorim|Echo 1|" + folder + "|"));
  // All three files are there when the runner is called, which proves that the dialog comes last.
  EXPECT_TRUE(HasLine(lines, "files:3"));
}

// ---- in process ----

TEST(CrashLog, PiecesBeyondTheFlushThresholdAreWrittenInOrderWithNothingLost) {
  const fs::path path = fs::temp_directory_path() / (zav_test::UniqueName("log") + ".txt");
  HANDLE file = Zav::platform::CreateCrashFile(path.c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  std::string expected;
  // 200 pieces of 100 characters make 20000 characters. Each starts with its own number, from 100
  // to 299, so a lost, doubled or swapped piece changes the result.
  for (int i = 0; i < 200; ++i) {
    std::string piece(100, static_cast<char>('A' + i % 26));
    piece.replace(0, 3, std::to_string(100 + i));
    expected += piece;
    CCrashHandler::LogPrintf(file, "%s", piece.c_str());
  }
  // The rest still in the buffer has to be flushed before the file is closed, or the end of the
  // text would be missing.
  CCrashHandler::FlushLog(file);
  Zav::platform::CloseCrashFile(file);
  EXPECT_EQ(expected, ReadAll(path));
  fs::remove(path);
}

TEST(CrashLog, APieceIsCutAtItsLimit) {
  const fs::path path = fs::temp_directory_path() / (zav_test::UniqueName("log") + ".txt");
  HANDLE file = Zav::platform::CreateCrashFile(path.c_str());
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  // Has to be longer than kPieceLimit. What lies beyond the limit is dropped and not carried over
  // into a second piece.
  const std::string longPiece(3000, 'x');
  CCrashHandler::LogPrintf(file, "%s", longPiece.c_str());
  CCrashHandler::FlushLog(file);
  Zav::platform::CloseCrashFile(file);
  EXPECT_EQ(std::string(CCrashHandler::kPieceLimit, 'x'), ReadAll(path));
  fs::remove(path);
}

TEST(CrashLog, FileTimeIsLocalMonthFirstWithEvenSeconds) {
  // In such a zone string the sign counts westwards, so -2 means two hours ahead of UTC.
  zav_test::ScopedTimeZone zone("ZZT-2");
  // 2021-07-02 10:00:03 two hours east of Greenwich is 08:00:03 UTC.
  std::tm utc{};
  // Years count from 1900 and months from 0, so 121 is 2021 and 6 is July.
  utc.tm_year = 121;
  utc.tm_mon = 6;
  utc.tm_mday = 2;
  utc.tm_hour = 8;
  utc.tm_sec = 3;
  const FILETIME time = Zav::platform::FileTimeFromUnixTime(timegm(&utc), 0);
  char text[64];
  EXPECT_TRUE(CCrashHandler::FormatFileTime(time, text, sizeof(text)));
  // Second 3 is rounded down to 2, and month and day have no leading zeros.
  EXPECT_STREQ("7/2/2021 10:00:02", text);
}

TEST(CrashLog, ExceptionDescriptions) {
  // 0x40000015 and 0 have no description of their own and get the shared text for unknown types.
  const std::pair<DWORD, const char*> cases[] = {
      {0xC0000005u, "an Access Violation"},   {0xC00000FDu, "a Stack Overflow"},
      {0xC000008Cu, "a Array Bounds Exceeded"}, {0xE06D7363u, "a Microsoft C++ Exception"},
      {0x40010005u, "a Control-C"},           {0x40000015u, "an Unknown exception type"},
      {0u, "an Unknown exception type"},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(text, CCrashHandler::ExceptionDescription(code)) << code;
}

}  // namespace
