// The desktop's opener, xdg-open, found on PATH and started for one target
// without waiting for it: a run is looked at later and never waited for
// unless the caller asks, so a user-interface thread that starts one goes on
// at once.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace Zav::platform {

inline constexpr const char kDesktopOpenerName[] = "xdg-open";

// The opener's path: "xdg-open" in the first folder of PATH that holds it as
// an executable regular file (the system's default folders when PATH is not
// set). Empty and relative entries of PATH are skipped, so nothing runs from
// the current folder. Empty when no folder holds it.
std::string FindDesktopOpener();

// How many openers whose runs were let go still run, not yet collected. The
// thread that collects them runs only while this is above zero.
std::size_t DesktopOpenersLetGo();

// One run of the opener.
class DesktopOpenerRun {
 public:
  enum class State {
    kNotFound,    // no opener on PATH: nothing was started
    kNotStarted,  // the opener was found but could not be started (error())
    kRunning,     // started, and not seen to end yet
    kSucceeded,   // ended with exit code 0
    kFailed,      // ended otherwise: exit_code(), or signal() when one ended it
  };

  // Starts the opener with `target` as its one argument (no shell sees it),
  // this process's environment, no descriptors beyond the standard three,
  // no signal blocked and every signal at its default disposition.
  static DesktopOpenerRun Start(const std::string& target);
  // A run that ended before it began (a stand-in opener took the target).
  static DesktopOpenerRun Ended(bool succeeded);

  DesktopOpenerRun(DesktopOpenerRun&& other) noexcept;
  DesktopOpenerRun& operator=(DesktopOpenerRun&& other) noexcept;
  DesktopOpenerRun(const DesktopOpenerRun&) = delete;
  DesktopOpenerRun& operator=(const DesktopOpenerRun&) = delete;
  // A run still going is left to the one thread that collects every such
  // run when it ends (DesktopOpenersLetGo).
  ~DesktopOpenerRun();

  // Whether a started run has ended, seen without waiting.
  State Check();
  // Waits up to `milliseconds` for a started run to end; the state then.
  State WaitFor(int milliseconds);

  State state() const { return state_; }
  const std::string& program() const { return program_; }  // empty for kNotFound
  int error() const { return error_; }                      // errno of kNotStarted
  int exit_code() const { return exit_code_; }              // of kFailed; -1 after a signal
  int signal() const { return signal_; }                    // of kFailed; 0 after an exit

 private:
  DesktopOpenerRun() = default;
  void Release();
  void Collect(const siginfo_t& info);

  State state_ = State::kNotFound;
  std::string program_;
  int error_ = 0;
  int exit_code_ = 0;
  int signal_ = 0;
  pid_t pid_ = -1;
  int pidfd_ = -1;
};

}  // namespace Zav::platform
