// A private Xvfb for a window test: a 24-bit screen on a display number the
// server picks itself (-displayfd), stopped when the object goes or when
// the test takes it away under its clients.
#pragma once

#include <sys/types.h>

#include <string>

namespace zav_test {

class VirtualXServer {
 public:
  VirtualXServer() = default;
  ~VirtualXServer();
  VirtualXServer(const VirtualXServer&) = delete;
  VirtualXServer& operator=(const VirtualXServer&) = delete;

  // Starts Xvfb and points DISPLAY at it; false (with `why`) when Xvfb is
  // missing or does not come up within ten seconds.
  bool Start(std::string* why);
  // Ends the server (and waits for its end), as a server that goes away
  // under its clients; the object's end does the same when it still runs.
  void Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace zav_test
