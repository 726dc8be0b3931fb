// The desktop opener as ShellExecuteA starts it: a stand-in xdg-open on PATH
// that waits at a gate (a named pipe, the target it is given) shows that the
// call comes back while the opener still runs, that openers let go are
// collected by one thread that ends with the last of them, and that the
// opener starts with no signal blocked and none ignored.
#include "platform/win32/desktop_opener.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/shell_execute.h"
#include "tests/platform/win32/scratch_folder.h"
#include "tools/time_scale.h"

namespace {

using Zav::platform::DesktopOpenerRun;

// The threads of this process.
std::size_t ThreadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Waits (scaled, bounded) until `done`; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(milliseconds));
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Lets the opener waiting at `gate` go on: opens the pipe for writing once
// the opener has it open for reading, and closes it. False when no opener
// came to the gate in time.
bool OpenGate(const std::string& gate) {
  int descriptor = -1;
  WaitUntil([&] {
    descriptor = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return descriptor >= 0 || errno != ENXIO;
  });
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

class DesktopOpenerTest : public zav_test::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    MakeFolder("bin");
    SetEnv("PATH", DiskOf("bin").c_str());
    // Openers other tests let go are gone first, and with them the reaper.
    ASSERT_TRUE(WaitUntil([] { return Zav::platform::DesktopOpenersLetGo() == 0; }));
    baseline_ = ThreadCount();
  }
  void TearDown() override {
    Zav::platform::set_desktop_opener_watcher({});
    // Every gate left shut is opened, so no opener outlives the test.
    for (const std::string& gate : gates_) {
      const int descriptor = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (descriptor >= 0) ::close(descriptor);
    }
    WaitUntil([] { return Zav::platform::DesktopOpenersLetGo() == 0; });
    ScratchFolderTest::TearDown();
  }

  // A stand-in xdg-open: writes its process id beside its gate (the target),
  // `before` runs, it waits at the gate and ends with `exit_code`.
  void WriteOpener(int exit_code, const std::string& before = "") {
    WriteFile("bin/xdg-open", "#!/bin/sh\n"
                              "echo $$ > \"$1.pid\"\n" +
                                  before +
                                  "read -r go < \"$1\"\n"
                                  "exit " +
                                  std::to_string(exit_code) + "\n");
    std::filesystem::permissions(DiskOf("bin/xdg-open"), std::filesystem::perms::owner_all);
  }
  std::string Gate(const std::string& name) {
    const std::string gate = DiskOf(name);
    EXPECT_EQ(0, ::mkfifo(gate.c_str(), 0600));
    gates_.push_back(gate);
    return gate;
  }
  // The opener's process id, once it has written it.
  pid_t OpenerPid(const std::string& gate) {
    const std::string name = gate.substr(Disk().size() + 1) + ".pid";
    std::string text;
    WaitUntil([&] {
      text = ReadFile(name);
      return !text.empty() && text.back() == '\n';
    });
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
  }

  std::size_t baseline_ = 0;
  std::vector<std::string> gates_;
};

// ShellExecuteA comes back while the opener still waits at its gate, with a
// value above 32, and hands the running opener to the watcher; when the
// opener has already failed or cannot start, it says so itself.
TEST_F(DesktopOpenerTest, ShellExecuteComesBackWhileTheOpenerRuns) {
  WriteOpener(0);
  std::vector<std::pair<DesktopOpenerRun, std::string>> watched;
  Zav::platform::set_desktop_opener_watcher(
      [&](DesktopOpenerRun run, const std::string& target) { watched.emplace_back(std::move(run), target); });
  const std::string gate = Gate("gate");
  const auto start = std::chrono::steady_clock::now();
  const auto result = reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", gate.c_str(), nullptr, nullptr,
                                                                      SW_SHOWNORMAL));
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(Zav::platform::kDesktopOpenerWaitMilliseconds));
  EXPECT_GT(result, 32);
  ASSERT_EQ(1u, watched.size());
  EXPECT_EQ(gate, watched[0].second);
  EXPECT_EQ(DesktopOpenerRun::State::kRunning, watched[0].first.Check());
  ASSERT_TRUE(OpenGate(gate));
  EXPECT_EQ(DesktopOpenerRun::State::kSucceeded, watched[0].first.WaitFor(Zav::tools::ScaledMs(10000)));

  // No opener on PATH, and one whose interpreter is missing.
  std::filesystem::remove(DiskOf("bin/xdg-open"));
  EXPECT_EQ(SE_ERR_NOASSOC, reinterpret_cast<std::intptr_t>(
                                ShellExecuteA(nullptr, "open", gate.c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
  WriteFile("bin/xdg-open", "#!/nonexistent/interpreter\n");
  std::filesystem::permissions(DiskOf("bin/xdg-open"), std::filesystem::perms::owner_all);
  EXPECT_EQ(SE_ERR_NOASSOC, reinterpret_cast<std::intptr_t>(
                                ShellExecuteA(nullptr, "open", gate.c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
  EXPECT_EQ(1u, watched.size());
}

// Openers let go while they run are collected by one thread, whatever their
// number, and that thread ends with the last of them: no zombie and no
// thread stay behind.
TEST_F(DesktopOpenerTest, OpenersLetGoAreCollectedWithoutAThreadEach) {
  WriteOpener(0);
  std::vector<std::string> gates;
  std::vector<pid_t> pids;
  for (int index = 0; index < 5; ++index) {
    gates.push_back(Gate("gate" + std::to_string(index)));
    DesktopOpenerRun run = DesktopOpenerRun::Start(gates.back());
    ASSERT_EQ(DesktopOpenerRun::State::kRunning, run.state());
    pids.push_back(OpenerPid(gates.back()));
    ASSERT_GT(pids.back(), 0);
  }  // each run let go at the end of its turn
  EXPECT_EQ(5u, Zav::platform::DesktopOpenersLetGo());
  EXPECT_LE(ThreadCount(), baseline_ + 1);
  for (const std::string& gate : gates) ASSERT_TRUE(OpenGate(gate));
  EXPECT_TRUE(WaitUntil([] { return Zav::platform::DesktopOpenersLetGo() == 0; }));
  for (const pid_t pid : pids) {
    // Collected: not even a zombie is left to signal.
    EXPECT_TRUE(WaitUntil([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; })) << pid;
  }
  EXPECT_TRUE(WaitUntil([this] { return ThreadCount() <= baseline_; })) << ThreadCount() << " > " << baseline_;
}

// Blocks and ignores signals in this thread for its life, as a user-interface
// thread may, and gives the mask and the dispositions back.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &blocked, &mask_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &hangup_);
    sigaction(SIGUSR2, &ignore, &user2_);
  }
  ~SignalsHeld() {
    sigaction(SIGUSR2, &user2_, nullptr);
    sigaction(SIGHUP, &hangup_, nullptr);
    pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t mask_{};
  struct sigaction hangup_ {};
  struct sigaction user2_ {};
};

// The opener starts with nothing blocked and nothing ignored, whatever the
// thread that started it blocks and ignores.
TEST_F(DesktopOpenerTest, TheOpenerStartsWithNoSignalBlockedOrIgnored) {
  // The shell's own builtins read its status, so no program between changes it.
  WriteOpener(0,
              "while read -r key value; do\n"
              "  case \"$key\" in SigBlk:|SigIgn:) echo \"$key $value\" >> \"$1.signals\";; esac\n"
              "done < /proc/$$/status\n");
  const std::string gate = Gate("gate");
  DesktopOpenerRun run = [&] {
    const SignalsHeld held;
    return DesktopOpenerRun::Start(gate);
  }();
  ASSERT_EQ(DesktopOpenerRun::State::kRunning, run.state());
  ASSERT_TRUE(OpenGate(gate));
  ASSERT_EQ(DesktopOpenerRun::State::kSucceeded, run.WaitFor(Zav::tools::ScaledMs(10000)));
  EXPECT_EQ("SigBlk: 0000000000000000\nSigIgn: 0000000000000000\n", ReadFile("gate.signals"));
}

}  // namespace
