// The uncontended cost of the named reader/writer lock that guards every
// shared-memory buffer (the display takes it on every pass), beside a
// process-shared pthread_rwlock_t as the reference and beside the "protocol
// floor": the lock's own sequence of operations on bare robust mutexes and a
// futex-word semaphore in one mapping, with no handles and no repair records.
// Also the cost of creating, mapping and closing a named segment. Run from a
// Release tree.
#include <benchmark/benchmark.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "foundation/ipc/named_read_write_lock.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

namespace {

std::string BenchName(const char* what) { return "zav_bench_" + std::to_string(::getpid()) + "_" + what; }

// A process-shared reader/writer lock in shared memory, as a peer would map it.
class SharedPthreadRwlock {
 public:
  SharedPthreadRwlock() {
    memory_ = ::mmap(nullptr, sizeof(pthread_rwlock_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    lock_ = static_cast<pthread_rwlock_t*>(memory_);
    pthread_rwlockattr_t attributes;
    pthread_rwlockattr_init(&attributes);
    pthread_rwlockattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_rwlock_init(lock_, &attributes);
    pthread_rwlockattr_destroy(&attributes);
  }
  ~SharedPthreadRwlock() {
    pthread_rwlock_destroy(lock_);
    ::munmap(memory_, sizeof(pthread_rwlock_t));
  }
  pthread_rwlock_t* get() { return lock_; }

 private:
  void* memory_;
  pthread_rwlock_t* lock_;
};

void BM_PthreadRwlockShared(benchmark::State& state) {
  SharedPthreadRwlock lock;
  for (auto _ : state) {
    pthread_rwlock_rdlock(lock.get());
    pthread_rwlock_unlock(lock.get());
  }
}
BENCHMARK(BM_PthreadRwlockShared);

void BM_PthreadRwlockExclusive(benchmark::State& state) {
  SharedPthreadRwlock lock;
  for (auto _ : state) {
    pthread_rwlock_wrlock(lock.get());
    pthread_rwlock_unlock(lock.get());
  }
}
BENCHMARK(BM_PthreadRwlockExclusive);

// The lock's protocol with nothing of ours around it: the turnstile and count
// mutexes as bare process-shared robust pthread mutexes, the writer semaphore
// as a futex word with a sleeper count, and the reader count, all in one
// shared mapping.
class ProtocolFloor {
 public:
  ProtocolFloor() {
    memory_ = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    shared_ = new (memory_) Shared;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&shared_->turnstile, &attributes);
    pthread_mutex_init(&shared_->count_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    shared_->semaphore.store(1);
  }
  ~ProtocolFloor() {
    pthread_mutex_destroy(&shared_->turnstile);
    pthread_mutex_destroy(&shared_->count_mutex);
    ::munmap(memory_, sizeof(Shared));
  }

  void LockShared() {
    Lock(shared_->turnstile);
    pthread_mutex_unlock(&shared_->turnstile);
    Lock(shared_->count_mutex);
    if (shared_->readers == 0) WaitSemaphore();
    ++shared_->readers;
    pthread_mutex_unlock(&shared_->count_mutex);
  }
  void UnlockShared() {
    Lock(shared_->count_mutex);
    if (--shared_->readers == 0) PostSemaphore();
    pthread_mutex_unlock(&shared_->count_mutex);
  }
  void LockExclusive() {
    Lock(shared_->turnstile);
    WaitSemaphore();
  }
  void UnlockExclusive() {
    PostSemaphore();
    pthread_mutex_unlock(&shared_->turnstile);
  }

 private:
  struct Shared {
    pthread_mutex_t turnstile;
    pthread_mutex_t count_mutex;
    std::atomic<std::uint32_t> semaphore{0};
    std::atomic<std::uint32_t> sleepers{0};
    std::int32_t readers = 0;
  };

  static void Lock(pthread_mutex_t& mutex) {
    if (pthread_mutex_lock(&mutex) == EOWNERDEAD) pthread_mutex_consistent(&mutex);
  }
  void WaitSemaphore() {
    std::atomic<std::uint32_t>& word = shared_->semaphore;
    for (;;) {
      std::uint32_t units = word.load(std::memory_order_relaxed);
      while (units > 0) {
        if (word.compare_exchange_weak(units, units - 1, std::memory_order_acquire)) return;
      }
      shared_->sleepers.fetch_add(1, std::memory_order_seq_cst);
      ::syscall(SYS_futex, &word, FUTEX_WAIT, 0, nullptr, nullptr, 0);
      shared_->sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
  }
  void PostSemaphore() {
    shared_->semaphore.fetch_add(1, std::memory_order_seq_cst);
    if (shared_->sleepers.load(std::memory_order_seq_cst) != 0) {
      ::syscall(SYS_futex, &shared_->semaphore, FUTEX_WAKE, 1, nullptr, nullptr, 0);
    }
  }

  void* memory_;
  Shared* shared_;
};

void BM_ProtocolFloorShared(benchmark::State& state) {
  ProtocolFloor lock;
  for (auto _ : state) {
    lock.LockShared();
    lock.UnlockShared();
  }
}
BENCHMARK(BM_ProtocolFloorShared);

void BM_ProtocolFloorExclusive(benchmark::State& state) {
  ProtocolFloor lock;
  for (auto _ : state) {
    lock.LockExclusive();
    lock.UnlockExclusive();
  }
}
BENCHMARK(BM_ProtocolFloorExclusive);

void BM_NamedReadWriteLockShared(benchmark::State& state) {
  Zav::NamedReadWriteLock lock(BenchName("shared"));
  for (auto _ : state) {
    lock.LockShared(INFINITE);
    lock.UnlockShared();
  }
}
BENCHMARK(BM_NamedReadWriteLockShared);

void BM_NamedReadWriteLockExclusive(benchmark::State& state) {
  Zav::NamedReadWriteLock lock(BenchName("exclusive"));
  for (auto _ : state) {
    lock.LockExclusive(INFINITE);
    lock.UnlockExclusive();
  }
}
BENCHMARK(BM_NamedReadWriteLockExclusive);

// The kernel-object steps the lock is made of.
void BM_NamedMutexWaitAndRelease(benchmark::State& state) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, BenchName("mutex").c_str());
  for (auto _ : state) {
    WaitForSingleObject(mutex, INFINITE);
    ReleaseMutex(mutex);
  }
  CloseHandle(mutex);
}
BENCHMARK(BM_NamedMutexWaitAndRelease);

void BM_NamedSemaphoreWaitAndRelease(benchmark::State& state) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, BenchName("semaphore").c_str());
  for (auto _ : state) {
    WaitForSingleObject(semaphore, INFINITE);
    ReleaseSemaphore(semaphore, 1, nullptr);
  }
  CloseHandle(semaphore);
}
BENCHMARK(BM_NamedSemaphoreWaitAndRelease);

void BM_NamedEventSetAndWait(benchmark::State& state) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, BenchName("event").c_str());
  for (auto _ : state) {
    SetEvent(event);
    WaitForSingleObject(event, 0);
  }
  CloseHandle(event);
}
BENCHMARK(BM_NamedEventSetAndWait);

// A new segment each time: the last close destroys it.
void BM_SegmentCreateMapClose(benchmark::State& state) {
  const std::string name = BenchName("segment_new");
  for (auto _ : state) {
    Zav::SharedMemorySegment segment(name, 4096, nullptr);
    benchmark::DoNotOptimize(segment.GetSize());
  }
}
BENCHMARK(BM_SegmentCreateMapClose);

// Opening a segment another holder keeps alive, as readers of a buffer do.
void BM_SegmentOpenMapClose(benchmark::State& state) {
  const std::string name = BenchName("segment_open");
  Zav::SharedMemorySegment holder(name, 4096, nullptr);
  for (auto _ : state) {
    Zav::SharedMemorySegment segment(name, 4096, nullptr);
    benchmark::DoNotOptimize(segment.GetSize());
  }
}
BENCHMARK(BM_SegmentOpenMapClose);

}  // namespace

BENCHMARK_MAIN();
