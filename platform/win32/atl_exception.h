// CAtlException: the exception the framework's conversion helpers throw when
// the system refuses a conversion. It carries one HRESULT (usually the thread's
// last Win32 error in HRESULT form) and, unlike the CObject family, is thrown
// and caught by value.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

class CAtlException {
 public:
  explicit CAtlException(HRESULT result = E_FAIL) : m_hr(result) {}
  operator HRESULT() const { return m_hr; }  // NOLINT: implicit as in the framework

  HRESULT m_hr;
};

// Throws CAtlException(result).
[[noreturn]] inline void AtlThrow(HRESULT result) { throw CAtlException(result); }

// Throws the calling thread's last error as an HRESULT; E_FAIL when the last
// error is 0 (a failure must never read as success).
[[noreturn]] inline void AtlThrowLastWin32() {
  const DWORD error = GetLastError();
  AtlThrow(error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error));
}
