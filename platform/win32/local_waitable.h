// The state lock of a waitable object that lives in this process only (a
// thread, a process handle): a plain mutex, held for the store that makes
// the object signalled and while a multi-object wait chooses its answer.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/win32/kernel_object.h"

namespace Zav::platform {

class LocalWaitable : public Waitable {
 public:
  StateLockKey StateKey() const override { return {1, reinterpret_cast<std::uintptr_t>(this)}; }
  // Nobody holds the lock across a wait, so it is had at once or after a
  // few atomic steps of another thread: the deadline is never needed.
  StateHold HoldState(const Deadline& /*until*/) override {
    state_lock_.lock();
    return MakeHold(this, nullptr);
  }

 protected:
  // Held while the object becomes signalled.
  [[nodiscard]] std::lock_guard<std::mutex> SignalLock() { return std::lock_guard<std::mutex>(state_lock_); }

 private:
  void ReleaseState(void* /*token*/, int /*seat*/) override { state_lock_.unlock(); }

  std::mutex state_lock_;
};

}  // namespace Zav::platform
