// Reading a registry string value whole, however long: the size is asked
// first and the buffer made to fit, so long paths are never refused at a
// fixed buffer size and silently replaced by defaults.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/registry.h"

namespace Zav::settings {

// Reads the value `name` of the open key `key` as text: its bytes up to the
// first zero byte (the stored terminator, when there is one), whatever its
// registry type. Returns ERROR_SUCCESS and sets text, or the registry's error
// code (ERROR_FILE_NOT_FOUND for a missing value, ERROR_ACCESS_DENIED without
// KEY_QUERY_VALUE, ...) and leaves text as it was.
LONG QueryStringValue(HKEY key, const char* name, CString& text);

}  // namespace Zav::settings
