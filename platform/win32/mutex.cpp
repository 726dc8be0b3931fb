// Mutexes: a robust, process-shared, recursive pthread mutex in the object's
// record gives the Windows semantics directly: ownership by thread,
// re-entrance, release by the owner only, and "abandoned" (EOWNERDEAD) when
// the owner's thread or process ends, which the kernel reports through the
// robust-futex list. The uncontended lock and unlock stay in user space.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win32/object_reference.h"
#include "platform/win32/recorded_object.h"
#include "platform/win32/synchronization.h"

namespace Zav::platform {
namespace {

// A mutex's owner can die without anyone bumping its wait word; waits on
// several objects look at their mutexes again at this interval.
constexpr std::chrono::milliseconds kOwnerDeathPoll(50);

void PrepareMutex(ObjectRecord& record) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&record.mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

class MutexObject final : public RecordedObject {
 public:
  // `initially_owned`: created owned by the calling thread.
  MutexObject(RecordStorage storage, bool created, bool initially_owned = false)
      : RecordedObject(std::move(storage)), taken_here_(created && initially_owned) {}

  ~MutexObject() override {
    // A live thread of ours that took the mutex through this object has this
    // mapping's address on its robust list; unmapping it would let glibc and
    // the kernel write into whatever is mapped there later. (When the owner
    // took it through another handle's mapping, this record is kept without
    // need: a page, in a case that is rare.) A broken record no longer says
    // who owns it, so it is kept whenever it was ever taken here, and so are
    // the records a reopen replaced.
    if (!taken_here_.load(std::memory_order_relaxed)) return;
    bool keep = Reopened();
    {
      const RecordPageReach span = RecordSpan();
      keep = keep || Broken() || OwnedByLiveThreadOfThisProcess();
    }
    if (keep) KeepRecordForever();
  }

  ObjectKind Kind() const override { return ObjectKind::kMutex; }

  Acquisition TryAcquire(const ReopenLimit& reopen) override {
    return OnWholeRecord(Acquisition::kBroken, reopen,
                         [this] { return Checked(Counted(Outcome(pthread_mutex_trylock(&mutex())))); });
  }

  std::chrono::milliseconds PollInterval() const override { return kOwnerDeathPoll; }

  Acquisition WaitUntil(const Deadline& deadline, bool reopen) override {
    if (!Named()) {
      const RecordPageReach span = RecordSpan();  // other mutexes' records on the thread's list
      if (deadline.IsNever()) return Counted(Outcome(pthread_mutex_lock(&mutex())));
      const timespec until = deadline.AsMonotonicTimespec();
      return Counted(Outcome(pthread_mutex_clocklock(&mutex(), CLOCK_MONOTONIC, &until)));
    }
    // A named mutex's record can be shrunk away under a sleeper, whose
    // owner's unlock then never wakes it: it sleeps in slices and looks.
    for (;;) {
      const Deadline slice = deadline.NoLaterThan(kBrokenRecordPoll);
      const timespec until = slice.AsMonotonicTimespec();
      const Acquisition result = OnWholeRecord(Acquisition::kBroken, ReopenWithin(deadline, reopen), [&] {
        return Checked(Counted(Outcome(pthread_mutex_clocklock(&mutex(), CLOCK_MONOTONIC, &until))));
      });
      if (result != Acquisition::kNotSignalled || deadline.HasPassed()) return result;
    }
  }

  // 0, or the error that refused the release: ERROR_NOT_OWNER when the
  // calling thread does not own the mutex, ERROR_FILE_INVALID on a broken
  // record it does not own. A record that lost its magic while this thread
  // held the mutex (a peer wrote over it, for a moment or for good) may
  // still hold the lock: it is given back all the same, so that nobody
  // waits for a holder that is done. A record shrunk away is a private page
  // of zeros whose lock word names no owner.
  DWORD Release() {
    const RecordPageReach span = RecordSpan();
    if (Broken() && !OwnedByCallingThread()) return ERROR_FILE_INVALID;
    {
      const SignalLock signalling = SignalHold();
      if (pthread_mutex_unlock(&mutex()) != 0) return ERROR_NOT_OWNER;
    }
    // The unlock must be ordered before the look at the sleepers (see
    // WakeSleepers). A robust mutex is unlocked by an atomic exchange, which
    // on x86 is a full barrier already; elsewhere a fence makes sure.
#if defined(__x86_64__) || defined(__i386__)
    std::atomic_signal_fence(std::memory_order_seq_cst);
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
    WakeSleepers(Word());
    return 0;
  }

 private:
  pthread_mutex_t& mutex() const { return record().mutex; }

  // A mutex taken just as its record lost its magic is not a mutex taken:
  // the lock is given back before the acquisition is called broken, or the
  // caller, told it holds nothing, would keep it for good.
  Acquisition Checked(Acquisition acquisition) {
    if ((acquisition == Acquisition::kAcquired || acquisition == Acquisition::kAbandoned) && Broken()) {
      pthread_mutex_unlock(&mutex());
      return Acquisition::kBroken;
    }
    return acquisition;
  }

  // Marks the first acquisition through this object; later ones only look,
  // so the uncontended path adds no atomic read-modify-write of its own.
  Acquisition Counted(Acquisition acquisition) {
    if ((acquisition == Acquisition::kAcquired || acquisition == Acquisition::kAbandoned) &&
        !taken_here_.load(std::memory_order_relaxed)) {
      taken_here_.store(true, std::memory_order_relaxed);
    }
    return acquisition;
  }

  Acquisition Outcome(int rc) {
    switch (rc) {
      case 0: return Acquisition::kAcquired;
      case EOWNERDEAD:
        pthread_mutex_consistent(&mutex());
        return Acquisition::kAbandoned;
      case EBUSY:
      case ETIMEDOUT: return Acquisition::kNotSignalled;
      default: return Acquisition::kFailed;  // recursion limit, or not recoverable
    }
  }

  // The thread id a robust mutex's lock word names as its owner (the kernel
  // clears it when the owner dies); 0 for none, or when it cannot be read.
  pid_t Owner() const {
#if defined(__GLIBC__)
    const int word = __atomic_load_n(&mutex().__data.__lock, __ATOMIC_RELAXED);
    return static_cast<pid_t>(static_cast<unsigned>(word) & FUTEX_TID_MASK);
#else
    return 0;
#endif
  }

  bool OwnedByCallingThread() const {
    const pid_t owner = Owner();
    return owner != 0 && owner == static_cast<pid_t>(::syscall(SYS_gettid));
  }

  bool OwnedByLiveThreadOfThisProcess() const {
#if defined(__GLIBC__)
    const pid_t owner = Owner();
    return owner != 0 && ::syscall(SYS_tgkill, ::getpid(), owner, 0) == 0;
#else
    return true;  // cannot tell: keep the record
#endif
  }

  // Whether any thread ever took the mutex through this object (and so
  // through this mapping).
  std::atomic<bool> taken_here_;
};

BOOL ReleaseMutexObject(MutexObject* object) {
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (const DWORD error = object->Release()) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

ObjectFile::Request MutexRequest(LPCSTR name, bool may_create) {
  ObjectFile::Request request;
  request.name = name;
  request.kind = ObjectKind::kMutex;
  request.may_create = may_create;
  request.prepare = PrepareMutex;
  return request;
}

}  // namespace

BOOL ObjectReference::ReleaseMutex() const {
  MutexObject* object = object_ && kind_ == ObjectKind::kMutex ? static_cast<MutexObject*>(object_.get()) : nullptr;
  return ReleaseMutexObject(object);
}

}  // namespace Zav::platform

using namespace Zav::platform;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCSTR name) {
  ObjectFile::Request request = MutexRequest(name, true);
  if (initial_owner) {
    // Owned before any other process can see the new mutex.
    request.prepare = [](ObjectRecord& record) {
      PrepareMutex(record);
      pthread_mutex_lock(&record.mutex);
    };
    request.discard = [](ObjectRecord& record) { pthread_mutex_unlock(&record.mutex); };
  }
  return CreateRecordedHandle<MutexObject>(request, initial_owner != FALSE);
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) { return CreateRecordedHandle<MutexObject>(MutexRequest(name, false)); }

BOOL ReleaseMutex(HANDLE mutex) {
  const PinnedOfKind<MutexObject> object(mutex, ObjectKind::kMutex);
  return ReleaseMutexObject(object.get());
}
