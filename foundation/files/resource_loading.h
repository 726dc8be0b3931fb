// Resources of the program (or of another loaded module) read as bytes or as
// text, for the older code that keeps templates and tables as resources.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// The bytes of resource `id` of type `type` (a text, or MAKEINTRESOURCE of a
// numeric type) into `bytes`, resized to the resource's size. `module`: a
// loaded module's name, empty or null for the program itself; a name that is
// not loaded falls back to the program's own resources. False (and `bytes`
// unchanged) when the resource or its data cannot be found or it is empty.
bool LoadResourceBytes(CByteArray& bytes, LPCSTR type, UINT id, LPCSTR module);

// The program's own resource as a text of exactly the resource's length (zero
// bytes kept); `text` is left alone on failure.
bool LoadResourceText(CString& text, LPCSTR type, UINT id);
