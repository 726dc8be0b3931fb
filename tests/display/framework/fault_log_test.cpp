// Faults that repeat while their cause lasts: the first reaches the log at
// once, repeats within the interval are counted instead of written, and the
// line of another kind is not held back by them.
#include "display/framework/dsp_fault_log.h"

#include <gtest/gtest.h>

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
