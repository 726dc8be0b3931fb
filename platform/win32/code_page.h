// Code-page conversions as Windows does them: MultiByteToWideChar and
// WideCharToMultiByte for the ANSI code page (Windows-1252, the machine's
// setting: it does not follow the user-interface language), Windows-1251,
// Latin-1 and UTF-8, plus the byte-level helpers the other platform files use
// to cross between the system's ANSI texts and the UTF-8 names of Linux.
//
// A character Windows-1252 lacks (Cyrillic, CJK, ...) that reaches ANSI text
// from the platform's own side (a file name, a window text, a resource text)
// is kept in an escaped form instead of becoming '?': the byte 0x81, which
// Windows-1252 leaves unassigned, followed by the character's UTF-8 bytes.
// AnsiToUtf8 and MultiByteToWideChar(CP_ACP) read that form back, so such a
// name opens, shows and is stored as the character it is. A 0x81 not followed
// by such a character stays the byte it always was (U+0081), so every text
// of plain Windows-1252 bytes reads exactly as before. WideCharToMultiByte
// keeps Windows' rule (the default character).
//
// wchar_t is 32-bit here, but a wide text keeps the Windows meaning of one
// UTF-16 code unit per element: U+1F600 is the two elements 0xD83D 0xDE00.
// On the way back, an element above 0xFFFF (as a wide literal of this compiler
// gives) is accepted as the whole code point it holds.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

#include <string>
#include <string_view>

// ---- Code pages and flags (Windows values) ------------------------------------
#ifndef CP_ACP
#define CP_ACP 0
#endif
#ifndef CP_OEMCP
#define CP_OEMCP 1
#endif
#ifndef CP_MACCP
#define CP_MACCP 2
#endif
#ifndef CP_THREAD_ACP
#define CP_THREAD_ACP 3
#endif
#ifndef CP_UTF8
#define CP_UTF8 65001
#endif

#ifndef MB_PRECOMPOSED
#define MB_PRECOMPOSED 0x00000001
#endif
#ifndef MB_COMPOSITE
#define MB_COMPOSITE 0x00000002
#endif
#ifndef MB_USEGLYPHCHARS
#define MB_USEGLYPHCHARS 0x00000004
#endif
#ifndef MB_ERR_INVALID_CHARS
#define MB_ERR_INVALID_CHARS 0x00000008
#endif

#ifndef WC_DISCARDNS
#define WC_DISCARDNS 0x00000010
#endif
#ifndef WC_SEPCHARS
#define WC_SEPCHARS 0x00000020
#endif
#ifndef WC_DEFAULTCHAR
#define WC_DEFAULTCHAR 0x00000040
#endif
#ifndef WC_ERR_INVALID_CHARS
#define WC_ERR_INVALID_CHARS 0x00000080
#endif
#ifndef WC_COMPOSITECHECK
#define WC_COMPOSITECHECK 0x00000200
#endif
#ifndef WC_NO_BEST_FIT_CHARS
#define WC_NO_BEST_FIT_CHARS 0x00000400
#endif

// The process's ANSI code page: 1252 (Western European), the machine's
// setting; neither the user-interface language nor the host's locale changes it.
UINT GetACP();

// Converts `byte_count` bytes of `text` (-1: up to and including its zero byte)
// from `code_page` to UTF-16 units. Code pages: CP_ACP and CP_THREAD_ACP (that
// of GetACP), 1251 (Windows-1251), 1252 (Windows-1252; its five unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D become
// U+0081 ... as on Windows), 28591 (Latin-1) and CP_UTF8.
// With `wide_count` 0 the result is the number of units needed and nothing is
// written. Result: the units written (including the zero when byte_count is
// -1), or 0 with the last error set: ERROR_INVALID_PARAMETER (unknown code
// page, null text, byte_count 0 or below -1, negative wide_count, null buffer
// with a nonzero count), ERROR_INVALID_FLAGS (a flag the code page does not
// take: UTF-8 takes only MB_ERR_INVALID_CHARS), ERROR_INSUFFICIENT_BUFFER
// (wide_count too small; the buffer content is then undefined), or
// ERROR_NO_UNICODE_TRANSLATION (invalid UTF-8 with MB_ERR_INVALID_CHARS;
// without the flag each invalid sequence becomes U+FFFD).
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int byte_count, LPWSTR wide,
                        int wide_count);

// Converts `wide_length` UTF-16 units (-1: up to and including the zero
// element) to `code_page` (the code pages above). With `byte_count` 0 the
// result is the number of bytes needed. A character the code page lacks
// becomes `default_char`'s first byte, or '?' when it is null, and
// *used_default_char (when given) becomes TRUE; no best-fit mapping is made,
// so WC_NO_BEST_FIT_CHARS changes nothing. For CP_UTF8 `default_char` and
// `used_default_char` must be null (else ERROR_INVALID_PARAMETER), the only
// flag taken is WC_ERR_INVALID_CHARS, and an unpaired surrogate becomes
// U+FFFD, or fails with ERROR_NO_UNICODE_TRANSLATION under that flag.
// Errors as for MultiByteToWideChar.
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_length, LPSTR text,
                        int byte_count, LPCSTR default_char, BOOL* used_default_char);

namespace Zav::platform {

// Sets the ANSI code page (1251; anything else means 1252). The program
// never calls it; tests use it to show that stored texts do not depend on it.
void SetAnsiCodePage(UINT code_page);

// The Unicode code point of one Windows-1251 byte, and back.
char32_t Cp1251ToUnicode(unsigned char byte);
bool UnicodeToCp1251(char32_t code_point, unsigned char& byte);

// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char byte);
// The Windows-1252 byte of a code point; false when the code page lacks it.
bool UnicodeToCp1252(char32_t code_point, unsigned char& byte);

// ANSI text (in the code page of GetACP, with the escaped form above) to
// UTF-8. Every byte has a character, so this never fails; ASCII text comes
// back unchanged.
std::string AnsiToUtf8(std::string_view ansi);

// Text of plain Windows-1252 bytes to UTF-8, byte by byte, whatever the ANSI
// code page (the five unassigned bytes become U+0081 ...): the exact reading of
// texts that older stores kept in Windows-1252.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 text to ANSI (the code page of GetACP). A character Windows-1252
// lacks takes the escaped form above (under the test-only code page 1251 it
// becomes '?'). A byte that does not start a valid UTF-8 sequence is taken as
// a Windows-1252 byte and kept, so names of other encodings stay readable.
// AnsiToUtf8(Utf8ToAnsi(t)) == t for every valid UTF-8 text t.
std::string Utf8ToAnsi(std::string_view utf8);

// UTF-8 to UTF-16 units (one per element) and back; invalid input becomes
// U+FFFD. The helpers behind the wide command line and wide paths.
std::wstring Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::wstring_view utf16);

// Case folding of the ANSI code page as the multibyte run-time library does it;
// for code page 1251 ASCII, the Cyrillic letters and their pairs, for code
// page 1252 ASCII letters, the accented letters 0xC0-0xDE (but 0xD7)
// with 0xE0-0xFE, and the pairs 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF.
unsigned char AnsiToLower(unsigned char byte);
unsigned char AnsiToUpper(unsigned char byte);
// Whether two ANSI texts are equal under that folding.
bool AnsiEqualNoCase(std::string_view a, std::string_view b);

}  // namespace Zav::platform
