// What the framework tests share: a controller link made in this process (the
// parent's buffer and events, the child's side handed to the application), a
// headless main window that records the codes posted to it, and a worker that
// counts its data reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/framework/dsp_app.h"
#include "display/framework/dsp_doc.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_worker_thread.h"
#include "foundation/ipc/child_process.h"
#include "tools/simulated_survey.h"

namespace zav_display_test {

// A worker whose data reader counts its calls and answers `dataAnswer`.
class CountingWorker : public CDspWorkerThread {
public:
    int ReadData() override
    {
        ++dataReads;
        return dataAnswer;
    }
    // The names of the buffers the last Initialize opened ("" for none).
    CString ResultsBufferName() const { return m_pResultsBuffer != nullptr ? m_pResultsBuffer->GetName() : CString(); }
    CString TriggerBufferName() const { return m_pTriggerBuffer != nullptr ? m_pTriggerBuffer->GetName() : CString(); }
    CString FixBufferName() const { return m_pFixBuffer != nullptr ? m_pFixBuffer->GetName() : CString(); }
    int dataReads = 0;
    int dataAnswer = 0;
};

// A main window on the test thread; its posted messages stay in the test
// thread's queue until Collect takes them.
class RecordingWindow {
public:
    RecordingWindow();
    ~RecordingWindow();
    CWnd& Wnd() { return wnd_; }
    // Takes the posted messages from the queue: WM_TIMER codes into Codes(),
    // WM_CLOSE counted. Waits up to `timeoutMs` until WM_CLOSE arrived when
    // `untilClose`.
    void Collect(bool untilClose, unsigned timeoutMs = 10000);
    // Waits up to `timeoutMs` until `count` codes equal to `code` arrived.
    bool WaitForCode(int code, int count, unsigned timeoutMs = 10000);
    const std::vector<int>& Codes() const { return codes_; }
    int Closes() const { return closes_; }

private:
    CWnd wnd_;
    std::vector<int> codes_;
    int closes_ = 0;
};

// The controller's side of a link of this process, with table 1 made.
class ParentLink {
public:
    ParentLink();
    CChildProcess& Link() { return *link_; }
    std::string SettingsName() const;
    // Writes the command and waits for the acknowledgement (the limit
    // stretched by the time scale). The worker reads a command only once it
    // has done with the one before, so an acknowledged command also tells
    // that the earlier ones were handled.
    bool Send(int command, unsigned timeoutMs = 5000);
    bool CloseSignalled(unsigned timeoutMs = 0);

private:
    std::unique_ptr<CChildProcess> link_;
};

// Settings for the loop's worker thread.
struct WorkerSetup {
    CDspDoc* doc = nullptr;
    int dataMode = 0;
    int dataAnswer = 0;
    CountingWorker* running = nullptr; // set while the worker runs
};

// The thread procedure: make, attach, run, detach, delete.
UINT RunCountingWorker(LPVOID param);

// Index of the next link of this process (separates tests within one run).
int NextLinkIndex();

// The display's waits (the process's) as they were, put back at the end of
// the scope, also when the test fails.
class WaitsKept {
public:
    WaitsKept() : kept_(Zav::display::Waits()) {}
    ~WaitsKept() { Zav::display::Waits() = kept_; }
    WaitsKept(const WaitsKept&) = delete;
    WaitsKept& operator=(const WaitsKept&) = delete;

private:
    Zav::display::DspWaits kept_;
};

} // namespace zav_display_test
