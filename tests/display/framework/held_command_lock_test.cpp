// The command poll against a peer process that keeps the settings buffer's
// lock: the read ends at the worker's lock time-out, is logged with the
// holder and left unacknowledged, and the next poll reads the same command
// once the lock is free, without another announcement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display/framework/dsp_app.h"
#include "display/framework/dsp_names.h"
#include "foundation/ipc/child_process.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "tests/display/framework/display_fixture.h"
#include "tests/display/framework/logged_lines.h"
#include "tests/support/helper_process.h"

namespace {

// Holds buffer args[0] exclusively, says "held" and lets go on "go".
ZAV_TEST_HELPER(settings_lock_holder)
{
    Zav::MultiIPCBuffer buffer(args.at(0));
    if (!buffer.LockExclusive(INFINITE)) {
        return 1;
    }
    zav_test::HelperSay("held");
    zav_test::HelperHear();
    buffer.Unlock();
    return 0;
}

TEST(HeldCommandLock, ACommandWhoseLockIsHeldIsReadAgainNotLost)
{
    const zav_display_test::WaitsKept waits;
    Zav::display::Waits().bufferLockMs = 200;
    zav_display_test::ParentLink parent;
    CDspApp app("held_command_lock_test");
    app.m_pChildProcess = new CChildProcess(parent.Link().GetPrefix());
    zav_test::LoggedLines log;

    ASSERT_TRUE(parent.Link().WriteCommand(CMD_RESET));
    zav_test::HelperProcess peer("settings_lock_holder", {parent.SettingsName()});
    ASSERT_TRUE(peer.WaitForLine("held"));
    ASSERT_TRUE(parent.Link().SetEvent(EVT_NEW_SETTINGS));
    EXPECT_EQ(CMD_UNDEFINED, app.PollControllerCommand());
    EXPECT_FALSE(parent.Link().IsEventSignalled(EVT_SETTINGS_READ, 0)) << "acknowledged unread";
    const std::string holder = "held by process " + std::to_string(peer.Pid());
    EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
                  return line.find("the controller's command not read: lock of " + parent.SettingsName()) !=
                             std::string::npos &&
                         line.find(holder) != std::string::npos;
              }))
        << ::testing::PrintToString(log.lines);
    // Still held: still unread, still unacknowledged.
    EXPECT_EQ(CMD_UNDEFINED, app.PollControllerCommand());
    EXPECT_FALSE(parent.Link().IsEventSignalled(EVT_SETTINGS_READ, 0));

    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
    EXPECT_EQ(CMD_RESET, app.PollControllerCommand());
    EXPECT_TRUE(parent.Link().IsEventSignalled(EVT_SETTINGS_READ, 0));
    // Read once: the next poll waits for the next announcement.
    EXPECT_EQ(CMD_UNDEFINED, app.PollControllerCommand());

    delete app.m_pChildProcess;
    app.m_pChildProcess = nullptr;
}

} // namespace
