// A peer process that writes the record of a named object directly through
// its own mapping of the object's file, as a process outside the protocol
// can: it locks and unlocks the pthread mutex in it (a mutex's) or the
// state lock (any kind's), clears and restores the record's magic, and
// tells whether a sleeper waits on it or whether it is free. (The program
// must link the win32 platform layer.)
#pragma once

#include <sys/types.h>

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
  //   "take-seat" -> "seated" (a looker's seat taken, as a multi-object
  //   wait's look takes it, and kept), "lock-state" -> "state locked" (the
  //   seat too, then the state lock), "unlock-state" -> "state unlocked"
  //   (the lock and the seat given back),
  //   "try-state" -> "state free", "state owner died" (its holder died:
  //   made consistent and given back) or "state busy";
  //   "lookers" -> "lookers <mask>" (the record's looker bits, in decimal),
  //   "forge-lookers <mask>" -> "forged" (the bits written, with no seat).
  // "<no reply>" when the peer does not answer in time.
  std::string Ask(const std::string& command);
  // Asks "waiters" until a sleeper is seen or the (scaled) time is up;
  // whether one was.
  bool AwaitSleeper(int timeout_ms = 10000);
  // Ends the peer at once (SIGKILL), whatever it holds.
  void Kill();
  // The peer's process id (to stop it, say).
  pid_t Pid() const;

 private:
  HelperProcess process_;
};

}  // namespace zav_test
