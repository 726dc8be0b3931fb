// Test main of the display framework's windowed tests: starts wxWidgets once
// on the X display when there is one (the tests skip themselves otherwise)
// and sweeps /dev/shm of names crashed runs left, and at its end of its own.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

#include "tests/display/framework/window/held_events.h"
#include "tests/platform/ui/failing_assertions.h"
#include "tests/platform/ui/failing_toolkit_messages.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/support/left_out_cases.h"
#include "tests/support/watched_run.h"
#include "tests/support/unique_name.h"
#include "platform/ui/toolkit.h"

namespace zav_test {

bool& WxStarted()
{
    static bool started = false;
    return started;
}

} // namespace zav_test

int main(int argc, char** argv)
{
    zav_test::RunTheCasesInAWatchedChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    zav_test::LeaveOutTheCasesThePassNames();
    zav_test::FailTestsOnToolkitAssertions();
    zav_test::FailTestsOnToolkitMessages();
    zav_test::RemoveLeftoverNames();
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        int wxArgc = 1;
        char name[] = "zav_display_framework_window_tests";
        char* wxArgv[] = {name, nullptr};
        Zav::ui::ChooseX11Backend(); // as the display does, in any session
        zav_test::HoldEventsBeforeTheWindowSystem();
        wxApp::SetInstance(new wxApp()); // owned and deleted by wxEntryCleanup
        zav_test::WxStarted() = wxEntryStart(wxArgc, wxArgv);
    }
    const int result = RUN_ALL_TESTS();
    if (zav_test::WxStarted()) {
        wxEntryCleanup();
    }
    zav_test::RemoveOwnNames();
    return result;
}
