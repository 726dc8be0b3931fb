// The whole environment of the process as one Windows block, the form a
// starter copies, edits and hands to CreateProcessA as the child's
// environment.
#pragma once

#include "platform/win32/types.h"

using LPCH = char*;

// A copy of the environment: each "NAME=value" as ANSI text (Windows-1252;
// characters the code page lacks become '?') ended by a zero byte, and the
// block ended by a second zero ("A=1\0B=2\0\0"; an empty environment is two
// zero bytes). Later changes of the environment do not reach the copy. Free it
// with FreeEnvironmentStringsA. Null with ERROR_NOT_ENOUGH_MEMORY when no
// memory is left. Like every read of the environment, not safe while another
// thread changes it (the C library's rule).
LPCH GetEnvironmentStringsA();

// Frees a block from GetEnvironmentStringsA. FALSE with
// ERROR_INVALID_PARAMETER for null.
BOOL FreeEnvironmentStringsA(LPCH block);
