// marivane: the echo-sounder display program. The controller starts it with
// its link prefix in the environment; the global application object runs
// through the window layer's entry. Its test build (ZAV_TEST_HOOKS, a target
// of the test trees only) also takes a test run's global names from the
// environment; the shipped program reads no test switch.
#include <string>

#include "display/app/marivane/marivane_app.h"
#include "display/framework/dsp_app.h"
#include "display/framework/dsp_assertion_log.h"
#include "display/framework/dsp_log.h"
#include "display/framework/dsp_x_error_log.h"
#if defined(ZAV_TEST_HOOKS)
#include "display/program/test_run_names.h"
#endif
#include "platform/ui/app.h"

namespace {

#if defined(ZAV_TEST_HOOKS)
// A test run keeps its global names apart from other runs.
class CMarivaneProgram : public CMarivaneApp {
public:
    BOOL InitInstance() override
    {
        Zav::display::TakeTestRunNames();
        return CMarivaneApp::InitInstance();
    }
};
#else
using CMarivaneProgram = CMarivaneApp;
#endif

CMarivaneProgram theApp;

} // namespace

int main(int argc, char** argv)
{
    Zav::display::OpenProgramLog("marivane");
    // A toolkit assertion is logged once per place, an X error once per
    // kind, and the display goes on.
    Zav::display::LogToolkitAssertions();
    Zav::display::LogXErrors();
    const int code = AfxWinMain(argc, argv);
    // The display runs on X11 (through XWayland in a Wayland session, the
    // window layer chooses it); the toolkit's own start is the check that an
    // X server answers.
    const std::string& why = Zav::ui::ToolkitStartFailure();
    if (!why.empty()) {
        // The reason names what was found: no server, one that refused, or
        // one that never answered.
        CDspApp::ReportNotStarted((why + " (the display runs on X11; in a Wayland session "
                                   "through XWayland, or under xvfb-run)").c_str());
        return CDspApp::kStartFailedExitCode;
    }
    return code;
}
