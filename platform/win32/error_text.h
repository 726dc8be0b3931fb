// The system's message texts for Win32 error codes (FormatMessageA from the
// system's table, in English as a Windows installation in English gives them,
// each ending in "\r\n"), and the local memory calls that free the buffer
// FormatMessageA allocates. The error codes themselves and the errno mapping
// are in last_error.h.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

#include <cstdarg>

using HLOCAL = void*;

#ifndef FORMAT_MESSAGE_ALLOCATE_BUFFER
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#endif
#ifndef FORMAT_MESSAGE_IGNORE_INSERTS
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#endif
#ifndef FORMAT_MESSAGE_FROM_STRING
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#endif
#ifndef FORMAT_MESSAGE_FROM_HMODULE
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#endif
#ifndef FORMAT_MESSAGE_FROM_SYSTEM
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#endif
#ifndef FORMAT_MESSAGE_ARGUMENT_ARRAY
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#endif
#ifndef FORMAT_MESSAGE_MAX_WIDTH_MASK
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF
#endif

#ifndef ERROR_RESOURCE_LANG_NOT_FOUND
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815
#endif

#ifndef LMEM_FIXED
#define LMEM_FIXED 0x0000
#endif
#ifndef LMEM_ZEROINIT
#define LMEM_ZEROINIT 0x0040
#endif
#ifndef LPTR
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#endif

// The text of system message `message_id` (FORMAT_MESSAGE_FROM_SYSTEM; the
// other sources are not supported: ERROR_INVALID_PARAMETER). The table holds
// the common Win32 error codes; an unknown one gives 0 with
// ERROR_MR_MID_NOT_FOUND. `language_id` must be 0, a neutral or default
// language, or an English one (else ERROR_RESOURCE_LANG_NOT_FOUND): the texts
// are those of an English system whatever the default language.
// The text is written as Windows writes it: with the message's "\r\n" at its
// end. Inserts ("%1") are kept as they are under
// FORMAT_MESSAGE_IGNORE_INSERTS; without it, a message with an insert fails
// with ERROR_INVALID_PARAMETER (arguments are not supported). The width field
// (FORMAT_MESSAGE_MAX_WIDTH_MASK) is ignored.
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is taken as a char** that
// receives a new buffer (at least `size` bytes) to be freed with LocalFree;
// otherwise `buffer` has room for `size` characters and a text that does not
// fit with its zero gives 0 with ERROR_INSUFFICIENT_BUFFER.
// Result: the characters written, without the zero.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD message_id, DWORD language_id, LPSTR buffer, DWORD size,
                     va_list* arguments);

// Local memory as FormatMessageA and CommandLineToArgvW hand it out.
// LocalAlloc: `bytes` of memory (zeroed with LMEM_ZEROINIT), or null with
// ERROR_NOT_ENOUGH_MEMORY; only fixed memory (LMEM_FIXED) is supported.
// LocalFree: frees it and returns null (null is accepted).
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalFree(HLOCAL memory);
