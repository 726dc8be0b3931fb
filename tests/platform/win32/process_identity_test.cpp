// Process start stamps: a running process has one, an ended one (reaped or
// not) has none, and a stamp recorded earlier no longer matches once the
// process is gone.
#include "platform/win32/process_identity.h"

#include <gtest/gtest.h>
#include <signal.h>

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

}  // namespace
