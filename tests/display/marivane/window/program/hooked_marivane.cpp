// The echo-sounder program with the display's test hook linked in
// (display/framework/dsp_test_hook.h: this file's RunDspTestHook takes the
// place of the library's empty one), for the tests that make a race with
// another process happen at a chosen step of the display instead of waiting
// for the machine's timing to bring it. A test program only: the shipped
// `marivane` installs no hook and reads none of these variables.
//
//   ZAV_TEST_HOOK_POINTS="<point>#<n>;<point>#<n>..."  the points armed, each
//       at its n-th passage (a hook point's name, dsp_test_hook.h, or a step
//       of the end, DspEndBound)
//   ZAV_TEST_HOOK_EVENTS=<name>  at the i-th armed point (from 0) the program
//       signals the event <name>_<i>_AT and waits for <name>_<i>_GO (at most
//       60 s, stretched by ZAV_TEST_TIME_SCALE) before it goes on
//   ZAV_TEST_END_BOUND_MS=<ms>  the display's bound on its end
//   ZAV_TEST_TRIGGER_BUFFER, ZAV_TEST_SETTINGS_EVENT  as for `marivane` in
//       the tests: the global names of a test run
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "display/app/marivane/marivane_app.h"
#include "display/framework/dsp_app.h"
#include "display/framework/dsp_assertion_log.h"
#include "display/framework/dsp_log.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_test_hook.h"
#include "display/framework/dsp_x_error_log.h"
#include "display/program/test_run_names.h"
#include "foundation/ipc/ipc_event.h"
#include "platform/ui/app.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tools/time_scale.h"

namespace {

// The armed points and their handshakes.
class Handshakes {
public:
    Handshakes(const std::string& points, const std::string& events)
    {
        std::istringstream list(points);
        std::string item;
        for (int i = 0; std::getline(list, item, ';'); ++i) {
            const std::size_t mark = item.rfind('#');
            Armed armed;
            armed.point = item.substr(0, mark);
            armed.passage = mark == std::string::npos ? 1 : std::atoi(item.c_str() + mark + 1);
            const std::string stem = events + "_" + std::to_string(i);
            armed.at = std::make_unique<CIpcEvent>(CString((stem + "_AT").c_str()));
            armed.go = std::make_unique<CIpcEvent>(CString((stem + "_GO").c_str()));
            armed_.push_back(std::move(armed));
        }
    }

    void Pass(const char* point)
    {
        Armed* reached = nullptr;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const int passage = ++passages_[point];
            for (Armed& armed : armed_) {
                if (armed.point == point && armed.passage == passage) {
                    reached = &armed;
                }
            }
        }
        if (reached != nullptr) {
            ::SetEvent(reached->at->GetHandle());
            ::WaitForSingleObject(reached->go->GetHandle(), Zav::tools::ScaledMs(60000));
        }
    }

private:
    struct Armed {
        std::string point;
        int passage = 1;
        std::unique_ptr<CIpcEvent> at;
        std::unique_ptr<CIpcEvent> go;
    };
    std::mutex mutex_;
    std::vector<Armed> armed_;
    std::map<std::string, int> passages_;
};

// The armed points, made before the display's threads start; none once the
// program's run is over.
std::unique_ptr<Handshakes> theHandshakes;
std::atomic<Handshakes*> theHook{nullptr};

class CHookedMarivane : public CMarivaneApp {
public:
    BOOL InitInstance() override
    {
        Zav::display::TakeTestRunNames();
        if (const char* bound = std::getenv("ZAV_TEST_END_BOUND_MS")) {
            Zav::display::Waits().endBoundMs = static_cast<DWORD>(std::strtoul(bound, nullptr, 10));
        }
        const char* points = std::getenv("ZAV_TEST_HOOK_POINTS");
        const char* events = std::getenv("ZAV_TEST_HOOK_EVENTS");
        if (points != nullptr && events != nullptr) {
            theHandshakes = std::make_unique<Handshakes>(points, events);
            theHook.store(theHandshakes.get());
        }
        return CMarivaneApp::InitInstance();
    }
};

CHookedMarivane theApp;

} // namespace

namespace Zav::display {

// This program's hook, in place of the library's empty one.
void RunDspTestHook(const char* point)
{
    if (Handshakes* handshakes = theHook.load()) {
        handshakes->Pass(point);
    }
}

} // namespace Zav::display

int main(int argc, char** argv)
{
    Zav::display::OpenProgramLog("marivane");
    Zav::display::LogToolkitAssertions();
    Zav::display::LogXErrors();
    const int code = AfxWinMain(argc, argv);
    theHook.store(nullptr);
    const std::string& why = Zav::ui::ToolkitStartFailure();
    if (!why.empty()) {
        CDspApp::ReportNotStarted(why.c_str());
        return CDspApp::kStartFailedExitCode;
    }
    return code;
}
