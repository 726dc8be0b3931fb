// RegisterWindowMessage: process-wide message ids for texts, so that windows
// agree on a message by its name. Ids come from 0xC000 to 0xFFFF; the same text,
// ignoring ASCII case, always gives the same id.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

// The id of `name`, registering it on first use. 0 with ERROR_INVALID_PARAMETER
// for a null or empty name, with ERROR_NOT_ENOUGH_MEMORY once the range is used up.
UINT RegisterWindowMessageA(LPCSTR name);
UINT RegisterWindowMessageW(LPCWSTR name);
inline UINT RegisterWindowMessage(LPCSTR name) { return RegisterWindowMessageA(name); }
