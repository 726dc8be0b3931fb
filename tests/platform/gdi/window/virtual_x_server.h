// A private Xvfb for the window test: a 24-bit screen on a display number
// the server picks itself (-displayfd), stopped when the object goes.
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

 private:
  pid_t pid_ = -1;
};

}  // namespace zav_test
