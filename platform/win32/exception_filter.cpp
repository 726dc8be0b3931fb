// Fault signals turned into Windows exception records for the unhandled-
// exception filter. The handlers run on an alternate signal stack, so a stack
// overflow is still reported; they build the record and the CONTEXT on that
// stack, call the filter and then let the signal take its default action.
// A SIGBUS in a registered shared mapping is repaired instead and never
// reaches the filter.
#include "platform/win32/exception_filter.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <exception>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/win32/shared_mapping_registry.h"

namespace Zav::platform {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};
constexpr std::size_t kAlternateStackSize = 256 * 1024;
// An alternate stack someone else set (the address sanitizer's) is kept when
// it has this much room: the handler's own frames need a few kilobytes.
constexpr std::size_t kUsableExistingStack = 32 * 1024;
// Below a thread's stack, faults this far under its lowest byte count as a
// stack overflow: the guard page and what a large frame may skip over.
constexpr std::uintptr_t kGuardReach = 256 * 1024;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<bool> g_handlers_installed{false};
// Marks the records this layer made, with the signal they came from.
constexpr DWORD kRecordMark = 0x5A415600u;  // flags: mark | signal

struct StackEntry {
  std::atomic<DWORD> thread_id{0};
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
};
constexpr std::size_t kStackEntries = 1024;
StackEntry g_stacks[kStackEntries];

// The alternate stack this layer gave the thread, freed when the thread ends.
struct AlternateStack {
  void* memory = nullptr;
  ~AlternateStack() {
    if (memory == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(memory, kAlternateStackSize);
  }
};
thread_local AlternateStack t_alternate_stack;
thread_local bool t_prepared = false;
thread_local std::uintptr_t t_stack_low = 0;
thread_local std::uintptr_t t_stack_high = 0;

DWORD ThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

void RecordStack(DWORD id, std::uintptr_t low, std::uintptr_t high) {
  for (auto& entry : g_stacks) {
    DWORD expected = entry.thread_id.load();
    if (expected == id || (expected == 0 && entry.thread_id.compare_exchange_strong(expected, id))) {
      entry.low = low;
      entry.high = high;
      return;
    }
  }
  // Table full: reuse entries of threads that no longer exist.
  for (auto& entry : g_stacks) {
    const DWORD other = entry.thread_id.load();
    if (::syscall(SYS_tgkill, ::getpid(), other, 0) != 0) {
      entry.thread_id.store(id);
      entry.low = low;
      entry.high = high;
      return;
    }
  }
}

void FindOwnStack(std::uintptr_t& low, std::uintptr_t& high) {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* address = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &address, &size) == 0) {
    low = reinterpret_cast<std::uintptr_t>(address);
    high = low + size;
  }
  pthread_attr_destroy(&attributes);
}

DWORD CodeOf(int signal_number, const siginfo_t* info, const ucontext_t* context, bool overflow) {
  switch (signal_number) {
    case SIGSEGV:
      return overflow ? EXCEPTION_STACK_OVERFLOW : EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
      return EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
      return (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                          : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      switch (info->si_code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTINV: return EXCEPTION_FLT_INVALID_OPERATION;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGTRAP:
      return EXCEPTION_BREAKPOINT;
    default:
      static_cast<void>(context);
      return STATUS_FATAL_APP_EXIT;
  }
}

void FillContext(const ucontext_t* source, CONTEXT& context) {
  std::memset(&context, 0, sizeof(context));
  context.ContextFlags = CONTEXT_FULL | CONTEXT_SEGMENTS;
  const greg_t* r = source->uc_mcontext.gregs;
  context.Rax = static_cast<ULONGLONG>(r[REG_RAX]);
  context.Rbx = static_cast<ULONGLONG>(r[REG_RBX]);
  context.Rcx = static_cast<ULONGLONG>(r[REG_RCX]);
  context.Rdx = static_cast<ULONGLONG>(r[REG_RDX]);
  context.Rsi = static_cast<ULONGLONG>(r[REG_RSI]);
  context.Rdi = static_cast<ULONGLONG>(r[REG_RDI]);
  context.Rbp = static_cast<ULONGLONG>(r[REG_RBP]);
  context.Rsp = static_cast<ULONGLONG>(r[REG_RSP]);
  context.R8 = static_cast<ULONGLONG>(r[REG_R8]);
  context.R9 = static_cast<ULONGLONG>(r[REG_R9]);
  context.R10 = static_cast<ULONGLONG>(r[REG_R10]);
  context.R11 = static_cast<ULONGLONG>(r[REG_R11]);
  context.R12 = static_cast<ULONGLONG>(r[REG_R12]);
  context.R13 = static_cast<ULONGLONG>(r[REG_R13]);
  context.R14 = static_cast<ULONGLONG>(r[REG_R14]);
  context.R15 = static_cast<ULONGLONG>(r[REG_R15]);
  context.Rip = static_cast<ULONGLONG>(r[REG_RIP]);
  context.EFlags = static_cast<DWORD>(r[REG_EFL]);
  // REG_CSGSFS packs cs, gs, fs and ss in 16-bit fields.
  const auto segments = static_cast<std::uint64_t>(r[REG_CSGSFS]);
  context.SegCs = static_cast<WORD>(segments & 0xFFFF);
  context.SegGs = static_cast<WORD>((segments >> 16) & 0xFFFF);
  context.SegFs = static_cast<WORD>((segments >> 32) & 0xFFFF);
  context.SegSs = static_cast<WORD>((segments >> 48) & 0xFFFF);
  if (context.SegSs == 0) context.SegSs = 0x2B;
  context.SegDs = context.SegEs = context.SegSs;
  if (source->uc_mcontext.fpregs != nullptr) {
    static_assert(sizeof(*source->uc_mcontext.fpregs) == 512, "the FXSAVE area");
    std::memcpy(context.FltSave, source->uc_mcontext.fpregs, sizeof(context.FltSave));
    context.MxCsr = source->uc_mcontext.fpregs->mxcsr;
  }
}

bool IsStackOverflow(const siginfo_t* info, const ucontext_t* context) {
  if (t_stack_low == 0) return false;
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const auto sp = static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
  const std::uintptr_t page = 4096;
  const bool near_bottom = address < t_stack_low + page && address + kGuardReach >= t_stack_low;
  const bool sp_at_bottom = sp < t_stack_low + page && sp + kGuardReach >= t_stack_low;
  return near_bottom || sp_at_bottom;
}

void RestoreDefault(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void OnFaultSignal(int signal_number, siginfo_t* info, void* raw_context) {
  // A shared mapping whose file a peer shrank is no fault of ours: the
  // mapping becomes zeros and the access finishes (shared_mapping_registry.h).
  if (signal_number == SIGBUS && info->si_code > 0 && RepairSharedMappingFault(info->si_addr)) return;
  auto* uc = static_cast<ucontext_t*>(raw_context);
  EXCEPTION_RECORD record;
  std::memset(&record, 0, sizeof(record));
  CONTEXT context;
  FillContext(uc, context);
  record.ExceptionCode = CodeOf(signal_number, info, uc, signal_number == SIGSEGV && IsStackOverflow(info, uc));
  record.ExceptionFlags = kRecordMark | static_cast<DWORD>(signal_number);
  record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
  // Only a fault the kernel raised has an address; a signal sent by a
  // process (kill, raise) carries none.
  if ((signal_number == SIGSEGV || signal_number == SIGBUS) && info->si_code > 0) {
    // Page-fault error code bit 1: write; bit 4: instruction fetch.
    const auto error = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_ERR]);
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = (error & 0x10) ? 8 : ((error & 0x2) ? 1 : 0);
    record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
  }
  EXCEPTION_POINTERS pointers{&record, &context};
  if (const auto filter = g_filter.load()) filter(&pointers);
  EndProcessWithFault(&record);
}

[[noreturn]] void OnTerminate() {
  ucontext_t uc;
  ::getcontext(&uc);
  EXCEPTION_RECORD record;
  std::memset(&record, 0, sizeof(record));
  CONTEXT context;
  FillContext(&uc, context);
  record.ExceptionCode = EXCEPTION_MSVC_CPP;
  record.ExceptionFlags = kRecordMark | static_cast<DWORD>(SIGABRT);
  record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
  EXCEPTION_POINTERS pointers{&record, &context};
  if (const auto filter = g_filter.load()) filter(&pointers);
  EndProcessWithFault(&record);
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kFaultSignals) ::sigaction(signal_number, &action, nullptr);
  std::set_terminate(OnTerminate);
}

}  // namespace

void PrepareThreadForFaults() {
  if (t_prepared) return;
  t_prepared = true;
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 &&
      current.ss_size >= kUsableExistingStack) {
    // A large enough one is already there (e.g. the sanitizer's).
  } else {
    void* memory = ::mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
      stack_t stack{};
      stack.ss_sp = memory;
      stack.ss_size = kAlternateStackSize;
      if (::sigaltstack(&stack, nullptr) == 0) {
        t_alternate_stack.memory = memory;
      } else {
        ::munmap(memory, kAlternateStackSize);
      }
    }
  }
  FindOwnStack(t_stack_low, t_stack_high);
  if (t_stack_low != 0) RecordStack(ThreadId(), t_stack_low, t_stack_high);
}

int FaultSignalOf(const EXCEPTION_RECORD* record) {
  if (record == nullptr || (record->ExceptionFlags & 0xFFFFFF00u) != kRecordMark) return 0;
  return static_cast<int>(record->ExceptionFlags & 0xFFu);
}

void EndProcessWithFault(const EXCEPTION_RECORD* record) {
  int signal_number = FaultSignalOf(record);
  if (signal_number == 0) signal_number = SIGABRT;
  RestoreDefault(signal_number);
  ::raise(signal_number);
  // A fault signal that was ignored or blocked elsewhere: end anyway.
  RestoreDefault(SIGKILL == signal_number ? SIGABRT : signal_number);
  ::syscall(SYS_tgkill, ::getpid(), ::syscall(SYS_gettid), signal_number);
  ::_exit(128 + signal_number);
}

bool ThreadStackBounds(DWORD thread_id, std::uintptr_t& low, std::uintptr_t& high) {
  for (const auto& entry : g_stacks) {
    if (entry.thread_id.load() == thread_id) {
      low = entry.low;
      high = entry.high;
      return true;
    }
  }
  return false;
}

}  // namespace Zav::platform

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  const auto previous = Zav::platform::g_filter.exchange(filter);
  if (!Zav::platform::g_handlers_installed.exchange(true)) Zav::platform::InstallHandlers();
  Zav::platform::PrepareThreadForFaults();
  return previous;
}
