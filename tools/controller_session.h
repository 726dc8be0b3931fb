// The controller's side of the link as a small reusable piece: start one
// child with its link prefix, create the command table, send commands and
// wait for the acknowledgement, the close event and the child's end. The
// controller driver program and the tests use it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/ipc/child_process.h"
#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_event.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"
#include "tools/lock_fault.h"

namespace Zav::tools {

class ControllerSession {
public:
    // Starts `childCommandLine` (a Windows command line in UTF-8, as the
    // driver's own arguments come: program and arguments, split by the
    // Windows rules; it crosses to ANSI text here, where it meets the
    // child's start) as the child of link `index` of
    // this process, then creates table 1 of the settings buffer with one
    // 40-byte command record and keeps the buffer open for the session's
    // life. The child reads commands only after the first notification, so it
    // cannot see the buffer before the table exists. Every wait for the
    // settings buffer's lock lasts at most `lockTimeoutMs` (CIpcBuffer::Lock
    // logs a long one), and `stopped`, when given,
    // ends a long one early (CIpcBuffer::SetLockWaitStop); when the lock for
    // the table is not obtained in time the table is missing and Send tells
    // it. Throws std::exception when the named objects cannot be made.
    ControllerSession(const std::string& childCommandLine, int index, DWORD lockTimeoutMs = CIpcBuffer::kLockTimeoutMs,
                      std::function<bool()> stopped = {});
    ~ControllerSession();
    ControllerSession(const ControllerSession&) = delete;
    ControllerSession& operator=(const ControllerSession&) = delete;

    // Whether the child was started.
    bool IsStarted() const;
    DWORD ChildProcessId() const;
    const CString& Prefix() const;

    // Waits up to `limitMs` until the child has attached to its end of the
    // link (it maps the settings buffer, which it opens before it reads any
    // command). A display built with the sanitizers on a busy machine may
    // take many seconds to get there; a command sent before would wait out
    // its acknowledgement time. False when the child was not started, has
    // ended, or did not attach in time.
    bool WaitUntilAttached(DWORD limitMs);

    // Writes `command` into the command record and waits up to `timeoutMs`
    // for the child to acknowledge it. False when the child was not started,
    // the record could not be written, no acknowledgement came in time or
    // the child ended or closed its end of the link ("_CLOSE": it reads no
    // command any more) while it was awaited (the wait then ends at once).
    // Throws LockFault when the settings buffer's lock was not obtained
    // within the session's lock time-out (or its stop question ended the
    // wait), std::runtime_error when its layout
    // was found broken (another process's bytes over its header, or its
    // objects shrunk), the command's write met a shrink by another process
    // (it is lost) or the command event cannot be signalled, each naming the
    // object and what was found: no command can reach the child any more.
    bool Send(int command, DWORD timeoutMs);
    // Tells the child to end without the settings buffer: signals its exit
    // event ("Exit Event <pid>"), which its worker watches, for when no
    // command can be written. The session keeps the event open until it
    // ends, so that a child that has not made it yet (still starting) opens
    // it signalled. False when the child was not started.
    bool SignalChildExit();
    // Waits up to `timeoutMs` for the child's "_CLOSE": true when it came.
    // False at once when the child ends first without it (its status is
    // then kept for WaitForExit), or when the time-out passes. Throws
    // std::runtime_error, naming it, when the event stays broken after it
    // was opened again by its name: no close could come through it.
    bool WaitForClose(DWORD timeoutMs);
    // Waits up to `timeoutMs` for the child to end: its exit code, or nothing
    // when it still runs (or was never started). The code is read once and
    // kept: every later call answers it at once.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs);

    // A command code from its name ("CMD_EXIT") or a decimal number ("7");
    // nothing for any other text.
    static std::optional<int> ParseCommand(const std::string& text);

    // The child's exit code once it has ended; nothing while it runs (or
    // when it was never started). Does not wait.
    std::optional<DWORD> EndedChildStatus();

    // What broke the link under a child that has ended: the command event or
    // the settings buffer another process shrank away (the child then ends
    // by itself, since no command reaches it). Nothing while the link is
    // whole. Only after the child's end: the look at the command event
    // signals it.
    std::optional<std::string> BrokenLink();
    // The object of the link a child's exit code says it ended on, broken
    // (ChildProcessCodes::kBrokenEventExitCode): "the event <prefix>_CLOSE",
    // "the settings buffer <prefix>_SETTINGS"; nothing for any other code.
    std::optional<std::string> LinkObjectOfExitCode(DWORD code) const;
    // Throws, naming it, when one of the link's events was shrunk away by
    // another process: no signal passes through it any more, which the
    // waits of either side would otherwise take for a time-out or nothing.
    void CheckEventsWhole() const;

private:
    // As CChildProcess::NotifyNewSettings, but the child's end also ends the
    // wait, with false.
    bool AwaitAcknowledgement(DWORD timeoutMs);

    CChildProcess link_;
    std::unique_ptr<CIpcBuffer> settings_;
    DWORD lockTimeoutMs_;
    // The child's exit code once read.
    std::optional<DWORD> exitCode_;
    // The child's exit event once signalled (SignalChildExit).
    std::unique_ptr<CIpcEvent> exitEvent_;
};

} // namespace Zav::tools
