// The uncontended cost of the named reader/writer lock that guards every
// shared-memory buffer (the display takes it on every pass), beside a
// process-shared pthread_rwlock_t as the reference, and the cost of creating,
// mapping and closing a named segment. Run from a Release tree.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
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
    benchmark::DoNotOptimize(segment.GetData());
  }
}
BENCHMARK(BM_SegmentCreateMapClose);

// Opening a segment another holder keeps alive, as readers of a buffer do.
void BM_SegmentOpenMapClose(benchmark::State& state) {
  const std::string name = BenchName("segment_open");
  Zav::SharedMemorySegment holder(name, 4096, nullptr);
  for (auto _ : state) {
    Zav::SharedMemorySegment segment(name, 4096, nullptr);
    benchmark::DoNotOptimize(segment.GetData());
  }
}
BENCHMARK(BM_SegmentOpenMapClose);

}  // namespace

BENCHMARK_MAIN();
