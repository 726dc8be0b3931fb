// A thread of a test that is joined when it goes out of scope, also when a
// failed ASSERT returns from the case early: a std::thread still joinable at
// its end would end the whole program instead of failing the one case.
#pragma once

#include <functional>
#include <thread>
#include <utility>

namespace zav_test {

// Runs `body` on a thread of its own. Join() waits for it; the destructor
// of a thread not yet joined first calls `release` (when given), which must
// end whatever the body waits for (signal the object it waits on, answer
// the promise it waits for), then joins it. A body that waits without end
// for something no release can give must not run here.
class JoinedThread {
 public:
  template <typename Body>
  explicit JoinedThread(Body&& body, std::function<void()> release = {})
      : release_(std::move(release)), thread_(std::forward<Body>(body)) {}
  JoinedThread(const JoinedThread&) = delete;
  JoinedThread& operator=(const JoinedThread&) = delete;
  ~JoinedThread() {
    if (!thread_.joinable()) return;
    if (release_) release_();
    thread_.join();
  }

  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::function<void()> release_;
  std::thread thread_;
};

}  // namespace zav_test
