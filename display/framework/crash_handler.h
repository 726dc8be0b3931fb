// Crash handling of the displays: the two unhandled-exception filters and
// CCrashHandler, which writes a minidump, a crash log and a full-memory dump
// into the user's crash folder and lets the process end as a crash.
//
// The files are written by a writer thread started at installation; the
// faulting thread only wakes it and waits. The writer uses no heap: every
// text that does not change (program path, system line, processor count, the
// program's version texts, the crash folder) is prepared at installation, and
// memory is read only through copies that cannot fault.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/exception_filter.h"
#include "platform/win32/minidump.h"
#include "platform/win32/system_time.h"
#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>

// Shared by both filters: only the first exception is handled. A later
// exception on the writer thread, or on the thread already being handled,
// answers EXCEPTION_CONTINUE_SEARCH (the platform then takes the default
// action at once); any other thread waits for the first fault to end the
// process.
//
// Writes the crash files (CCrashHandler::HandleException), then ends the
// process as a crash: the fault's signal with its default action (exit code
// 128 + signal, 134 for an uncaught C++ exception). No destructor or atexit
// handler runs.
LONG DumpOnlyExceptionFilter(EXCEPTION_POINTERS* pointers);

// As DumpOnlyExceptionFilter, then, before the process ends, runs the
// "crash_dialog" program beside the running program with the product name,
// the application name (DspProductName, DspApplicationName) and the crash
// folder as its argument vector, and waits for it.
LONG CrashDialogExceptionFilter(EXCEPTION_POINTERS* pointers);

// Runs the crash dialog program: `program` is its disk path, `argv` the
// argument vector (program, product, application, folder, null). Tests
// replace it to record the vector; the default starts the program and waits.
using CrashDialogRunner = void (*)(const char* program, const char* const* argv);
CrashDialogRunner SetCrashDialogRunner(CrashDialogRunner runner);

class CCrashHandler {
 public:
  static constexpr int kLogBufferSize = 8192;
  static constexpr int kFlushThreshold = 7168;
  static constexpr int kPieceLimit = 1024;
  static constexpr int kStackDwords = 3072;

  // Prepares everything the writer needs (see the file comment), starts the
  // writer thread (once per process) and installs `filter` with
  // SetUnhandledExceptionFilter. The crash folder is named after the
  // program's file name, the files after the application name (the file
  // name without extension, "Unknown" when empty).
  static void Install(LPTOP_LEVEL_EXCEPTION_FILTER filter);

  // Whether a full-memory dump is written besides the minidump (default on).
  static void SetFullDump(bool full);
  static bool GetFullDump();

  // The crash folder: local application data + "\ZAV\CrashDumps\" + the
  // program's file name with extension ("Unknown" when empty), backslash
  // form, not created. Empty before Install.
  static CString GetCrashFolder();

  // On the faulting thread: notes a stack overflow on the debugger output
  // ("A stack overflow occurred\n"), fills the exception information with the
  // calling thread's id and `pointers`, wakes the writer thread to run Handle
  // and waits for it. Returns 0. Without a writer (not installed) it runs
  // Handle on the calling thread.
  static LONG HandleException(EXCEPTION_POINTERS* pointers);

  // The writer's work, once per process (the dump-once flag): makes the crash
  // folder (0700), then writes "MiniDump_<app>_<stamp>.dmp", the log
  // "CrashLog_<app>_<stamp>.txt" (handler name "CCrashHandler::Handle") and,
  // with the full-dump flag, "FullDump_<app>_<stamp>.dmp", the stamp being
  // the local time as "%04d%02d%02d-%02d%02d%02d". Returns 0.
  static DWORD WINAPI Handle(LPVOID pointers);

  // A dump of type 0x101 (0x103 with `full`) at `path` (disk form); a file
  // that cannot be created is skipped.
  static void WriteMiniDump(const char* path, EXCEPTION_POINTERS* pointers, bool full);

  // The crash log at `path` (disk form). A file that cannot be created gives
  // "Error creating exception report\r\n" on the debugger output and nothing else.
  static void WriteCrashLog(const char* path, EXCEPTION_POINTERS* pointers, const char* handlerName);

  // Appends one formatted piece (at most kPieceLimit characters) to the log
  // buffer; first writes the pending text to `file` when more than
  // kFlushThreshold characters are pending.
  static void LogPrintf(HANDLE file, const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the pending text to `file` and empties the buffer.
  static void FlushLog(HANDLE file);

  // The system lines: time, program path, operating system, processors and
  // the memory figures in MB rounded up.
  static void LogSystemInfo(HANDLE file);

  // `time` (UTC) as local "%d/%d/%d %02d:%02d:%02d", month first, seconds
  // rounded down to even, into `out` (size > 0); empty and false when the
  // conversion fails.
  static bool FormatFileTime(const FILETIME& time, char* out, std::size_t size);

  // The raw stack from the context's stack pointer up to the faulting
  // thread's stack top, at most kStackDwords double words.
  static void LogStack(HANDLE file, const CONTEXT* context);

  // One module of the list whose first mapping starts at `base`; false (and
  // nothing logged) when it is not a module whose headers can be read.
  static bool LogModule(HANDLE file, std::uintptr_t base, int number);

  struct VersionTexts {
    char company[198];
    char product[198];
    char description[198];
    int fileVersion[4];
    int productVersion[4];
  };
  // The version texts of the module file `path` (disk form): the running
  // program's are prepared at installation; other files have none (empty
  // texts and zeros).
  static void ModuleVersionInfo(const char* path, VersionTexts& out);

  // The description of an exception code in the log's first line.
  static const char* ExceptionDescription(DWORD code);
};
