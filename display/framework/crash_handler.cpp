// The crash handler: process-wide state, the writer thread and the crash
// log. Everything the writer runs formats into fixed buffers and reads
// memory through fault-free copies, because the faulting thread may hold any
// lock of the process, the allocator's among them.
#include "display/framework/crash_handler.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "foundation/files/program_info.h"
#include "foundation/files/standard_folders.h"
#include "foundation/files/running_system.h"
#include "display/framework/dsp_app.h"
#include "platform/win32/crash_files.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/futex.h"
#include "platform/win32/handles.h"
#include "platform/win32/waits.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/process.h"
#include "platform/win32/process_info.h"
#include "platform/win32/process_memory.h"
#include "platform/win32/special_folders.h"
#include "platform/win32/system_info.h"
#include "platform/win32/threads.h"
#include "platform/win32/version_info.h"

namespace {

using Zav::platform::CopyMemoryNoFault;

constexpr std::size_t kPath = 4096;
// These two limits size the static tables further down, and WriteCrashLog passes them to
// ReadMemoryMappings and FindModules as capacities. Fixed tables let the writer list mappings and
// modules without asking the allocator for memory.
constexpr std::size_t kMaxMappings = 8192;
constexpr std::size_t kMaxModules = 1024;

// ---- process-wide state ----
std::atomic<bool> g_filterEntered{false};
// A plain bool is enough because Handle alone reads and clears it, on the writer thread or,
// without a writer, on the faulting thread. Nothing sets it back to true, so a second run of
// Handle in the same process returns 0 and writes no files.
bool g_dumpOnce = true;
std::atomic<bool> g_fullDump{true};
// HandleException fills this before it wakes the writer. WriteMiniDump works on a copy, and
// StackTop takes the faulting thread's id from it. A ThreadId of 0 means that HandleException has
// not run.
MINIDUMP_EXCEPTION_INFORMATION g_exceptionInformation{};
char g_logBuffer[CCrashHandler::kLogBufferSize + 1];
// Number of characters in g_logBuffer not yet written to the file, without the terminating zero.
// LogPrintf raises it, FlushLog and WriteCrashLog set it to 0.
int g_pending = 0;

// ---- prepared at installation ----
bool g_installed = false;
char g_programPath[kPath] = "Unknown";  // module path, backslash form
char g_programFile[512] = "Unknown";    // the file name of the real path below
char g_applicationName[512] = "Unknown";
char g_folder[kPath] = "";      // backslash form
char g_folderDisk[kPath] = "";  // Linux form
// Together with the product, the application and g_folder this becomes the dialog's argument
// vector. The texts are static arrays filled by Prepare, so CrashDialogExceptionFilter can pass
// them on without building strings at crash time.
char g_dialogProgram[kPath] = "";
char g_product[512] = "";
char g_application[512] = "";
char g_programRealPath[kPath] = "Unknown";  // the program's file as the kernel names it
char g_osName[256] = "";    // the distribution
char g_osNumber[160] = "";  // the kernel's name and release
int g_processors = 0;
int g_processorType = 0;
CCrashHandler::VersionTexts g_programVersion{};

// ---- the writer thread ----
std::atomic<DWORD> g_writerThread{0};
// Set by the thread that wins EnterFilter. It lets a second fault on that same thread be told
// apart from a fault on an unrelated one.
std::atomic<DWORD> g_firstFaultThread{0};
// g_wake and g_done form the handshake between the faulting thread and the writer. g_wake is 0
// while the writer sleeps and 1 when a crash is waiting in g_pointers; g_done is 0 while the files
// are being written and 1 once Handle has returned.
std::atomic<std::uint32_t> g_wake{0};
std::atomic<std::uint32_t> g_done{0};
std::atomic<EXCEPTION_POINTERS*> g_pointers{nullptr};

// ---- tables of the crash log's memory views ----
Zav::platform::MemoryMapping g_mappings[kMaxMappings];
std::size_t g_mappingCount = 0;
Zav::platform::ModuleSpan g_modules[kMaxModules];
std::size_t g_moduleCount = 0;

void RunDialogProgram(const char* program, const char* const* argv) {
  Zav::platform::RunProgramAndWait(program, argv);
}
std::atomic<CrashDialogRunner> g_dialogRunner{RunDialogProgram};

struct Description {
  DWORD code;
  const char* text;
};
// The texts carry their own article because the log's first line puts them straight after
// "caused": code 0xC0000094 reads "caused an Integer Divide by Zero (0xc0000094)".
// ExceptionDescription takes the first entry that matches, so a new code can go anywhere in the
// table.
constexpr Description kDescriptions[] = {
    {0x40010005u, "a Control-C"},
    {0x40010008u, "a Control-Break"},
    {0x80000002u, "a Datatype Misalignment"},
    {0x80000003u, "a Breakpoint"},
    {0xC0000005u, "an Access Violation"},
    {0xC0000006u, "an In Page Error"},
    {0xC0000017u, "a No Memory"},
    {0xC000001Du, "an Illegal Instruction"},
    {0xC0000025u, "a Noncontinuable Exception"},
    {0xC0000026u, "an Invalid Disposition"},
    {0xC000008Cu, "a Array Bounds Exceeded"},
    {0xC000008Du, "a Float Denormal Operand"},
    {0xC000008Eu, "a Float Divide by Zero"},
    {0xC000008Fu, "a Float Inexact Result"},
    {0xC0000090u, "a Float Invalid Operation"},
    {0xC0000091u, "a Float Overflow"},
    {0xC0000092u, "a Float Stack Check"},
    {0xC0000093u, "a Float Underflow"},
    {0xC0000094u, "an Integer Divide by Zero"},
    {0xC0000095u, "an Integer Overflow"},
    {0xC0000096u, "a Privileged Instruction"},
    {0xC00000FDu, "a Stack Overflow"},
    {0xC0000142u, "a DLL Initialization Failed"},
    {0xE06D7363u, "a Microsoft C++ Exception"},
};

// std::uint64_t may be unsigned long, while "%llx" takes unsigned long long. The cast keeps the
// register values in agreement with the format, which the compiler checks for LogPrintf.
unsigned long long U(std::uint64_t value) { return static_cast<unsigned long long>(value); }

// Copies as much of `text` as fits, always ended; no library call, as the
// crash handler runs inside a signal handler.
void CopyText(char* out, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t length = 0;
  // The test length + 1 < size keeps one place for the terminator: with size 4, "abcdef" becomes
  // "abc". A null text fails the first test and gives an empty string.
  for (; text != nullptr && text[length] != '\0' && length + 1 < size; ++length) out[length] = text[length];
  out[length] = '\0';
}

// The file name of a path as the system names it: the text after its last
// '/' (a '\' there is part of the name).
const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/') name = p + 1;
  }
  return name;
}

// Clears `out` first, so whichever step fails, the fields not yet read stay empty texts and zeros.
// It allocates its block on the heap and therefore belongs to Prepare, not to the writer's work at
// crash time.
void ReadVersionTexts(const char* path, CCrashHandler::VersionTexts& out) {
  std::memset(&out, 0, sizeof(out));
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return;
  // The string serves only as a byte buffer for the version block. VerQueryValueA returns pointers
  // into that block, so whatever is needed must be copied out before `block` goes out of scope.
  CString block;
  char* data = block.GetBuffer(static_cast<int>(size));
  if (!GetFileVersionInfoA(path, 0, size, data)) return;
  void* value = nullptr;
  UINT length = 0;
  // The translation value starts with a language word and a code page word, which name the string
  // table to read. Only the first pair is used: 0x0409 and 0x04b0 give the query
  // "\StringFileInfo\040904b0\CompanyName".
  if (VerQueryValueA(data, "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    WORD pair[2];
    std::memcpy(pair, value, sizeof(pair));
    const struct {
      const char* key;
      char* target;
    } keys[] = {{"CompanyName", out.company}, {"ProductName", out.product}, {"FileDescription", out.description}};
    for (const auto& key : keys) {
      char query[128];
      std::snprintf(query, sizeof(query), "\\StringFileInfo\\%04x%04x\\%s", pair[0], pair[1], key.key);
      if (VerQueryValueA(data, query, &value, &length) && value != nullptr) {
        // 198 is the size of the three text arrays in VersionTexts, and the precision 197 leaves
        // room for the terminator. Change these numbers together with the arrays.
        std::snprintf(key.target, 198, "%.197s", static_cast<const char*>(value));
      }
    }
  }
  if (VerQueryValueA(data, "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof(fixed));
    // Each 32-bit field packs two version numbers, the high word first: 0x00020005 gives 2 and 5.
    out.fileVersion[0] = static_cast<int>(fixed.dwFileVersionMS >> 16);
    out.fileVersion[1] = static_cast<int>(fixed.dwFileVersionMS & 0xFFFF);
    out.fileVersion[2] = static_cast<int>(fixed.dwFileVersionLS >> 16);
    out.fileVersion[3] = static_cast<int>(fixed.dwFileVersionLS & 0xFFFF);
    out.productVersion[0] = static_cast<int>(fixed.dwProductVersionMS >> 16);
    out.productVersion[1] = static_cast<int>(fixed.dwProductVersionMS & 0xFFFF);
    out.productVersion[2] = static_cast<int>(fixed.dwProductVersionLS >> 16);
    out.productVersion[3] = static_cast<int>(fixed.dwProductVersionLS & 0xFFFF);
  }
}

// Does the work that needs the heap or the ordinary library while the process is still healthy,
// and leaves the results in the static arrays above. Install calls it each time, so a later
// Install refreshes the texts.
void Prepare() {
  char module[kPath] = {};
  const DWORD length = GetModuleFileNameA(nullptr, module, sizeof(module));
  // A length equal to the buffer size means the path was cut off. Such a path is not taken over,
  // and g_programPath keeps what it held before.
  if (length > 0 && length < sizeof(module)) {
    CopyText(g_programPath, sizeof(g_programPath), module);
  }
  // The log names the program as the kernel does, as it names the modules:
  // the platform's module path has backslashes for separators and the code
  // page's '?' for the characters it lacks.
  const ssize_t real = ::readlink("/proc/self/exe", g_programRealPath, sizeof(g_programRealPath) - 1);
  // readlink does not end the text with a zero, which is why one byte was held back in the call
  // and the terminator is set here. On failure the result is negative and "Unknown" is put in
  // place.
  if (real > 0) {
    g_programRealPath[real] = '\0';
    CopyText(g_programFile, sizeof(g_programFile), FileNameOf(g_programRealPath));
  } else {
    CopyText(g_programRealPath, sizeof(g_programRealPath), "Unknown");
  }
  const CString withoutExtension = GetProgramFileName(false);
  const CString withExtension = GetProgramFileName(true);
  CopyText(g_applicationName, sizeof(g_applicationName), withoutExtension.IsEmpty() ? "Unknown" : static_cast<LPCSTR>(withoutExtension));
  CString folder;
  const CString sub = CString("ZAV\\CrashDumps\\") + (withExtension.IsEmpty() ? CString("Unknown") : withExtension);
  GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, sub, folder, false);
  CopyText(g_folder, sizeof(g_folder), folder);
  CopyText(g_folderDisk, sizeof(g_folderDisk), folder.IsEmpty() ? "" : Zav::platform::ToDiskPath(folder).c_str());
  const CString programFolder = GetProgramFolder(true);
  // The program name is appended without a separator, so this relies on GetProgramFolder(true)
  // giving a folder that ends in one.
  CopyText(g_dialogProgram, sizeof(g_dialogProgram),
           Zav::platform::ToDiskPath(programFolder + "crash_dialog").c_str());
  CopyText(g_product, sizeof(g_product), DspProductName());
  CopyText(g_application, sizeof(g_application), DspApplicationName());

  // The log names the system the program really runs on, not the Windows
  // version the platform reports to the older code.
  const std::string distribution = Zav::distribution_name();
  const std::string kernel = Zav::kernel_name_and_release();
  CopyText(g_osName, sizeof(g_osName), !distribution.empty() ? distribution.c_str() : "Unknown distribution");
  CopyText(g_osNumber, sizeof(g_osNumber), !kernel.empty() ? kernel.c_str() : "unknown kernel");
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  g_processors = static_cast<int>(system.dwNumberOfProcessors);
  g_processorType = static_cast<int>(system.dwProcessorType);
  // Needs g_programPath, which was set at the top of this function. ModuleVersionInfo later hands
  // out this result instead of opening the file during a crash.
  ReadVersionTexts(g_programPath, g_programVersion);
  tzset();  // so that local time at the crash needs no first-time set-up
}

// Storing the thread id tells Install that the writer is running and tells HandleException that
// there is a writer to wake. After that the thread sleeps until g_wake becomes 1.
DWORD WINAPI WriterMain(LPVOID) {
  g_writerThread.store(GetCurrentThreadId());
  for (;;) {
    // The loop tests g_wake again after each wait, since a futex wait can return without a
    // request. A request that arrives between the test and the wait is not lost, because a futex
    // sleeps only while the value is still the expected 0.
    while (g_wake.load() == 0) {
      Zav::platform::FutexWait(g_wake, 0, Zav::platform::Deadline::Never());
    }
    CCrashHandler::Handle(g_pointers.load());
    g_done.store(1);
    Zav::platform::FutexWakeAll(g_done);
    g_wake.store(0);
  }
}

[[noreturn]] void WaitForever() {
  std::atomic<std::uint32_t> never{0};
  for (;;) Zav::platform::FutexWait(never, 0, Zav::platform::Deadline::Never());
}

// Whether this entry should answer at once instead of handling: a repeated
// fault. The writer and the thread already being handled take the default
// action; any other thread waits for the first fault to end the process.
bool EnterFilter() {
  // The exchange lets exactly one thread see false, even when several fault at once. That thread
  // gets true and handles the crash; a result of false makes the filters return
  // EXCEPTION_CONTINUE_SEARCH.
  if (!g_filterEntered.exchange(true)) {
    g_firstFaultThread.store(GetCurrentThreadId());
    return true;
  }
  const DWORD self = GetCurrentThreadId();
  // These two threads must not wait. If the writer faults, the first thread is still waiting for
  // g_done, and if the first thread faults again, nobody else would end the process; parking
  // either would hang it for good.
  if (self == g_writerThread.load() || self == g_firstFaultThread.load()) return false;
  WaitForever();
}

// Local time down to the second, with leading zeros so that names sort by time: hour 14, minute 7,
// second 9 end the stamp with "-140709". Handle makes one stamp and uses it for all its files,
// which shows that they belong together.
void MakeTimeStamp(char* out, std::size_t size) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::snprintf(out, size, "%04d%02d%02d-%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
}

// Finds the address where LogStack stops. The faulting thread's own bounds are used when RSP lies
// inside them; otherwise, for instance when the thread was on another stack, the end of the
// mapping that holds RSP.
std::uint64_t StackTop(const CONTEXT* context) {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
  if (Zav::platform::ThreadStackBounds(g_exceptionInformation.ThreadId, low, high) && context->Rsp >= low &&
      context->Rsp < high) {
    return high;
  }
  // Relies on g_mappings, so WriteCrashLog must have read the table first. When no mapping holds
  // RSP, RSP itself is returned, the range is empty and LogStack copies nothing.
  const long index = Zav::platform::MappingAt(g_mappings, g_mappingCount, context->Rsp);
  return index < 0 ? context->Rsp : g_mappings[index].end;
}

}  // namespace

CrashDialogRunner SetCrashDialogRunner(CrashDialogRunner runner) {
  // Null puts the default runner back. The previous runner is returned, so a caller can restore it
  // afterwards.
  return g_dialogRunner.exchange(runner != nullptr ? runner : RunDialogProgram);
}

LONG DumpOnlyExceptionFilter(EXCEPTION_POINTERS* pointers) {
  if (!EnterFilter()) return EXCEPTION_CONTINUE_SEARCH;
  // Returns after the writer has finished, so the files are closed before the process ends. No
  // return statement follows EndProcessWithFault because control does not come back from it.
  CCrashHandler::HandleException(pointers);
  Zav::platform::EndProcessWithFault(pointers != nullptr ? pointers->ExceptionRecord : nullptr);
}

LONG CrashDialogExceptionFilter(EXCEPTION_POINTERS* pointers) {
  if (!EnterFilter()) return EXCEPTION_CONTINUE_SEARCH;
  CCrashHandler::HandleException(pointers);
  // The vector is in the order the dialog program expects and ends with null. It is used after
  // HandleException, so the crash files have been dealt with by the time the dialog names their
  // folder.
  const char* const argv[] = {g_dialogProgram, g_product, g_application, g_folder, nullptr};
  g_dialogRunner.load()(g_dialogProgram, argv);
  Zav::platform::EndProcessWithFault(pointers != nullptr ? pointers->ExceptionRecord : nullptr);
}

void CCrashHandler::Install(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  // Must come before the thread and the filter are set up, so that a crash right after
  // installation finds the prepared texts. A repeated Install prepares again and replaces the
  // filter but keeps the one writer.
  Prepare();
  if (!g_installed) {
    g_installed = true;
    // A large stack: the log and dump writers keep their buffers static, but
    // formatting still wants room.
    HANDLE writer = CreateThread(nullptr, 1 << 20, WriterMain, nullptr, 0, nullptr);
    // Waiting for the id closes the gap in which a crash would see 0 and run Handle itself beside
    // a starting writer. Closing the handle does not stop the thread. If the thread could not be
    // created the id stays 0, and HandleException does the work on the faulting thread.
    if (writer != nullptr) {
      while (g_writerThread.load() == 0) Sleep(0);
      CloseHandle(writer);
    }
  }
  SetUnhandledExceptionFilter(filter);
}

void CCrashHandler::SetFullDump(bool full) { g_fullDump.store(full); }
bool CCrashHandler::GetFullDump() { return g_fullDump.load(); }
CString CCrashHandler::GetCrashFolder() { return CString(g_folder); }

LONG CCrashHandler::HandleException(EXCEPTION_POINTERS* pointers) {
  if (pointers != nullptr && pointers->ExceptionRecord != nullptr &&
      pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    OutputDebugStringA("A stack overflow occurred\n");
  }
  g_exceptionInformation.ThreadId = GetCurrentThreadId();
  g_exceptionInformation.ExceptionPointers = pointers;
  g_exceptionInformation.ClientPointers = FALSE;
  if (g_writerThread.load() == 0) {
    Handle(pointers);
    return 0;
  }
  // The order of these stores matters. The pointers must be in place before g_wake lets the writer
  // read them, and g_done must be cleared before the wake: cleared afterwards, it could wipe out
  // the writer's 1 and leave this thread waiting for ever. The wait also keeps the exception
  // records in existence while the writer reads them.
  g_pointers.store(pointers);
  g_done.store(0);
  g_wake.store(1);
  Zav::platform::FutexWakeAll(g_wake);
  while (g_done.load() == 0) Zav::platform::FutexWait(g_done, 0, Zav::platform::Deadline::Never());
  return 0;
}

DWORD WINAPI CCrashHandler::Handle(LPVOID parameter) {
  if (!g_dumpOnce) return 0;
  g_dumpOnce = false;
  auto* pointers = static_cast<EXCEPTION_POINTERS*>(parameter);
  Zav::platform::CreateCrashFolder(g_folderDisk);
  char stamp[64];
  MakeTimeStamp(stamp, sizeof(stamp));
  // The longest name fits: 4095 characters of folder, 10 for "/MiniDump_", 511 of application
  // name, 1 for "_", 15 of stamp and 4 for ".dmp" make 4636, against 5120 bytes. The buffer can be
  // static because g_dumpOnce lets this code run once.
  static char path[kPath + 1024];
  std::snprintf(path, sizeof(path), "%s/MiniDump_%s_%s.dmp", g_folderDisk, g_applicationName, stamp);
  WriteMiniDump(path, pointers, false);
  std::snprintf(path, sizeof(path), "%s/CrashLog_%s_%s.txt", g_folderDisk, g_applicationName, stamp);
  WriteCrashLog(path, pointers, "CCrashHandler::Handle");
  // The full dump comes last, so trouble while writing it leaves the minidump and the log already
  // complete and closed.
  if (g_fullDump.load()) {
    std::snprintf(path, sizeof(path), "%s/FullDump_%s_%s.dmp", g_folderDisk, g_applicationName, stamp);
    WriteMiniDump(path, pointers, true);
  }
  return 0;
}

void CCrashHandler::WriteMiniDump(const char* path, EXCEPTION_POINTERS* pointers, bool full) {
  HANDLE file = Zav::platform::CreateCrashFile(path);
  if (file == INVALID_HANDLE_VALUE) return;
  auto type = static_cast<MINIDUMP_TYPE>(MiniDumpWithDataSegs | MiniDumpWithProcessThreadData |
                                         (full ? static_cast<DWORD>(MiniDumpWithFullMemory) : 0u));
  // A copy, so that the caller's pointers and the substitute thread id do not alter the shared
  // record. The id is still 0 when this is called without HandleException; null pointers give a
  // dump without exception information.
  MINIDUMP_EXCEPTION_INFORMATION information = g_exceptionInformation;
  information.ExceptionPointers = pointers;
  if (information.ThreadId == 0) information.ThreadId = GetCurrentThreadId();
  MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, type, pointers != nullptr ? &information : nullptr,
                    nullptr, nullptr);
  Zav::platform::CloseCrashFile(file);
}

void CCrashHandler::LogPrintf(HANDLE file, const char* format, ...) {
  // With 7168 characters pending nothing is flushed yet, and room is 8192 - 7168 = 1024,
  // terminator included, so the piece may have 1023 characters. With 7169 the buffer is emptied
  // first and the full 1024 fit. Either way g_pending stays below kLogBufferSize.
  if (g_pending > kFlushThreshold) FlushLog(file);
  int room = kLogBufferSize - g_pending;
  if (room > kPieceLimit + 1) room = kPieceLimit + 1;
  if (room <= 1) return;
  va_list arguments;
  va_start(arguments, format);
  int written = std::vsnprintf(g_logBuffer + g_pending, static_cast<std::size_t>(room), format, arguments);
  va_end(arguments);
  if (written < 0) written = 0;
  // vsnprintf returns the length the whole text would have had. For a piece of 1500 characters and
  // a room of 1025, 1024 were stored, and that is what must be counted. The terminator is left
  // out, so the next piece overwrites it.
  if (written >= room) written = room - 1;
  g_pending += written;
}

void CCrashHandler::FlushLog(HANDLE file) {
  if (g_pending > 0) Zav::platform::WriteCrashFile(file, g_logBuffer, static_cast<std::size_t>(g_pending));
  g_pending = 0;
}

bool CCrashHandler::FormatFileTime(const FILETIME& time, char* out, std::size_t size) {
  if (size == 0) return false;
  // Emptied before the conversion because LogSystemInfo and LogModule ignore the result and print
  // the text as it is.
  out[0] = '\0';
  FILETIME local{};
  SYSTEMTIME fields{};
  if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &fields)) return false;
  std::snprintf(out, size, "%d/%d/%d %02d:%02d:%02d", fields.wMonth, fields.wDay, fields.wYear, fields.wHour,
                fields.wMinute, fields.wSecond & ~1);
  return true;
}

void CCrashHandler::LogSystemInfo(HANDLE file) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  char text[64];
  FormatFileTime(now, text, sizeof(text));
  LogPrintf(file, "Error occurred at %s.\r\n", text);
  LogPrintf(file, "%s \r\n", g_programRealPath);
  LogPrintf(file, "Operating system:  %s (%s).\r\n", g_osName, g_osNumber);
  LogPrintf(file, "%d processor(s), type %d.\r\n", g_processors, g_processorType);
  MEMORYSTATUS memory{};
  GlobalMemoryStatus(&memory);
  // Adding 0xFFFFF before the shift rounds up to whole megabytes: 0 stays 0, 1 byte gives 1,
  // 0x100000 gives 1 and 0x100001 gives 2.
  const auto megabytes = [](SIZE_T bytes) { return static_cast<int>((bytes + 0xFFFFF) >> 20); };
  LogPrintf(file, "%d%% memory in use.\r\n", static_cast<int>(memory.dwMemoryLoad));
  LogPrintf(file, "%d MBytes physical memory.\r\n", megabytes(memory.dwTotalPhys));
  LogPrintf(file, "%d MBytes physical memory free.\r\n", megabytes(memory.dwAvailPhys));
  LogPrintf(file, "%d MBytes paging file.\r\n", megabytes(memory.dwTotalPageFile));
  LogPrintf(file, "%d MBytes paging file free.\r\n", megabytes(memory.dwAvailPageFile));
  LogPrintf(file, "%d MBytes user address space.\r\n", megabytes(memory.dwTotalVirtual));
  LogPrintf(file, "%d MBytes user address space free.\r\n", megabytes(memory.dwAvailVirtual));
}

void CCrashHandler::WriteCrashLog(const char* path, EXCEPTION_POINTERS* pointers, const char* handlerName) {
  HANDLE file = Zav::platform::CreateCrashFile(path);
  if (file == INVALID_HANDLE_VALUE) {
    OutputDebugStringA("Error creating exception report\r\n");
    return;
  }
  g_pending = 0;
  // Read at the time of the crash, so modules loaded since installation are included. The modules
  // are derived from the mappings, and the module lookup, LogStack and LogModule below depend on
  // both tables, so this order must stay.
  g_mappingCount = Zav::platform::ReadMemoryMappings(g_mappings, kMaxMappings);
  g_moduleCount = Zav::platform::FindModules(g_mappings, g_mappingCount, g_modules, kMaxModules);

  static CONTEXT s_emptyContext;
  static EXCEPTION_RECORD s_emptyRecord;
  const CONTEXT* context = pointers != nullptr && pointers->ContextRecord != nullptr ? pointers->ContextRecord : &s_emptyContext;
  const EXCEPTION_RECORD* record =
      pointers != nullptr && pointers->ExceptionRecord != nullptr ? pointers->ExceptionRecord : &s_emptyRecord;

  const long module = Zav::platform::ModuleAt(g_modules, g_moduleCount, context->Rip);
  const char* moduleName = module < 0 ? "Unknown" : FileNameOf(g_modules[module].path);
  LogPrintf(file, "%s caused %s (0x%08x) \r\nin module %s at %04x:%08llx.\r\n\r\n", g_programFile,
            ExceptionDescription(record->ExceptionCode), record->ExceptionCode, moduleName, context->SegCs,
            static_cast<unsigned long long>(context->Rip));
  LogPrintf(file, "Exception handler called in %s.\r\n", handlerName);
  LogSystemInfo(file);
  // For an access violation the first parameter tells a read (0) from other accesses and the
  // second is the address concerned. The count is checked because both entries are read.
  if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
    LogPrintf(file, "%s location %08llx caused an access violation.\r\n",
              record->ExceptionInformation[0] != 0 ? "Write to" : "Read from",
              static_cast<unsigned long long>(record->ExceptionInformation[1]));
  }
  LogPrintf(file, "\r\n");
  LogPrintf(file, "Context:\r\n");
  LogPrintf(file, "RDI:    0x%016llx  RSI: 0x%016llx  RAX:   0x%016llx\r\n", U(context->Rdi), U(context->Rsi), U(context->Rax));
  LogPrintf(file, "RBX:    0x%016llx  RCX: 0x%016llx  RDX:   0x%016llx\r\n", U(context->Rbx), U(context->Rcx), U(context->Rdx));
  LogPrintf(file, "RIP:    0x%016llx  RBP: 0x%016llx  SegCs: 0x%08x\r\n", U(context->Rip), U(context->Rbp),
            static_cast<unsigned>(context->SegCs));
  LogPrintf(file, "EFlags: 0x%08x  RSP: 0x%016llx  SegSs: 0x%08x\r\n", context->EFlags, U(context->Rsp),
            static_cast<unsigned>(context->SegSs));
  LogPrintf(file, "\r\nBytes at CS:EIP:\r\n");
  for (int i = 0; i < 16; ++i) {
    unsigned char byte = 0;
    if (CopyMemoryNoFault(static_cast<std::uintptr_t>(context->Rip) + i, &byte, 1) == 1) {
      LogPrintf(file, "%02x ", byte);
    } else {
      LogPrintf(file, "?? ");
    }
  }
  LogStack(file, context);
  LogPrintf(file, "\r\n");
  int number = 1;
  for (std::size_t i = 0; i < g_moduleCount; ++i) {
    // The number advances only for modules that were logged, so the numbering in the log has no
    // gaps.
    if (LogModule(file, g_modules[i].base, number)) ++number;
  }
  LogPrintf(file, "\r\n===== [end of %s] =====\r\n", "crash log");
  FlushLog(file);
  Zav::platform::CloseCrashFile(file);
}

void CCrashHandler::LogStack(HANDLE file, const CONTEXT* context) {
  LogPrintf(file, "\r\n\r\nStack:\r\n");
  static DWORD words[kStackDwords];
  const std::uint64_t start = context->Rsp;
  const std::uint64_t top = StackTop(context);
  // Whole double words between RSP and the top: 26 bytes give 6, printed as a line of four and a
  // line of two. The limit of 3072 words is 12288 bytes, the size of the static array.
  std::uint64_t wanted = top > start ? (top - start) / 4 : 0;
  if (wanted > static_cast<std::uint64_t>(kStackDwords)) wanted = kStackDwords;
  // The copy may stop early at unreadable memory. `got` counts the whole words that arrived; these
  // are still printed, and the difference from `wanted` brings the message at the end.
  const std::size_t got = CopyMemoryNoFault(static_cast<std::uintptr_t>(start), words, wanted * 4) / 4;
  for (std::size_t line = 0; line < got; line += 4) {
    const std::size_t count = got - line < 4 ? got - line : 4;
    LogPrintf(file, "0x%08llx: ", static_cast<unsigned long long>(start + line * 4));
    for (std::size_t i = 0; i < 4; ++i) {
      if (i < count) {
        LogPrintf(file, "%08x ", words[line + i]);
      } else {
        // Nine spaces, the width of "%08x ", keep the character column aligned on a short last
        // line.
        LogPrintf(file, "         ");
      }
    }
    char characters[17];
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char bytes[4];
      // Takes the bytes in memory order, which on this little-endian processor is the reverse of
      // the printed word: 44434241 appears as "ABCD".
      std::memcpy(bytes, &words[line + i], 4);
      for (const unsigned char byte : bytes) characters[n++] = byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
    }
    characters[n] = '\0';
    LogPrintf(file, "%s\r\n", characters);
  }
  if (got < wanted) {
    LogPrintf(file, "Exception encountered during stack dump.\r\n");
  } else {
    LogPrintf(file, "\r\n");
  }
}

bool CCrashHandler::LogModule(HANDLE file, std::uintptr_t base, int number) {
  const long index = Zav::platform::ModuleAt(g_modules, g_moduleCount, base);
  // ModuleAt finds the module that contains an address, so the second test is what rejects an
  // address in the middle of one.
  if (index < 0 || g_modules[index].base != base) return false;
  const Zav::platform::ModuleSpan& module = g_modules[index];
  unsigned char header[4];
  // Reads the header through the fault-free copy, as the mapping may be unreadable. The signature
  // is written as two literals because the E would otherwise be taken as another digit of the
  // hexadecimal escape.
  if (CopyMemoryNoFault(base, header, sizeof(header)) != sizeof(header) ||
      std::memcmp(header, "\x7f" "ELF", 4) != 0) {
    return false;
  }
  std::uint64_t size = 0;
  std::int64_t written = 0;
  char time[64] = "";
  if (Zav::platform::CrashFileStatus(module.path, size, written)) {
    FormatFileTime(Zav::platform::FileTimeFromUnixTime(written, 0), time, sizeof(time));
  } else {
    // Without a file status the module is still logged, with size 0 and an empty time.
    size = 0;
  }
  static VersionTexts version;
  ModuleVersionInfo(module.path, version);
  LogPrintf(file, "Module %d\r\n", number);
  // The path as the system names it, as the header names the program.
  LogPrintf(file, "%s\r\n", module.path);
  LogPrintf(file, "Image Base: 0x%08llx  Image Size: 0x%08llx\r\n", static_cast<unsigned long long>(module.base),
            static_cast<unsigned long long>(module.end - module.base));
  LogPrintf(file, "Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", 0u, 0u);
  LogPrintf(file, "File Size:  %-10lld  File Time:  %s\r\n", static_cast<long long>(size), time);
  LogPrintf(file, "Version Information:\r\n");
  LogPrintf(file, "   Company:    %s\r\n", version.company);
  LogPrintf(file, "   Product:    %s\r\n", version.product);
  LogPrintf(file, "   FileDesc:   %s\r\n", version.description);
  LogPrintf(file, "   FileVer:    %d.%d.%d.%d\r\n", version.fileVersion[0], version.fileVersion[1],
            version.fileVersion[2], version.fileVersion[3]);
  LogPrintf(file, "   ProdVer:    %d.%d.%d.%d\r\n", version.productVersion[0], version.productVersion[1],
            version.productVersion[2], version.productVersion[3]);
  LogPrintf(file, "\r\n");
  return true;
}

void CCrashHandler::ModuleVersionInfo(const char* path, VersionTexts& out) {
  // Module paths and g_programRealPath both use the kernel's form, so a plain comparison finds the
  // running program. g_programPath, with its backslashes, would not match.
  if (path != nullptr && std::strcmp(path, g_programRealPath) == 0) {
    out = g_programVersion;
    return;
  }
  std::memset(&out, 0, sizeof(out));
}

const char* CCrashHandler::ExceptionDescription(DWORD code) {
  // A linear search is enough for one lookup per log. The result points to constant text, is not
  // null for any code and must not be freed.
  for (const auto& entry : kDescriptions) {
    if (entry.code == code) return entry.text;
  }
  return "an Unknown exception type";
}
