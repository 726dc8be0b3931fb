// Named and unnamed mutexes, semaphores and events with Windows semantics,
// shared between processes by name. Waiting is in waits.h, closing in
// handles.h. Names may hold any bytes; objects of one user never meet those
// of another. A name belongs to one object kind at a time: creating or
// opening a mutex under the name of a live event (or any other mix) fails
// with ERROR_INVALID_HANDLE, as on Windows. An object lives while any process
// has it open; after the last close (or the death of its last user) the name
// starts afresh. Security attributes and access masks are accepted and
// ignored: objects are always readable and writable by their user only.
#pragma once

#include "platform/win32/types.h"

#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000L
#endif
#ifndef MUTEX_MODIFY_STATE
#define MUTEX_MODIFY_STATE 0x0001
#endif
#ifndef MUTEX_ALL_ACCESS
#define MUTEX_ALL_ACCESS 0x1F0001
#endif
#ifndef SEMAPHORE_MODIFY_STATE
#define SEMAPHORE_MODIFY_STATE 0x0002
#endif
#ifndef SEMAPHORE_ALL_ACCESS
#define SEMAPHORE_ALL_ACCESS 0x1F0003
#endif
#ifndef EVENT_MODIFY_STATE
#define EVENT_MODIFY_STATE 0x0002
#endif
#ifndef EVENT_ALL_ACCESS
#define EVENT_ALL_ACCESS 0x1F0003
#endif

// ---- Mutexes -------------------------------------------------------------
// A mutex belongs to the thread that acquired it and is re-entrant for that
// thread (each acquisition needs its own release). When the owning thread or
// its process ends without releasing it, the next waiter gets WAIT_ABANDONED
// and becomes the owner.

// Creates the mutex `name` (null or empty: an unnamed mutex of this process)
// or opens the existing one. Last error afterwards: ERROR_ALREADY_EXISTS when
// it existed (initial_owner is then ignored), else 0; with initial_owner a
// new mutex is owned by the calling thread. Null on failure:
// ERROR_INVALID_HANDLE (the name belongs to another kind of object),
// ERROR_FILENAME_EXCED_RANGE (name longer than 260 bytes), ERROR_ACCESS_DENIED,
// ERROR_NOT_ENOUGH_MEMORY, ERROR_TOO_MANY_OPEN_FILES.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
// Opens an existing named mutex; null with ERROR_FILE_NOT_FOUND when there is
// none, or the errors of CreateMutexA.
HANDLE OpenMutexA(DWORD desired_access, BOOL inherit_handle, LPCSTR name);
// Gives up one level of ownership. FALSE with ERROR_NOT_OWNER when the calling
// thread does not own the mutex, ERROR_INVALID_HANDLE when `mutex` is not one.
BOOL ReleaseMutex(HANDLE mutex);

// ---- Semaphores ----------------------------------------------------------
// A count between 0 and a maximum; a wait takes one unit, any thread of any
// process may release.

// Creates the semaphore (count `initial_count`, at most `maximum_count`) or
// opens the existing one, which keeps its count and maximum. Last error and
// failures as CreateMutexA, and ERROR_INVALID_PARAMETER unless
// 0 <= initial_count <= maximum_count and maximum_count > 0.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initial_count, LONG maximum_count, LPCSTR name);
HANDLE OpenSemaphoreA(DWORD desired_access, BOOL inherit_handle, LPCSTR name);
// Adds `release_count` (> 0) to the count and stores the count before it in
// *previous_count when that is not null. FALSE with ERROR_TOO_MANY_POSTS when
// the count would pass the maximum (the count is unchanged), with
// ERROR_INVALID_PARAMETER for a count below 1, ERROR_INVALID_HANDLE.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LPLONG previous_count);

// ---- Events --------------------------------------------------------------
// Set or not set. A manual-reset event stays set and releases every waiter
// until it is reset; an auto-reset event releases one waiter and resets.

// Creates the event or opens the existing one, which keeps its state and
// reset type. Last error and failures as CreateMutexA.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCSTR name);
HANDLE OpenEventA(DWORD desired_access, BOOL inherit_handle, LPCSTR name);
// Sets the event; FALSE with ERROR_INVALID_HANDLE when `event` is not one.
BOOL SetEvent(HANDLE event);
// Resets the event; FALSE with ERROR_INVALID_HANDLE when `event` is not one.
BOOL ResetEvent(HANDLE event);
