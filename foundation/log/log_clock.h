// The clock of the log's banners and line prefixes: the time now, local or
// UTC. Replaceable so that a test can give the log a fixed time.
#pragma once

#include "foundation/time/zav_time.h"

#include <functional>

namespace QLog {

// The time now in local time (local true) or UTC, from the installed clock or
// else CZAVTime::SetNowLocal / SetNowUtc. Safe from any thread.
CZAVTime Now(bool local);

// Installs clock and returns the one it replaces; an empty clock restores
// the system clock.
using Clock = std::function<CZAVTime(bool local)>;
Clock SetClock(Clock clock);

}  // namespace QLog
