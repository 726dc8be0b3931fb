// The driver's reactions to a child that ended on its own and to a fault
// that stopped its run.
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

int EndRunAfterFault(ControllerSession& session, const std::exception& fault, DWORD commandTimeoutMs,
                     DWORD closeTimeoutMs)
{
    std::cout << "fault: " << fault.what() << std::endl;
    std::cerr << "controller_driver: " << fault.what() << std::endl;
    QLog::LogPrintf(QLog::Error, "controller_driver: the run stopped on a fault: %s", fault.what());
    if (!session.IsStarted()) {
        return kRunFaultStatus;
    }
    const DWORD id = session.ChildProcessId();
    bool sent = false;
    if (!session.EndedChildStatus()) {
        try {
            sent = session.Send(CMD_EXIT, commandTimeoutMs);
        } catch (const std::exception& again) {
            QLog::LogPrintf(QLog::Error, "controller_driver: CMD_EXIT could not be sent to child %lu: %s",
                            static_cast<unsigned long>(id), again.what());
        }
        std::cout << (sent ? "CMD_EXIT acknowledged" : "CMD_EXIT not acknowledged") << std::endl;
        if (sent) {
            session.WaitForClose(closeTimeoutMs);
        }
    }
    // A child not told to exit runs on until it sees this process gone.
    const std::optional<DWORD> code = session.WaitForExit(sent ? closeTimeoutMs : 0);
    if (code) {
        std::cout << "exit code " << *code << std::endl;
        QLog::LogPrintf(QLog::Info, "controller_driver: child %lu ended with exit code %lu after the fault",
                        static_cast<unsigned long>(id), static_cast<unsigned long>(*code));
    } else {
        std::cout << "still running" << std::endl;
        QLog::LogPrintf(QLog::Error, "controller_driver: child %lu still running after the fault; it ends once "
                        "the driver has", static_cast<unsigned long>(id));
    }
    return kRunFaultStatus;
}

} // namespace Zav::tools
