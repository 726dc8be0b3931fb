// The framework test display: a display built on the framework with a plain
// view, started by a controller (the controller-side driver or a test) with
// "Prefix" in its environment. It reports to the file named by
// ZAV_TEST_DISPLAY_REPORT one line when its start-up is done ("init visible=V")
// and one per timer code its frame passes on ("code N visible=V L T R B").
// ZAV_TEST_DISPLAY_MOVE="x,y,w,h" moves the window at code 1 (so a test can
// see the placement kept for the next run); ZAV_TEST_TRIGGER_BUFFER and
// ZAV_TEST_SETTINGS_EVENT give the fixed global names of a test run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/framework/dsp_app.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_worker_thread.h"
#include "foundation/settings/project_settings.h"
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

void ReportCode(zav_dsp_test::TestFrame& frame, UINT_PTR code)
{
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
        Report(std::string("init visible=") + (frame->IsWindowVisible() ? "1" : "0"));
        return StartWorkerThread(RunWorker, frameDoc);
    }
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
    return AfxWinMain(argc, argv);
}
