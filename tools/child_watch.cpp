// The driver's reactions to a child that ended on its own and to a fault
// that stopped its run.
#include "tools/child_watch.h"

#include <iostream>
#include <stdexcept>
#include <string>

#include "foundation/log/log.h"

namespace Zav::tools {

namespace {

std::string Ended(ControllerSession& session, DWORD code)
{
    return "child " + std::to_string(session.ChildProcessId()) + " ended with exit code " + std::to_string(code);
}

// Throws when `code` says the child met an object broken and could not open
// it again, whatever that object's state is by now.
void ThrowIfCodeNamesABrokenObject(ControllerSession& session, DWORD code)
{
    if (const std::optional<std::string> object = session.LinkObjectOfExitCode(code)) {
        throw std::runtime_error(*object + " is broken: the child met it broken and could not open it again "
                                 "(its log says why); " + Ended(session, code));
    }
}

// The child's exit code once it has ended; a child whose link another
// process broke is the run's fault, whichever side met it first.
std::optional<DWORD> EndedChildCode(ControllerSession& session)
{
    const std::optional<DWORD> code = session.EndedChildStatus();
    if (!code) {
        return std::nullopt;
    }
    const std::string ended = Ended(session, *code);
    // The child's own word first.
    ThrowIfCodeNamesABrokenObject(session, *code);
    if (const std::optional<std::string> broken = session.BrokenLink()) {
        throw std::runtime_error(*broken + "; " + ended);
    }
    return code;
}

} // namespace

std::optional<int> ReportEndedChild(ControllerSession& session)
{
    const std::optional<DWORD> code = EndedChildCode(session);
    if (!code) {
        return std::nullopt;
    }
    const DWORD id = session.ChildProcessId();
    std::cout << "child " << id << " ended with exit code " << *code << std::endl;
    QLog::LogPrintf(QLog::Error, "controller_driver: child %lu ended with exit code %lu before it was told to",
                    static_cast<unsigned long>(id), static_cast<unsigned long>(*code));
    return kChildEndedStatus;
}

void ThrowIfChildEndedOnABrokenObject(ControllerSession& session)
{
    if (const std::optional<DWORD> code = session.EndedChildStatus()) {
        ThrowIfCodeNamesABrokenObject(session, *code);
    }
}

std::optional<int> ReportChildThatNeverAttached(ControllerSession& session)
{
    const std::optional<DWORD> code = EndedChildCode(session);
    if (!code) {
        return std::nullopt;
    }
    const DWORD id = session.ChildProcessId();
    std::cout << "child " << id << " ended with exit code " << *code << " before it attached" << std::endl;
    QLog::LogPrintf(QLog::Error, "controller_driver: child %lu ended with exit code %lu before it attached to the link",
                    static_cast<unsigned long>(id), static_cast<unsigned long>(*code));
    return kChildNotStartedStatus;
}

void LogFaultNote(QLog::eSeverity severity, const std::string& note)
{
    QLog::LogPrintf(severity, "controller_driver: %s", note.c_str());
}

} // namespace Zav::tools
