// The watch over the desktop opener's runs: a thread's list and the timer
// that looks at it without waiting.
#include "platform/ui/opener_watch.h"

#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/mfc/message_queue.h"
#include "platform/win32/shell_execute.h"

namespace Zav::ui {
namespace {

using Zav::platform::DesktopOpenerRun;

constexpr UINT kWatchIntervalMs = 100;

struct WatchedRun {
  DesktopOpenerRun run;
  std::function<void(const std::string& why)> failed;
  std::chrono::steady_clock::time_point deadline;
};

// The thread's watched runs and the timer that looks at them (the commands
// that open things run on the user-interface thread; its timer ticks there).
thread_local std::vector<WatchedRun> t_watched;
thread_local UINT_PTR t_watch_timer = 0;

// The timer's look: runs ended or past their time leave the watch; the
// failures among them are told after that, so a tick inside a message box
// finds them gone.
void CheckWatchedRuns(HWND, UINT, UINT_PTR, DWORD) {
  using State = DesktopOpenerRun::State;
  std::vector<std::pair<std::function<void(const std::string&)>, std::string>> failed;
  const auto now = std::chrono::steady_clock::now();
  for (auto watched = t_watched.begin(); watched != t_watched.end();) {
    const State state = watched->run.Check();
    if (state == State::kFailed) failed.emplace_back(std::move(watched->failed), WhyTheOpenerFailed(watched->run));
    // Still running when its time is up: it handed the target to a program
    // that keeps running; the reaper collects it when it ends.
    if (state != State::kRunning || now >= watched->deadline) {
      watched = t_watched.erase(watched);
    } else {
      ++watched;
    }
  }
  if (t_watched.empty() && t_watch_timer != 0) ::KillTimer(nullptr, std::exchange(t_watch_timer, 0));
  for (const auto& [tell, why] : failed) {
    if (tell) tell(why);
  }
}

}  // namespace

std::string WhyTheOpenerFailed(const DesktopOpenerRun& run) {
  using State = DesktopOpenerRun::State;
  const std::string name = Zav::platform::kDesktopOpenerName;
  if (run.state() == State::kNotStarted) return run.program() + " could not be started: " + std::strerror(run.error());
  if (run.signal() != 0) return name + " was ended by signal " + std::to_string(run.signal());
  if (run.program().empty() && run.exit_code() == 0) return {};  // a stand-in opener said no
  // The exit codes xdg-open documents.
  static const char* const kMeanings[] = {nullptr, "a usage error", "the file was not found",
                                          "a program it needs was not found", "the action failed"};
  std::string why = name + " ended with exit code " + std::to_string(run.exit_code());
  if (run.exit_code() > 0 && run.exit_code() < 5) why += std::string(": ") + kMeanings[run.exit_code()];
  return why;
}

void WatchOpener(DesktopOpenerRun run, std::function<void(const std::string& why)> failed) {
  t_watched.push_back(
      {std::move(run), std::move(failed),
       std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::platform::kDesktopOpenerWaitMilliseconds)});
  if (t_watch_timer == 0) t_watch_timer = ::SetTimer(nullptr, 0, kWatchIntervalMs, CheckWatchedRuns);
}

std::size_t WatchedOpeners() { return t_watched.size(); }

}  // namespace Zav::ui
