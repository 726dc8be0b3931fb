// What the controller driver does when its run does not end as planned: a
// child that ended before it was told to is reported at once and logged; a
// fault that stops the run (another process's bytes in the link's or the
// survey's shared memory make a buffer operation throw) is logged, and the
// child is told to exit and waited for, so that it saves its settings and
// ends as after a normal run.
#pragma once

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "foundation/log/log.h"
#include "foundation/log/log_text.h"

#include "tools/controller_session.h"

namespace Zav::tools {

// The driver's exit status when its child did not start (it could not be
// run, or the link's objects could not be made before it).
inline constexpr int kChildNotStartedStatus = 3;
// The driver's exit status when its child ended before CMD_EXIT.
inline constexpr int kChildEndedStatus = 4;
// The driver's exit status when a fault stopped its run.
inline constexpr int kRunFaultStatus = 5;

// Nothing while the child runs. Once it has ended: writes "child <pid> ended
// with exit code <code>" to standard output and as an error to the log, and
// returns kChildEndedStatus. A child that ended after another process broke
// its link (ControllerSession::BrokenLink) is a fault instead: thrown as
// std::runtime_error for the run's fault path. What the child could not close (its exit and
// read-data events) goes with the link's objects when the driver ends
// (tools/link_leftovers.h).
std::optional<int> ReportEndedChild(ControllerSession& session);

// Nothing while the child runs, or when it ended with a code that names no
// object. A child that ended with an exit code naming an object of the link
// or a survey buffer it met broken (ControllerSession::LinkObjectOfExitCode)
// ended on a fault of the run, whenever it ended (before, during or after
// the run's last command, CMD_EXIT included): thrown as std::runtime_error
// naming the object and the exit code, for the run's fault path, as
// ReportEndedChild does.
void ThrowIfChildEndedOnABrokenObject(ControllerSession& session);

// After the child's attachment did not come: nothing while the child runs.
// A child that ended without attaching never started (its toolkit or its
// link could not be opened): writes "child <pid> ended with exit code
// <code> before it attached" to standard output and as an error to the
// log, and returns kChildNotStartedStatus, so that no command goes to it. A
// broken link is thrown as by ReportEndedChild.
std::optional<int> ReportChildThatNeverAttached(ControllerSession& session);

// After `fault` stopped the run: writes "fault: <what>" to standard output
// and standard error and logs it as an error; then, unless the child has
// ended already, sends CMD_EXIT (waiting `commandTimeoutMs` for its
// acknowledgement) and waits up to `closeTimeoutMs` for the child's end,
// reporting its exit code on standard output. When CMD_EXIT cannot be sent
// (the link's own buffer is the faulty one, or another process keeps its
// lock) the child is told to end through its exit event instead
// (SignalChildExit) and waited for as long. A child that does not end is
// logged and left to end by itself, as it does once its controller is gone.
// Another fault while it does so (the same buffer failing again) is logged
// and skips no wait. Returns kRunFaultStatus. (ControllerSession, or a
// stand-in with its IsStarted, ChildProcessId, EndedChildStatus, Send,
// SignalChildExit, WaitForClose and WaitForExit.)
template <class Session>
int EndRunAfterFault(Session& session, const std::exception& fault, DWORD commandTimeoutMs, DWORD closeTimeoutMs);

// One line of the driver's log: "controller_driver: <note>".
void LogFaultNote(QLog::eSeverity severity, const std::string& note);

template <class Session>
int EndRunAfterFault(Session& session, const std::exception& fault, DWORD commandTimeoutMs, DWORD closeTimeoutMs)
{
    std::cout << "fault: " << fault.what() << std::endl;
    QLog::WriteStandardError(std::string("controller_driver: ") + fault.what());
    LogFaultNote(QLog::Error, std::string("the run stopped on a fault: ") + fault.what());
    if (!session.IsStarted()) {
        return kRunFaultStatus;
    }
    const std::string child = "child " + std::to_string(session.ChildProcessId());
    // Each step that fails again is logged; none skips the steps after it.
    const auto step = [&child](const char* what, const auto& act) {
        try {
            act();
        } catch (const std::exception& error) {
            LogFaultNote(QLog::Error, std::string(what) + " " + child + " failed: " + error.what());
        }
    };
    bool sent = false;
    bool signalled = false;
    if (!session.EndedChildStatus()) {
        step("sending CMD_EXIT to", [&] { sent = session.Send(CMD_EXIT, commandTimeoutMs); });
        std::cout << (sent ? "CMD_EXIT acknowledged" : "CMD_EXIT not acknowledged") << std::endl;
        if (sent) {
            step("waiting for the close of", [&] { session.WaitForClose(closeTimeoutMs); });
        } else {
            // No command reaches the child: its exit event does, without
            // the settings buffer.
            step("signalling the exit event of", [&] { signalled = session.SignalChildExit(); });
            if (signalled) {
                LogFaultNote(QLog::Warning, child + " told to exit through its exit event");
            }
        }
    }
    // A child not told to exit runs on until it sees this process gone.
    std::optional<DWORD> code;
    step("waiting for the end of", [&] { code = session.WaitForExit(sent || signalled ? closeTimeoutMs : 0); });
    if (code) {
        std::cout << "exit code " << *code << std::endl;
        LogFaultNote(QLog::Info, child + " ended with exit code " + std::to_string(*code) + " after the fault");
    } else {
        std::cout << "still running" << std::endl;
        LogFaultNote(QLog::Error, child + " still running after the fault; it ends by itself once it sees "
                                          "that the driver has ended");
    }
    return kRunFaultStatus;
}

} // namespace Zav::tools
