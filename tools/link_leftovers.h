// What is left of a controller link once its child has ended: the objects
// named after the link's prefix, the survey's buffers and the child's own
// events. Removed by the controller when it ends, after its own handles are
// closed, and by tests for a controller they killed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace Zav::tools {

struct LeftoverNames {
    // Starts of names (letters, digits and '_' only): every object whose
    // name begins with one of them is meant ("<prefix>_" of a link,
    // "zt<pid>_" of a survey's buffers).
    std::vector<std::string> starts;
    // Whole names ("Exit Event <pid>").
    std::vector<std::string> names;
};

// The link's "<prefix>_", the survey buffers' marker of the controller
// process `controllerId` and the events the display `childId` names after
// itself. A zero id adds nothing for that process.
LeftoverNames LinkLeftoverNames(const std::string& prefix, DWORD controllerId, DWORD childId);

// Removes every existing object `names` means that no process holds open,
// and returns the names of those still held after `waitMs`. Call it only
// once no live process may use them: a process that has just ended may still
// hold its objects for a moment (Linux reports a killed multi-threaded
// process ended, and it is reaped, while its shared mappings are still being
// torn down, and each mapping keeps the shared lock on its object's file), so
// held objects are tried again until they are free or `waitMs` has passed,
// or `stopped` (asked before each retry, when given) says to stop.
std::vector<std::string> RemoveLeftoverObjects(const LeftoverNames& names, DWORD waitMs,
                                               const std::function<bool()>& stopped = {});

} // namespace Zav::tools
