// Threads with Windows handles: CreateThread starts a thread (optionally
// suspended) whose handle is signalled when the thread ends, so it can be
// waited for with WaitForSingleObject or WaitForMultipleObjects; and the ids
// of the calling thread and process.
#pragma once

#include "platform/win32/types.h"

using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(LPVOID parameter);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

#ifndef CREATE_SUSPENDED
#define CREATE_SUSPENDED 0x00000004
#endif
#ifndef STACK_SIZE_PARAM_IS_A_RESERVATION
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#endif
#ifndef STILL_ACTIVE
#define STILL_ACTIVE 259
#endif

// Starts `start(parameter)` on a new thread; its result becomes the thread's
// exit code. `stack_size` 0 takes the default, anything else is raised to the
// system's minimum. With CREATE_SUSPENDED in `flags` the thread waits before
// calling `start` until ResumeThread brings its suspend count to 0.
// *thread_id (when not null) receives the thread's id. Null on failure:
// ERROR_INVALID_PARAMETER (no start routine), ERROR_NOT_ENOUGH_MEMORY.
// Attributes are ignored. An exception that leaves `start` ends the process.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD thread_id);

// Lowers the suspend count of a thread created suspended and lets it run when
// the count reaches 0. Returns the previous count (0: the thread was running),
// or (DWORD)-1 with ERROR_INVALID_HANDLE.
DWORD ResumeThread(HANDLE thread);

// *exit_code = STILL_ACTIVE while the thread runs, its exit code afterwards.
// FALSE with ERROR_INVALID_HANDLE when `thread` is not a thread handle.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);

// The calling thread's system-wide id (no system call after the first).
DWORD GetCurrentThreadId();
// The calling process's id.
DWORD GetCurrentProcessId();
