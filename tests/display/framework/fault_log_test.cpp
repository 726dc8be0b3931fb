// Faults that repeat while their cause lasts: the first reaches the log at
// once, repeats within the interval are counted instead of written, and the
// line of another kind is not held back by them.
#include "display/framework/dsp_fault_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/display/framework/logged_lines.h"

namespace {

TEST(DisplayFaultLog, ARepeatedFaultIsWrittenOnceAndAnotherKindStillIs)
{
    zav_test::LoggedLines log;
    for (int pass = 0; pass < 500; ++pass) {
        Zav::display::LogFault(QLog::Warning, "fault-log test: buffer %d held elsewhere", pass);
    }
    Zav::display::LogFault(QLog::Warning, "fault-log test: another kind %d", 7);
    EXPECT_EQ((std::vector<std::string>{"fault-log test: buffer 0 held elsewhere", "fault-log test: another kind 7"}),
              log.lines);
}

TEST(DisplayFaultLog, KindsNamedApartFromOneFormatAreLimitedEachOnItsOwn)
{
    zav_test::LoggedLines log;
    for (int pass = 0; pass < 100; ++pass) {
        for (const char* reason : {"bad time", "bad depth"}) {
            Zav::display::LogFaultOfKind(std::string("fault-log test: ") + reason, QLog::Warning,
                                         "fault-log test: record %d refused: %s", pass, reason);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"fault-log test: record 0 refused: bad time",
                                        "fault-log test: record 0 refused: bad depth"}),
              log.lines);
}

// More kinds failing at once than the limit keeps track of (far more than
// the display has): no kind loses its first line, and the kinds it keeps
// are still limited.
TEST(DisplayFaultLog, MoreKindsAtOnceThanItTracksLoseNoFirstLine)
{
    constexpr int kKinds = 300;
    zav_test::LoggedLines log;
    for (int pass = 0; pass < 2; ++pass) {
        for (int kind = 0; kind < kKinds; ++kind) {
            Zav::display::LogFaultOfKind("fault-log test: kind " + std::to_string(kind), QLog::Warning,
                                         "fault-log test: kind %d", kind);
        }
    }
    const std::set<std::string> written(log.lines.begin(), log.lines.end());
    EXPECT_EQ(static_cast<std::size_t>(kKinds), written.size());
    EXPECT_EQ(1, std::count(log.lines.begin(), log.lines.end(), "fault-log test: kind 0"));
}

TEST(DisplayFaultLog, NothingIsCountedWhileTheLogIsOff)
{
    zav_test::LoggedLines log;
    const int level = QLog::SetLevel(0);
    Zav::display::LogFault(QLog::Error, "fault-log test: while off %d", 1);
    QLog::SetLevel(level);
    Zav::display::LogFault(QLog::Error, "fault-log test: while off %d", 2);
    EXPECT_EQ((std::vector<std::string>{"fault-log test: while off 2"}), log.lines);
}

} // namespace
