// The controller's session: a real child (this test executable, started
// through the platform with its link prefix) acknowledges each command, closes
// and ends after CMD_EXIT; a child that cannot start takes no commands; and
// the command texts the driver accepts.
#include "tools/controller_session.h"
#include "tools/time_scale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>

#include "foundation/ipc/child_process.h"
#include "platform/win32/process_info.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace {

// A display in small: acknowledges commands until CMD_EXIT, closes, and ends
// with the number of commands it read.
ZAV_TEST_HELPER(session_child) {
    char prefix[64];
    const DWORD length = GetEnvironmentVariableA(CChildProcess::kPrefixVariable, prefix, sizeof prefix);
    if (length == 0 || length >= sizeof prefix) {
        return 90;
    }
    CChildProcess link{CString(prefix)};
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
    char prefix[64];
    const DWORD length = GetEnvironmentVariableA(CChildProcess::kPrefixVariable, prefix, sizeof prefix);
    if (length == 0 || length >= sizeof prefix) {
        return 90;
    }
    CChildProcess link{CString(prefix)};
    for (int seen = 0; seen < 2;) {
        DWORD result = WAIT_FAILED;
        if (!link.WaitForEvent(EVT_NEW_SETTINGS, 5, result) || result != WAIT_OBJECT_0) {
            continue;
        }
        link.ResetEvent(EVT_NEW_SETTINGS);
        link.ReadCommand();
        if (++seen == 1) {
            link.SetEvent(EVT_SETTINGS_READ);
        }
    }
    return 7;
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

}  // namespace
