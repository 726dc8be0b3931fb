// CloseHandle over the process's handle table.
#include "platform/win32/handles.h"

#include "platform/win32/handle_table.h"
#include "platform/win32/last_error.h"

BOOL CloseHandle(HANDLE handle) {
  if (!Zav::platform::RemoveHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
