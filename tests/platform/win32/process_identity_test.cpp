// Process start stamps: a running process has one, an ended one (reaped or
// not) has none, and a stamp recorded earlier no longer matches once the
// process is gone; a look that fails for want of a descriptor never
// declares a process dead.
#include "platform/win32/process_identity.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/win32/threads.h"
#include "tests/platform/win32/kernel_shell.h"

namespace {

using Zav::platform::CurrentProcessStartStamp;
using Zav::platform::IsProcessRunning;
using Zav::platform::ProcessStartStamp;

TEST(ProcessIdentity, RunningProcessesHaveAStampAndEndedOnesLoseIt) {
  const ULONGLONG own = CurrentProcessStartStamp();
  EXPECT_NE(0u, own);
  EXPECT_TRUE(IsProcessRunning(GetCurrentProcessId(), own));
  EXPECT_FALSE(IsProcessRunning(GetCurrentProcessId(), own + 1));
  EXPECT_EQ(0u, ProcessStartStamp(0));

  zav_test::KernelShell peer;
  const DWORD pid = static_cast<DWORD>(peer.process().Pid());
  const ULONGLONG stamp = ProcessStartStamp(pid);
  ASSERT_NE(0u, stamp);
  EXPECT_TRUE(IsProcessRunning(pid, stamp));

  ::kill(peer.process().Pid(), SIGKILL);  // dead but not yet reaped
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = !IsProcessRunning(pid, stamp);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
  peer.process().Kill();  // reaps
  EXPECT_EQ(0u, ProcessStartStamp(pid));
}

// Lowers this process's descriptor limit to the descriptors it has open,
// so that the next open fails (EMFILE), and puts it back however the test
// ends.
class NoDescriptorLeft {
 public:
  NoDescriptorLeft() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const int lowest_free = ::dup(0);
    if (lowest_free >= 0) ::close(lowest_free);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
    set_ = lowest_free >= 0 && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~NoDescriptorLeft() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  bool Set() const { return set_; }

 private:
  rlimit saved_{};
  bool set_ = false;
};

TEST(ProcessIdentity, AFailedLookNeverDeclaresAProcessDead) {
  const ULONGLONG own = CurrentProcessStartStamp();
  ASSERT_NE(0u, own);
  bool running = false;
  bool free_descriptor = true;
  {
    NoDescriptorLeft limit;
    ASSERT_TRUE(limit.Set());
    const int probe = ::dup(0);
    free_descriptor = probe >= 0;
    if (probe >= 0) ::close(probe);
    running = IsProcessRunning(GetCurrentProcessId(), own);
  }
  ASSERT_FALSE(free_descriptor) << "the limit left a descriptor free";
  EXPECT_TRUE(running) << "a live process was declared dead on a failed look";
  // With descriptors back, a dead one is told as before.
  EXPECT_FALSE(IsProcessRunning(0x7ffffff0u, own));
}

}  // namespace
