// Telling whether a process recorded earlier by id is still the same running
// process. Ids are reused, so a process is identified by its id together with
// a start stamp that differs between two processes that had the same id.
// Used by inter-process protocols that must notice a peer that died.
#pragma once

#include "platform/win32/types.h"

namespace Zav::platform {

// The start stamp of the running process `process_id`: never 0 for a running
// process; 0 when no such process runs (also when it has ended and only
// waits to be reaped).
ULONGLONG ProcessStartStamp(DWORD process_id);

// ProcessStartStamp of the calling process (kept after the first call).
ULONGLONG CurrentProcessStartStamp();

// True when `process_id` still names the process that had `start_stamp`;
// also when its entry cannot be read for a reason other than its absence
// (no descriptor left, say): a failed look never declares a process dead.
bool IsProcessRunning(DWORD process_id, ULONGLONG start_stamp);

}  // namespace Zav::platform
