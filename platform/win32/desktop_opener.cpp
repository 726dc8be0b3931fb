// Finding xdg-open on PATH and running it for one target, looked at without
// waiting.
#include "platform/win32/desktop_opener.h"

#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace Zav::platform {
namespace {

// The folders searched when PATH is not set, as the system names them.
std::string DefaultSearchPath() {
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/usr/bin:/bin";
  std::vector<char> buffer(size);
  ::confstr(_CS_PATH, buffer.data(), buffer.size());
  return buffer.data();
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Collects the openers whose runs were let go while they still ran, so no
// zombie stays behind. One thread serves them all: it waits on their process
// descriptors (and looks again at least every kReaperLookMilliseconds, which
// also serves a kernel without them), and ends once none is left; the next
// opener let go starts it again.
class Reaper {
 public:
  static Reaper& Instance() {
    // Never destroyed: its thread may still look at it while the process ends.
    static auto* reaper = new Reaper;
    return *reaper;
  }

  void Adopt(pid_t pid, int pidfd) {
    std::lock_guard lock(mutex_);
    children_.push_back({pid, pidfd});
    if (running_) {
      const std::uint64_t one = 1;
      if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
      return;
    }
    running_ = true;
    try {
      std::thread([this] { Run(); }).detach();
    } catch (const std::system_error&) {
      // No thread to be had now: the next opener let go tries again.
      running_ = false;
    }
  }

  std::size_t Waiting() {
    std::lock_guard lock(mutex_);
    return children_.size();
  }

 private:
  static constexpr int kReaperLookMilliseconds = 250;

  struct Child {
    pid_t pid;
    int pidfd;
  };

  Reaper() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  void Run() {
    std::vector<pollfd> descriptors;
    for (;;) {
      descriptors.clear();
      {
        std::lock_guard lock(mutex_);
        std::erase_if(children_, [](const Child& child) {
          siginfo_t info{};
          int result = 0;
          do {
            result = ::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG);
          } while (result < 0 && errno == EINTR);
          if (result == 0 && info.si_pid == 0) return false;  // still running
          if (child.pidfd >= 0) ::close(child.pidfd);
          return true;
        });
        if (children_.empty()) {
          running_ = false;
          return;
        }
        if (wake_ >= 0) descriptors.push_back({wake_, POLLIN, 0});
        for (const Child& child : children_) {
          if (child.pidfd >= 0) descriptors.push_back({child.pidfd, POLLIN, 0});
        }
      }
      ::poll(descriptors.data(), descriptors.size(), kReaperLookMilliseconds);
      std::uint64_t count = 0;
      if (wake_ >= 0) (void)!::read(wake_, &count, sizeof count);
    }
  }

  std::mutex mutex_;
  std::vector<Child> children_;
  bool running_ = false;
  const int wake_;
};

}  // namespace

std::size_t DesktopOpenersLetGo() { return Reaper::Instance().Waiting(); }

std::string FindDesktopOpener() {
  const char* variable = std::getenv("PATH");
  const std::string search = variable != nullptr ? std::string(variable) : DefaultSearchPath();
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = search.find(':', start);
    const std::size_t end = colon == std::string::npos ? search.size() : colon;
    std::string candidate = search.substr(start, end - start);
    if (!candidate.empty() && candidate.front() == '/') {
      if (candidate.back() != '/') candidate.push_back('/');
      candidate += kDesktopOpenerName;
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

DesktopOpenerRun DesktopOpenerRun::Start(const std::string& target) {
  DesktopOpenerRun run;
  run.program_ = FindDesktopOpener();
  if (run.program_.empty()) return run;

  std::string program = run.program_;
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The opener starts as from a fresh session: nothing blocked and every
  // signal at its default, whatever the thread that asked blocks or ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  // Every signal, the C library's own two included: sigfillset leaves those
  // out, and the spawn would then start the opener with them ignored.
  sigset_t all;
  std::memset(&all, 0xff, sizeof all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // The exec's own failure (a missing interpreter, no permission) comes back here.
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    run.state_ = State::kNotStarted;
    run.error_ = error;
    return run;
  }
  run.state_ = State::kRunning;
  run.pid_ = pid;
  run.pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  return run;
}

DesktopOpenerRun DesktopOpenerRun::Ended(bool succeeded) {
  DesktopOpenerRun run;
  run.state_ = succeeded ? State::kSucceeded : State::kFailed;
  return run;
}

DesktopOpenerRun::DesktopOpenerRun(DesktopOpenerRun&& other) noexcept { *this = std::move(other); }

DesktopOpenerRun& DesktopOpenerRun::operator=(DesktopOpenerRun&& other) noexcept {
  if (this == &other) return *this;
  Release();
  state_ = other.state_;
  program_ = std::move(other.program_);
  error_ = other.error_;
  exit_code_ = other.exit_code_;
  signal_ = other.signal_;
  pid_ = std::exchange(other.pid_, -1);
  pidfd_ = std::exchange(other.pidfd_, -1);
  return *this;
}

DesktopOpenerRun::~DesktopOpenerRun() { Release(); }

void DesktopOpenerRun::Release() {
  if (pid_ < 0) {
    if (pidfd_ >= 0) ::close(std::exchange(pidfd_, -1));
    return;
  }
  // Still running: it handed the target to a program that keeps running, or
  // takes its time; collected when it ends so no zombie stays behind.
  Reaper::Instance().Adopt(std::exchange(pid_, -1), std::exchange(pidfd_, -1));
}

void DesktopOpenerRun::Collect(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) {
    state_ = info.si_status == 0 ? State::kSucceeded : State::kFailed;
    exit_code_ = info.si_status;
  } else {
    state_ = State::kFailed;
    exit_code_ = -1;
    signal_ = info.si_status;
  }
}

DesktopOpenerRun::State DesktopOpenerRun::Check() {
  if (state_ != State::kRunning || pid_ < 0) return state_;
  siginfo_t info{};
  int result = 0;
  do {
    result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    // Collected elsewhere: its end is not known, so nothing is said of it.
    state_ = State::kSucceeded;
  } else if (info.si_pid == 0) {
    return state_;
  } else {
    Collect(info);
  }
  pid_ = -1;
  if (pidfd_ >= 0) ::close(std::exchange(pidfd_, -1));
  return state_;
}

DesktopOpenerRun::State DesktopOpenerRun::WaitFor(int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (Check() == State::kRunning) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    if (pidfd_ >= 0) {
      pollfd one{pidfd_, POLLIN, 0};
      ::poll(&one, 1, static_cast<int>(left));
    } else {
      // No process descriptor on this kernel: look again in short steps.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
    }
  }
  return state_;
}

}  // namespace Zav::platform
