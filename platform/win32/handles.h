// Closing the handles of kernel objects (mappings, mutexes, semaphores,
// events, threads). A handle is a process-local number; the object itself
// lives while any handle, view or wait in any process still holds it.
#pragma once

#include "platform/win32/types.h"

// Closes `handle`. FALSE with ERROR_INVALID_HANDLE when it is not an open
// handle (null, already closed, or never handed out).
BOOL CloseHandle(HANDLE handle);
