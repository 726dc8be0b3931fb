// Unhandled exceptions the Win32 way over POSIX signals: the process-wide
// filter (SetUnhandledExceptionFilter) receives every fault signal of any
// thread as an exception record with an x86-64 CONTEXT, and an uncaught C++
// exception (std::terminate) as the Microsoft C++ exception code.
#pragma once

#include "platform/win32/types.h"

#include <cstdint>

#ifndef EXCEPTION_MAXIMUM_PARAMETERS
#define EXCEPTION_MAXIMUM_PARAMETERS 15
#endif
#ifndef EXCEPTION_CONTINUE_SEARCH
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_EXECUTE_HANDLER 1
#endif

// The exception codes the fault signals become.
#ifndef EXCEPTION_ACCESS_VIOLATION
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
#endif
// The code of an abort that is not an uncaught C++ exception.
#ifndef STATUS_FATAL_APP_EXIT
#define STATUS_FATAL_APP_EXIT 0x40000015u
#endif
// The code of a C++ exception that nothing caught.
#ifndef EXCEPTION_MSVC_CPP
#define EXCEPTION_MSVC_CPP 0xE06D7363u
#endif

struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  void* ExceptionAddress;
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
using PEXCEPTION_RECORD = EXCEPTION_RECORD*;

struct M128A {
  ULONGLONG Low;
  LONGLONG High;
};
static_assert(sizeof(M128A) == 16, "M128A is one 128-bit register");

// The x86-64 register context in the Windows layout (also the layout of a
// minidump's AMD64 thread context). FltSave holds the FXSAVE area as is.
struct alignas(16) CONTEXT {
  ULONGLONG P1Home, P2Home, P3Home, P4Home, P5Home, P6Home;
  DWORD ContextFlags;
  DWORD MxCsr;
  WORD SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
  DWORD EFlags;
  ULONGLONG Dr0, Dr1, Dr2, Dr3, Dr6, Dr7;
  ULONGLONG Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
  ULONGLONG R8, R9, R10, R11, R12, R13, R14, R15;
  ULONGLONG Rip;
  BYTE FltSave[512];
  M128A VectorRegister[26];
  ULONGLONG VectorControl;
  ULONGLONG DebugControl, LastBranchToRip, LastBranchFromRip, LastExceptionToRip, LastExceptionFromRip;
};
static_assert(sizeof(CONTEXT) == 1232, "CONTEXT has its x86-64 Windows size");
using PCONTEXT = CONTEXT*;

#ifndef CONTEXT_AMD64
#define CONTEXT_AMD64 0x00100000u
#define CONTEXT_CONTROL (CONTEXT_AMD64 | 0x1u)
#define CONTEXT_INTEGER (CONTEXT_AMD64 | 0x2u)
#define CONTEXT_SEGMENTS (CONTEXT_AMD64 | 0x4u)
#define CONTEXT_FLOATING_POINT (CONTEXT_AMD64 | 0x8u)
#define CONTEXT_FULL (CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_FLOATING_POINT)
#endif

struct EXCEPTION_POINTERS {
  PEXCEPTION_RECORD ExceptionRecord;
  PCONTEXT ContextRecord;
};
using PEXCEPTION_POINTERS = EXCEPTION_POINTERS*;
using LPEXCEPTION_POINTERS = EXCEPTION_POINTERS*;

using LPTOP_LEVEL_EXCEPTION_FILTER = LONG (*)(EXCEPTION_POINTERS* pointers);
using PTOP_LEVEL_EXCEPTION_FILTER = LPTOP_LEVEL_EXCEPTION_FILTER;

// Installs `filter` as the process's last word on a fault and returns the
// one it replaces (null the first time). From the first call on, the fault
// signals SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP and SIGABRT of every
// thread, and std::terminate, reach the filter on the faulting thread (on an
// alternate signal stack, so a stack overflow reaches it too) with:
//   SIGSEGV                 0xC0000005; parameter 0: 1 write, 8 instruction
//                           fetch, else 0; parameter 1: the address
//   SIGSEGV in the guard area below the thread's stack: 0xC00000FD
//   SIGBUS 0xC0000006; SIGILL 0xC000001D (privileged: 0xC0000096);
//   SIGFPE integer 0xC0000094 / 0xC0000095, float 0xC000008E, 91, 93, 8F,
//   90, 8C; SIGTRAP 0x80000003; SIGABRT 0x40000015; std::terminate 0xE06D7363.
// When the filter returns (whatever it answers) the fault takes the default
// action: the signal's default, so the process ends as a crash with 128 +
// signal (134 for std::terminate). A null filter leaves the handlers in place
// and takes the default action at once. A SIGBUS in a shared mapping of a
// named object that a peer shrank is not a fault: it never reaches the
// filter (shared_mapping_registry.h).
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter);

namespace Zav::platform {

// Gives the calling thread an alternate signal stack (once per thread) and
// records its stack's bounds for the stack-overflow test. CreateThread calls
// it on every thread it starts; SetUnhandledExceptionFilter on its caller.
void PrepareThreadForFaults();

// The signal a fault record came from (SIGABRT for std::terminate); 0 when
// the record was not made by this layer.
int FaultSignalOf(const EXCEPTION_RECORD* record);

// Ends the process as the fault `record` would have ended it without a
// filter: the signal's default action is restored and the signal raised
// again. No destructor or atexit handler runs. Never returns.
[[noreturn]] void EndProcessWithFault(const EXCEPTION_RECORD* record);

// The bounds [low, high) of the stack of the thread with system id
// `thread_id`, as recorded by PrepareThreadForFaults; false when unknown.
bool ThreadStackBounds(DWORD thread_id, std::uintptr_t& low, std::uintptr_t& high);

}  // namespace Zav::platform
