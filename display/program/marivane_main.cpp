// marivane: the echo-sounder display program. The controller starts it with
// its link prefix in the environment; the global application object runs
// through the window layer's entry.
#include <cstdio>
#include <cstdlib>

#include "display/app/marivane/marivane_app.h"
#include "display/framework/dsp_assertion_log.h"
#include "display/framework/dsp_log.h"
#include "display/framework/dsp_names.h"
#include "foundation/settings/project_settings.h"

namespace {

// A test run keeps its global names apart from other runs.
class CMarivaneProgram : public CMarivaneApp {
public:
    BOOL InitInstance() override
    {
        if (const char* name = std::getenv("ZAV_TEST_TRIGGER_BUFFER")) {
            Zav::display::set_trigger_buffer_name(name);
        }
        if (const char* name = std::getenv("ZAV_TEST_SETTINGS_EVENT")) {
            Zav::project_settings::set_settings_event_name(name);
        }
        return CMarivaneApp::InitInstance();
    }
};

CMarivaneProgram theApp;

} // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "marivane: no X display (set DISPLAY or run under xvfb-run)\n");
        return 77;
    }
    Zav::display::OpenProgramLog("marivane");
    // A toolkit assertion is logged once per place and the display goes on.
    Zav::display::LogToolkitAssertions();
    return AfxWinMain(argc, argv);
}
