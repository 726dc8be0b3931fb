// The framework's application: the worker's start and stop and the command
// poll on the controller link.
#include "display/framework/dsp_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "display/framework/broken_buffer.h"
#include "display/framework/crash_handler.h"
#include "display/framework/dsp_fault_log.h"
#include "display/framework/dsp_main_frame.h"
#include "display/framework/dsp_test_hook.h"
#include "display/framework/help_path.h"
#include "display/framework/dsp_names.h"
#include "foundation/log/log.h"
#include "foundation/log/log_text.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/win32/process_identity.h"
#include "platform/win32/process_info.h"
#include "platform/win32/registered_messages.h"
#include "platform/win32/threads.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

namespace {

CString ReadPrefix()
{
    const auto value = Zav::platform::FindEnvironmentVariable(CChildProcess::kPrefixVariable);
    return value ? CString(value->c_str()) : CString();
}

// Why the command of the last read was not read, after a read that
// answered CMD_UNDEFINED: its lock not obtained, its layout refused (a view
// another process's shrink turned to zeros among the causes) or its copy met
// a shrink; empty when it was read (an undefined code, or no command table).
std::string UnreadCommandCause(const CIpcBuffer& settings)
{
    switch (settings.GetLockStatus()) {
    case CIpcBuffer::LOCK_TIMED_OUT:
        return "lock of " + std::string(settings.GetName().GetString()) + " not obtained, held by " +
               std::string(settings.DescribeLockHolders().GetString());
    case CIpcBuffer::LOCK_STOPPED:
        return "the wait for the lock of " + std::string(settings.GetName().GetString()) + " was stopped";
    case CIpcBuffer::LOCK_CONTENTS_LOST:
        return "the layout of " + std::string(settings.GetName().GetString()) + " was refused: " +
               Zav::MultiIPCBuffer::DescribeLayoutFault(settings.GetLayoutFault());
    default:
        break;
    }
    if (settings.CopyBroken()) {
        return std::string(settings.DescribeBrokenObject().GetString());
    }
    return std::string();
}

} // namespace

CString& DspProductName()
{
    static CString name;
    return name;
}

CString& DspApplicationName()
{
    static CString name;
    return name;
}

CDspApp::CDspApp(LPCSTR appName) : CWinApp(appName)
{
    m_controllerId = Zav::platform::GetParentProcessId();
    m_controllerStartStamp = Zav::platform::ProcessStartStamp(m_controllerId);
}

CDspApp::~CDspApp()
{
    StopWorkerThread();
}

BOOL CDspApp::InitInstance()
{
    CString displayName;
    if (GetDisplayName(displayName)) {
        DspProductName() = "Sorim";
        DspApplicationName() = displayName;
        CCrashHandler::Install(CrashDialogExceptionFilter);
    } else {
        CCrashHandler::Install(DumpOnlyExceptionFilter);
    }
    CCrashHandler::SetFullDump(true);

    m_eHelpType = afxHTMLHelp;
    const CString helpPath = GetLocalizedHelpPath(m_pszHelpFilePath);
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = ::strdup(helpPath);
    // Help that cannot be shown is told to the user; the log keeps a line.
    Zav::ui::SetHelpFaultWriter(
        [](const std::string& line) { QLog::LogPrintf(QLog::Error, "Display: %s", line.c_str()); });

    auto* frame = dynamic_cast<CDspMainFrame*>(m_pMainWnd);
    if (frame == nullptr || frame->m_hWnd == nullptr) {
        return TRUE;
    }
    if (const HMENU current = ::GetMenu(frame->m_hWnd)) {
        ::SetMenu(frame->m_hWnd, nullptr);
        ::DestroyMenu(current);
    }
    const HMENU menu = frame->CreateMainMenu();
    ::SetMenu(frame->m_hWnd, menu);
    frame->m_hMenuDefault = menu;
    return TRUE;
}

int CDspApp::Run()
{
    m_endBound.Enforce();
    return CWinApp::Run();
}

int CDspApp::ExitInstance()
{
    m_endBound.Step(Zav::display::DspEndBound::kProgramEnd);
    std::free(const_cast<char*>(m_pszHelpFilePath));
    m_pszHelpFilePath = nullptr;
    const int code = CWinApp::ExitInstance();
    // What is left (the toolkit's end, the process's exit) is no step of
    // the display's own.
    m_endBound.Done();
    if (m_bStartFailed || m_controllerSilent.load()) {
        return kStartFailedExitCode;
    }
    const int broken = m_brokenLinkExitCode.load();
    return broken != 0 ? broken : code;
}

void CDspApp::ReportNotStarted(const char* reason)
{
    QLog::LogPrintf(QLog::Error, "Display: not started: %s", reason);
    // The terminal gets the log's text of the line: UTF-8 whatever the
    // reason's encoding, one line whatever it holds.
    QLog::WriteStandardError(std::string("Display: not started: ") + reason);
}

BOOL CDspApp::FailStart(const char* reason)
{
    ReportNotStarted(reason);
    m_bStartFailed = TRUE;
    return FALSE;
}

HWND CDspApp::HtmlHelp(DWORD_PTR data, UINT /*command*/)
{
    if (HWND window = CWinApp::HtmlHelp(data, HH_HELP_CONTEXT)) {
        return window;
    }
    return CWinApp::HtmlHelp(0, HH_DISPLAY_TOPIC);
}

BOOL CDspApp::GetDisplayName(CString& name)
{
    name = "... Display";
    return FALSE;
}

BOOL CDspApp::StartWorkerThread(AFX_THREADPROC threadProc, LPVOID param)
{
    if (m_bStandalone) {
        if (m_pMainWnd != nullptr) {
            ::PostMessage(m_pMainWnd->GetSafeHwnd(), WM_TIMER, 14, 0);
        }
        return TRUE;
    }
    const CString prefix = ReadPrefix();
    if (prefix.IsEmpty()) {
        return FailStart("no controller link: the environment variable \"Prefix\" is not set; "
                         "the display runs only when the controller starts it");
    }
    Zav::display::SetBrokenBufferHandler([this](const CIpcBuffer& buffer) { NoteBrokenBuffer(buffer); });
    // A display asked to end by a signal closes as after CMD_EXIT: the
    // objects about to be made are removed on that path only.
    m_stopSignals.reset();  // one at a time: the actions it found go back first
    m_stopSignals = std::make_unique<Zav::display::ScopedStopSignals>();
    m_controllerAnswered = false;
    Zav::display::RunDspTestHook(Zav::display::kHookLinkOpen);
    try {
        m_pChildProcess = new CChildProcess(prefix);
        m_pExitEvent = new CIpcEvent(Zav::display::ExitEventName());
    } catch (const std::exception& error) {
        return FailStart(("the controller link was not made: " + std::string(error.what())).c_str());
    }
    m_pWorkerThread = AfxBeginThread(threadProc, param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    if (m_pWorkerThread == nullptr) {
        return FailStart("the worker thread could not be started");
    }
    m_pWorkerThread->m_bAutoDelete = FALSE;
    m_pWorkerThread->ResumeThread();
    return TRUE;
}

void CDspApp::StopWorkerThread()
{
    if (m_pExitEvent == nullptr) {
        return;
    }
    // The document's close ends the display whether or not its worker had
    // ended first (a worker held in a step never gets there).
    m_endBound.Begin("the document's close", Zav::display::Waits().endBoundMs);
    m_endBound.Step(Zav::display::DspEndBound::kWorkerStop);
    ::SetEvent(m_pExitEvent->GetHandle());
    Sleep(0);
    if (m_pWorkerThread != nullptr) {
        const DWORD waited = WaitForSingleObject(m_pWorkerThread->m_hThread, Zav::display::Waits().workerStopMs);
        if (waited == WAIT_TIMEOUT) {
            QLog::LogPrintf(QLog::Error, "Display: worker thread did not end while shutting down");
            AfxMessageBox("Workerthread timeout while shutting down", MB_OK);
            std::_Exit(1);
        }
    }
    m_endBound.Step(Zav::display::DspEndBound::kLinkRemoval);
    delete m_pWorkerThread;
    m_pWorkerThread = nullptr;
    delete m_pExitEvent;
    m_pExitEvent = nullptr;
    Zav::display::SetBrokenBufferHandler({});
    delete m_pChildProcess;
    m_pChildProcess = nullptr;
    m_stopSignals.reset();
    m_endBound.Step(Zav::display::DspEndBound::kWindowsEnd);
}

int CDspApp::PollControllerCommand()
{
    if (m_pChildProcess == nullptr) {
        return CMD_UNDEFINED;
    }
    if (!m_bCommandPending) {
        DWORD result = WAIT_FAILED;
        if (!m_pChildProcess->WaitForEvent(EVT_NEW_SETTINGS, Zav::display::Waits().commandPollMs, result)) {
            return CMD_UNDEFINED;
        }
        if (result != WAIT_OBJECT_0) {
            // A poll never waits for a reopen: an event its peer cut short
            // fails it at once, but is broken for good only once the peer
            // had the reopen bound to write it back. Until then the next
            // polls try its name again.
            if (result == WAIT_FAILED &&
                !Zav::platform::ObjectReference(m_pChildProcess->GetEventHandle(EVT_NEW_SETTINGS))
                     .ReopenStillPossible()) {
                NoteBrokenLink(Zav::ChildProcessCodes::kBrokenEventExitCode + EVT_NEW_SETTINGS);
            }
            return CMD_UNDEFINED;
        }
        m_controllerAnswered = true;
        m_pChildProcess->ResetEvent(EVT_NEW_SETTINGS);
    }
    Zav::display::RunDspTestHook(Zav::display::kHookCommandRead);
    int code = CMD_UNDEFINED;
    const CIpcBuffer* settings = m_pChildProcess->GetSettingsBuffer();
    std::string unread;
    bool threw = false;
    try {
        code = m_pChildProcess->ReadCommand(Zav::display::Waits().bufferLockMs);
    } catch (const std::exception& error) {
        // The data segment could not be mapped (a cause other than a break
        // another process made): nothing was read.
        unread = std::string("the settings buffer could not be read: ") + error.what();
        threw = true;
    }
    Zav::display::RunDspTestHook(Zav::display::kHookCommandReadDone);
    if (code == CMD_UNDEFINED && unread.empty() && settings != nullptr &&
        settings->GetLockStatus() == CIpcBuffer::LOCK_BROKEN) {
        // Its objects stay broken after they were opened again: no command
        // can be read, and acknowledging would tell the controller otherwise.
        NoteBrokenBuffer(*settings);
        return CMD_UNDEFINED;
    }
    if (code == CMD_UNDEFINED && unread.empty() && settings != nullptr) {
        unread = UnreadCommandCause(*settings);
    }
    m_bCommandPending = !unread.empty();
    if (m_bCommandPending) {
        // Acknowledged unread, the command would be lost (CMD_EXIT among
        // them): the controller waits for it while the worker goes on and
        // reads it again. A view another process's shrink turned to zeros is
        // opened again by the next read, within the reopen bound; one that
        // stays broken ends the link (LOCK_BROKEN above).
        // One kind per way the read failed (the holders change from one to
        // the next).
        const std::string kind =
            "Display: the controller's command not read, " +
            (threw ? std::string("the read threw")
                   : "lock status " + std::to_string(settings != nullptr ? settings->GetLockStatus() : -1));
        Zav::display::LogFaultOfKind(kind, QLog::Warning, "Display: the controller's command not read: %s; read again",
                                     unread.c_str());
        if (settings == nullptr || settings->GetLockStatus() != CIpcBuffer::LOCK_TIMED_OUT) {
            // Refused at once: the next attempt comes a poll later, not at once.
            ::Sleep(Zav::display::Waits().commandPollMs);
        }
        return CMD_UNDEFINED;
    }
    if (!m_pChildProcess->SetEvent(EVT_SETTINGS_READ)) {
        // The controller would wait for an acknowledgement that never comes.
        NoteBrokenLink(Zav::ChildProcessCodes::kBrokenEventExitCode + EVT_SETTINGS_READ);
        return CMD_UNDEFINED;
    }
    return code;
}

void CDspApp::NoteBrokenBuffer(const CIpcBuffer& buffer)
{
    if (IsLinkBroken()) {
        return;
    }
    if (m_pChildProcess != nullptr && m_pChildProcess->GetSettingsBuffer() == &buffer) {
        // Said as it is met: the buffer's next lock forgets what it found.
        m_brokenBufferText = "the settings buffer " + std::string(buffer.GetName().GetString()) + " is broken: " +
                             std::string(buffer.DescribeBrokenObject().GetString());
        NoteBrokenLink(Zav::ChildProcessCodes::kBrokenSettingsExitCode);
        return;
    }
    m_brokenBufferText = "the survey buffer " + std::string(buffer.GetName().GetString()) + " is broken: " +
                         std::string(buffer.DescribeBrokenObject().GetString());
    NoteBrokenLink(Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode);
}

void CDspApp::NoteBrokenLink(int exitCode)
{
    int none = 0;
    m_brokenLinkExitCode.compare_exchange_strong(none, exitCode);
}

std::string CDspApp::DescribeBrokenLink() const
{
    const int code = m_brokenLinkExitCode.load();
    if (code == 0 || m_pChildProcess == nullptr) {
        return std::string();
    }
    const std::string prefix(m_pChildProcess->GetPrefix().GetString());
    if (code == Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode ||
        (code == Zav::ChildProcessCodes::kBrokenSettingsExitCode && !m_brokenBufferText.empty())) {
        return m_brokenBufferText;
    }
    if (code == Zav::ChildProcessCodes::kBrokenSettingsExitCode) {
        const CIpcBuffer* settings = m_pChildProcess->GetSettingsBuffer();
        return "the settings buffer " + prefix + "_SETTINGS is broken: " +
               (settings != nullptr ? std::string(settings->DescribeBrokenObject().GetString()) : std::string());
    }
    const int index = code - Zav::ChildProcessCodes::kBrokenEventExitCode;
    return "the event " + prefix + Zav::ChildProcessCodes::EventSuffix(index) + " is broken: " +
           std::string(m_pChildProcess->DescribeBrokenEvent(index).GetString());
}

void CDspApp::NoteControllerSilent(DWORD waitedMs)
{
    m_controllerSilent = true;
    const std::string prefix = m_pChildProcess != nullptr ? m_pChildProcess->GetPrefix().GetString() : "";
    const std::string waited = waitedMs % 1000 == 0 ? std::to_string(waitedMs / 1000) + " s"
                                                    : std::to_string(waitedMs) + " ms";
    ReportNotStarted(("the controller of the link " + prefix + " did not answer within " + waited +
                      " (no command came); the display runs only when the controller starts it")
                         .c_str());
}

bool CDspApp::IsControllerRunning() const
{
    if (m_controllerId == 0 || m_controllerStartStamp == 0) {
        return true;
    }
    return Zav::platform::IsProcessRunning(m_controllerId, m_controllerStartStamp);
}

UINT CDspApp::GetZavMessage()
{
    static const UINT message = RegisterWindowMessageA(Zav::display::kRegisteredMessageName);
    return message;
}
