// The stacks of every thread of a running process, for a test whose peer
// process did not end in time: what it was doing is the first thing a person
// reading the failure needs.
#pragma once

#include <sys/types.h>

#include <string>

namespace zav_test {

// gdb's "thread apply all bt" of `pid` (attached in batch mode, at most a
// minute), or a line saying why there are none (no gdb, attaching refused).
std::string ProcessStacks(pid_t pid);

}  // namespace zav_test
