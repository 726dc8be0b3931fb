// The controller's session: a real child (this test executable, started
// through the platform with its link prefix) acknowledges each command, closes
// and ends after CMD_EXIT; a child that cannot start takes no commands; and
// the command texts the driver accepts; a child that lets go of the link or
// ends on a broken buffer, before, during or after CMD_EXIT; an event of the
// link cut while a command waits for its acknowledgement; a child that ends
// after CMD_EXIT without closing, which ends the wait for its close.
#include "tools/controller_session.h"
#include "tools/child_watch.h"
#include "tools/time_scale.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "foundation/ipc/child_process.h"
#include "foundation/ipc/child_process_codes.h"
#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_event.h"
#include "display/framework/dsp_names.h"
#include "platform/win32/handles.h"
#include "platform/win32/object_names.h"
#include "platform/win32/process_info.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/threads.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace {

// The link's prefix this child was started with; empty when none came.
CString LinkPrefix()
{
    char prefix[64];
    const DWORD length = GetEnvironmentVariableA(CChildProcess::kPrefixVariable, prefix, sizeof prefix);
    return length == 0 || length >= sizeof prefix ? CString() : CString(prefix);
}

// Reads the link's commands up to the second, or up to CMD_EXIT: the first
// is acknowledged, a later one when `acknowledge` says so of it. False when
// they did not come within a minute (scaled).
bool ReadTwoCommands(CChildProcess& link, const std::function<bool(int command)>& acknowledge)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(60000));
    for (int seen = 0; seen < 2;) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        DWORD result = WAIT_FAILED;
        if (!link.WaitForEvent(EVT_NEW_SETTINGS, 5, result) || result != WAIT_OBJECT_0) {
            continue;
        }
        link.ResetEvent(EVT_NEW_SETTINGS);
        const int command = link.ReadCommand();
        if (++seen == 1 || acknowledge(command)) {
            link.SetEvent(EVT_SETTINGS_READ);
        }
        if (command == CMD_EXIT) {
            break;
        }
    }
    return true;
}

// A display in small: acknowledges commands until CMD_EXIT, closes, and ends
// with the number of commands it read.
ZAV_TEST_HELPER(session_child) {
    const CString prefix = LinkPrefix();
    if (prefix.IsEmpty()) {
        return 90;
    }
    CChildProcess link{prefix};
    int count = 0;
    for (int pass = 0; pass < 12000; ++pass) {
        DWORD result = WAIT_FAILED;
        if (!link.WaitForEvent(EVT_NEW_SETTINGS, 5, result) || result != WAIT_OBJECT_0) {
            continue;
        }
        link.ResetEvent(EVT_NEW_SETTINGS);
        const int command = link.ReadCommand();
        ++count;
        link.SetEvent(EVT_SETTINGS_READ);
        if (command == CMD_EXIT) {
            break;
        }
    }
    link.SetEvent(EVT_CLOSE);
    return count;
}

// A child that never opens its end of the link (the test kills it).
ZAV_TEST_HELPER(session_child_never_attaches) {
    Sleep(60000);
    return 0;
}

// A child that ends at once without opening the link.
ZAV_TEST_HELPER(session_child_ends_at_once) {
    return 4;
}

// A display that dies: acknowledges its first command, then ends with 7 as
// soon as the second arrives, without acknowledging it.
ZAV_TEST_HELPER(session_child_dies) {
    const CString prefix = LinkPrefix();
    if (prefix.IsEmpty()) {
        return 90;
    }
    CChildProcess link{prefix};
    if (!ReadTwoCommands(link, [](int) { return false; })) {
        return 92;
    }
    return 7;
}

// A display whose link broke under it: acknowledges its first command (and,
// with args[1] "ack-exit", CMD_EXIT); at the next command, or after that
// acknowledgement, it lets go of the link as the display's worker does
// ("_CLOSE", no acknowledgement), lives on until the event args[0] is set
// (as a display takes its time to end) and ends with the broken survey
// buffer's exit code.
ZAV_TEST_HELPER(session_child_closes_broken) {
    const CString prefix = LinkPrefix();
    if (prefix.IsEmpty() || args.size() < 2) {
        return 90;
    }
    CChildProcess link{prefix};
    if (!ReadTwoCommands(link, [&](int command) { return command == CMD_EXIT && args[1] == "ack-exit"; })) {
        return 92;
    }
    link.SetEvent(EVT_CLOSE);
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, args[0].c_str());
    WaitForSingleObject(go, Zav::tools::ScaledMs(60000));
    CloseHandle(go);
    return Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode;
}

// A display whose peer cuts one of the link's events to nothing while a
// command waits for its acknowledgement: acknowledges its first command; at
// the second it cuts the event named by the suffix args[1] ("_CLOSE",
// "_SETTINGS_READ") for good, acknowledges nothing more, and ends once the
// event args[0] is set.
ZAV_TEST_HELPER(session_child_cuts_an_event) {
    const CString prefix = LinkPrefix();
    if (prefix.IsEmpty() || args.size() < 2) {
        return 90;
    }
    CChildProcess link{prefix};
    if (!ReadTwoCommands(link, [](int) { return false; })) {
        return 92;
    }
    const std::string path = Zav::platform::ObjectPath(std::string(prefix.GetString()) + args[1]);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) {
        return 91;
    }
    ::close(fd);
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, args[0].c_str());
    WaitForSingleObject(go, Zav::tools::ScaledMs(60000));
    CloseHandle(go);
    return 0;
}

// A display that ends on a fault after CMD_EXIT without closing its end of
// the link: acknowledges its first command and CMD_EXIT, then, once the
// event args[0] is set, ends with the broken survey buffer's exit code and
// no "_CLOSE".
ZAV_TEST_HELPER(session_child_ends_unclosed) {
    const CString prefix = LinkPrefix();
    if (prefix.IsEmpty() || args.empty()) {
        return 90;
    }
    CChildProcess link{prefix};
    if (!ReadTwoCommands(link, [](int command) { return command == CMD_EXIT; })) {
        return 92;
    }
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, args[0].c_str());
    WaitForSingleObject(go, Zav::tools::ScaledMs(60000));
    CloseHandle(go);
    return Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode;
}

// A display that is slow to start: makes its exit event ("Exit Event
// <pid>") only once the event args[0] is set, and ends with 0 when it found
// it signalled, 1 when not.
ZAV_TEST_HELPER(session_child_late_exit_event) {
    if (args.empty()) {
        return 90;
    }
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, args[0].c_str());
    WaitForSingleObject(go, Zav::tools::ScaledMs(60000));
    CloseHandle(go);
    CString name;
    name.Format(Zav::display::kExitEventFormat, static_cast<int>(GetCurrentProcessId()));
    const CIpcEvent exit(name);
    return WaitForSingleObject(exit.GetHandle(), 0) == WAIT_OBJECT_0 ? 0 : 1;
}

std::string SelfLine(const std::string& helper)
{
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return "\"" + std::string(path, n) + "\" --zav-helper " + helper;
}

int NextIndex()
{
    static std::atomic<int> next{100};
    return next++;
}

TEST(ControllerSession, ChildAcknowledgesEachCommandThenClosesAndEnds)
{
    Zav::tools::ControllerSession session(SelfLine("session_child"), NextIndex());
    ASSERT_TRUE(session.IsStarted());
    EXPECT_NE(0u, session.ChildProcessId());
    // The first answer waits for the child to come up.
    EXPECT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(20000)));
    EXPECT_TRUE(session.Send(CMD_PLAY, Zav::tools::ScaledMs(5000)));
    EXPECT_TRUE(session.Send(CMD_EXIT, Zav::tools::ScaledMs(5000)));
    EXPECT_TRUE(session.WaitForClose(Zav::tools::ScaledMs(20000)));
    EXPECT_EQ(3u, session.WaitForExit(Zav::tools::ScaledMs(20000)));
    // Nobody acknowledges any more.
    EXPECT_FALSE(session.Send(CMD_INIT, 20));
}

// The driver waits for the child to attach before its first command: true
// once the child has opened the link, false within the limit for a child
// that never does, and at once when the child has ended.
TEST(ControllerSession, WaitsUntilTheChildHasAttached)
{
    Zav::tools::ControllerSession session(SelfLine("session_child"), NextIndex());
    ASSERT_TRUE(session.IsStarted());
    EXPECT_TRUE(session.WaitUntilAttached(Zav::tools::ScaledMs(60000)));
    EXPECT_TRUE(session.Send(CMD_EXIT, Zav::tools::ScaledMs(20000)));
    EXPECT_EQ(1u, session.WaitForExit(Zav::tools::ScaledMs(20000)));
}

TEST(ControllerSession, WaitForAttachmentGivesUpOnAChildThatNeverAttaches)
{
    Zav::tools::ControllerSession session(SelfLine("session_child_never_attaches"), NextIndex());
    ASSERT_TRUE(session.IsStarted());
    EXPECT_FALSE(session.WaitUntilAttached(300));
    kill(static_cast<pid_t>(session.ChildProcessId()), SIGKILL);
    EXPECT_TRUE(session.WaitForExit(Zav::tools::ScaledMs(60000)));
}

TEST(ControllerSession, WaitForAttachmentEndsWhenTheChildHasEnded)
{
    Zav::tools::ControllerSession session(SelfLine("session_child_ends_at_once"), NextIndex());
    ASSERT_TRUE(session.IsStarted());
    ASSERT_EQ(4u, session.WaitForExit(Zav::tools::ScaledMs(60000)));
    EXPECT_FALSE(session.WaitUntilAttached(600000));
}

TEST(ControllerSession, AChildThatEndsEndsTheWaitForItsAcknowledgement)
{
    Zav::tools::ControllerSession session(SelfLine("session_child_dies"), NextIndex());
    ASSERT_TRUE(session.IsStarted());
    EXPECT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(20000)));
    EXPECT_FALSE(session.EndedChildStatus().has_value()) << "it still runs";
    // No time-out: only the child's end can end this wait.
    EXPECT_FALSE(session.Send(CMD_PLAY, INFINITE));
    EXPECT_EQ(7u, session.EndedChildStatus());
    EXPECT_FALSE(session.Send(CMD_STOP, INFINITE)) << "a dead child is not waited for";
}

// A child that lets go of the link (its "_CLOSE") reads no command any
// more: the wait for an acknowledgement ends then, not at the child's end,
// which may come seconds later.
TEST(ControllerSession, AChildThatClosesEndsTheWaitForItsAcknowledgement)
{
    const std::string go = zav_test::UniqueName("go");
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, go.c_str());
    ASSERT_NE(nullptr, event);
    Zav::tools::ControllerSession session(SelfLine("session_child_closes_broken") + " " + go + " no-ack",
                                          NextIndex());
    ASSERT_TRUE(session.IsStarted());
    EXPECT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(20000)));
    // No time-out: only the child's close (or end) can end this wait.
    EXPECT_FALSE(session.Send(CMD_PLAY, INFINITE));
    EXPECT_FALSE(session.EndedChildStatus().has_value()) << "the wait lasted until the child's end";
    EXPECT_FALSE(session.Send(CMD_STOP, INFINITE)) << "a closed child is not waited for";
    SetEvent(event);
    EXPECT_EQ(static_cast<DWORD>(Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode),
              session.WaitForExit(Zav::tools::ScaledMs(60000)));
    CloseHandle(event);
}

// A child that ends after CMD_EXIT without its "_CLOSE" ends the wait for
// the close: at once when it ended before the wait, else as it ends, never
// at the close's time-out; its exit code is there right after.
TEST(ControllerSession, AChildThatEndsUnclosedEndsTheWaitForItsClose)
{
    const struct {
        const char* what;
        bool endedBeforeTheWait;
    } cases[] = {{"ended during the wait", false}, {"ended before the wait", true}};
    for (const auto& c : cases) {
        const std::string go = zav_test::UniqueName("go");
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, go.c_str());
        ASSERT_NE(nullptr, event) << c.what;
        Zav::tools::ControllerSession session(SelfLine("session_child_ends_unclosed") + " " + go, NextIndex());
        ASSERT_TRUE(session.IsStarted()) << c.what;
        EXPECT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(20000))) << c.what;
        EXPECT_TRUE(session.Send(CMD_EXIT, Zav::tools::ScaledMs(20000))) << c.what;
        // The child waits for this event after CMD_EXIT's acknowledgement:
        // set here, it ends while (or before) the close is awaited.
        SetEvent(event);
        if (c.endedBeforeTheWait) {
            ASSERT_TRUE(session.WaitForExit(Zav::tools::ScaledMs(60000)).has_value()) << c.what;
        }
        const DWORD closeLimitMs = Zav::tools::ScaledMs(20000);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(session.WaitForClose(closeLimitMs)) << c.what;
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::milliseconds(closeLimitMs))
            << c.what << ": the close was awaited to its time-out after the child had ended";
        // Read without waiting: the child's end is what ended the wait.
        EXPECT_EQ(static_cast<DWORD>(Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode),
                  session.EndedChildStatus())
            << c.what;
        CloseHandle(event);
    }
}

// An event of the link cut while a command waits for its acknowledgement
// ends the wait as a fault naming that event: the acknowledgement's or the
// close's, whichever it was.
TEST(ControllerSession, AnEventCutDuringTheWaitForAnAcknowledgementIsNamed)
{
    for (const char* suffix : {"_CLOSE", "_SETTINGS_READ"}) {
        SCOPED_TRACE(suffix);
        const std::string go = zav_test::UniqueName("go");
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, go.c_str());
        ASSERT_NE(nullptr, event);
        Zav::tools::ControllerSession session(SelfLine("session_child_cuts_an_event") + " " + go + " " + suffix,
                                              NextIndex());
        ASSERT_TRUE(session.IsStarted());
        EXPECT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(20000)));
        const std::string cut = std::string(session.Prefix().GetString()) + suffix + " is broken";
        try {
            // No time-out: only the cut (or the child's end) ends this wait.
            session.Send(CMD_PLAY, INFINITE);
            ADD_FAILURE() << "the wait ended without a fault";
        } catch (const std::runtime_error& fault) {
            EXPECT_NE(std::string::npos, std::string(fault.what()).find(cut)) << fault.what();
        }
        EXPECT_FALSE(session.EndedChildStatus().has_value()) << "the wait lasted until the child's end";
        SetEvent(event);
        EXPECT_EQ(std::optional<DWORD>(0), session.WaitForExit(Zav::tools::ScaledMs(60000)));
        CloseHandle(event);
    }
}

// The exit event signalled before the child has made it (it is still
// starting): the session keeps the event, so the child opens it signalled
// and ends as told, instead of the signal going with the last handle.
TEST(ControllerSession, AnExitSignalledBeforeTheChildMadeItsEventReachesIt)
{
    const std::string go = zav_test::UniqueName("go");
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, go.c_str());
    ASSERT_NE(nullptr, event);
    Zav::tools::ControllerSession session(SelfLine("session_child_late_exit_event") + " " + go, NextIndex());
    ASSERT_TRUE(session.IsStarted());
    EXPECT_TRUE(session.SignalChildExit());
    SetEvent(event);
    EXPECT_EQ(std::optional<DWORD>(0), session.WaitForExit(Zav::tools::ScaledMs(60000)));
    CloseHandle(event);
}

// The settings buffer grown by another handle (a new generation, as the
// survey's publication makes) whose data segment a peer cuts to nothing
// just before the session's command write maps it: a cut undone within the
// reopen bound costs nothing (the command is written and acknowledged); one
// that stays is a fault that names the segment and what was found of it,
// never a segment that "could not be created".
TEST(ControllerSession, ASettingsSegmentCutAsACommandMapsItIsWaitedForOrNamed)
{
    const struct {
        const char* what;
        bool undone;
    } cases[] = {{"undone after 300 ms", true}, {"kept", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Zav::tools::ControllerSession session(SelfLine("session_child"), NextIndex());
        ASSERT_TRUE(session.IsStarted());
        ASSERT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(20000)));
        const std::string name = std::string(session.Prefix().GetString()) + "_SETTINGS";
        CIpcBuffer grower(CString(name.c_str()), CIpcBuffer::kWriterMode);
        ASSERT_TRUE(grower.Lock());
        grower.AddTable(2, 64, 16);
        const std::string segment = grower.MappedSegmentName();
        grower.Unlock();
        const std::string path = Zav::platform::ObjectPath(segment);
        std::string saved;
        {
            std::ifstream file(path, std::ios::binary);
            saved.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        ASSERT_FALSE(saved.empty()) << path;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(0, ::ftruncate(fd, 0));
        const auto restore = [&] {
            EXPECT_EQ(static_cast<ssize_t>(saved.size()), ::pwrite(fd, saved.data(), saved.size(), 0));
        };
        if (c.undone) {
            std::thread peer([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                restore();
            });
            EXPECT_TRUE(session.Send(CMD_PLAY, Zav::tools::ScaledMs(20000)));
            peer.join();
        } else {
            try {
                session.Send(CMD_PLAY, Zav::tools::ScaledMs(20000));
                ADD_FAILURE() << "a command was written through a segment cut for good";
            } catch (const std::runtime_error& fault) {
                const std::string what = fault.what();
                EXPECT_NE(std::string::npos,
                          what.find(segment + " was found broken (its file is 0 bytes: cut short by another process)"))
                    << what;
                EXPECT_EQ(std::string::npos, what.find("Could not create")) << what;
            }
            restore();
        }
        ::close(fd);
        // Whole again: the next command maps it.
        EXPECT_TRUE(session.Send(CMD_EXIT, Zav::tools::ScaledMs(20000)));
        EXPECT_EQ(c.undone ? 3u : 2u, session.WaitForExit(Zav::tools::ScaledMs(60000)));
    }
}

TEST(ControllerSession, ChildThatCannotStartTakesNoCommands)
{
    Zav::tools::ControllerSession session("/nonexistent/" + zav_test::UniqueName("program"), NextIndex());
    EXPECT_FALSE(session.IsStarted());
    EXPECT_EQ(0u, session.ChildProcessId());
    EXPECT_FALSE(session.Send(CMD_INIT, 0));
    EXPECT_FALSE(session.WaitForExit(0).has_value());
}

TEST(ControllerSession, CommandsByNameOrNumber)
{
    struct Case {
        const char* text;
        std::optional<int> command;
    } cases[] = {{"CMD_INIT", 0},   {"CMD_EXIT", 7},     {"CMD_UNDEFINED", -1}, {"CMD_DEVICE_SETTINGS", 14},
                 {"7", 7},          {"-1", -1},          {"99", 99},            {"cmd_exit", std::nullopt},
                 {"CMD unknown", std::nullopt}, {"", std::nullopt}, {"7x", std::nullopt},
                 {"99999999999999", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.command, Zav::tools::ControllerSession::ParseCommand(c.text)) << c.text;
    }
}

// A display that ended on a broken survey buffer ended on the run's fault,
// however its end fell against the run's last command: before CMD_EXIT was
// sent, while its acknowledgement was awaited, or after it was acknowledged.
// Its exit code is read once and kept, and the fault names the buffer.
TEST(ChildEnd, AChildThatEndedOnABrokenBufferIsAFaultWheneverItEnded)
{
    struct EndCase {
        const char* what;
        const char* mode;   // the helper's: acknowledges CMD_EXIT or not
        bool exitSent;      // CMD_EXIT sent before the child ends
    } cases[] = {
        {"during CMD_EXIT's wait", "no-ack", true},
        {"after CMD_EXIT", "ack-exit", true},
        {"before CMD_EXIT", "no-ack", false},
    };
    for (const EndCase& c : cases) {
        const std::string go = zav_test::UniqueName("go");
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, go.c_str());
        ASSERT_NE(nullptr, event) << c.what;
        Zav::tools::ControllerSession session(SelfLine("session_child_closes_broken") + " " + go + " " + c.mode,
                                              NextIndex());
        ASSERT_TRUE(session.IsStarted()) << c.what;
        EXPECT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(20000))) << c.what;
        EXPECT_NO_THROW(Zav::tools::ThrowIfChildEndedOnABrokenObject(session)) << c.what << ": it still runs";
        EXPECT_EQ(std::string(c.mode) == "ack-exit", session.Send(c.exitSent ? CMD_EXIT : CMD_PLAY, INFINITE))
            << c.what;
        SetEvent(event);
        ASSERT_TRUE(session.WaitForExit(Zav::tools::ScaledMs(60000)).has_value()) << c.what;
        try {
            if (c.exitSent) {
                Zav::tools::ThrowIfChildEndedOnABrokenObject(session);
            } else {
                Zav::tools::ReportEndedChild(session);
            }
            ADD_FAILURE() << c.what << ": no fault";
        } catch (const std::runtime_error& fault) {
            const std::string what = fault.what();
            EXPECT_NE(std::string::npos, what.find("a survey buffer the child reads is broken")) << what;
            EXPECT_NE(std::string::npos, what.find("ended with exit code 39")) << what;
        }
        EXPECT_EQ(static_cast<DWORD>(Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode), session.EndedChildStatus())
            << c.what << ": the code is kept";
        CloseHandle(event);
    }
}

// A child that ended with 0 after CMD_EXIT is no fault.
TEST(ChildEnd, AChildThatEndedWellIsNoFault)
{
    Zav::tools::ControllerSession session(SelfLine("session_child"), NextIndex());
    ASSERT_TRUE(session.IsStarted());
    EXPECT_TRUE(session.Send(CMD_EXIT, Zav::tools::ScaledMs(20000)));
    EXPECT_EQ(1u, session.WaitForExit(Zav::tools::ScaledMs(60000)));
    EXPECT_NO_THROW(Zav::tools::ThrowIfChildEndedOnABrokenObject(session));
}

}  // namespace
