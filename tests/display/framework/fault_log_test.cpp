// Faults that repeat while their cause lasts: the first reaches the log at
// once, repeats within the interval are counted instead of written, and the
// line of another kind is not held back by them.
#include "display/framework/dsp_fault_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The process's log switched to the signal while the test runs, with no
// kind of fault logged yet (as in a new process).
class LoggedLines {
public:
    LoggedLines() : level_(QLog::SetLevel(2)), mode_(QLog::SetMode(QLog::kModeSignal))
    {
        Zav::display::ForgetLoggedFaultKinds();
        connection_ = QLog::LogSignal.connect(
            [this](const CZAVTime&, QLog::eSeverity, const std::string& line) { lines.push_back(line); });
    }
    ~LoggedLines()
    {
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

TEST(DisplayFaultLog, ARepeatedFaultIsWrittenOnceAndAnotherKindStillIs)
{
    LoggedLines log;
    for (int pass = 0; pass < 500; ++pass) {
        Zav::display::LogFault(QLog::Warning, "fault-log test: buffer %d held elsewhere", pass);
    }
    Zav::display::LogFault(QLog::Warning, "fault-log test: another kind %d", 7);
    EXPECT_EQ((std::vector<std::string>{"fault-log test: buffer 0 held elsewhere", "fault-log test: another kind 7"}),
              log.lines);
}

TEST(DisplayFaultLog, KindsNamedApartFromOneFormatAreLimitedEachOnItsOwn)
{
    LoggedLines log;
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
    LoggedLines log;
    const int level = QLog::SetLevel(0);
    Zav::display::LogFault(QLog::Error, "fault-log test: while off %d", 1);
    QLog::SetLevel(level);
    Zav::display::LogFault(QLog::Error, "fault-log test: while off %d", 2);
    EXPECT_EQ((std::vector<std::string>{"fault-log test: while off 2"}), log.lines);
}

} // namespace
