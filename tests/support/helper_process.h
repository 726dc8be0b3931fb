// Multi-process tests: the test executable starts itself again as a helper
// process with an argument vector (posix_spawn, never fork inside GoogleTest),
// talks to it line by line over its standard input and output, and collects
// its exit code.
//
//   ZAV_TEST_HELPER(hold_lock) {            // runs in the child
//     Zav::NamedReadWriteLock lock(args.at(0));
//     lock.LockExclusive(INFINITE);
//     zav_test::HelperSay("locked");
//     zav_test::HelperHear();               // wait for the test's go
//     lock.UnlockExclusive();
//     return 0;
//   }
//
//   zav_test::HelperProcess helper("hold_lock", {name});   // in the test
//   ASSERT_TRUE(helper.WaitForLine("locked"));
//   helper.Send("go");
//   EXPECT_EQ(0, helper.Wait());
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zav_test {

using HelperArgs = std::vector<std::string>;
using HelperFunction = int (*)(const HelperArgs& args);

// Registers a helper under a name; used through ZAV_TEST_HELPER.
struct HelperRegistrar {
  HelperRegistrar(const char* name, HelperFunction function);
};

// Runs the helper named in argv when the executable was started as a helper
// ("--zav-helper NAME ARGS..."). Returns true and sets the exit code if so.
bool RunHelperIfRequested(int argc, char** argv, int& exit_code);

// A helper process started from the running test executable.
class HelperProcess {
 public:
  // Starts the helper registered as `name` with `args`. Throws
  // std::runtime_error when the process cannot be started.
  HelperProcess(const std::string& name, const HelperArgs& args = {});
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;
  // Kills the helper if it still runs and reaps it.
  ~HelperProcess();

  pid_t Pid() const { return pid_; }

  // Every `timeout_ms` below is stretched by ZAV_TEST_TIME_SCALE
  // (tools/time_scale.h) for slow machines.
  // Next line the helper printed, without the newline; nullopt on time-out or
  // when the helper closed its output.
  std::optional<std::string> ReadLine(int timeout_ms = 10000);
  // Reads lines until one equals `line`; false on time-out or end of output.
  bool WaitForLine(const std::string& line, int timeout_ms = 10000);
  // Sends one line to the helper's standard input.
  void Send(const std::string& line);

  // Waits for the helper to end: its exit code, 128 + signal when a signal
  // ended it, or -1 when it is still running after `timeout_ms`.
  int Wait(int timeout_ms = 30000);
  // Sends a signal (SIGKILL by default) and reaps the process.
  void Kill(int signal_number = 9);

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string pending_;
  std::optional<int> exit_code_;

  using Deadline = std::chrono::steady_clock::time_point;
  std::optional<std::string> ReadLineBefore(Deadline deadline);
};

// Inside a helper: prints one line to the test and flushes it.
void HelperSay(const std::string& line);
// Inside a helper: reads one line from the test; empty at end of input.
std::string HelperHear();

}  // namespace zav_test

#define ZAV_TEST_HELPER(name)                                                          \
  static int zav_helper_##name(const ::zav_test::HelperArgs& args);                    \
  static const ::zav_test::HelperRegistrar zav_helper_registrar_##name(#name,          \
                                                                      zav_helper_##name); \
  static int zav_helper_##name([[maybe_unused]] const ::zav_test::HelperArgs& args)
