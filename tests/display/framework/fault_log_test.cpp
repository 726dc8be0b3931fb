// Faults that repeat while their cause lasts: the first reaches the log at
// once, repeats within the interval are counted instead of written, and the
// line of another kind is not held back by them.
#include "display/framework/dsp_fault_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/display/framework/fault_log_clock.h"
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

using zav_test::FaultLogClock;

// How many kinds the table keeps.
constexpr int kTableKinds = 256;

struct CyclingCase {
    int kinds;
    std::size_t lines;
};

// More kinds failing again and again within the interval than the table
// keeps (far more than the display has): the kinds in the table keep their
// entries and are written once, each further kind is written every time.
TEST(DisplayFaultLog, MoreKindsCyclingThanItTracksKeepTheKindsItHas)
{
    constexpr int kPasses = 2;
    for (const CyclingCase& cycling : {CyclingCase{257, 258}, CyclingCase{300, 344}}) {
        FaultLogClock clock;
        zav_test::LoggedLines log;
        for (int pass = 0; pass < kPasses; ++pass) {
            for (int kind = 0; kind < cycling.kinds; ++kind) {
                Zav::display::LogFaultOfKind("fault-log test: kind " + std::to_string(kind), QLog::Warning,
                                             "fault-log test: kind %d", kind);
            }
            clock.Advance(1);
        }
        EXPECT_EQ(cycling.lines, log.lines.size()) << cycling.kinds << " kinds";
        for (int kind = 0; kind < cycling.kinds; ++kind) {
            const auto times =
                std::count(log.lines.begin(), log.lines.end(), "fault-log test: kind " + std::to_string(kind));
            EXPECT_EQ(kind < kTableKinds ? 1 : kPasses, times) << cycling.kinds << " kinds, kind " << kind;
        }
    }
}

// Kinds "fault-log test: quiet <from>" up to before <to>, each written once
// and owing one count.
void LogQuietKindsTwice(int from, int to)
{
    for (int kind = from; kind < to; ++kind) {
        for (int time = 0; time < 2; ++time) {
            Zav::display::LogFaultOfKind("fault-log test: quiet " + std::to_string(kind), QLog::Warning,
                                         "fault-log test: quiet %d", kind);
        }
    }
}

// A table full of kinds that each still owe a count: a new kind is written
// without a limit until a kind has had no line for an interval; then it
// takes that kind's entry, whose count is written first, and is limited as
// in a free table, one line for a burst of it.
TEST(DisplayFaultLog, AKindIdleForAnIntervalGivesItsEntryAfterItsCount)
{
    constexpr int kQuietKinds = 400;
    FaultLogClock clock;
    zav_test::LoggedLines log;
    LogQuietKindsTwice(0, kQuietKinds);
    clock.Advance(Zav::display::kFaultRepeatIntervalMs - 1);
    log.lines.clear();
    for (int time = 0; time < 3; ++time) {
        Zav::display::LogFault(QLog::Warning, "fault-log test: early kind, time %d", time);
    }
    EXPECT_EQ((std::vector<std::string>{"fault-log test: early kind, time 0", "fault-log test: early kind, time 1",
                                        "fault-log test: early kind, time 2"}),
              log.lines);

    clock.Advance(1);
    log.lines.clear();
    for (int time = 0; time < 100; ++time) {
        Zav::display::LogFault(QLog::Warning, "fault-log test: new kind, time %d", time);
    }
    EXPECT_EQ((std::vector<std::string>{"fault-log test: quiet 0 (1 more like it since the last line)",
                                        "fault-log test: new kind, time 0"}),
              log.lines);
}

// A kind whose format has placeholders owes its count with the text of its
// last line, which names what the format leaves open, not with the format.
TEST(DisplayFaultLog, ACountOwedIsWrittenWithTheKindsLastLine)
{
    FaultLogClock clock;
    zav_test::LoggedLines log;
    for (const char* holder : {"process 1", "process 2"}) {
        Zav::display::LogFault(QLog::Warning, "fault-log test: lock of %s not obtained, held by %s; read again",
                               "settings", holder);
    }
    // Every other entry owes a count too, and had its line later.
    clock.Advance(1);
    LogQuietKindsTwice(1, kTableKinds);
    clock.Advance(Zav::display::kFaultRepeatIntervalMs);
    log.lines.clear();
    Zav::display::LogFault(QLog::Warning, "fault-log test: new kind, time %d", 0);
    EXPECT_EQ((std::vector<std::string>{"fault-log test: lock of settings not obtained, held by process 1; read again "
                                        "(1 more like it since the last line)",
                                        "fault-log test: new kind, time 0"}),
              log.lines);
}

// An idle kind that owes nothing gives its entry before one that owes a
// count, so no count line is written while such an entry is there.
TEST(DisplayFaultLog, AKindThatOwesNothingGivesItsEntryFirst)
{
    FaultLogClock clock;
    zav_test::LoggedLines log;
    for (int kind = 0; kind < kTableKinds; ++kind) {
        const int times = kind == kTableKinds - 1 ? 1 : 2;
        for (int time = 0; time < times; ++time) {
            Zav::display::LogFaultOfKind("fault-log test: quiet " + std::to_string(kind), QLog::Warning,
                                         "fault-log test: quiet %d", kind);
        }
    }
    clock.Advance(Zav::display::kFaultRepeatIntervalMs);
    log.lines.clear();
    for (int time = 0; time < 3; ++time) {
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
