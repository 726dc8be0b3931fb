// Reads a process's state letter from /proc to tell whether it has ended or
// is stopped, and stops one for a test's scope.
#include "tests/support/process_state.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tools/time_scale.h"

namespace zav_test {
namespace {

// The state letter of `pid`, or 0 when the process is gone.
char StateOf(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return 0;
  // The state follows the command name, which is in parentheses and may
  // itself hold blanks and parentheses.
  const std::size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : 0;
}

}  // namespace

bool ProcessHasEnded(int pid) {
  const char state = StateOf(pid);
  return state == 0 || state == 'Z';
}

bool ProcessIsStopped(int pid) {
  const char state = StateOf(pid);
  return state == 'T' || state == 't';
}

StoppedProcess::StoppedProcess(pid_t pid) : pid_(pid) {
  if (::kill(pid_, SIGSTOP) != 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(10000));
  while (!(stopped_ = ProcessIsStopped(pid_)) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

StoppedProcess::~StoppedProcess() { Resume(); }

void StoppedProcess::Resume() {
  if (resumed_) return;
  resumed_ = true;
  ::kill(pid_, SIGCONT);
}

}  // namespace zav_test
