// Linux process file descriptors, called by number: the C library's header of
// this system lacks the C++ linkage of its declarations.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace Zav::platform {

// A pidfd of process `pid`, or -1 with errno (ESRCH when there is no such process).
inline int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u)); }

}  // namespace Zav::platform
