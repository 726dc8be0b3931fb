// Waits over more handles than one system wait takes: a handle of an earlier
// chunk that is signalled during the wait is found, indexes count in the whole
// array, the lowest signalled index wins, and time-outs and failures come back
// as the system gives them.
#include "foundation/files/wait_for_many_objects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

namespace {

// `count` unnamed auto-reset events, none set.
class Events {
 public:
  explicit Events(DWORD count) {
    for (DWORD i = 0; i < count; ++i) handles_.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  }
  ~Events() {
    for (HANDLE handle : handles_) CloseHandle(handle);
  }
  Events(const Events&) = delete;
  Events& operator=(const Events&) = delete;

  HANDLE operator[](std::size_t index) const { return handles_[index]; }
  const HANDLE* data() const { return handles_.data(); }
  DWORD size() const { return static_cast<DWORD>(handles_.size()); }

  // Sets event `index` from another thread after a pause, while the wait runs.
  std::thread SetLater(std::size_t index) const {
    HANDLE event = handles_[index];
    return std::thread([event] {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      SetEvent(event);
    });
  }

 private:
  std::vector<HANDLE> handles_;
};

TEST(WaitForManyObjects, HandleSignalledDuringTheWaitIsFoundInEveryChunk) {
  for (const std::size_t index : {100u, 129u, 0u, 64u, 128u}) {
    Events events(130);
    std::thread setter = events.SetLater(index);
    EXPECT_EQ(WAIT_OBJECT_0 + index, WaitForManyObjects(events.size(), events.data(), 10000)) << index;
    setter.join();
    // The auto-reset event was taken by the wait, so nothing is left.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForManyObjects(events.size(), events.data(), 0)) << index;
  }
}

TEST(WaitForManyObjects, InfiniteWaitFindsAnEarlyChunk) {
  Events events(200);
  std::thread setter = events.SetLater(5);
  EXPECT_EQ(5u, WaitForManyObjects(events.size(), events.data(), INFINITE));
  setter.join();
}

TEST(WaitForManyObjects, LowestSignalledIndexWins) {
  Events events(130);
  SetEvent(events[129]);
  SetEvent(events[70]);
  EXPECT_EQ(70u, WaitForManyObjects(events.size(), events.data(), 0));
  EXPECT_EQ(129u, WaitForManyObjects(events.size(), events.data(), 0));
}

TEST(WaitForManyObjects, TimeOutWhenNothingIsSignalled) {
  Events events(130);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForManyObjects(events.size(), events.data(), 80));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForManyObjects(events.size(), events.data(), 0));
}

TEST(WaitForManyObjects, OneChunkIsOneSystemWait) {
  Events events(64);
  SetEvent(events[63]);
  EXPECT_EQ(63u, WaitForManyObjects(events.size(), events.data(), 0));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForManyObjects(events.size(), events.data(), 10));
}

TEST(WaitForManyObjects, AbandonedMutexCountsInTheWholeArray) {
  Events events(100);
  std::vector<HANDLE> handles(events.data(), events.data() + events.size());
  HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_NE(nullptr, mutex);
  std::thread([mutex] { WaitForSingleObject(mutex, INFINITE); }).join();  // ends owning it
  handles[70] = mutex;
  EXPECT_EQ(WAIT_ABANDONED_0 + 70, WaitForManyObjects(static_cast<DWORD>(handles.size()), handles.data(), 1000));
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST(WaitForManyObjects, FailuresAreGivenAsTheSystemGaveThem) {
  Events events(130);
  std::vector<HANDLE> handles(events.data(), events.data() + events.size());
  handles[100] = nullptr;  // not a handle
  EXPECT_EQ(WAIT_FAILED, WaitForManyObjects(static_cast<DWORD>(handles.size()), handles.data(), 100));
  handles[100] = events[100];
  handles[3] = reinterpret_cast<HANDLE>(0x7ffc);
  EXPECT_EQ(WAIT_FAILED, WaitForManyObjects(static_cast<DWORD>(handles.size()), handles.data(), 100));
  EXPECT_EQ(WAIT_FAILED, WaitForManyObjects(130, nullptr, 0));
  EXPECT_EQ(WAIT_FAILED, WaitForManyObjects(0, events.data(), 0));
}

}  // namespace
