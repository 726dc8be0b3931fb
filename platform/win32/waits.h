// Waiting for kernel objects: one object or several, with a time-out in
// milliseconds or INFINITE, with the Windows results; and Sleep.
#pragma once

#include "platform/win32/types.h"

#ifndef INFINITE
#define INFINITE 0xFFFFFFFF
#endif
#ifndef WAIT_OBJECT_0
#define WAIT_OBJECT_0 (static_cast<DWORD>(0x00000000))
#endif
#ifndef WAIT_ABANDONED
#define WAIT_ABANDONED (static_cast<DWORD>(0x00000080))
#endif
#ifndef WAIT_ABANDONED_0
#define WAIT_ABANDONED_0 (static_cast<DWORD>(0x00000080))
#endif
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 258
#endif
#ifndef WAIT_FAILED
#define WAIT_FAILED (static_cast<DWORD>(0xFFFFFFFF))
#endif
#ifndef MAXIMUM_WAIT_OBJECTS
#define MAXIMUM_WAIT_OBJECTS 64
#endif

// Waits until the object is signalled or `milliseconds` have passed.
// Results: WAIT_OBJECT_0 (acquired: a mutex is now owned by the calling
// thread, a semaphore unit or an auto-reset event's signal is consumed),
// WAIT_ABANDONED (a mutex whose owning thread or process ended without
// releasing it; the caller now owns it), WAIT_TIMEOUT, or WAIT_FAILED with
// ERROR_INVALID_HANDLE for a handle that is not open or not waitable (a file
// mapping). A time-out of 0 only tests; INFINITE waits without limit.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Waits for any one of `count` objects (1 to MAXIMUM_WAIT_OBJECTS): the result
// is WAIT_OBJECT_0 + i or WAIT_ABANDONED_0 + i for the lowest index i found
// signalled, which alone is acquired; WAIT_TIMEOUT; or WAIT_FAILED with
// ERROR_INVALID_PARAMETER (bad count or null array) or ERROR_INVALID_HANDLE.
// wait_all (all objects acquired together) is supported for one object only;
// for several it fails with WAIT_FAILED and ERROR_NOT_SUPPORTED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds);

// Suspends the calling thread for `milliseconds`; 0 gives up the rest of its
// time slice; INFINITE never returns.
void Sleep(DWORD milliseconds);
