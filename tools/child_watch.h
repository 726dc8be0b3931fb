// What the controller driver does when its child ends before it was told to:
// it says so at once, logs it, and removes what the child left behind.
#pragma once

#include <optional>

#include "tools/controller_session.h"

namespace Zav::tools {

// The driver's exit status when its child ended before CMD_EXIT.
inline constexpr int kChildEndedStatus = 4;

// Nothing while the child runs. Once it has ended: writes "child <pid> ended
// with exit code <code>" to standard output and as an error to the log,
// removes the named objects the display made for itself and could not close
// (its exit and read-data events, named after its process id; objects still
// open elsewhere stay), and returns kChildEndedStatus. The driver's own
// objects go when it ends.
std::optional<int> ReportEndedChild(ControllerSession& session);

} // namespace Zav::tools
