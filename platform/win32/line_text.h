// Any text as one line for a log or a terminal: a name that holds a line
// break cannot forge a second entry, and an escape character in it cannot
// command the terminal. The log (foundation/log) and every line a program
// writes on standard error pass through EscapeLineText.
#pragma once

#include <string>
#include <string_view>

namespace Zav::platform {

// `bytes` (UTF-8, or any bytes) as one line of printable UTF-8:
//   '\' becomes "\\"; line feed, carriage return and tab "\n", "\r", "\t";
//   every other C0 control and DEL "\xHH";
//   a C1 control (U+0080..U+009F) and the line and paragraph separators
//   (U+2028, U+2029) each byte of their UTF-8 form as "\xHH";
//   a byte that is no part of well-formed UTF-8 "\xHH" (HH upper-case hex).
// Everything else, letters of every script among it, stays as it is. The
// result holds no control character and no line break, and
// UnescapeLineText gives `bytes` back exactly.
std::string EscapeLineText(std::string_view bytes);

// The bytes an escaped line stands for: each "\\", "\n", "\r", "\t" and
// "\xHH" (either case) read back, every other byte kept. False, with
// `bytes` undefined, for a '\' that opens none of these.
bool UnescapeLineText(std::string_view line, std::string& bytes);

// Writes `bytes` escaped, then a line feed, on standard error in one write,
// and flushes it.
void WriteStandardErrorLine(std::string_view bytes);

}  // namespace Zav::platform
