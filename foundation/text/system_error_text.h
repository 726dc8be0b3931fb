// The system's message text for a Win32 error code, as the older code shows it
// in its messages and logs.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// The system's message text for `code` (0: the calling thread's last error),
// in the user's default language. With stripLineEnd one final "\r\n" is
// removed (a full stop or blanks before it stay). A code the system has no
// text for gives "Unknown error". Never fails.
CString GetErrorText(DWORD code, bool stripLineEnd);
