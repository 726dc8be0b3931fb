// A peer process that writes the record of a named object directly through
// its own mapping of the object's file, as a process outside the protocol
// can: it locks and unlocks the pthread mutex in it (a mutex's) or the
// state lock (any kind's), clears and restores the record's magic, and
// tells whether a sleeper waits on it or whether it is free. (The program
// must link the win32 platform layer.)
#pragma once

#include <string>

#include "tests/support/helper_process.h"

namespace zav_test {

class ObjectRecordWriter {
 public:
  // Starts the peer on the record of the existing named object `name`.
  explicit ObjectRecordWriter(const std::string& name);

  // Commands and their replies:
  //   "lock" -> "locked", "unlock" -> "unlocked" (the pthread mutex),
  //   "clear" -> "cleared", "restore" -> "restored" (the magic),
  //   "waiters" -> "waiters <0|1>" (a sleeper marked the lock word),
  //   "try" -> "free" (taken and given back at once) or "busy";
  //   "lock-state" -> "state locked", "unlock-state" -> "state unlocked",
  //   "try-state" -> "state free", "state owner died" (its holder died:
  //   made consistent and given back) or "state busy".
  // "<no reply>" when the peer does not answer in time.
  std::string Ask(const std::string& command);
  // Asks "waiters" until a sleeper is seen or the (scaled) time is up;
  // whether one was.
  bool AwaitSleeper(int timeout_ms = 10000);
  // Ends the peer at once (SIGKILL), whatever it holds.
  void Kill();

 private:
  HelperProcess process_;
};

}  // namespace zav_test
