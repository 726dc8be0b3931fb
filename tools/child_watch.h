// What the controller driver does when its child ends before it was told to:
// it says so at once and logs it.
#pragma once

#include <optional>

#include "tools/controller_session.h"

namespace Zav::tools {

// The driver's exit status when its child ended before CMD_EXIT.
inline constexpr int kChildEndedStatus = 4;

// Nothing while the child runs. Once it has ended: writes "child <pid> ended
// with exit code <code>" to standard output and as an error to the log, and
// returns kChildEndedStatus. What the child could not close (its exit and
// read-data events) goes with the link's objects when the driver ends
// (tools/link_leftovers.h).
std::optional<int> ReportEndedChild(ControllerSession& session);

} // namespace Zav::tools
