// The process-wide job that ends the programs this program started when it
// ends itself, however it ends.
#pragma once

#include "platform/win32/types.h"

// The kill-on-close job: one unnamed job per process, made on first use
// (concurrent first uses make exactly one) with the limit that ends every
// member when the job's last handle is closed, and kept for the life of the
// process. Null when it cannot be made (then on every later call too). The
// handle belongs to this module; callers do not close it.
HANDLE GetKillOnCloseJob();

// Assigns `process` (a process handle) to the kill-on-close job; true when it
// was assigned. False when there is no job or the assignment failed (the
// last error tells why). The platform is Windows 10 as far as the code can
// tell, so a process may belong to other jobs as well. Never throws.
bool AddProcessToKillOnCloseJob(HANDLE process);
