// A process's state as /proc tells it: whether it has ended (for tests that
// check that something killed or reaped it: a process that is gone, or a
// zombie nobody reaped, has ended), and a process stopped for a test's
// scope (SIGSTOP), as a debugger or a terminal's stop leaves one.
#pragma once

#include <sys/types.h>

namespace zav_test {

bool ProcessHasEnded(int pid);

// Whether the process is stopped (by a signal, or by a tracer).
bool ProcessIsStopped(int pid);

// Stops the process `pid` (SIGSTOP) and waits, bounded (scaled by
// ZAV_TEST_TIME_SCALE), until /proc shows it stopped; lets it go on
// (SIGCONT) at the end of its scope, also when the test fails.
class StoppedProcess {
 public:
  explicit StoppedProcess(pid_t pid);
  ~StoppedProcess();
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;

  // Whether the process was seen stopped.
  bool Stopped() const { return stopped_; }
  // Lets it go on now; the end of the scope then does nothing more.
  void Resume();

 private:
  pid_t pid_;
  bool stopped_ = false;
  bool resumed_ = false;
};

}  // namespace zav_test
