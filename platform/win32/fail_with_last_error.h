// How our Win32 functions fail: the error goes to the calling thread's last
// error and the function returns its failure value.
#pragma once

#include "platform/win32/last_error.h"

namespace Zav::platform {

// For the functions that return a BOOL.
inline BOOL FailWithLastError(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// For the functions that return a count (of characters, of bytes), where 0 is
// the failure.
inline int FailWithZeroCount(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace Zav::platform
