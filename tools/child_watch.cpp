// The driver's reaction to a child that ended on its own.
#include "tools/child_watch.h"

#include <iostream>

#include "foundation/log/log.h"

namespace Zav::tools {

std::optional<int> ReportEndedChild(ControllerSession& session)
{
    const std::optional<DWORD> code = session.EndedChildStatus();
    if (!code) {
        return std::nullopt;
    }
    const DWORD id = session.ChildProcessId();
    std::cout << "child " << id << " ended with exit code " << *code << std::endl;
    QLog::LogPrintf(QLog::Error, "controller_driver: child %lu ended with exit code %lu before it was told to",
                    static_cast<unsigned long>(id), static_cast<unsigned long>(*code));
    return kChildEndedStatus;
}

} // namespace Zav::tools
