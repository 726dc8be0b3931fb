// CChildProcess: both ends of the controller link. The parent (the suite's
// controller) starts a child program and commands it; the child (a display)
// attaches to the objects the parent made and reads the commands. Both ends
// name every object from one prefix, "%08X_%04d" of a process id and an index,
// which the parent hands to the child in the environment variable "Prefix":
// six named events (the prefix and "_UPDATE_READY", "_TRIGGER_DSP",
// "_NEW_SETTINGS", "_SETTINGS_READ", "_CLOSE", "_FIX_READY") and the settings
// buffer (the prefix and "_SETTINGS"), whose table 1, record 1 is the command
// record.
//
// A command travels so: the parent writes the code (WriteCommand) and calls
// NotifyNewSettings, which signals "_NEW_SETTINGS" and waits for
// "_SETTINGS_READ"; the child polls "_NEW_SETTINGS" with a short time-out,
// resets it, reads the code (ReadCommand) and signals "_SETTINGS_READ".
#pragma once

#include <memory>

#include "foundation/ipc/child_process_codes.h"
#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_event.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

// Each event has one side that may signal it and one side that may reset it,
// wait for it and have its handle (see eChildProcessEvent); calls from the
// wrong side, or with an index above 5, are refused with false or null and
// have no effect. The permission test comes first: an index from 0 to 5 that
// the event array does not hold (an empty link) raises the framework's
// invalid-argument exception (CInvalidArgException*). One object serves one
// thread at a time.
class CChildProcess : public CObject {
public:
    // The environment variable that carries the prefix to the child.
    static constexpr const char* kPrefixVariable = "Prefix";

    // An empty link: no buffer, no events, not ready.
    CChildProcess();

    // Parent side. Makes the settings buffer (writer) and the six events of
    // the prefix "%08X_%04d" of `processId` and `index`. Then, only when
    // `processId` names a running process (OpenProcess), starts the child:
    // CreateProcessA with `commandLine` (split by the Windows rules, never
    // through a shell), CREATE_NEW_CONSOLE, the show-window command
    // `showWindow`, and an environment block that is this process's
    // environment with "Prefix" set to the prefix. This process's own
    // environment is not changed. Ready when the child was started; when
    // `processId` is not running or the start fails, no child, id 0, handle
    // null, not ready, and nothing is reported. The buffer and the events
    // exist in every case. Throws std::exception when the settings buffer
    // cannot be made.
    CChildProcess(const CString& commandLine, DWORD processId, int index, WORD showWindow);

    // Child side: opens (or creates) the six events and the settings buffer
    // (reader) of `prefix`, as found in the variable "Prefix". Ready at once.
    // Throws std::exception when the settings buffer cannot be made.
    explicit CChildProcess(const CString& prefix);

    // Deletes the events and the buffer and closes the parent's child handle;
    // the child keeps running and nothing is signalled.
    ~CChildProcess() override;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // ---- Events (indexes of eChildProcessEvent) -----------------------------
    // Signals the event, then gives up the rest of the time slice; the
    // platform's result. An event whose file a peer cut short is no broken
    // link while the peer may still write it back: the signal waits for that
    // within the reopen bound (ReopenPolicy::kBound from the break's first
    // meeting) and signals it whole, else fails on it. False when refused.
    bool SetEvent(int index);
    // Resets the event; the platform's result. False when refused.
    bool ResetEvent(int index);
    // The event's handle; null when refused.
    HANDLE GetEventHandle(int index);
    // Waits for the event up to `timeoutMs` (INFINITE: no limit) and puts the
    // WaitForSingleObject result in `waitResult`; true. False from the wrong
    // side (`waitResult` untouched). An index outside the event array raises
    // the invalid-argument exception.
    bool WaitForEvent(int index, DWORD timeoutMs, DWORD& waitResult);
    // True when WaitForEvent succeeded with WAIT_OBJECT_0.
    bool IsEventSignalled(int index, DWORD timeoutMs);
    // The first of the link's events whose shared record another process
    // shrank away and that stays broken when it is opened again by its name
    // (every wait and signal on it fails), from either side; -1 while all
    // are whole (again) or none is open. Takes and changes nothing: an
    // event's signal stays for its waiter.
    int FindBrokenEvent() const;
    // Why event `index` stays broken ("its file is shorter than its record
    // (shrunk by another process)"), after a wait or signal on it failed or
    // FindBrokenEvent named it; empty for an index outside the array.
    CString DescribeBrokenEvent(int index) const;

    // ---- Commands --------------------------------------------------------
    // Parent side: writes the command record (the code, 36 zero bytes) under
    // the exclusive lock, within CIpcBuffer::kLockTimeoutMs. Signals nothing. False on the child
    // side, when the lock fails, or when table 1 is missing or holds no
    // record slot; else the result of releasing the lock.
    bool WriteCommand(int command);
    // The same, waiting at most `lockTimeoutMs` for the lock (CIpcBuffer::Lock,
    // which logs a long wait). After false, the settings buffer's
    // GetLockStatus tells a lock not obtained (LOCK_TIMED_OUT), an object of
    // the buffer found broken (LOCK_BROKEN) and a layout found broken
    // (LOCK_CONTENTS_LOST: the command table is gone) from the other causes
    // (LOCK_HELD).
    bool WriteCommand(int command, DWORD lockTimeoutMs);
    // Reads the code of the command record under the shared lock (at most 40
    // bytes of the record, whatever its size). CMD_UNDEFINED (-1) when nothing
    // could be read: no buffer, the lock failed, the buffer has no tables yet,
    // or table 1 holds no record slot. Waits at most CIpcBuffer::kLockTimeoutMs.
    int ReadCommand();
    // The same, waiting at most `lockTimeoutMs` for the shared lock.
    int ReadCommand(DWORD lockTimeoutMs);
    // Parent side: resets "_SETTINGS_READ", signals "_NEW_SETTINGS" and waits
    // up to `timeoutMs` for "_SETTINGS_READ", which it then resets. True when
    // the child acknowledged in time; false otherwise and always on the child
    // side, which notifies nobody.
    bool NotifyNewSettings(DWORD timeoutMs);

    // ---- The child process (parent side) ------------------------------------
    // Ends the child (TerminateProcess, exit code 0); false without a child.
    bool Terminate();
    // The child's id and handle; 0 and null on the child side or without a child.
    DWORD GetChildProcessId() const;
    HANDLE GetChildProcessHandle() const;
    // A new handle to the running child (OpenProcess) for the caller to
    // close; null when it is not running or on the child side.
    HANDLE OpenChildProcess() const;
    // The child's main window: the first visible top-level window of the
    // child's process that has no parent and a title. Null when there is
    // none (always while headless) or on the child side.
    HWND FindChildWindow() const;

    // ---- State --------------------------------------------------------------
    // 1 when the link is usable: the child side after construction, the
    // parent side when the child was started.
    int IsReady() const { return m_ready; }
    int IsParent() const { return m_isParent; }
    const CString& GetPrefix() const { return m_prefix; }
    const CString& GetCommandLine() const { return m_commandLine; }
    // The settings buffer (reader on the child side); null for an empty
    // link. The display's worker reads the configuration tables through it.
    CIpcBuffer* GetSettingsBuffer() const { return m_settings.get(); }

    // The names of the codes: "CMD_UNDEFINED" ... "CMD_DEVICE_SETTINGS" and
    // "CMD unknown"; "EVT_UPDATE_READY" ... "EVT_FIX_READY" and "EVT unknown".
    static CString GetEventName(int code);
    static CString GetCommandName(int code);

private:
    void CreateEvents();
    void DeleteEvents();
    void StartChild(WORD showWindow);
    // Whether this side may signal, or reset, await and fetch, event `index`.
    bool MaySignal(int index) const;
    bool MayAwait(int index) const;
    // The event at `index`; the invalid-argument exception outside the array.
    CIpcEvent* EventAt(int index) const;

    std::unique_ptr<CIpcBuffer> m_settings;
    CObArray m_events;  // CIpcEvent*, owned, in eChildProcessEvent order
    CString m_commandLine;
    CString m_prefix;
    int m_isParent;
    DWORD m_childProcessId;
    HANDLE m_childProcess;
    int m_ready;
};
