// Building the messages of the file and archive exceptions from the string
// table: the cause's text with "%1" replaced by the file name, copied into the
// caller's buffer as GetErrorMessage promises.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

namespace Zav::platform {

// Text `id` of the string table with every "%1" replaced by file_name ("an
// unnamed file" when empty); `fallback_id`'s text when there is no text `id`.
CString FileMessage(UINT id, UINT fallback_id, const CString& file_name);

// Copies text into buffer (at most max_length - 1 bytes and a zero); FALSE
// when there is no room at all.
BOOL CopyMessage(const CString& text, char* buffer, UINT max_length);

}  // namespace Zav::platform
