// Starting and stopping a private Xvfb for a windowed test.
#include "tests/support/virtual_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <cstdlib>
#include <vector>

#include "tools/time_scale.h"

extern char** environ;

namespace zav_test {

VirtualXServer::~VirtualXServer() { Stop(); }

bool VirtualXServer::Installed() {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    if (::access((folder + "/Xvfb").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

void VirtualXServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

bool VirtualXServer::Start(const Options& options, std::string* why) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    *why = "no pipe for Xvfb";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // the copy on 3 stays open in the child
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  // -noreset: by default the server resets when its last client goes, and a
  // client that connects meanwhile is refused. A test's own check that the
  // server answers would be such a last client, right before the toolkit
  // connects.
  if (!options.reset_when_last_client_leaves) args.push_back("-noreset");
  if (!options.auth_file.empty()) args.insert(args.end(), {"-auth", options.auth_file});
  if (!options.audit_log.empty()) {
    args.insert(args.end(), {"-audit", "4"});
    posix_spawn_file_actions_addopen(&actions, 2, options.audit_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    pid_ = -1;
    *why = "Xvfb could not be started (is the xvfb package installed?)";
    return false;
  }
  // Xvfb writes its display number and a line end once it accepts clients.
  std::string display;
  pollfd p{fds[0], POLLIN, 0};
  const auto limit = std::chrono::milliseconds(Zav::tools::ScaledMs(10000));
  const auto end = std::chrono::steady_clock::now() + limit;
  while (display.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[32];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    display.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (display.find('\n') == std::string::npos) {
    *why = "Xvfb did not report a display within " + std::to_string(limit.count() / 1000) + " s";
    return false;
  }
  display.erase(display.find('\n'));
  ::setenv("DISPLAY", (":" + display).c_str(), 1);
  return true;
}

}  // namespace zav_test
