// Faults the display meets again and again while the cause lasts (a record
// refused at every pass, a lock another process holds, a worker operation
// that throws) go to the log without flooding it: the first of a kind at
// once, then at most one line of that kind per interval, saying how many
// were left out since the last line. One table of kinds serves them all.
#pragma once

#include "foundation/log/log.h"
#include "platform/win32/types.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Zav::display {

inline constexpr ULONGLONG kFaultRepeatIntervalMs = 10000;
// How much of a kind's text the table keeps: the whole of every kind the
// display has (the longest: a buffer lock's, with the buffer's name and why).
inline constexpr std::size_t kFaultKindHead = 256;
// How much of a kind's last line the table keeps, for a count the kind owes.
inline constexpr std::size_t kFaultTextKept = 256;

// The kind of a fault is its format text.
void LogFault(QLog::eSeverity severity, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same with the kind named apart from the format, for one format that
// tells several kinds apart by its arguments (a record refused for one
// reason or another).
void LogFaultOfKind(const std::string& kind, QLog::eSeverity severity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The table holds a limited number of kinds. A kind that has had no line
// for an interval gives its entry to a new kind; faults of it left out since
// its last line are then written as a line of their own first (the text of
// the kind's last line and the count, see OwedFaultLine). While every
// entry's kind is still coming, a new kind is written every time, without a
// limit.
struct FaultOwed {
    char text[kFaultTextKept] = {}; // the kind's last line without its count, not terminated
    std::size_t length = 0;
    unsigned long count = 0; // 0: nothing owed
};

// The limit alone, for a caller that writes its own line (the worker's
// guard, whose handler of a failed allocation must not need memory before
// its line is written): whether a fault of `kind` is written now; when it
// is, `leftOut` is the number left out since the last line of the kind, and
// `owed` the count of the kind whose entry it took, to be written before it.
// Allocates nothing; a kind counts only while the log is enabled for it, so
// the caller asks QLog::IsEnabled first.
bool TakeFaultTurn(std::string_view kind, unsigned long& leftOut, FaultOwed& owed);

// The line of `kind` just written, without its count (at most
// kFaultTextKept characters kept): a count the kind owes later is written
// with it. A caller of TakeFaultTurn tells it after its line. Allocates
// nothing.
void NoteFaultText(std::string_view kind, std::string_view text) noexcept;

// A line that TakeFaultTurn let through but that could not be written: it
// and the `leftOut` it was to tell are counted with the next line of the
// kind, which is written at once. Allocates nothing.
void GiveBackFaultTurn(std::string_view kind, unsigned long leftOut);

// The line of a count owed: the text of the kind's last line (the kind's
// own text when none was written), then " (N more like it since the last
// line)" as a fault line ends.
std::string OwedFaultLine(const FaultOwed& owed);

// The table's clock in milliseconds, GetTickCount64 unless a test has set
// one (null sets it back). Returns the clock set before.
using FaultClock = ULONGLONG (*)() noexcept;
FaultClock SetFaultClock(FaultClock clock);

// Forgets every kind's last line and count, as at the start of the process.
// For tests: the table is the process's, and a test that expects a line must
// not find its kind already logged by an earlier test within the interval.
void ForgetLoggedFaultKinds();

} // namespace Zav::display
