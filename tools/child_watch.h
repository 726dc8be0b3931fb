// What the controller driver does when its run does not end as planned: a
// child that ended before it was told to is reported at once and logged; a
// fault that stops the run (another process's bytes in the link's or the
// survey's shared memory make a buffer operation throw) is logged, and the
// child is told to exit and waited for, so that it saves its settings and
// ends as after a normal run.
#pragma once

#include <exception>
#include <optional>

#include "tools/controller_session.h"

namespace Zav::tools {

// The driver's exit status when its child ended before CMD_EXIT.
inline constexpr int kChildEndedStatus = 4;
// The driver's exit status when a fault stopped its run.
inline constexpr int kRunFaultStatus = 5;

// Nothing while the child runs. Once it has ended: writes "child <pid> ended
// with exit code <code>" to standard output and as an error to the log, and
// returns kChildEndedStatus. What the child could not close (its exit and
// read-data events) goes with the link's objects when the driver ends
// (tools/link_leftovers.h).
std::optional<int> ReportEndedChild(ControllerSession& session);

// After `fault` stopped the run: writes "fault: <what>" to standard output
// and standard error and logs it as an error; then, unless the child has
// ended already, sends CMD_EXIT (waiting `commandTimeoutMs` for its
// acknowledgement) and waits up to `closeTimeoutMs` for the child's end,
// reporting its exit code on standard output. When CMD_EXIT cannot be sent
// (the link's own buffer is the faulty one) or the child does not end, that
// is logged and the child is left to end by itself, as it does once its
// controller is gone. Returns kRunFaultStatus.
int EndRunAfterFault(ControllerSession& session, const std::exception& fault, DWORD commandTimeoutMs,
                     DWORD closeTimeoutMs);

} // namespace Zav::tools
