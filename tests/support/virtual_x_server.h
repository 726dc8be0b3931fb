// A private Xvfb for a windowed test: a 24-bit screen on a display number
// the server picks itself (-displayfd), stopped when the object goes or when
// the test takes it away under its clients.
#pragma once

#include <sys/types.h>

#include <string>

namespace zav_test {

class VirtualXServer {
 public:
  struct Options {
    // By default the server keeps its state when its last client leaves
    // (-noreset). True starts it as xvfb-run does: it resets whenever its
    // last client goes, and a client that connects meanwhile is refused.
    bool reset_when_last_client_leaves = false;
    // Where the server's standard error goes; with a path the server also
    // writes a line for each client that connects or disconnects (-audit 4:
    // "client N connected from local host ( ... pid=P )", "client N
    // disconnected"). Empty: standard error stays the test's, no audit.
    std::string audit_log;
    // An authority file (-auth): the server then accepts only clients that
    // bring one of its cookies. Empty: any local client.
    std::string auth_file;
  };

  VirtualXServer() = default;
  ~VirtualXServer();
  VirtualXServer(const VirtualXServer&) = delete;
  VirtualXServer& operator=(const VirtualXServer&) = delete;

  // Starts Xvfb and points DISPLAY at it; false (with `why`) when Xvfb is
  // missing or does not come up within ten seconds (stretched by
  // ZAV_TEST_TIME_SCALE, tools/time_scale.h). Only a missing Xvfb
  // (Installed() false) is a reason for a test to skip; one that is
  // installed and does not start is a failure.
  bool Start(std::string* why) { return Start(Options{}, why); }
  bool Start(const Options& options, std::string* why);
  // Ends the server (and waits for its end), as a server that goes away
  // under its clients; the object's end does the same when it still runs.
  void Stop();
  // Whether an Xvfb program is on PATH.
  static bool Installed();

 private:
  pid_t pid_ = -1;
};

}  // namespace zav_test
