// The full path of the running test program, as the tests that start it
// again as a helper (through the Win32-style process calls) pass it.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/process_info.h"

namespace zav_test {

inline CString SelfProgram() {
  char buffer[4096] = {};
  GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return CString(buffer);
}

}  // namespace zav_test
