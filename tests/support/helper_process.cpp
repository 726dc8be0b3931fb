// Starting the test executable again as a helper process, and the pipes
// through which a test and its helper exchange lines.
#include "tests/support/helper_process.h"

#include "tests/support/ended_before_main.h"
#include "tools/time_scale.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>
#include <thread>

// Starts the running executable again with a flag and a helper's name, and links the two processes
// by a pair of pipes. In the child, RunHelperIfRequested looks the name up in the registry filled
// by HelperRegistrar objects, runs the function and hands back its exit code. In the test,
// HelperProcess writes lines to the child's input, reads its output through a buffer kept between
// calls, and reaps it in Wait or Kill. Once the exit code is stored, the pid is not used again.
extern char** environ;

namespace zav_test {
namespace {

constexpr const char* kHelperFlag = "--zav-helper";

// The map is built on first use, because registrars in other source files may run before this
// file's own statics are set up.
std::map<std::string, HelperFunction>& Registry() {
  static std::map<std::string, HelperFunction> registry;
  return registry;
}

// readlink writes no terminator, so the string is made from the returned length.
std::string SelfPath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) throw std::runtime_error("cannot find the test executable");
  return std::string(buffer, static_cast<size_t>(n));
}

// A helper killed by signal 9 gives 128 + 9 = 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

using Clock = std::chrono::steady_clock;

// Never negative: poll takes a negative time-out as no limit and would wait forever.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

HelperRegistrar::HelperRegistrar(const char* name, HelperFunction function) {
  // A second helper registered under the same name replaces the first.
  Registry()[name] = function;
}

bool RunHelperIfRequested(int argc, char** argv, int& exit_code) {
  NoteMainStarted();
  if (argc < 3 || std::strcmp(argv[1], kHelperFlag) != 0) return false;
  const auto found = Registry().find(argv[2]);
  if (found == Registry().end()) {
    std::cerr << "unknown test helper: " << argv[2] << "\n";
    exit_code = 125;
    return true;
  }
  // The helper's arguments start after program, flag and name, so args.at(0) is argv[3].
  HelperArgs args(argv + 3, argv + argc);
  try {
    exit_code = found->second(args);
  } catch (const std::exception& error) {
    std::cerr << "test helper " << argv[2] << " failed: " << error.what() << "\n";
    exit_code = 126;
  }
  std::fflush(stdout);
  return true;
}

HelperProcess::HelperProcess(const std::string& name, const HelperArgs& args) {
  int in_pipe[2];   // test -> helper stdin
  int out_pipe[2];  // helper stdout -> test
  // Close-on-exec keeps these descriptors out of other programs started meanwhile; a stray copy of
  // a write end would hide the end of input from its reader.
  if (::pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
    ::close(in_pipe[0]);
    ::close(in_pipe[1]);
    throw std::runtime_error("pipe failed");
  }

  const std::string self = SelfPath();
  std::vector<std::string> argv_text{self, kHelperFlag, name};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into argv_text, which must stay unchanged until the spawn is done.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made as descriptors 0 and 1 do not carry close-on-exec, so they alone survive into
  // the helper.
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  const int rc = ::posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  // The test keeps only its own two ends. Were out_pipe[1] still open here, reading would never
  // meet the end of the helper's output.
  to_child_ = in_pipe[1];
  from_child_ = out_pipe[0];
  // posix_spawn returns the error number itself. The destructor does not run when a constructor
  // throws, so the pipe ends are closed here.
  if (rc != 0) {
    ::close(to_child_);
    ::close(from_child_);
    pid_ = -1;
    throw std::runtime_error("cannot start test helper " + name + ": " + std::strerror(rc));
  }
}

HelperProcess::~HelperProcess() {
  if (pid_ > 0 && !exit_code_) Kill();
  if (to_child_ >= 0) ::close(to_child_);
  if (from_child_ >= 0) ::close(from_child_);
}

std::optional<std::string> HelperProcess::ReadLine(int timeout_ms) {
  return ReadLineBefore(Clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(timeout_ms)));
}

// Takes a line from pending_ before reading more, so a buffered line is returned even past the
// deadline. If one read brings "a\nb\nc", two calls give "a" and "b", and "c" waits for its
// newline. Text without a newline at the end of output is not returned.
std::optional<std::string> HelperProcess::ReadLineBefore(Deadline deadline) {
  for (;;) {
    const size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    pollfd fd{from_child_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[512];
    const ssize_t n = ::read(from_child_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

bool HelperProcess::WaitForLine(const std::string& line, int timeout_ms) {
  // One deadline covers all the lines read, so a helper that keeps printing other lines cannot
  // stretch the wait. Those lines are dropped.
  const auto deadline = Clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(timeout_ms));
  for (;;) {
    const auto got = ReadLineBefore(deadline);
    if (!got) return false;
    if (*got == line) return true;
  }
}

void HelperProcess::Send(const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  // A pipe may accept only part of the text, so writing goes on from what is done.
  while (done < text.size()) {
    const ssize_t n = ::write(to_child_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the helper has gone; its exit code tells the test
    done += static_cast<size_t>(n);
  }
}

// Polls every 2 ms without blocking, and looks at least once even with a time-out of 0. A time-out
// stores nothing, so Wait can be called again.
int HelperProcess::Wait(int timeout_ms) {
  if (exit_code_) return *exit_code_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(timeout_ms));
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_code_ = ExitCodeOf(status);
      return *exit_code_;
    }
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void HelperProcess::Kill(int signal_number) {
  if (pid_ <= 0 || exit_code_) return;
  ::kill(pid_, signal_number);
  int status = 0;
  // Blocks until the helper has ended, so a signal that it handles and survives keeps the caller
  // here.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exit_code_ = ExitCodeOf(status);
}

void HelperSay(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  // Output to a pipe is held in stdio's buffer; without the flush the test could wait for a line
  // that was never sent.
  std::fflush(stdout);
}

// An empty line and the end of input both give an empty string.
std::string HelperHear() {
  std::string line;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) line += static_cast<char>(c);
  return line;
}

}  // namespace zav_test
