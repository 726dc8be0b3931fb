// Starting a program with the administrator's rights when the program does
// not have them already. Linux mapping: elevation goes through polkit's
// pkexec (at a fixed absolute path) with the program's absolute path and its
// parameters as an argument vector.
#pragma once

#include "platform/win32/types.h"

// The elevation helper, in Windows path form.
inline constexpr const char* kElevationHelper = "\\usr\\bin\\pkexec";

// Starts `program` with `parameters` as its one argument (null or empty:
// none):
// - directly (StartProgram, no environment block) when the process may set
//   the system time already (HasSystemTimePrivileges) or the Windows version
//   code is 510 or less;
// - otherwise through kElevationHelper, which asks the user to authenticate:
//   `program` must then be an absolute path (rooted, or with a drive), else
//   the start is not supported and the result is -1 without starting
//   anything.
// Result: 0 when the process runs, -1 when it could not be started. With
// `process` not null, the process handle (the helper's process when it was
// used, which becomes the program) goes there for the caller to close, or
// INVALID_HANDLE_VALUE on failure; without it the handle is closed. Never
// throws.
int RunElevated(LPCSTR program, LPCSTR parameters, HANDLE* process);
