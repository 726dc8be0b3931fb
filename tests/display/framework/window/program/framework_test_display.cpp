// The framework test display: a display built on the framework with a plain
// view, started by a controller (the controller-side driver or a test) with
// "Prefix" in its environment. It reports to the file named by
// ZAV_TEST_DISPLAY_REPORT one line when its start-up is done ("init visible=V")
// and one per timer code its frame passes on ("code N visible=V L T R B").
// ZAV_TEST_DISPLAY_MOVE="x,y,w,h" moves the window at code 1 (so a test can
// see the placement kept for the next run); ZAV_TEST_TRIGGER_BUFFER and
// ZAV_TEST_SETTINGS_EVENT give the fixed global names of a test run.
// ZAV_TEST_DISPLAY_CORNER makes the window manager's answer to the frame's
// corner asked again (once the manager framed the window elsewhere) come
// late or never, and reports what the frame then holds:
//   "late": the toolkit hears nothing of the window's moves and sizes from
//     the request on until the manager has maximised the window; once the
//     asked corner no longer counts, one line "normal L T R B" (the
//     placement's normal rectangle), and "released" when the held events go.
//   "declined": the request never reaches the manager; a line
//     "rect L T R B after N ms" each time the frame's rectangle changes in
//     the 10 s after it.
// Either way a line "corner asked L T R B" (the frame's rectangle then).
// ZAV_TEST_DISPLAY_SETTLED (any value) reports one line "settled" once the
// frame, shown at code 1, has a placement that waits for nothing (its asked
// place framed, no size held): a test changes the window after that.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <wx/timer.h>
#include <wx/toplevel.h>

#include "display/framework/dsp_app.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_worker_thread.h"
#include "foundation/settings/project_settings.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/wx_window_system.h"
#include "tests/display/framework/window/frame_test_hooks.h"
#include "tests/display/framework/window/held_events.h"
#include "tests/display/framework/window/test_display_classes.h"

namespace {

using zav_dsp_test::TestDoc;
using zav_dsp_test::TestFrame;
using zav_dsp_test::TestView;

class TestWorker : public CDspWorkerThread {
public:
    int ReadData() override { return 0; }
};

UINT RunWorker(LPVOID param)
{
    auto* worker = new TestWorker;
    worker->Attach(static_cast<CDspDoc*>(param));
    worker->Run();
    worker->Detach();
    delete worker;
    return 0;
}

void Report(const std::string& line)
{
    const char* path = std::getenv("ZAV_TEST_DISPLAY_REPORT");
    if (path == nullptr || *path == '\0') {
        return;
    }
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// Reports "settled" once the shown frame's placement waits for nothing
// (ZAV_TEST_DISPLAY_SETTLED).
class SettledReport {
public:
    SettledReport() { watch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); }); }
    void Start(HWND frame)
    {
        if (frame_ != nullptr) {
            return;
        }
        frame_ = frame;
        watch_.Start(20);
    }

private:
    void Look()
    {
        if (!::IsWindow(frame_)) {
            watch_.Stop();
            return;
        }
        if (::IsWindowVisible(frame_) && Zav::ui::FramePlacementSettled(frame_)) {
            Report("settled");
            watch_.Stop();
        }
    }

    HWND frame_ = nullptr;
    wxTimer watch_;
};
std::unique_ptr<SettledReport> g_settledReport; // the UI thread's

void ReportCode(zav_dsp_test::TestFrame& frame, UINT_PTR code)
{
    if (code == 1 && g_settledReport) {
        g_settledReport->Start(frame.m_hWnd);
    }
    if (code == 1) {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        const char* move = std::getenv("ZAV_TEST_DISPLAY_MOVE");
        if (move != nullptr && std::sscanf(move, "%d,%d,%d,%d", &x, &y, &w, &h) == 4) {
            frame.MoveWindow(x, y, w, h);
        }
    }
    CRect rect;
    frame.GetWindowRect(&rect);
    char line[160];
    std::snprintf(line, sizeof line, "code %d visible=%d %ld %ld %ld %ld", static_cast<int>(code),
                  frame.IsWindowVisible() ? 1 : 0, static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    Report(line);
}

std::string Rect(const char* what, const RECT& r)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s %ld %ld %ld %ld", what, static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right), static_cast<long>(r.bottom));
    return line;
}

// The frame's corner asked again, answered late or never (ZAV_TEST_DISPLAY_CORNER).
class CornerAnswers {
public:
    explicit CornerAnswers(bool late) : late_(late)
    {
        watch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
        Zav::test::SetCornerRequestHook([this](HWND frame) { return Asked(frame); });
    }
    ~CornerAnswers() { Zav::test::SetCornerRequestHook({}); }

private:
    // The asked corner counts this long; the watch lasts this long.
    static constexpr auto kCornerCounts = std::chrono::milliseconds(3000);
    static constexpr auto kWatched = std::chrono::seconds(10);

    bool Asked(HWND frame)
    {
        CRect rect;
        ::GetWindowRect(frame, &rect);
        Report(Rect("corner asked", rect));
        if (frame_ != nullptr) {
            return late_;
        }
        frame_ = frame;
        asked_ = std::chrono::steady_clock::now();
        last_ = rect;
        if (late_) {
            auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(frame));
            if (top == nullptr || !held_.HoldConfigures(Zav::ui::FrameXWindow(*top))) {
                Report("cannot hold");
            }
        }
        watch_.Start(20);
        return late_;
    }
    void Look()
    {
        const auto now = std::chrono::steady_clock::now();
        if (!::IsWindow(frame_) || now - asked_ > kWatched) {
            watch_.Stop();
            held_.Release();
            return;
        }
        if (!late_) {
            CRect rect;
            ::GetWindowRect(frame_, &rect);
            if (rect != last_) {
                last_ = rect;
                const long ms = static_cast<long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now - asked_).count());
                Report(Rect("rect", rect) + " after " + std::to_string(ms) + " ms");
            }
            return;
        }
        if (!told_ && now - asked_ > kCornerCounts + std::chrono::milliseconds(200)) {
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            ::GetWindowPlacement(frame_, &placement);
            Report(Rect("normal", placement.rcNormalPosition));
            told_ = true;
        }
        auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(frame_));
        if (told_ && top != nullptr && Zav::ui::FrameMaximisedOrHiddenOnServer(*top)) {
            held_.Release();
            Report("released");
            watch_.Stop();
        }
    }

    bool late_;
    HWND frame_ = nullptr;
    std::chrono::steady_clock::time_point asked_;
    CRect last_;
    bool told_ = false;
    zav_test::HeldEvents held_;
    wxTimer watch_;
};

class TestDisplayApp : public CDspApp {
public:
    TestDisplayApp() : CDspApp("zav_framework_test_display") {}

    BOOL InitInstance() override
    {
        if (const char* name = std::getenv("ZAV_TEST_TRIGGER_BUFFER")) {
            Zav::display::set_trigger_buffer_name(name);
        }
        if (const char* name = std::getenv("ZAV_TEST_SETTINGS_EVENT")) {
            Zav::project_settings::set_settings_event_name(name);
        }
        SetRegistryKey("Marivane Tests");
        AddDocTemplate(new CSingleDocTemplate(zav_dsp_test::kTestTemplate, RUNTIME_CLASS(TestDoc),
                                              RUNTIME_CLASS(TestFrame),
                                              RUNTIME_CLASS(TestView)));
        CCommandLineInfo info;
        if (!ProcessShellCommand(info)) {
            return FALSE;
        }
        CDspApp::InitInstance();
        auto* frame = dynamic_cast<zav_dsp_test::TestFrame*>(m_pMainWnd);
        auto* frameDoc = frame != nullptr ? dynamic_cast<CDspDoc*>(frame->GetActiveDocument()) : nullptr;
        if (frameDoc == nullptr) {
            return FALSE;
        }
        frame->onHook = ReportCode;
        if (const char* corner = std::getenv("ZAV_TEST_DISPLAY_CORNER")) {
            if (std::strcmp(corner, "late") == 0 || std::strcmp(corner, "declined") == 0) {
                corner_ = std::make_unique<CornerAnswers>(std::strcmp(corner, "late") == 0);
            }
        }
        if (std::getenv("ZAV_TEST_DISPLAY_SETTLED") != nullptr) {
            g_settledReport = std::make_unique<SettledReport>();
        }
        Report(std::string("init visible=") + (frame->IsWindowVisible() ? "1" : "0"));
        return StartWorkerThread(RunWorker, frameDoc);
    }
    int ExitInstance() override
    {
        corner_.reset();
        g_settledReport.reset();
        return CDspApp::ExitInstance();
    }

private:
    std::unique_ptr<CornerAnswers> corner_;
};

TestDisplayApp theApp;

} // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("no X server (run under xvfb-run)\n");
        return 77;
    }
    zav_test::HoldEventsBeforeTheWindowSystem();
    return AfxWinMain(argc, argv);
}
