// The crossing between the two generations of text: ANSI CString texts in the
// process code page (Windows-1252 here) and the newer libraries' UTF-8
// std::string and UTF-16 std::wstring. Every text that moves between a CString
// and a std::string in the older code goes through these functions.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <string>

// ANSI text to UTF-8. A text of bytes below 0x80 (the empty text too) is
// copied unchanged, zero bytes included. Otherwise the whole text (every byte
// of the CString's length) is converted from the ANSI code page with its
// escapes (platform/win32/code_page.h); every byte has a character there, so
// this never fails or throws (except std::bad_alloc). Result: the UTF-8
// text, which holds a byte of a name that was not UTF-8 as that byte.
std::string MbcsToUtf8(const CString& text);

// UTF-8 to ANSI text. A text of bytes below 0x80 gives the text up to its
// first zero byte, unchanged. Otherwise the text is decoded (invalid UTF-8
// throws std::range_error) and converted to the ANSI code page; characters the
// code page lacks become the system's default character '?'. The result ends
// at the first zero byte. Throws std::runtime_error("Could not reserve memory
// for UTF-8 to MCBS conversion.") when the result's buffer cannot be had.
CString Utf8ToMbcs(const std::string& text);

// `text` (up to its zero byte) from code page `code_page` (0: the thread's
// ANSI code page) to UTF-16. Null gives an empty text. Throws CAtlException
// with the system's last error as an HRESULT when the system refuses the
// conversion (an unknown code page, for example).
std::wstring MbcsToWide(LPCSTR text, UINT code_page = 0);

// UTF-16 text (up to its first zero element) to code page `code_page` (0: the
// thread's ANSI code page). Characters the code page lacks become '?'. Throws
// CAtlException as MbcsToWide does.
CString WideToMbcs(const std::wstring& text, UINT code_page = 0);

// A CString of `text` up to its first zero byte; no code-page conversion.
CString StdStringToCString(const std::string& text);

// A std::string of exactly the CString's bytes (inner zero bytes kept); no
// code-page conversion.
std::string CStringToStdString(const CString& text);
