// Plain text to and from the clipboard for the older code.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// Makes `text` the clipboard's plain-text content (null counts as empty).
void CopyTextToClipboard(LPCSTR text);

// When the clipboard holds plain text, `text` receives it up to its first
// zero byte; otherwise `text` stays unchanged.
void PasteTextFromClipboard(CString& text);
