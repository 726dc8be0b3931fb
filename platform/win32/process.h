// Processes the Win32 way: CreateProcessA starts a program from a Windows
// command line, split by the Windows rules into an argument vector and never
// handed to a shell, with the caller's environment block or this process's
// own; a process handle is signalled when the process ends, so it can be
// waited for with WaitForSingleObject or WaitForMultipleObjects; OpenProcess,
// TerminateProcess, GetExitCodeProcess and GetCurrentProcess.
//
// Children are reaped by one watcher thread of this platform (started with the
// first child), which waits on a pidfd per child and signals the process
// handle; a child is reaped even when every handle to it has been closed, so
// no zombie remains. Nothing else in the program may reap with waitpid(-1).
#pragma once

#include "platform/win32/types.h"

// ---- Access rights (accepted; a process handle may always do everything) ------
#ifndef PROCESS_TERMINATE
#define PROCESS_TERMINATE 0x0001
#endif
#ifndef PROCESS_QUERY_INFORMATION
#define PROCESS_QUERY_INFORMATION 0x0400
#endif
#ifndef PROCESS_QUERY_LIMITED_INFORMATION
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#endif
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000L
#endif
#ifndef PROCESS_ALL_ACCESS
#define PROCESS_ALL_ACCESS 0x001FFFFF
#endif

// ---- Creation flags ------------------------------------------------------------
#ifndef DEBUG_PROCESS
#define DEBUG_PROCESS 0x00000001
#endif
#ifndef DEBUG_ONLY_THIS_PROCESS
#define DEBUG_ONLY_THIS_PROCESS 0x00000002
#endif
#ifndef CREATE_SUSPENDED
#define CREATE_SUSPENDED 0x00000004
#endif
#ifndef DETACHED_PROCESS
#define DETACHED_PROCESS 0x00000008
#endif
#ifndef CREATE_NEW_CONSOLE
#define CREATE_NEW_CONSOLE 0x00000010
#endif
#ifndef NORMAL_PRIORITY_CLASS
#define NORMAL_PRIORITY_CLASS 0x00000020
#endif
#ifndef IDLE_PRIORITY_CLASS
#define IDLE_PRIORITY_CLASS 0x00000040
#endif
#ifndef HIGH_PRIORITY_CLASS
#define HIGH_PRIORITY_CLASS 0x00000080
#endif
#ifndef CREATE_NEW_PROCESS_GROUP
#define CREATE_NEW_PROCESS_GROUP 0x00000200
#endif
#ifndef CREATE_UNICODE_ENVIRONMENT
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
#endif
#ifndef BELOW_NORMAL_PRIORITY_CLASS
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000
#endif
#ifndef ABOVE_NORMAL_PRIORITY_CLASS
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000
#endif
#ifndef CREATE_BREAKAWAY_FROM_JOB
#define CREATE_BREAKAWAY_FROM_JOB 0x01000000
#endif
#ifndef CREATE_DEFAULT_ERROR_MODE
#define CREATE_DEFAULT_ERROR_MODE 0x04000000
#endif
#ifndef CREATE_NO_WINDOW
#define CREATE_NO_WINDOW 0x08000000
#endif

// ---- Start-up information --------------------------------------------------------
#ifndef STARTF_USESHOWWINDOW
#define STARTF_USESHOWWINDOW 0x00000001
#endif
#ifndef STARTF_USESIZE
#define STARTF_USESIZE 0x00000002
#endif
#ifndef STARTF_USEPOSITION
#define STARTF_USEPOSITION 0x00000004
#endif
#ifndef STARTF_USESTDHANDLES
#define STARTF_USESTDHANDLES 0x00000100
#endif

// Show-window commands, as a starter hands them to the child's first window.
#include "platform/win32/show_window.h"

#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif

// What the starter tells the child about its first window and console. Laid
// out as on 64-bit Windows (cb = sizeof(STARTUPINFOA) = 104). Only dwFlags and,
// with STARTF_USESTDHANDLES, the three standard handles are read here: the
// window fields have no meaning without a window system (see CreateProcessA).
struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
static_assert(sizeof(STARTUPINFOA) == 104, "STARTUPINFOA has its 64-bit Windows size");
using LPSTARTUPINFOA = STARTUPINFOA*;

// What CreateProcessA hands back: two new handles (the caller closes both)
// and the ids.
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Starts a program.
// - The arguments are `command_line` split by the Windows rules
//   (Zav::platform::SplitWindowsCommandLine), each turned from ANSI into
//   UTF-8; no shell sees them. The program is `application_name` when given,
//   else the first argument. A null command line takes the application name.
// - The program path is mapped to the disk like every path (backslashes,
//   drive prefixes; path_mapping.h). A name with a folder part is taken
//   relative to this process's current folder; a bare name is looked for in
//   the folder of the running program, then in the folders of PATH (not in
//   the current folder). Where the name ends in ".exe" (any case) and no such
//   file exists, the name without it is tried.
// - The environment is `environment`, a block of ANSI "NAME=value" texts each
//   ended by a zero byte and the block by a second zero ("A=1\0B=2\0\0"), or,
//   when null, a copy of this process's environment. This process's own
//   environment is never changed.
// - The child gets the command line back exactly from GetCommandLineA: it is
//   handed over in Zav::platform::kWindowsCommandLineVariable.
// - `current_directory` (null: this process's) must name a folder.
// - With `inherit_handles` FALSE the child gets only the standard input,
//   output and error; with TRUE it also keeps the other descriptors that are
//   not marked close-on-exec. Security attributes are ignored.
// - Flags: CREATE_NEW_CONSOLE, DETACHED_PROCESS and CREATE_NEW_PROCESS_GROUP
//   put the child in a process group of its own (a terminal's interrupt then
//   does not reach it); priority classes, CREATE_NO_WINDOW,
//   CREATE_BREAKAWAY_FROM_JOB, CREATE_DEFAULT_ERROR_MODE and the debug flags
//   are accepted and change nothing. CREATE_SUSPENDED and, with an
//   environment block, CREATE_UNICODE_ENVIRONMENT give ERROR_NOT_SUPPORTED.
// - `startup_info` must be given. With STARTF_USESTDHANDLES the child's
//   standard input, output and error are the pipe handles (pipe.h) hStdInput,
//   hStdOutput and hStdError, whatever `inherit_handles` says; a null or
//   INVALID_HANDLE_VALUE one reads and writes nothing (/dev/null), any other
//   handle gives ERROR_INVALID_HANDLE. Every other field is accepted and
//   ignored.
// On success TRUE and `process_information` holds a process handle, a thread
// handle (a second handle to the same process object: it is signalled when the
// process ends) and the process id, which is also the thread id (the main
// thread's id on Linux). Failures: FALSE with ERROR_INVALID_PARAMETER (null
// startup_info or process_information, no command line and no application
// name, an empty command line), ERROR_FILE_NOT_FOUND (no such program),
// ERROR_ACCESS_DENIED (not executable), ERROR_BAD_EXE_FORMAT, ERROR_DIRECTORY
// (current_directory is not a folder), ERROR_NOT_SUPPORTED, ERROR_INVALID_HANDLE
// (a standard handle that is not a pipe's), or the error of the failed system
// call.
BOOL CreateProcessA(LPCSTR application_name, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD creation_flags,
                    LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA startup_info,
                    LPPROCESS_INFORMATION process_information);

// A new handle to the running process `process_id` (access and inheritance
// are accepted and ignored). A process that has ended counts as gone, even
// while it waits to be reaped. Null with ERROR_INVALID_PARAMETER when no such
// process runs (id 0 included). The handle is waitable; for a child of this
// process it is the same object CreateProcessA made, so the exit code is
// known; another process's handle notices the end by polling (about every
// 10 ms during a wait).
HANDLE OpenProcess(DWORD desired_access, BOOL inherit_handle, DWORD process_id);

// Ends the process at once (SIGKILL, sent through the pidfd, so a reused id is
// never hit) and makes `exit_code` its exit code. The handle is signalled when
// the process has gone. FALSE with ERROR_ACCESS_DENIED when it has already
// ended (or may not be signalled), ERROR_INVALID_HANDLE when `process` is not
// a process handle. With GetCurrentProcess() the calling process ends with
// `exit_code` and the call does not return.
BOOL TerminateProcess(HANDLE process, UINT exit_code);

// *exit_code = STILL_ACTIVE (259) while the process runs; afterwards its exit
// status, the code given to TerminateProcess when that ended it, 128 + the
// signal number when a signal ended it, and 0 for a process that is not a
// child of this one (Linux tells only the parent). FALSE with
// ERROR_INVALID_HANDLE when `process` is not a process handle.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);

// The id of the process behind a process handle (GetCurrentProcess() gives
// the calling process's); 0 with ERROR_INVALID_HANDLE for any other handle.
DWORD GetProcessId(HANDLE process);

// The pseudo handle (HANDLE)-1 that stands for the calling process in
// GetExitCodeProcess and TerminateProcess; it needs no closing. It is not
// waitable here (WAIT_FAILED; on Windows the wait would never end).
HANDLE GetCurrentProcess();
