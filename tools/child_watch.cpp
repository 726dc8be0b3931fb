// The driver's reactions to a child that ended on its own and to a fault
// that stopped its run.
#include "tools/child_watch.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "foundation/log/log.h"

namespace Zav::tools {

std::optional<int> ReportEndedChild(ControllerSession& session)
{
    const std::optional<DWORD> code = session.EndedChildStatus();
    if (!code) {
        return std::nullopt;
    }
    const DWORD id = session.ChildProcessId();
    // A child whose link another process broke ends by itself: the fault is
    // the run's, and it is the same whichever side met it first.
    if (const std::optional<std::string> broken = session.BrokenLink()) {
        throw std::runtime_error(*broken + "; child " + std::to_string(id) + " ended with exit code " +
                                 std::to_string(*code));
    }
    std::cout << "child " << id << " ended with exit code " << *code << std::endl;
    QLog::LogPrintf(QLog::Error, "controller_driver: child %lu ended with exit code %lu before it was told to",
                    static_cast<unsigned long>(id), static_cast<unsigned long>(*code));
    return kChildEndedStatus;
}

void LogFaultNote(QLog::eSeverity severity, const std::string& note)
{
    QLog::LogPrintf(severity, "controller_driver: %s", note.c_str());
}

} // namespace Zav::tools
