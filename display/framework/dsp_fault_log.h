// Faults the display meets again and again while the cause lasts (a record
// refused at every pass, a lock another process holds) go to the log without
// flooding it: the first of a kind at once, then at most one line of that
// kind per interval, saying how many were left out since the last line.
#pragma once

#include "foundation/log/log.h"
#include "platform/win32/types.h"

#include <string>

namespace Zav::display {

inline constexpr ULONGLONG kFaultRepeatIntervalMs = 10000;

// The kind of a fault is its format text.
void LogFault(QLog::eSeverity severity, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same with the kind named apart from the format, for one format that
// tells several kinds apart by its arguments (a record refused for one
// reason or another).
void LogFaultOfKind(const std::string& kind, QLog::eSeverity severity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Forgets every kind's last line and count, as at the start of the process.
// For tests: the table is the process's, and a test that expects a line must
// not find its kind already logged by an earlier test within the interval.
void ForgetLoggedFaultKinds();

} // namespace Zav::display
