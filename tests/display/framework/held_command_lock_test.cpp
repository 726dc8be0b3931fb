// The command poll when the command cannot be read: against a peer process
// that keeps the settings buffer's lock (the read ends at the worker's lock
// time-out) and against a peer that scribbles over the buffer's header (its
// layout is refused). Either read is logged and left unacknowledged, and the
// next poll reads the same command once it can, without another
// announcement: a command is never acknowledged unread.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "display/framework/dsp_app.h"
#include "display/framework/dsp_names.h"
#include "foundation/ipc/child_process.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "platform/win32/object_names.h"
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

// A peer writes a block count no buffer holds over the settings buffer's
// header after CMD_RESET was written, and puts the header back later: the
// poll in between reads no command (the layout is refused), says why and
// acknowledges nothing; the one after reads CMD_RESET and acknowledges it.
TEST(ScribbledCommandLayout, ACommandWhoseLayoutIsRefusedIsReadAgainNotLost)
{
    zav_display_test::ParentLink parent;
    CDspApp app("held_command_lock_test");
    app.m_pChildProcess = new CChildProcess(parent.Link().GetPrefix());
    zav_test::LoggedLines log;

    ASSERT_TRUE(parent.Link().WriteCommand(CMD_RESET));
    const std::string segment = parent.Link().GetSettingsBuffer()->MappedSegmentName();
    const int fd = ::open(Zav::platform::ObjectPath(segment).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << segment;
    const off_t header = ::sysconf(_SC_PAGESIZE);  // the data follow the record page
    std::uint32_t count = 0;
    ASSERT_EQ(static_cast<ssize_t>(sizeof count), ::pread(fd, &count, sizeof count, header));
    const std::uint32_t scribbled = 0xFFFFFFFFu;
    ASSERT_EQ(static_cast<ssize_t>(sizeof scribbled), ::pwrite(fd, &scribbled, sizeof scribbled, header));
    ASSERT_TRUE(parent.Link().SetEvent(EVT_NEW_SETTINGS));
    EXPECT_EQ(CMD_UNDEFINED, app.PollControllerCommand());
    EXPECT_FALSE(parent.Link().IsEventSignalled(EVT_SETTINGS_READ, 0)) << "acknowledged unread";
    EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
                  return line.find("the controller's command not read: the layout of " + parent.SettingsName() +
                                   " was refused: its layout is broken") != std::string::npos;
              }))
        << ::testing::PrintToString(log.lines);
    EXPECT_FALSE(app.IsLinkBroken());

    ASSERT_EQ(static_cast<ssize_t>(sizeof count), ::pwrite(fd, &count, sizeof count, header));
    ::close(fd);
    EXPECT_EQ(CMD_RESET, app.PollControllerCommand());
    EXPECT_TRUE(parent.Link().IsEventSignalled(EVT_SETTINGS_READ, 0));
    EXPECT_EQ(CMD_UNDEFINED, app.PollControllerCommand());

    delete app.m_pChildProcess;
    app.m_pChildProcess = nullptr;
}

} // namespace
