// A helper process that works one kernel object on command (the objects of
// earlier commands stay open), so that tests can drive a second process
// line by line:
//   KernelShell peer;
//   EXPECT_EQ("handle 1 183", peer.Ask("mutex 0 " + name));   // found existing
//   EXPECT_EQ("wait 0", peer.Ask("wait 1000"));
// The last error is cleared before each command.
// Commands (the object name is the rest of the line, so it may hold blanks):
//   mutex OWN NAME | semaphore INITIAL MAXIMUM NAME | event MANUAL INITIAL NAME
//   | mapping SIZE NAME        -> "handle <0|1> <last error>"
//   open_event NAME | open_mapping NAME -> "handle <0|1> <last error>"
//   wait MS                    -> "wait <result>"
//   release                    -> "release <0|1> <last error>" (mutex, semaphore
//                                 by 1, event set)
//   reset                      -> "reset <0|1>"
//   view                       -> "view <0|1>"
//   read OFFSET                -> "byte <value>"
//   write OFFSET VALUE         -> "written"
//   close                      -> "closed"
//   end                        -> "end <0|1>" (ObjectFile::ReleaseNamesForTheEnd,
//                                 as before an end that closes nothing)
//   exit                       -> ends the helper with code 0
#pragma once

#include <string>

#include "tests/support/helper_process.h"

namespace zav_test {

class KernelShell {
 public:
  KernelShell() : process_("kernel_shell") {}

  // Sends one command and returns its reply ("<no reply>" on time-out).
  std::string Ask(const std::string& command, int timeout_ms = 10000) {
    process_.Send(command);
    return Reply(timeout_ms);
  }
  // Sends a command whose reply is read later with Reply.
  void Send(const std::string& command) { process_.Send(command); }
  std::string Reply(int timeout_ms = 10000) {
    const auto line = process_.ReadLine(timeout_ms);
    return line ? *line : "<no reply>";
  }
  HelperProcess& process() { return process_; }

 private:
  HelperProcess process_;
};

}  // namespace zav_test
