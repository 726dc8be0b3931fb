// Faults that repeat while their cause lasts: the first reaches the log at
// once, repeats within the interval are counted instead of written, and the
// line of another kind is not held back by them.
#include "display/framework/dsp_fault_log.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// More kinds failing at once than the table keeps (far more than the
// display has): no kind loses its first line, and none is written more
// often than it came.
TEST(DisplayFaultLog, MoreKindsAtOnceThanItTracksLoseNoFirstLine)
{
    constexpr int kKinds = 300;
    constexpr int kPasses = 2;
    zav_test::LoggedLines log;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int kind = 0; kind < kKinds; ++kind) {
            Zav::display::LogFaultOfKind("fault-log test: kind " + std::to_string(kind), QLog::Warning,
                                         "fault-log test: kind %d", kind);
        }
    }
    for (int kind = 0; kind < kKinds; ++kind) {
        const auto times = std::count(log.lines.begin(), log.lines.end(), "fault-log test: kind " + std::to_string(kind));
        EXPECT_LE(1, times) << kind;
        EXPECT_GE(kPasses, times) << kind;
    }
}

// A table full of kinds that each still owe a count of left-out lines and
// have gone quiet: a new kind takes the entry idle longest and is limited as
// in a free table, one line for a burst of it.
TEST(DisplayFaultLog, KindsThatOweACountAndWentQuietMakeRoomForANewKind)
{
    constexpr int kQuietKinds = 400;
    zav_test::LoggedLines log;
    for (int kind = 0; kind < kQuietKinds; ++kind) {
        for (int time = 0; time < 2; ++time) {
            Zav::display::LogFaultOfKind("fault-log test: quiet " + std::to_string(kind), QLog::Warning,
                                         "fault-log test: quiet %d", kind);
        }
    }
    log.lines.clear();
    for (int time = 0; time < 100; ++time) {
        Zav::display::LogFault(QLog::Warning, "fault-log test: new kind, time %d", time);
    }
    EXPECT_EQ((std::vector<std::string>{"fault-log test: new kind, time 0"}), log.lines);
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
