// The one place where a message's text becomes the text of the log's lines.
// Every line the log writes (file, console, debugger output, signal) is
// UTF-8, whatever encoding the caller's text was in: the newer libraries
// give UTF-8, the older code gives ANSI CString texts (file names, resource
// texts) in the process code page.
#pragma once

#include <string>
#include <string_view>

namespace QLog {

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

// `message` as UTF-8: kept when it is well-formed UTF-8 (so ASCII is kept);
// otherwise it is ANSI text of the older code and is converted from the
// process code page (Zav::platform::AnsiToUtf8, which reads the escaped form
// of characters the code page lacks). A byte that still is no UTF-8 after
// that (a file name of another encoding, carried as its bytes) is written as
// the four characters "\xNN", so a line is always readable UTF-8.
// A caller that mixes both encodings in one message converts its ANSI parts
// itself (AnsiToLogUtf8) before formatting.
std::string LogText(std::string_view message);

// UTF-8 text with any byte that is no UTF-8 (a file name of another
// encoding, carried as its bytes) written as "\xNN": well-formed UTF-8, so
// the log keeps it as it is, and each of the caller's letters stays one.
std::string StrayBytesShown(std::string_view text);

// ANSI text of the older code as a part of a UTF-8 message: AnsiToUtf8 with
// its stray bytes shown.
std::string AnsiToLogUtf8(std::string_view ansi);

}  // namespace QLog
