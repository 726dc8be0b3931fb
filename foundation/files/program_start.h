// Starting the suite's other programs from the older code: a Windows-form
// command line of the quoted program path and its arguments, handed to the
// platform's process start (an argument vector, never a shell), with an
// environment block and, when given, the child's standard handles.
#pragma once

#include "platform/mfc/array.h"
#include "platform/win32/types.h"

// Starts `program` (a path; it must not hold a double quote) with `argument`
// as its one argument (null or empty: none) and `environment` (a block of
// "NAME=value\0...\0\0" texts; null: this process's environment), in the
// caller's current folder, inheriting no handles.
// The command line is the program in double quotes, then the argument after
// one blank, quoted by the Windows splitting rules when it holds a blank, tab
// or quote, so the child receives exactly that text as one argument: no
// argument can add another.
// Result: the process handle, which the caller closes (the thread handle is
// closed here); INVALID_HANDLE_VALUE when the start fails (the last error
// tells why). Never throws.
HANDLE StartProgram(LPCSTR program, LPCSTR argument, LPVOID environment);

// As above with several arguments, each after one blank and quoted as above
// (an empty argument as ""), and the child's standard output, input and error
// handles. When any of the three is given (not null), the child gets them as
// its standard handles (a missing one reads or writes nothing) and inherits
// the process's inheritable handles; otherwise it gets this process's
// standard handles and inherits nothing else.
HANDLE StartProgram(LPCSTR program, const CStringArray& arguments, LPVOID environment, HANDLE std_output,
                    HANDLE std_input, HANDLE std_error);
