// Code-page conversions as Windows does them: MultiByteToWideChar and
// WideCharToMultiByte for the ANSI code page (Windows-1252, the machine's
// setting: it does not follow the user-interface language), Windows-1251,
// Latin-1 and UTF-8, plus the byte-level helpers the other platform files use
// to cross between the system's ANSI texts and the UTF-8 names of Linux.
//
// ANSI text carries more than Windows-1252: every valid UTF-8 text and every
// byte string a Linux file name can be has one ANSI form, which reads back
// exactly. Beside the plain Windows-1252 bytes it holds escapes opened by the
// byte 0x81, which Windows-1252 leaves unassigned:
//   0x81 + the UTF-8 sequence of a character Windows-1252 lacks (Cyrillic,
//          CJK, ...): that character;
//   0x81 C2 81: U+0081 itself, where a lone 0x81 would read as an escape;
//   0x81 ED B2..B3 80..BF: a byte of a name that is not UTF-8 (the UTF-8
//          form of the lone surrogates U+DC80..U+DCFF, as Python carries
//          such bytes): 0x80, plus 0x40 after B3, plus the last byte's low
//          six bits;
//   a 0x81 that opens none of these: U+0081, as it always was.
// So a text of Windows-1252 bytes in which no 0x81 opens one of these reads
// exactly as before, as does every escape written by the earlier form (0x81
// + a character 1252 lacks). Only two byte runs read otherwise than before,
// where the earlier reader took them for U+0081 and letters: 0x81 C2 81 (was
// U+0081 "Â" U+0081) and 0x81 ED B2..B3 80..BF (was U+0081 "í²" or "í³" and
// one more); the earlier writer made them only from those very characters or
// bytes. Its one ambiguous form, U+0081 before letters whose bytes spell a
// character 1252 lacks (U+0081 "Ðš", 81 D0 9A), reads as the escape (К), as
// it always did; the writer now gives that U+0081 its own escape.
//
// The UTF-8 side (AnsiToUtf8, a disk name) gives such a byte back as the byte
// itself, so its result is UTF-8 except where a name was not; text meant for
// a person (a window, a log line) goes through Utf8ForDisplay.
// WideCharToMultiByte keeps Windows' rule (the default character).
//
// wchar_t is 32-bit here, but a wide text keeps the Windows meaning of one
// UTF-16 code unit per element: U+1F600 is the two elements 0xD83D 0xDE00.
// On the way back, an element above 0xFFFF (as a wide literal of this compiler
// gives) is accepted as the whole code point it holds.
#pragma once

#include "platform/win32/last_error.h"
#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>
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
// U+0081 ... as on Windows; under CP_ACP and CP_THREAD_ACP the escapes above
// become their character, a carried byte the lone surrogate U+DC80..U+DCFF),
// 28591 (Latin-1) and CP_UTF8.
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

// ANSI text (in the code page of GetACP, with the escapes above) to UTF-8.
// Every byte has a character, so this never fails; ASCII text comes back
// unchanged. A carried byte comes back as itself, so the result is not
// UTF-8 where the name it came from was not.
std::string AnsiToUtf8(std::string_view ansi);

// Text of plain Windows-1252 bytes to UTF-8, byte by byte, whatever the ANSI
// code page (the five unassigned bytes become U+0081 ...): the exact reading of
// texts that older stores kept in Windows-1252.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 text (or any bytes: a Linux file name) to ANSI (the code page of
// GetACP), in the form above: a character Windows-1252 lacks and a byte that
// does not belong to a valid UTF-8 sequence take their escapes, and U+0081
// takes one only where it stands before bytes that would open an escape (so
// a text of Windows-1252 characters becomes its plain bytes). Under the
// test-only code page 1251 a character it lacks becomes '?' and other bytes
// stay as they are. AnsiToUtf8(Utf8ToAnsi(t)) == t for every byte string t
// under Windows-1252.
std::string Utf8ToAnsi(std::string_view utf8);

// The length of the well-formed UTF-8 sequence that starts at text[at] (no
// overlong form, no surrogate, nothing above U+10FFFF), or 0 when none does.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// UTF-8 for a person to read: valid UTF-8 unchanged, each byte that is not
// part of a valid sequence U+FFFD (as GLib shows such file names).
std::string Utf8ForDisplay(std::string_view text);
// AnsiToUtf8 in that form: what a window shows of ANSI text.
std::string AnsiToDisplayUtf8(std::string_view ansi);

// UTF-8 to UTF-16 units (one per element) and back; invalid input becomes
// U+FFFD. The helpers behind the wide command line and wide paths.
std::wstring Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::wstring_view utf16);

// One character of ANSI text as it is read at byte `at` (below the text's
// size): its code point, or for a carried byte that byte with `carried_byte`
// set, and the bytes its form takes (1, or an escape's 3 to 5).
struct AnsiCharacter {
  char32_t code_point = 0;
  std::size_t length = 1;
  bool carried_byte = false;
};
AnsiCharacter AnsiCharacterAt(std::string_view ansi, std::size_t at);

// The length of ANSI text in characters as Windows counts them in names (a
// registry key name's 255, a file name's): its UTF-16 units, the number
// MultiByteToWideChar(CP_ACP) gives. A character beyond U+FFFF counts two, a
// carried byte one (its lone surrogate), every other character one, however
// many bytes its escape takes.
std::size_t AnsiUtf16Length(std::string_view ansi);

// Case folding of one ANSI byte that is a character of its own, as the
// multibyte run-time library does it; for code page 1251 ASCII, the Cyrillic
// letters and their pairs, for code page 1252 ASCII letters, the accented
// letters 0xC0-0xDE (but 0xD7) with 0xE0-0xFE, and the pairs 0x8A/0x9A,
// 0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF. The bytes of an escape are no characters
// of their own: texts are compared with the calls below.
unsigned char AnsiToLower(unsigned char byte);
unsigned char AnsiToUpper(unsigned char byte);

// Case-blind comparison of ANSI texts, character by character: each
// character (an escaped one included) as its simple Unicode case folding
// (case_folding.h), a carried byte as itself and unequal to every character.
// For Windows-1252 text this is the folding above, but that the micro sign
// folds with the Greek mu.
bool AnsiEqualNoCase(std::string_view a, std::string_view b);
bool AnsiStartsWithNoCase(std::string_view text, std::string_view prefix);
// Below, equal or above zero as `a` orders before, with or after `b`:
// characters by the lower-case Windows-1252 byte of their folding (the
// run-time library's order for plain Windows-1252 text), then characters
// 1252 lacks by their folded code point, then carried bytes.
int AnsiCompareNoCase(std::string_view a, std::string_view b);
// The value AnsiEqualNoCase compares a character as; AnsiCompareNoCase orders
// by it.
std::uint32_t AnsiFoldedKey(const AnsiCharacter& character);

}  // namespace Zav::platform
