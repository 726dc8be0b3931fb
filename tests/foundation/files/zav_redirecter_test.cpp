// The redirected child, with the test executable as the child and a fake
// window that records what it is sent: output arrives in order in chunks of
// at most 4096 bytes, the end message comes last and once with the exit code,
// even when a grandchild keeps the output open; the setters refuse what does
// not exist; a windowless start leaves everything to the caller.
#include "foundation/files/zav_redirecter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mfc/window_messages.h"
#include "platform/win32/handles.h"
#include "platform/win32/pipe.h"
#include "platform/win32/process_info.h"
#include "platform/win32/waits.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/support/helper_process.h"
#include "tests/support/self_program.h"

extern char** environ;

// The children. Each writes what its arguments ask for and ends with a code.
ZAV_TEST_HELPER(redirect_quiet) { return std::stoi(args.at(0)); }

// Writes args[0] bytes of a repeating pattern at once, then a line to the
// error output.
ZAV_TEST_HELPER(redirect_bytes) {
  const std::size_t count = std::stoul(args.at(0));
  std::string text(count, '\0');
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char>('a' + i % 26);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  std::fputs("|err", stderr);
  return 0;
}

ZAV_TEST_HELPER(redirect_cwd) {
  char buffer[4096] = {};
  std::fputs(::getcwd(buffer, sizeof buffer), stdout);
  return 0;
}

// Blocks reading its standard input, which nobody writes.
ZAV_TEST_HELPER(redirect_read_input) {
  std::fputs("waiting", stdout);
  std::fflush(stdout);
  char ch = 0;
  return static_cast<int>(::read(0, &ch, 1));
}

// Leaves a grandchild that inherits the output and outlives the child, prints
// the grandchild's pid and ends with code 5.
ZAV_TEST_HELPER(redirect_leave_grandchild) {
  char sleep_path[] = "/bin/sleep";
  char seconds[] = "30";
  char* argv[] = {sleep_path, seconds, nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, sleep_path, nullptr, nullptr, argv, environ) != 0) return 99;
  std::printf("%d", static_cast<int>(pid));
  return 5;
}

namespace {

// A window that records the messages it is sent, from any thread.
class FakeWindow {
 public:
  struct Message {
    UINT message;
    WPARAM wparam;
    std::string text;   // output messages
    LPARAM lparam = 0;  // end messages
  };

  FakeWindow() : handle_(Zav::platform::new_headless_window_handle()) {
    Zav::platform::register_window_handler(handle_, [this](UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
      std::lock_guard lock(mutex_);
      Message recorded{message, wparam, {}, 0};
      if (message == WM_REDIRECT_OUTPUT) recorded.text = reinterpret_cast<const char*>(lparam);
      if (message == WM_REDIRECT_ENDED) recorded.lparam = lparam;
      messages_.push_back(recorded);
      changed_.notify_all();
      return 0;
    });
  }
  ~FakeWindow() { Zav::platform::register_window_handler(handle_, {}); }

  HWND handle() const { return handle_; }

  // Waits for the end message; false after 30 s.
  bool WaitForEnd() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [this] {
      for (const Message& message : messages_) {
        if (message.message == WM_REDIRECT_ENDED) return true;
      }
      return false;
    });
  }
  std::vector<Message> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::string Output() {
    std::string output;
    for (const Message& message : Messages()) output += message.text;
    return output;
  }

 private:
  HWND handle_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Message> messages_;
};

using zav_test::SelfProgram;

// A runner set up to start the helper `name` with `arguments`.
void Prepare(CZAVRedirecter& runner, const std::string& name, const std::string& arguments = "") {
  const CString program = SelfProgram();
  ASSERT_TRUE(runner.SetProgram(program));
  const std::string line = std::string("\"") + program.GetString() + "\" --zav-helper " + name + " " + arguments;
  runner.SetCommandLine(line.c_str());
}

// The end message is the last one and comes once; its exit code.
LPARAM CheckEndedLastAndOnce(const std::vector<FakeWindow::Message>& messages) {
  int ended = 0;
  for (const FakeWindow::Message& message : messages) ended += message.message == WM_REDIRECT_ENDED ? 1 : 0;
  EXPECT_EQ(1, ended);
  if (messages.empty()) return -1;
  EXPECT_EQ(WM_REDIRECT_ENDED, messages.back().message);
  EXPECT_EQ(0u, messages.back().wparam);
  return messages.back().lparam;
}

// Waits until the runner has cleaned up after the end message.
bool WaitForEnded(const CZAVRedirecter& runner) {
  for (int i = 0; i < 3000 && !runner.IsEnded(); ++i) ::usleep(10000);
  return runner.IsEnded();
}

TEST(ZavRedirecter, SilentChildGivesOneEndMessageWithItsExitCode) {
  FakeWindow window;
  CZAVRedirecter runner;
  Prepare(runner, "redirect_quiet", "3");
  ASSERT_TRUE(runner.Start(window.handle()));
  ASSERT_TRUE(window.WaitForEnd());
  ASSERT_TRUE(WaitForEnded(runner));
  const std::vector<FakeWindow::Message> messages = window.Messages();
  ASSERT_EQ(1u, messages.size());  // no output message
  EXPECT_EQ(3, CheckEndedLastAndOnce(messages));
  // The watcher has released everything.
  EXPECT_EQ(nullptr, runner.GetProcessInformation().hProcess);
  EXPECT_EQ(INVALID_HANDLE_VALUE, runner.GetOutputReadHandle());
  EXPECT_EQ(INVALID_HANDLE_VALUE, runner.GetInputWriteHandle());
}

TEST(ZavRedirecter, LargeOutputComesInOrderedChunksOfAtMost4096Bytes) {
  FakeWindow window;
  CZAVRedirecter runner;
  Prepare(runner, "redirect_bytes", "10000");
  ASSERT_TRUE(runner.Start(window.handle()));
  ASSERT_TRUE(window.WaitForEnd());
  const std::vector<FakeWindow::Message> messages = window.Messages();
  EXPECT_EQ(0, CheckEndedLastAndOnce(messages));
  std::size_t total = 0;
  for (const FakeWindow::Message& message : messages) {
    if (message.message != WM_REDIRECT_OUTPUT) continue;
    EXPECT_GE(message.wparam, 1u);
    EXPECT_LE(message.wparam, 4096u);
    EXPECT_EQ(message.wparam, message.text.size());  // no zero bytes in this output
    total += message.wparam;
  }
  EXPECT_EQ(10004u, total);
  std::string expected(10000, '\0');
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>('a' + i % 26);
  EXPECT_TRUE(window.Output() == expected + "|err");  // the error output goes the same way, after it
}

TEST(ZavRedirecter, GrandchildHoldingTheOutputDoesNotHoldBackTheEnd) {
  FakeWindow window;
  CZAVRedirecter runner;
  Prepare(runner, "redirect_leave_grandchild");
  ASSERT_TRUE(runner.Start(window.handle()));
  ASSERT_TRUE(window.WaitForEnd());
  EXPECT_EQ(5, CheckEndedLastAndOnce(window.Messages()));
  EXPECT_TRUE(WaitForEnded(runner));
  const int grandchild = std::atoi(window.Output().c_str());
  ASSERT_GT(grandchild, 0);
  ::kill(grandchild, SIGKILL);
}

TEST(ZavRedirecter, TerminateEndsAChildThatWaitsForInput) {
  FakeWindow window;
  CZAVRedirecter runner;
  Prepare(runner, "redirect_read_input");
  ASSERT_TRUE(runner.Start(window.handle()));
  for (int i = 0; i < 3000 && window.Output() != "waiting"; ++i) ::usleep(10000);
  ASSERT_EQ("waiting", window.Output());
  EXPECT_TRUE(runner.Terminate());
  ASSERT_TRUE(window.WaitForEnd());
  EXPECT_EQ(0, CheckEndedLastAndOnce(window.Messages()));
}

TEST(ZavRedirecter, DestroyingARunningRunnerEndsTheChildAndWaits) {
  FakeWindow window;
  {
    CZAVRedirecter runner;
    Prepare(runner, "redirect_read_input");
    ASSERT_TRUE(runner.Start(window.handle()));
  }
  // The destructor returned only after the watcher had reported the end.
  EXPECT_EQ(0, CheckEndedLastAndOnce(window.Messages()));
}

TEST(ZavRedirecter, SettersRefuseWhatDoesNotExist) {
  zav_test::TempFolder folder;
  const std::string file = folder.Write("file.txt", "x").string();
  CZAVRedirecter runner;
  ASSERT_TRUE(runner.SetProgram(SelfProgram()));
  EXPECT_FALSE(runner.SetProgram((folder.str() + "/missing").c_str()));
  EXPECT_FALSE(runner.SetProgram(folder.str().c_str()));  // a folder is no program
  EXPECT_EQ(SelfProgram(), runner.GetProgram());          // the earlier one is kept

  EXPECT_FALSE(runner.SetWorkingFolder(file.c_str()));
  EXPECT_FALSE(runner.SetWorkingFolder((folder.str() + "/missing").c_str()));
  EXPECT_TRUE(runner.GetWorkingFolder().IsEmpty());
  EXPECT_TRUE(runner.SetWorkingFolder(folder.str().c_str()));
  EXPECT_TRUE(runner.SetCommandLine("anything"));
  EXPECT_STREQ("anything", runner.GetCommandLine());
}

TEST(ZavRedirecter, ChildRunsInTheWorkingFolder) {
  zav_test::TempFolder folder;
  FakeWindow window;
  CZAVRedirecter runner;
  Prepare(runner, "redirect_cwd");
  ASSERT_TRUE(runner.SetWorkingFolder(folder.str().c_str()));
  ASSERT_TRUE(runner.Start(window.handle()));
  ASSERT_TRUE(window.WaitForEnd());
  EXPECT_EQ(boost::filesystem::canonical(folder.path()).string(), window.Output());
}

TEST(ZavRedirecter, WindowlessStartLeavesPipesAndProcessToTheCaller) {
  CZAVRedirecter runner;
  Prepare(runner, "redirect_bytes", "100");
  ASSERT_TRUE(runner.Start(nullptr));
  const PROCESS_INFORMATION process = runner.GetProcessInformation();
  ASSERT_NE(nullptr, process.hProcess);
  std::string output;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(runner.GetOutputReadHandle(), buffer, sizeof buffer, &count, nullptr)) output.append(buffer, count);
  EXPECT_EQ(104u, output.size());  // the end of the output was seen: the child's ends are closed here
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 30000));
  ::usleep(50000);
  EXPECT_FALSE(runner.IsEnded());  // no watcher ran
  EXPECT_NE(nullptr, runner.GetProcessInformation().hProcess);
  runner.Close();
  EXPECT_EQ(nullptr, runner.GetProcessInformation().hProcess);
  EXPECT_EQ(INVALID_HANDLE_VALUE, runner.GetOutputReadHandle());
  EXPECT_FALSE(runner.IsEnded());
}

TEST(ZavRedirecter, StartFailsWithoutAProgram) {
  FakeWindow window;
  CZAVRedirecter runner;
  runner.SetCommandLine("\"nothing\"");
  EXPECT_FALSE(runner.Start(window.handle()));
  EXPECT_TRUE(window.Messages().empty());
  EXPECT_FALSE(runner.IsEnded());
}

}  // namespace
