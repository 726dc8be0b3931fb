// The process-wide kill-on-close job: one job for every caller, and a program
// assigned to it ends when the program that started it is killed.
#include "foundation/files/kill_on_close_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/files/program_start.h"
#include "platform/win32/handles.h"
#include "platform/win32/process.h"
#include "platform/win32/process_info.h"
#include "tests/support/helper_process.h"
#include "tests/support/process_state.h"
#include "tests/support/self_program.h"

namespace {

using zav_test::SelfProgram;

// Checks that programs put into the shared kill-on-close job end together with the process that
// started them. The main test involves three processes: it runs the helper kill_job_starter, which
// starts kill_job_sleeper from this same program, adds it to the job and reports its process id.
// The test then kills the starter and waits for the sleeper to end.
HANDLE StartSleeper() {
  CStringArray arguments;
  arguments.Add("--zav-helper");
  arguments.Add("kill_job_sleeper");
  return StartProgram(SelfProgram(), arguments, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

ZAV_TEST_HELPER(kill_job_sleeper) {
  // Far longer than the 10 seconds the test waits, so an end within that time is not the sleeper's
  // own.
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
}

ZAV_TEST_HELPER(kill_job_starter) {
  HANDLE sleeper = StartSleeper();
  // On failure nothing is reported, and the test stops at its missing line.
  if (sleeper == INVALID_HANDLE_VALUE || !AddProcessToKillOnCloseJob(sleeper)) return 1;
  zav_test::HelperSay(std::to_string(GetProcessId(sleeper)));
  // Keeps the starter alive until it is killed.
  zav_test::HelperHear();
  return 0;
}

namespace {

TEST(KillOnCloseJob, OneJobForEveryCaller) {
  std::vector<HANDLE> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, and the vector no longer grows, so the references stay
  // valid.
  for (HANDLE& slot : seen) threads.emplace_back([&slot] { slot = GetKillOnCloseJob(); });
  for (std::thread& thread : threads) thread.join();
  ASSERT_NE(nullptr, seen[0]);
  for (HANDLE job : seen) EXPECT_EQ(seen[0], job);
}

TEST(KillOnCloseJob, StartedProgramEndsWithItsStarter) {
  zav_test::HelperProcess starter("kill_job_starter");
  const auto line = starter.ReadLine();
  ASSERT_TRUE(line.has_value());
  const int sleeper = std::stoi(*line);
  // Proves that the sleeper was running before the kill.
  ASSERT_FALSE(zav_test::ProcessHasEnded(sleeper));
  // Signal 9 cannot be caught, so the starter gets no chance to clean up.
  starter.Kill(9);
  bool gone = false;
  for (int i = 0; i < 1000 && !gone; ++i) {
    gone = zav_test::ProcessHasEnded(sleeper);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
}

TEST(KillOnCloseJob, RefusesWhatIsNoProcess) {
  EXPECT_FALSE(AddProcessToKillOnCloseJob(nullptr));
  EXPECT_FALSE(AddProcessToKillOnCloseJob(INVALID_HANDLE_VALUE));  // this process itself is not offered
}

}  // namespace
