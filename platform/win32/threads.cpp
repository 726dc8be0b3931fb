// Threads behind CreateThread: a detached pthread that owns a reference to
// its thread object, publishes its id, waits while suspended, runs the start
// routine and finally marks the object signalled and wakes its waiters.
#include "platform/win32/threads.h"

#include "platform/win32/exception_filter.h"

#include <limits.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/win32/handle_table.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/last_error.h"
#include "platform/win32/local_waitable.h"

namespace Zav::platform {
namespace {

// A ThreadObject is shared by the handle table and the running pthread, each through its own
// shared_ptr, so closing the handle and ending the thread may happen in either order. CreateThread
// returns only after the new thread has published its id; Run then holds at the suspend count that
// ResumeThread lowers, and its final flag serves both waiters and GetExitCodeThread. Thread and
// process ids are cached, with 0 meaning not yet fetched.
thread_local DWORD t_thread_id = 0;
std::atomic<DWORD> g_process_id{0};

// After fork only the forking thread lives on, with a new id, in a new process.
void ForgetIdsInChild() {
  t_thread_id = 0;
  g_process_id.store(0, std::memory_order_relaxed);
}

// The constant exists for its initialiser, which registers the handler during static
// initialisation.
[[maybe_unused]] const int g_thread_ids_fork_handler = pthread_atfork(nullptr, nullptr, ForgetIdsInChild);

class ThreadObject final : public LocalWaitable {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, LONG suspend_count)
      : start_(start), parameter_(parameter), suspend_count_(suspend_count) {}

  ObjectKind Kind() const override { return ObjectKind::kThread; }
  WaitWord& Word() override { return word_; }
  // Nothing is consumed here: ended_ is never reset, so one thread's end satisfies every waiter,
  // including later ones.
  Acquisition TryAcquire(const ReopenLimit& /*reopen*/) override {
    return ended_.load(std::memory_order_seq_cst) ? Acquisition::kAcquired : Acquisition::kNotSignalled;
  }

  DWORD WaitForId() {
    // Blocks while the id is still 0, which no real thread id is.
    id_.wait(0, std::memory_order_acquire);
    return id_.load(std::memory_order_acquire);
  }

  DWORD Resume() {
    LONG count = suspend_count_.load();
    // A failed exchange reloads count, so the loop retries with the fresh value and never goes
    // below 0. From 1, the exchange stores 0 while count stays 1, so the sleeper is woken and 1
    // returned; a second call returns 0.
    while (count > 0 && !suspend_count_.compare_exchange_weak(count, count - 1)) {
    }
    if (count == 1) suspend_count_.notify_all();
    return static_cast<DWORD>(count);
  }

  DWORD ExitCode() const {
    // exit_code_ is a plain field, readable only once ended_ is seen set; the acquire load pairs
    // with the store in Run.
    return ended_.load(std::memory_order_acquire) ? exit_code_ : static_cast<DWORD>(STILL_ACTIVE);
  }

  void Run() {
    PrepareThreadForFaults();
    id_.store(GetCurrentThreadId(), std::memory_order_release);
    id_.notify_all();
    // Suspension comes after the id is published, otherwise CreateThread would block forever on a
    // suspended thread.
    for (LONG count = suspend_count_.load(); count > 0; count = suspend_count_.load()) {
      suspend_count_.wait(count);
    }
    exit_code_ = start_(parameter_);
    {
      const auto signalling = SignalLock();
      ended_.store(1, std::memory_order_seq_cst);
    }
    WakeSleepers(word_);
  }

 private:
  LPTHREAD_START_ROUTINE start_;
  LPVOID parameter_;
  std::atomic<LONG> suspend_count_;
  std::atomic<DWORD> id_{0};
  DWORD exit_code_ = 0;
  std::atomic<std::uint32_t> ended_{0};
  WaitWord word_;
};

void* ThreadMain(void* argument) {
  // Takes over the heap-held reference and drops it when Run returns.
  const std::unique_ptr<std::shared_ptr<ThreadObject>> self(static_cast<std::shared_ptr<ThreadObject>*>(argument));
  (*self)->Run();
  return nullptr;
}

std::shared_ptr<ThreadObject> ReferenceThread(HANDLE thread) {
  auto object = ReferenceHandleOfKind<ThreadObject>(thread, ObjectKind::kThread);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace
}  // namespace Zav::platform

using namespace Zav::platform;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD thread_id) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>(start, parameter, (flags & CREATE_SUSPENDED) ? 1 : 0);

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stack_size != 0) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages, since pthread_attr_setstacksize may refuse other sizes: with
    // 4096-byte pages, 20000 becomes 20480 if the minimum is no larger.
    const size_t size = (std::max<size_t>(stack_size, PTHREAD_STACK_MIN) + page - 1) / page * page;
    pthread_attr_setstacksize(&attributes, size);
  }
  // The thread gets its own heap-held reference; if pthread_create fails, this unique_ptr frees
  // it.
  auto owned = std::make_unique<std::shared_ptr<ThreadObject>>(object);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attributes, ThreadMain, owned.get());
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  static_cast<void>(owned.release());  // the thread owns it now
  const DWORD id = object->WaitForId();
  if (thread_id) *thread_id = id;
  return InsertHandle(std::move(object));
}

DWORD ResumeThread(HANDLE thread) {
  const auto object = ReferenceThread(thread);
  if (!object) return static_cast<DWORD>(-1);
  return object->Resume();
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
  const auto object = ReferenceThread(thread);
  if (!object) return FALSE;
  if (exit_code) *exit_code = object->ExitCode();
  return TRUE;
}

DWORD GetCurrentThreadId() {
  if (t_thread_id == 0) t_thread_id = static_cast<DWORD>(::syscall(SYS_gettid));
  return t_thread_id;
}

DWORD GetCurrentProcessId() {
  DWORD id = g_process_id.load(std::memory_order_relaxed);
  if (id == 0) {
    id = static_cast<DWORD>(::getpid());
    // Racing first callers store the same value, so relaxed order is enough.
    g_process_id.store(id, std::memory_order_relaxed);
  }
  return id;
}
