// Faults the display meets again and again while the cause lasts (a record
// refused at every pass, a lock another process holds, a worker operation
// that throws) go to the log without flooding it: the first of a kind at
// once, then at most one line of that kind per interval, saying how many
// were left out since the last line. One table of kinds serves them all.
#pragma once

#include "foundation/log/log.h"
#include "platform/win32/types.h"

#include <string>
#include <string_view>

namespace Zav::display {

inline constexpr ULONGLONG kFaultRepeatIntervalMs = 10000;

// The kind of a fault is its format text.
void LogFault(QLog::eSeverity severity, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same with the kind named apart from the format, for one format that
// tells several kinds apart by its arguments (a record refused for one
// reason or another).
void LogFaultOfKind(const std::string& kind, QLog::eSeverity severity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The limit alone, for a caller that writes its own line (the worker's
// guard, whose handler of a failed allocation must not need memory before
// its line is written): whether a fault of `kind` is written now; when it
// is, `leftOut` is the number left out since the last line of the kind.
// Allocates nothing; a kind counts only while the log is enabled for it, so
// the caller asks QLog::IsEnabled first.
bool TakeFaultTurn(std::string_view kind, unsigned long& leftOut);

// A line that TakeFaultTurn let through but that could not be written: it
// and the `leftOut` it was to tell are counted with the next line of the
// kind, which is written at once. Allocates nothing.
void GiveBackFaultTurn(std::string_view kind, unsigned long leftOut);

// Forgets every kind's last line and count, as at the start of the process.
// For tests: the table is the process's, and a test that expects a line must
// not find its kind already logged by an earlier test within the interval.
void ForgetLoggedFaultKinds();

} // namespace Zav::display
