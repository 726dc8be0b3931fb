// Faults the display meets again and again while the cause lasts (a record
// refused at every pass, a lock another process holds) go to the log without
// flooding it: the first of a kind at once, then at most one line of that
// kind per interval, saying how many were left out since the last line.
#pragma once

#include "foundation/log/log.h"
#include "platform/win32/types.h"

namespace Zav::display {

// The kind of a fault is its format text.
inline constexpr ULONGLONG kFaultRepeatIntervalMs = 10000;

void LogFault(QLog::eSeverity severity, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Zav::display
