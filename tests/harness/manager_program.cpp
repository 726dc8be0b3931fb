// A program for the harness's own test (verdict_check) run under a window
// manager that tests/support/with_window_manager started: its first case
// kills that manager, as a crash ends it, and its second asks whether a
// manager runs and skips when none does, as the windowed cases that need
// one do. Registered only inside that check's own CTest project, never as a
// test of the suite.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/platform/ui/x_window_state.h"

namespace {

// Whether process `pid` has ended (gone, or a zombie its parent has yet to
// collect).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(") ");
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

TEST(ManagerEnds, TheManagerIsKilled) {
  const char* named = std::getenv("ZAV_TEST_WINDOW_MANAGER_PID");
  ASSERT_NE(named, nullptr) << "no window manager named (tests/support/with_window_manager)";
  const pid_t manager = static_cast<pid_t>(std::strtol(named, nullptr, 10));
  ASSERT_GT(manager, 0) << named;
  ASSERT_EQ(::kill(manager, SIGKILL), 0) << "the window manager " << manager << " could not be killed";
  const char* text = std::getenv("ZAV_TEST_TIME_SCALE");
  const double scale = text != nullptr && std::atof(text) >= 1 ? std::atof(text) : 1.0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(10 * scale);
  while (!Ended(manager) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(Ended(manager)) << "the killed window manager " << manager << " still runs";
}

TEST(ManagerEnds, ALaterCaseNeedsAManager) {
  if (!zav_test::WindowManagerRuns()) GTEST_SKIP() << "no window manager runs";
  SUCCEED();
}

}  // namespace
