// A failed toolkit assertion in the display: one error line in the program's
// log for each place, with the place, the condition and the message, and the
// program goes on past it.
#include "display/framework/dsp_assertion_log.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "platform/ui/assertion_handler.h"
#include "tests/platform/ui/failing_assertions.h"

namespace {

// The process's log switched to the signal, and the display's assertion
// handler installed, while the test runs (no X server is needed).
class AssertionLogLines {
public:
    AssertionLogLines() : level_(QLog::SetLevel(2)), mode_(QLog::SetMode(QLog::kModeSignal))
    {
        connection_ = QLog::LogSignal.connect(
            [this](const CZAVTime&, QLog::eSeverity, const std::string& line) { lines.push_back(line); });
        Zav::display::LogToolkitAssertions();
    }
    ~AssertionLogLines()
    {
        zav_test::FailTestsOnToolkitAssertions(); // the test program's own again
        connection_.disconnect();
        QLog::SetMode(mode_);
        QLog::SetLevel(level_);
    }
    std::vector<std::string> lines;

private:
    int level_;
    int mode_;
    boost::signals2::connection connection_;
};

constexpr int kCheckLine = __LINE__ + 3;
int FailAt(int value)
{
    wxCHECK_MSG(value > 10, -1, "the value is too small"); // one place for every call
    return value;
}

TEST(DisplayAssertionLog, EachPlaceIsLoggedOnceWithItsDetailsAndTheProgramGoesOn)
{
    AssertionLogLines log;
    int returned = 0;
    for (int pass = 0; pass < 5; ++pass) {
        returned += FailAt(pass);
    }
    EXPECT_EQ(-5, returned); // every call went on past the check
    wxFAIL_MSG("another place");
    const int secondLine = __LINE__ - 1;
    ASSERT_EQ(2u, log.lines.size());
    const std::string file = __FILE__;
    EXPECT_EQ("Display: toolkit assertion at " + file + "(" + std::to_string(kCheckLine) +
                  ") in FailAt(): value > 10: the value is too small",
              log.lines[0]);
    EXPECT_NE(std::string::npos, log.lines[1].find(file + "(" + std::to_string(secondLine) + ")")) << log.lines[1];
    EXPECT_NE(std::string::npos, log.lines[1].find(": another place")) << log.lines[1];
}

} // namespace
