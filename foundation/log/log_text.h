// The one place where a message's text becomes the text of the log's lines.
// Every line the log writes (file, console, debugger output, signal) is
// printable UTF-8, whatever encoding the caller's text was in (the newer
// libraries give UTF-8, the older code gives ANSI CString texts: file names,
// resource texts, in the process code page), and one line whatever it holds:
// a line break, an escape character or a byte that is no UTF-8 in a name
// is written escaped (Zav::platform::EscapeLineText), so one entry is one
// line and a terminal showing the log obeys nothing in it.
#pragma once

#include <string>
#include <string_view>

namespace QLog {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

// The bytes `message` stands for, as UTF-8: well-formed UTF-8 is kept (so
// ASCII is); UTF-8 that carries bytes of another encoding as AnsiToLogUtf8
// gives them has those bytes put back; anything else is ANSI text of the
// older code and is converted from the process code page
// (Zav::platform::AnsiToUtf8, which reads the escaped form of characters
// the code page lacks; a byte that is no character, such as a file name's
// of another encoding, comes back as that byte). A caller that mixes both
// encodings in one message converts its ANSI parts itself (AnsiToLogUtf8)
// before formatting.
std::string LogUtf8(std::string_view message);

// The text of a log line: LogUtf8 of `message`, escaped
// (Zav::platform::EscapeLineText: "\\", "\n", "\r", "\t" and "\xHH" for
// controls and for bytes that are no UTF-8); printable UTF-8 without a line
// break.
std::string LogText(std::string_view message);

// ANSI text of the older code as a part of a UTF-8 message: AnsiToUtf8,
// with each byte that still is no UTF-8 (a file name of another encoding,
// carried as its bytes) carried as the lone surrogate U+DC00 + the byte
// (the code page's own form of carried bytes), so that the
// message as a whole is taken as UTF-8 and each of the caller's letters
// stays one; LogUtf8 gives the byte back, and the line shows it as "\xHH".
std::string AnsiToLogUtf8(std::string_view ansi);

// The standard-error line of `message`, for what a program says there as
// well as in its log (a fault whoever started it by hand must see): LogText
// of it and a line feed, written and flushed at once.
void WriteStandardError(std::string_view message);

}  // namespace QLog
