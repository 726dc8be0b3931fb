// CDspApp: the display framework's application. It owns the link to the
// controller that started the program, the worker thread that talks to it and
// the exit event that stops that worker, and it remembers which process
// started it so that the display never outlives its controller.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "display/framework/bar_state_adapter.h"
#include "display/framework/dsp_end_bound.h"
#include "display/framework/dsp_stop_signals.h"
#include "foundation/ipc/child_process.h"
#include "foundation/ipc/ipc_event.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/thread.h"
#include "platform/ui/app.h"
#include "platform/win32/types.h"

class CDspApp : public CWinApp {
public:
    // Records the starting process (id and start stamp); all members null.
    explicit CDspApp(LPCSTR appName = nullptr);
    // Stops a worker still running (StopWorkerThread).
    ~CDspApp() override;
    CDspApp(const CDspApp&) = delete;
    CDspApp& operator=(const CDspApp&) = delete;

    // Finishes the start-up the derived application began once its frame
    // exists: installs the crash filter (with GetDisplayName TRUE: product
    // "Sorim", the returned name and the crash-dialog filter; otherwise the
    // dump-only filter) and sets the full-dump flag; makes the help HTML Help
    // and the help-file path the localized one (a heap copy); gives the main frame (a CDspMainFrame) its menu from
    // CreateMainMenu, destroying the menu it had, and makes that the frame's
    // default menu. Always TRUE.
    BOOL InitInstance() override;
    // The program's message loop (CWinApp::Run), with the end's bound
    // enforced (EndBound): only the program's own run ends the process when
    // its end overruns, never a worker of a test's application object.
    int Run() override;
    // Frees the help-file path, then CWinApp::ExitInstance; its result, or
    // kStartFailedExitCode when the start failed (FailStart, or a controller
    // that never answered: NoteControllerSilent), so that whoever started the
    // program sees it did not run.
    int ExitInstance() override;
    static constexpr int kStartFailedExitCode = 1;
    // Logs "Display: not started: <reason>" as an error and writes the same
    // line to standard error: how every failed start is told (FailStart, and
    // a program whose window system cannot start, which then ends with
    // kStartFailedExitCode).
    static void ReportNotStarted(const char* reason);
    // Help for the main window: HH_HELP_CONTEXT with `data` on the help file,
    // and when that gives no window, HH_DISPLAY_TOPIC with 0. `command` is
    // not consulted.
    HWND HtmlHelp(DWORD_PTR data, UINT command = HH_HELP_CONTEXT) override;
    // Names the display for the crash dialog: "... Display"; FALSE, so only
    // dumps are written.
    virtual BOOL GetDisplayName(CString& name);

    // Standalone: posts WM_TIMER 14 to the main window, TRUE, nothing made.
    // Otherwise without "Prefix" in the environment: FALSE, nothing made.
    // Else makes the link and the exit event and starts `threadProc(param)`
    // suspended, clears its auto-delete flag and resumes it: TRUE; FALSE when
    // no thread could be made (link and event stay for StopWorkerThread).
    // Every FALSE is logged and marks the start failed. From before the link
    // is made until StopWorkerThread has removed it, SIGTERM, SIGINT and
    // SIGHUP are only noted (ScopedStopSignals), and the worker ends on them.
    BOOL StartWorkerThread(AFX_THREADPROC threadProc, LPVOID param);
    // Nothing when there is no exit event. Otherwise sets it, yields and
    // waits for the worker (Waits().workerStopMs); then deletes the thread
    // object, the exit event and the link, in that order, and nulls them,
    // and puts back the stop signals' actions. Each of its waits is a step
    // of the end's bound (EndBound).
    // A worker that does not end in time is never killed: the wait's end is
    // logged, "Workerthread timeout while shutting down" is shown and the
    // process ends at once with exit status 1, since the document and the
    // link cannot be destroyed under a worker that may hold their locks.
    void StopWorkerThread();
    // Worker thread only. Waits at most Waits().commandPollMs for
    // "_NEW_SETTINGS"; -1 when it was not signalled or the wait was refused.
    // Otherwise resets it, reads the command code (waiting at most
    // Waits().bufferLockMs for the settings buffer's lock), acknowledges
    // with "_SETTINGS_READ" and returns the code. A command that was not
    // read is never acknowledged: a read whose lock another process kept,
    // whose layout was refused (a view another process's shrink turned to
    // zeros, which the next read opens again by its name) or whose copy met
    // a shrink, or that threw, is logged (one line per kind and interval)
    // and answers -1, and the next poll reads the command again without
    // waiting for the event (a poll later when the read was refused at
    // once).
    int PollControllerCommand();
    // Whether an object of the link stays broken after it was opened again by
    // its name (another process shrank or overwrote it): a wait for
    // "_NEW_SETTINGS" failed, "_SETTINGS_READ" could not be signalled or the
    // settings buffer's lock found one of its objects broken. No command,
    // CMD_EXIT included, can come or be acknowledged: the display ends, with
    // the exit code that names the object to its controller
    // (ChildProcessCodes::kBrokenEventExitCode).
    bool IsLinkBroken() const { return m_brokenLinkExitCode.load() != 0; }
    bool IsCommandEventBroken() const
    {
        return m_brokenLinkExitCode.load() == Zav::ChildProcessCodes::kBrokenEventExitCode + EVT_NEW_SETTINGS;
    }
    // What the display says of the broken object of the link, for the log.
    std::string DescribeBrokenLink() const;
    // Notes the first broken object of the link by its exit code.
    void NoteBrokenLink(int exitCode);
    // Notes a shared buffer whose lock was refused on a broken object: the
    // settings buffer as a broken link, a survey buffer by
    // ChildProcessCodes::kBrokenSurveyBufferExitCode. Worker thread.
    void NoteBrokenBuffer(const CIpcBuffer& buffer);
    // Whether the process that started this one still runs (the same process:
    // id and start stamp). True when none was recorded.
    bool IsControllerRunning() const;
    // Whether the controller has announced a command on the link since the
    // worker started ("_NEW_SETTINGS" came, whatever the command).
    bool HasControllerAnswered() const { return m_controllerAnswered.load(); }
    // The worker gave up waiting for the controller's first command after
    // `waitedMs`: says so as a failed start ("Display: not started: the
    // controller of the link <prefix> did not answer within <time>", in the
    // log and on standard error), and ExitInstance then ends the program
    // with kStartFailedExitCode. Worker thread.
    void NoteControllerSilent(DWORD waitedMs);

    // The display's own bound on its end (dsp_end_bound.h): begun by the
    // worker as its loop ends, stepped by the worker, the frame, the
    // document and this application, done at the end of ExitInstance.
    Zav::display::DspEndBound& EndBound() { return m_endBound; }

    // The registered window message "_ZAVMESSAGE_PS" (registered on first use).
    static UINT GetZavMessage();

    CChildProcess* m_pChildProcess = nullptr;
    CWinThread* m_pWorkerThread = nullptr;
    CIpcEvent* m_pExitEvent = nullptr;
    BOOL m_bStandalone = FALSE;
    // A command was announced but its read found the lock held: read again.
    bool m_bCommandPending = false;

protected:
    // Logs "Display: not started: <reason>" as an error and writes the same
    // line to standard error (a program started by hand has no other way to
    // say why it ended), marks the start failed (ExitInstance then ends the
    // program with a failure) and returns FALSE, for the application's
    // InitInstance to return.
    BOOL FailStart(const char* reason);

    // The window layer's bars serve the settings stores while the
    // application lives: from before the frame's first settings load to
    // after its last save.
    Zav::display::ScopedBarStateAdapter m_barStateAdapter;
    DWORD m_controllerId = 0;
    ULONGLONG m_controllerStartStamp = 0;
    // 0, or the exit code that names the broken object of the link.
    std::atomic<int> m_brokenLinkExitCode{0};
    // What was said of a buffer met broken (a survey buffer, or the
    // settings buffer), as it was met, for DescribeBrokenLink; written
    // before its exit code is noted.
    std::string m_brokenBufferText;
    BOOL m_bStartFailed = FALSE;
    std::atomic<bool> m_controllerAnswered{false};
    std::atomic<bool> m_controllerSilent{false};
    std::unique_ptr<Zav::display::ScopedStopSignals> m_stopSignals;
    Zav::display::DspEndBound m_endBound;
};

// The product and application names the crash dialog shows; empty at start.
CString& DspProductName();
CString& DspApplicationName();
