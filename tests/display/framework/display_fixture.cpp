// The framework tests' shared pieces.
#include "tests/display/framework/display_fixture.h"

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "platform/mfc/message_queue.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/mfc/window_messages.h"
#include "platform/win32/process_info.h"
#include "platform/win32/threads.h"
#include "platform/win32/waits.h"
#include "tools/time_scale.h"

namespace zav_display_test {

int NextLinkIndex()
{
    // Shared by all callers in the process and atomic, so calls from several threads still get
    // different numbers: 1, then 2, and so on.
    static std::atomic<int> next{1};
    return next++;
}

RecordingWindow::RecordingWindow()
{
    wnd_.m_hWnd = Zav::platform::new_headless_window_handle();
    Zav::platform::register_window_handler(wnd_.m_hWnd, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
}

RecordingWindow::~RecordingWindow()
{
    Zav::platform::register_window_handler(wnd_.m_hWnd, {});
    // Cleared here because wnd_'s own destructor runs after this body and must find no handle.
    wnd_.m_hWnd = nullptr;
}

// Drains the calling thread's queue at least once, even with a limit of 0, and only then looks at
// the clock. Messages for other windows are taken out and dropped too. closes_ is never reset, so
// a WM_CLOSE from an earlier call ends the wait at once. A time-out returns silently; the caller
// tells it by Closes().
void RecordingWindow::Collect(bool untilClose, unsigned timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(timeoutMs));
    for (;;) {
        MSG message{};
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.hwnd != wnd_.m_hWnd) {
                continue;
            }
            if (message.message == WM_TIMER) {
                codes_.push_back(static_cast<int>(message.wParam));
            } else if (message.message == WM_CLOSE) {
                ++closes_;
            }
        }
        if (!untilClose || closes_ > 0 || std::chrono::steady_clock::now() >= end) {
            return;
        }
        Sleep(2);
    }
}

// Counts over everything collected since construction, not just during this call: with codes 5, 7,
// 5 already held, asking for two 5s returns true without sleeping.
bool RecordingWindow::WaitForCode(int code, int count, unsigned timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(timeoutMs));
    for (;;) {
        Collect(false);
        int seen = 0;
        for (int c : codes_) {
            seen += c == code ? 1 : 0;
        }
        if (seen >= count) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Sleep(2);
    }
}

ParentLink::ParentLink()
{
    // The prefix carries this process's id; the command line names nothing
    // that can start, so the link's objects are made and no child runs.
    link_ = std::make_unique<CChildProcess>(CString("/nonexistent/zav-no-display"), GetCurrentProcessId(),
                                            NextLinkIndex(), 0);
    CIpcBuffer* settings = link_->GetSettingsBuffer();
    settings->Lock();
    const int id = 1;
    // One table with id 1, whose size equals its record size of 40, so it holds a single record.
    const UINT size = 40;
    const UINT recordSize = 40;
    settings->CreateTables(1, &id, &size, &recordSize);
    settings->SetRecordCount(1, 1);
    settings->Unlock();
    // The environment belongs to the whole process, so a later ParentLink replaces this prefix for
    // whoever reads it next.
    SetEnvironmentVariableA(CChildProcess::kPrefixVariable, link_->GetPrefix());
}

std::string ParentLink::SettingsName() const
{
    return std::string(static_cast<const char*>(link_->GetPrefix())) + "_SETTINGS";
}

bool ParentLink::Send(int command, unsigned timeoutMs)
{
    // A failed write returns false at once, without notifying or waiting.
    return link_->WriteCommand(command) && link_->NotifyNewSettings(Zav::tools::ScaledMs(timeoutMs));
}

bool ParentLink::CloseSignalled(unsigned timeoutMs)
{
    // The limit is not stretched here, unlike in Send; the default 0 only looks.
    return link_->IsEventSignalled(EVT_CLOSE, timeoutMs);
}

UINT RunCountingWorker(LPVOID param)
{
    auto* setup = static_cast<WorkerSetup*>(param);
    auto* worker = new CountingWorker;
    worker->m_nDataMode = setup->dataMode;
    worker->dataAnswer = setup->dataAnswer;
    // Set before Attach, so a non-null pointer does not yet mean an attached worker.
    setup->running = worker;
    worker->Attach(setup->doc);
    worker->Run();
    worker->Detach();
    setup->running = nullptr;
    delete worker;
    return 0;
}

} // namespace zav_display_test
