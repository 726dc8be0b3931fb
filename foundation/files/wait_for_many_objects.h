// Waiting for any one of more handles than the system waits on at once.
#pragma once

#include "platform/win32/types.h"

// Waits until one of the `count` handles is signalled or `timeout` (in
// milliseconds, INFINITE for none) has passed. The handles are looked at in
// chunks of MAXIMUM_WAIT_OBJECTS; while more than one chunk is given, every
// chunk is looked at again in each round (earlier chunks polled, the last one
// waited on for a short slice), so a handle of an earlier chunk signalled
// during the wait is found too. The lowest index found signalled in a round
// wins and alone is acquired (a mutex owned, an auto-reset event consumed).
// Result: WAIT_OBJECT_0 + index or WAIT_ABANDONED_0 + index, the index
// counted in the whole array; WAIT_TIMEOUT (258); or WAIT_FAILED as the
// system gave it (null array, count 0, a handle that is not waitable). With
// more than 128 handles the abandoned results overlap the signalled ones, as
// the values themselves allow nothing else. Never throws.
DWORD WaitForManyObjects(DWORD count, const HANDLE* handles, DWORD timeout);
