// An X error in the display is logged as the display's other faults are:
// the first of a kind at once, then at most one line of the kind per
// interval, with the number left out since; the program goes on.
#include "display/framework/dsp_x_error_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/framework/dsp_fault_log.h"
#include "platform/ui/x_errors.h"
#include "tests/display/framework/fault_log_clock.h"
#include "tests/display/framework/logged_lines.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_error_connection.h"

namespace {

// The display's X error handlers while it lives.
class LoggedXErrors {
public:
    LoggedXErrors() { Zav::display::LogXErrors(); }
    ~LoggedXErrors() { Zav::ui::RemoveXErrorHandlers(); }
    LoggedXErrors(const LoggedXErrors&) = delete;
    LoggedXErrors& operator=(const LoggedXErrors&) = delete;
};

TEST(DisplayXErrorLog, AKindIsLoggedOncePerIntervalWithTheNumberLeftOut)
{
    ZAV_REQUIRE_WX();
    const zav_test::XErrorConnection x;
    ASSERT_NE(nullptr, x.display);
    zav_test::FaultLogClock clock;
    zav_test::LoggedLines log;
    const LoggedXErrors handlers;
    const auto mapGoneWindows = [&x](int times) {
        for (int time = 0; time < times; ++time) {
            XMapWindow(x.display, x.GoneWindow());
        }
        XSync(x.display, False); // every answer handled
    };

    mapGoneWindows(3);
    ASSERT_EQ(1u, log.lines.size()) << ::testing::PrintToString(log.lines);
    const std::string first = log.lines[0];
    EXPECT_EQ(0u, first.rfind("Display: X error BadWindow", 0)) << first;
    EXPECT_NE(std::string::npos, first.find("X_MapWindow")) << first;

    clock.Advance(Zav::display::kFaultRepeatIntervalMs - 1);
    mapGoneWindows(1);
    EXPECT_EQ(1u, log.lines.size()) << "within the interval";

    clock.Advance(1);
    mapGoneWindows(1);
    EXPECT_EQ((std::vector<std::string>{first, first + " (3 more like it since the last line)"}), log.lines);
}

} // namespace
