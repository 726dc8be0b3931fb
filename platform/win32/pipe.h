// Anonymous pipes the Win32 way: CreatePipe gives a read handle and a write
// handle that ReadFile, WriteFile and PeekNamedPipe use and CloseHandle
// closes; SetHandleInformation decides whether a child started with handle
// inheritance keeps them. Each end is a Linux pipe descriptor owned by the
// handle table, close-on-exec unless it is marked inheritable.
#pragma once

#include "platform/win32/types.h"

using PHANDLE = HANDLE*;

// Asynchronous operations are not offered; the calls take a null OVERLAPPED.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

#ifndef HANDLE_FLAG_INHERIT
#define HANDLE_FLAG_INHERIT 0x00000001
#endif
#ifndef HANDLE_FLAG_PROTECT_FROM_CLOSE
#define HANDLE_FLAG_PROTECT_FROM_CLOSE 0x00000002
#endif

// Creates a pipe: *read_end receives the handle to read from, *write_end the
// handle to write to. With `attributes` whose bInheritHandle is TRUE both
// handles are inheritable (see SetHandleInformation). `size` is the
// suggested buffer size in bytes and is taken as a hint only: the system's
// pipe size (64 KiB on Linux) is kept. FALSE with ERROR_INVALID_PARAMETER for
// a null out place, ERROR_TOO_MANY_OPEN_FILES or ERROR_NOT_ENOUGH_MEMORY.
BOOL CreatePipe(PHANDLE read_end, PHANDLE write_end, LPSECURITY_ATTRIBUTES attributes, DWORD size);

// Reads up to `size` bytes from a pipe's read end into `buffer`. Blocks until
// at least one byte is there; *bytes_read (when not null) receives the count.
// When every write end is closed and the pipe is empty: FALSE with
// ERROR_BROKEN_PIPE and *bytes_read 0. A `size` of 0 returns TRUE at once.
// Other failures: ERROR_INVALID_HANDLE (not a pipe handle), ERROR_ACCESS_DENIED
// (the write end), ERROR_NOT_SUPPORTED (an OVERLAPPED given),
// ERROR_OPERATION_ABORTED (CancelIoEx on the handle while the read waited).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD bytes_read, LPOVERLAPPED overlapped);

// Writes all `size` bytes of `buffer` to a pipe's write end, blocking while
// the pipe is full; *bytes_written (when not null) receives the count
// written. When the read end is closed: FALSE with ERROR_NO_DATA (no signal
// reaches the process). Other failures: ERROR_INVALID_HANDLE,
// ERROR_ACCESS_DENIED (the read end), ERROR_NOT_SUPPORTED (an OVERLAPPED).
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD bytes_written, LPOVERLAPPED overlapped);

// Looks into a pipe's read end without taking anything out and without
// blocking: *total_available receives the bytes waiting; with a buffer, up
// to `size` of them are copied and counted in *bytes_read. Each out place may
// be null; *left_this_message is always 0 (a byte pipe). FALSE with
// ERROR_BROKEN_PIPE when the pipe is empty and every write end is closed;
// ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED (the write end).
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD bytes_read, LPDWORD total_available,
                   LPDWORD left_this_message);

// Makes the ReadFile calls that wait on `file` at this moment, in any
// thread, fail with ERROR_OPERATION_ABORTED; a read that already has data
// completes. Later reads are not affected. FALSE with ERROR_NOT_FOUND when no
// read was waiting, ERROR_INVALID_HANDLE (not a pipe handle),
// ERROR_NOT_SUPPORTED (an OVERLAPPED given). Closing a handle does not end a
// read waiting on it; cancel the read first.
BOOL CancelIoEx(HANDLE file, LPOVERLAPPED overlapped);

// Changes the flags of a pipe handle selected by `mask` to those in `flags`.
// HANDLE_FLAG_INHERIT: the descriptor stays open in a program started by
// CreateProcessA with handle inheritance (it is close-on-exec otherwise).
// HANDLE_FLAG_PROTECT_FROM_CLOSE is not offered (ERROR_NOT_SUPPORTED when
// asked for). FALSE with ERROR_INVALID_HANDLE for any handle other than a
// pipe's.
BOOL SetHandleInformation(HANDLE object, DWORD mask, DWORD flags);

// *flags = HANDLE_FLAG_INHERIT when the pipe handle is inheritable, else 0.
// FALSE with ERROR_INVALID_HANDLE for any handle other than a pipe's,
// ERROR_INVALID_PARAMETER for a null out place.
BOOL GetHandleInformation(HANDLE object, LPDWORD flags);

namespace Zav::platform {

// For the process starter: a duplicate (close-on-exec) of the descriptor
// behind a pipe handle, which the caller closes; -1 with ERROR_INVALID_HANDLE
// when `handle` is not a pipe handle.
int DuplicatePipeDescriptor(HANDLE handle);

}  // namespace Zav::platform
