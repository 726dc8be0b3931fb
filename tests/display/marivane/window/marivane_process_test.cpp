// The echo-sounder program as the controller's real child under Xvfb: a live
// survey of the controller driver, controllers killed with SIGKILL (once
// while holding a data buffer's exclusive lock), a survey writing garbage,
// a display killed under the driver, its X server gone under it, an unknown
// command, a start without the controller's prefix (also with a log folder
// to make or one that cannot be written), survey records of random bytes, survey buffers whose
// headers were overwritten once and a peer that keeps switching them between
// their own and hostile layouts, each with the line it leaves in the
// program's or the driver's log or on the terminal. The settings the program keeps are read back from the
// test's own registry folder, the logs from its own local application-data
// folder. Screenshots show the plot and the tool bar at a stored
// size (the large one is kept as marivane-large-toolbar.png).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>

#include "display/controls/s52_colors.h"
#include "platform/suite/zav_resource_bitmaps.h"
#include "platform/gdi/system_look.h"
#include "platform/win32/object_names.h"
#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/settings/zav_registry.h"
#include "tests/display/marivane/window/layout_scribbler.h"
#include "tests/display/marivane/window/png_screenshot.h"
#include "tests/display/marivane/window/process_fixture.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/silent_x_server.h"
#include "tests/support/unique_name.h"
#include "tests/support/virtual_x_server.h"
#include "tools/controller_session.h"
#include "tools/link_leftovers.h"
#include "tools/screen_capture.h"
#include "tools/simulated_survey.h"
#include "tools/table_writer.h"
#include "tools/time_scale.h"

namespace {

using namespace marivane_process;

// Publishes the survey, starts it live and plays it on the session's display;
// says "started <pid> <prefix>" once the display acknowledged CMD_INIT and
// CMD_PLAY. False when the display never attached or answered.
bool StartLiveDisplay(Zav::tools::ControllerSession& session, Zav::tools::SimulatedSurvey& survey)
{
    survey.Publish();
    survey.StartLive();
    if (!session.WaitUntilAttached(Limit(120000)) || !session.Send(CMD_INIT, Limit(20000)) ||
        !session.Send(CMD_PLAY, Limit(20000))) {
        return false;
    }
    zav_test::HelperSay("started " + std::to_string(session.ChildProcessId()) + " " + session.Prefix().GetString());
    return true;
}

// A controller with a live survey; says "started <pid> <prefix>" once the
// display acknowledged CMD_INIT and CMD_PLAY, ticks for a second and a half, then
// says "running" (or, with "lock", takes system 1's data buffer exclusively
// and says "locked") and goes on until it is killed.
ZAV_TEST_HELPER(live_controller)
{
    Zav::tools::ControllerSession session(args.at(0), 0);
    Zav::tools::SimulatedSurvey survey(std::string(session.Prefix().GetString()) + "_SETTINGS");
    if (!StartLiveDisplay(session, survey)) {
        return 1;
    }
    const auto end = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < end) {
        if (survey.Tick(Clock::now()).results) {
            session.Send(CMD_RES_UPDATE, Limit(5000));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (args.size() > 1 && args[1] == "lock") {
        Zav::tools::TableWriter writer(survey.DataBufferName(1));
        writer.Lock();
        zav_test::HelperSay("locked");
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    zav_test::HelperSay("running");
    for (;;) {
        survey.Tick(Clock::now());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A controller whose survey's records turn into random bytes: says "started
// <pid> <prefix>" once the display acknowledged CMD_INIT and CMD_PLAY, then
// for `seconds` (args[1]) overwrites every record of every table of system
// 1's data buffer with seeded random bytes (the tables themselves left as
// they are), says "garbage written", ends the display with CMD_EXIT and says
// "exit code <code>".
ZAV_TEST_HELPER(random_records_controller)
{
    Zav::tools::ControllerSession session(args.at(0), 0);
    Zav::tools::SimulatedSurvey survey(std::string(session.Prefix().GetString()) + "_SETTINGS");
    if (!StartLiveDisplay(session, survey)) {
        return 1;
    }
    std::mt19937 random(105);
    Zav::tools::TableWriter writer(survey.DataBufferName(1));
    const auto end = Clock::now() + std::chrono::seconds(std::stoi(args.at(1)));
    while (Clock::now() < end) {
        if (writer.Lock()) {
            const CIpcBuffer& shared = writer.Buffer();
            for (int t = 1; static_cast<std::uint32_t>(t) <= shared.GetTableCount(); ++t) {
                std::vector<unsigned char> bytes(shared.GetRecordSize(t));
                for (std::uint32_t r = 1; r <= shared.GetSlotCount(t); ++r) {
                    for (unsigned char& byte : bytes) {
                        byte = static_cast<unsigned char>(random());
                    }
                    writer.WriteRecord(t, static_cast<int>(r), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
                }
            }
            writer.Unlock();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    zav_test::HelperSay("garbage written");
    if (!session.Send(CMD_EXIT, Limit(20000))) {
        return 2;
    }
    session.WaitForClose(Limit(30000));
    const std::optional<DWORD> code = session.WaitForExit(Limit(30000));
    zav_test::HelperSay("exit code " + (code ? std::to_string(*code) : std::string("none")));
    return 0;
}

class MarivaneProcess : public ProcessTest {
protected:
    MarivaneProcess() : ProcessTest("zav-marivane-process") {}

    // The link prefix from the driver's first line, "started <pid> prefix
    // <prefix>"; empty before the line.
    std::string LinkPrefix() const
    {
        std::istringstream started(DriverOutput());
        std::string word;
        std::string prefix;
        started >> word >> word >> word >> prefix;
        return prefix;
    }
    // The exit status of `pid` within `timeoutMs`; -1 when it still runs.
    static int WaitFor(pid_t pid, int timeoutMs) { return ExitStatusWithin(pid, timeoutMs); }
    // The display's pid from the driver's "started <pid> ..." line.
    pid_t DisplayPid(int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            std::istringstream lines(DriverOutput());
            std::string word;
            long pid = 0;
            if (lines >> word >> pid && word == "started") {
                return static_cast<pid_t>(pid);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    // Resident memory of `pid` in KiB (0 when gone).
    static long ResidentKiB(pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0) {
                return std::stol(line.substr(6));
            }
        }
        return 0;
    }
    // The display started by hand (no "Prefix"), its standard error in a
    // file: its exit status and what it wrote there.
    struct StartFailure {
        int status = -1;
        std::string errors;
    };
    StartFailure RunWithoutPrefix()
    {
        StartFailure failure;
        EXPECT_EQ(nullptr, std::getenv("Prefix"));
        const std::string errors = folder_ + "/display-errors.txt";
        const pid_t pid = Spawn({ZAV_MARIVANE, "Echo", "1"}, 2, errors);
        EXPECT_NE(-1, pid);
        if (pid == -1) {
            return failure;
        }
        failure.status = WaitFor(pid, Limit(60000));
        failure.errors = FileText(errors);
        return failure;
    }
    // The keys the display keeps for the next run.
    void ExpectSettingsKept()
    {
        CZAVRegistry store(CString("marivane"), CString("Echo 1"), 2, 2, HKEY_CURRENT_USER, 0);
        DWORD version = 0;
        EXPECT_TRUE(store.ReadDword("Version", version));
        EXPECT_EQ(1003u, version);
        int systems = 0;
        EXPECT_TRUE(store.ReadInt("Number of Systems", systems));
        EXPECT_EQ(Zav::tools::SimulatedSurvey::kSystemCount, systems);
        int id = 0;
        EXPECT_TRUE(store.ReadInt("System 1 - ID", id));
        EXPECT_EQ(1, id);
    }
};

TEST_F(MarivaneProcess, ALiveSurveyRunsAndEndsWithExit)
{
    const pid_t driver = StartDriver({"--simulate", "--seconds", "5", kDisplayLine});
    ASSERT_GT(driver, 0);
    // Five seconds of survey, then CMD_EXIT: the display ends within 10 s.
    EXPECT_EQ(0, WaitFor(driver, Limit(120000 + 5000 + 20000 + 10000))) << DriverOutput();
    const std::string output = DriverOutput();
    EXPECT_NE(std::string::npos, output.find("every command acknowledged")) << output;
    EXPECT_NE(std::string::npos, output.find("exit code 0")) << output;
    ExpectSettingsKept();
}

TEST_F(MarivaneProcess, GarbageLeavesTheDisplayRunningWithinItsMemory)
{
    // The first command waits as long as a slow start needs, so the display
    // has read garbage before the end.
    const pid_t driver =
        StartDriver({"--simulate", "--timeout", "60000", "--seconds", "10", "--garbage", "7", kDisplayLine});
    ASSERT_GT(driver, 0);
    const pid_t display = DisplayPid(Limit(20000));
    ASSERT_GT(display, 0) << DriverOutput();
    long peak = 0;
    int status = -1;
    while ((status = WaitFor(driver, 200)) == -1) {
        peak = std::max(peak, ResidentKiB(display));
    }
    EXPECT_EQ(0, status) << DriverOutput();
    EXPECT_NE(std::string::npos, DriverOutput().find("every command acknowledged")) << DriverOutput();
    // The sanitizer build with the toolkit stays well below 1 GiB; pings and
    // samples are bounded, so garbage cannot grow it.
    EXPECT_LT(peak, 1024L * 1024L) << "peak resident KiB " << peak;
    // Records with values no depth display can mean were refused, and said so.
    const std::string log = LogText("marivane");
    EXPECT_NE(std::string::npos, log.find("record of observation")) << log;
    EXPECT_NE(std::string::npos, log.find("refused")) << log;
}

TEST_F(MarivaneProcess, AKilledDisplayEndsTheDriverAndLeavesNoObjects)
{
    const pid_t driver = StartDriver({"--simulate", "--timeout", "60000", "--seconds", "600", kDisplayLine});
    ASSERT_GT(driver, 0);
    const pid_t display = DisplayPid(Limit(20000));
    ASSERT_GT(display, 0) << DriverOutput();
    ASSERT_TRUE(WaitForOutput("CMD_PLAY acknowledged", Limit(120000 + 60000))) << DriverOutput();
    const std::string prefix = LinkPrefix();
    ASSERT_FALSE(prefix.empty()) << DriverOutput();
    ASSERT_EQ(0, ::kill(display, SIGKILL));
    // The driver notices the end itself: not its 600 s, not a command's
    // time-out, but the status of a child that ended before CMD_EXIT.
    EXPECT_EQ(4, WaitFor(driver, Limit(60000))) << DriverOutput();
    const std::string output = DriverOutput();
    EXPECT_NE(std::string::npos, output.find("child " + std::to_string(display) + " ended with exit code")) << output;
    EXPECT_EQ(std::string::npos, output.find("not acknowledged")) << output;
    const std::string log = LogText("controller_driver");
    EXPECT_NE(std::string::npos, log.find("ended with exit code")) << log;
    // Nothing named after the display or the link is left: the driver
    // removed the dead display's events and every object of the link.
    const std::string id = std::to_string(display);
    for (const std::string& name : {"Exit Event " + id, "Read Data Event " + id}) {
        EXPECT_FALSE(std::filesystem::exists(Zav::platform::ObjectPath(name))) << name;
    }
    EXPECT_EQ(std::vector<std::string>{}, ObjectsNamedAfter(prefix));
}

// The link's shared memory cannot be made (another holder keeps bytes that
// are no object under its first name): the driver ends before any child
// started, with the status and the line of a child that did not start, and
// leaves nothing of the link behind.
TEST_F(MarivaneProcess, ALinkThatCannotBeMadeEndsTheDriverAsAChildNotStarted)
{
    output_ = folder_ + "/driver.txt";
    const int output = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    int go[2];
    ASSERT_EQ(0, ::pipe2(go, O_CLOEXEC));
    const pid_t driver = ::fork();
    ASSERT_NE(-1, driver);
    if (driver > 0) {
        ForgetReapedChild(driver);
    }
    if (driver == 0) {
        // Waits until the name is taken, then becomes the driver.
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1 || ::dup2(output, 1) != 1) {
            ::_exit(126);
        }
        char program[] = ZAV_CONTROLLER_DRIVER;
        char child[] = "true";
        char command[] = "CMD_INIT";
        char* argv[] = {program, child, command, nullptr};
        ::execv(program, argv);
        ::_exit(127);
    }
    ::close(go[0]);
    ::close(output);
    // The driver's link prefix: its process id and index 0.
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%08X_%04d", static_cast<unsigned>(driver), 0);
    const std::string taken = Zav::platform::ObjectPath(std::string(prefix) + "_SETTINGS_MNGT");
    const int holder = ::open(taken.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0) << taken;
    const std::string bytes(8192, 'x');
    EXPECT_EQ(static_cast<ssize_t>(bytes.size()), ::write(holder, bytes.data(), bytes.size()));
    EXPECT_EQ(0, ::flock(holder, LOCK_SH));
    EXPECT_EQ(1, ::write(go[1], "g", 1));
    ::close(go[1]);
    EXPECT_EQ(3, WaitFor(driver, Limit(60000))) << DriverOutput();
    ::unlink(taken.c_str());
    ::close(holder);
    EXPECT_NE(std::string::npos, DriverOutput().find("child not started")) << DriverOutput();
    EXPECT_NE(std::string::npos, LogText("controller_driver").find("Could not create shared memory"))
        << LogText("controller_driver");
    EXPECT_EQ(std::vector<std::string>{}, ObjectsNamedAfter(prefix));
}

TEST_F(MarivaneProcess, AnUnknownCommandIsLoggedAndTheDisplayGoesOn)
{
    const pid_t driver = StartDriver({"--timeout", "60000", kDisplayLine, "CMD_INIT", "99", "CMD_EXIT"});
    ASSERT_GT(driver, 0);
    EXPECT_EQ(0, WaitFor(driver, Limit(60000))) << DriverOutput();
    EXPECT_NE(std::string::npos, DriverOutput().find("exit code 0")) << DriverOutput();
    EXPECT_NE(std::string::npos, LogText("marivane").find("unknown controller command 99")) << LogText("marivane");
}

TEST_F(MarivaneProcess, WithoutTheControllerPrefixTheProgramFailsWithALogLine)
{
    // A display name but no "Prefix": no window, a failure status, a log
    // line, and the same line on the terminal.
    const StartFailure failure = RunWithoutPrefix();
    EXPECT_EQ(1, failure.status);
    const std::string log = LogText("marivane");
    const std::string line = "Display: not started: no controller link: the environment variable \"Prefix\" is not set";
    EXPECT_NE(std::string::npos, log.find(line)) << log;
    EXPECT_NE(std::string::npos, failure.errors.find(line)) << failure.errors;
    // What the failed start made (its settings event under this test's own
    // name among it) is gone with it.
    const std::string settingsEvent = std::getenv("ZAV_TEST_SETTINGS_EVENT");
    const std::string triggerBuffer = std::getenv("ZAV_TEST_TRIGGER_BUFFER");
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(std::string::npos, name.find(settingsEvent)) << name;
        EXPECT_EQ(std::string::npos, name.find(triggerBuffer)) << name;
    }
}

// A display started on a link that no controller serves waits for its
// controller's first command for its bound (30 s), then ends as a start that
// failed, with a line naming the link; a stop signal ends it as CMD_EXIT does.
// Either way it closes and leaves nothing of its own in the object folder.
TEST_F(MarivaneProcess, OnALinkNoControllerServesTheDisplayEndsAndLeavesNothing)
{
    const zav_test::ScopedEnvironment saved{"Prefix"};
    const struct {
        const char* name;
        int signal; // 0: none, the display waits out its bound
        int status;
    } cases[] = {
        {"no command", 0, 1},
        {"SIGTERM", SIGTERM, 0},
        {"SIGINT", SIGINT, 0},
        {"SIGHUP", SIGHUP, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prefix = zav_test::UniqueName("unserved");
        ::setenv("Prefix", prefix.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove(folder_ + "/ZAV/Logs/marivane.log", ignored);
        const std::string errors = folder_ + "/display-errors.txt";
        const auto started = Clock::now();
        display_ = Spawn({ZAV_MARIVANE, "Echo", "1"}, 2, errors);
        ASSERT_GT(display_, 0);
        const std::string exitEvent = "Exit Event " + std::to_string(display_);
        // The event is made once the display takes the stop signals.
        ASSERT_TRUE(WaitForText([&] { return std::string(ObjectsNamedAfter(exitEvent).empty() ? "" : "made"); }, "made",
                                Limit(60000)));
        EXPECT_EQ(12u, ObjectsNamedAfter(prefix + "_").size());
        if (c.signal != 0) {
            ASSERT_EQ(0, ::kill(display_, c.signal));
        }
        EXPECT_EQ(c.status, WaitFor(display_, Limit(60000)));
        const std::string log = LogText("marivane");
        if (c.signal == 0) {
            EXPECT_GE(Clock::now() - started, std::chrono::seconds(30));
            const std::string line = "Display: not started: the controller of the link " + prefix +
                                     " did not answer within 30 s (no command came)";
            EXPECT_NE(std::string::npos, log.find(line)) << log;
            EXPECT_NE(std::string::npos, FileText(errors).find(line)) << FileText(errors);
        } else {
            EXPECT_NE(std::string::npos, log.find(std::string("Display worker: ") + c.name + " received")) << log;
        }
        ExpectNothingOfTheRunLeft(prefix, 0, display_);
        RemoveWhatTheRunLeft(prefix, 0, display_);
        display_ = -1;
    }
}

// Without an X server (none named, none answering where DISPLAY points, or
// one that takes the connection and never answers) the display says so in
// one line, on the terminal and in its log, and ends as a start that failed.
TEST_F(MarivaneProcess, WithoutAnXServerTheProgramFailsWithALogLine)
{
    const zav_test::ScopedEnvironment saved{"DISPLAY"};
    // A display number no X server holds: neither its lock file nor its socket.
    std::string unused;
    for (int number = 900; number < 1000 && unused.empty(); ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X" + n + "-lock") && !std::filesystem::exists("/tmp/.X11-unix/X" + n)) {
            unused = ":" + n;
        }
    }
    ASSERT_FALSE(unused.empty());
    // A server that takes the connection and never answers is given up
    // after the bound of the look before the toolkit's start.
    const zav_test::SilentXServer silent;
    ASSERT_TRUE(silent.IsListening());
    const struct {
        const char* display; // null: DISPLAY unset
        std::string why;
    } cases[] = {
        {nullptr, "DISPLAY is not set"},
        {unused.c_str(), "no X server answers on DISPLAY=" + unused},
        {silent.DisplayName().c_str(), "the X server on DISPLAY=" + silent.DisplayName() +
                                           " took the connection but did not answer within 20000 ms; given up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.display != nullptr) {
            ::setenv("DISPLAY", c.display, 1);
        } else {
            ::unsetenv("DISPLAY");
        }
        std::error_code ignored;
        std::filesystem::remove(folder_ + "/ZAV/Logs/marivane.log", ignored);
        const StartFailure failure = RunWithoutPrefix();
        EXPECT_EQ(1, failure.status);
        const std::string line = "Display: not started: " + c.why;
        EXPECT_NE(std::string::npos, failure.errors.find(line)) << failure.errors;
        EXPECT_EQ(1, std::count(failure.errors.begin(), failure.errors.end(), '\n')) << failure.errors;
        EXPECT_NE(std::string::npos, LogText("marivane").find(line)) << LogText("marivane");
    }
}

// Under an X server that resets whenever its last client leaves (as
// xvfb-run starts one) and has no other client, the display never leaves it
// without a client before its toolkit has connected: a server that reset
// then would refuse or drop the toolkit's connection as it comes, and the
// run would end without a display. The server's audit of its clients tells
// each time it was left without one; a reset that happened to miss the
// toolkit's connection counts all the same. The run ends as any other.
TEST_F(MarivaneProcess, UnderAServerThatResetsWithItsLastClientTheDisplayStartsEveryTime)
{
    const zav_test::ScopedEnvironment saved{"DISPLAY"};
    const std::string audit = folder_ + "/x-server-audit.txt";
    zav_test::VirtualXServer server;
    std::string why;
    ASSERT_TRUE(server.Start({/*reset_when_last_client_leaves=*/true, audit, /*auth_file=*/""}, &why)) << why;
    const pid_t driver = StartDriver({"--simulate", "--seconds", "2", "--screenshot", folder_ + "/screenshot.png",
                                      kDisplayLine});
    ASSERT_GT(driver, 0);
    EXPECT_EQ(0, WaitFor(driver, Limit(120000 + 2000 + 20000 + 10000))) << DriverOutput();
    const pid_t display = DisplayPid(Limit(1000));
    ASSERT_GT(display, 0) << DriverOutput();
    EXPECT_NE(std::string::npos, DriverOutput().find("screenshot ")) << DriverOutput();
    // Clients in the audit's order: the times the server was left with none
    // before another came, and whether the display was among them.
    std::istringstream lines(FileText(audit));
    int clients = 0;
    int emptiedBeforeAnother = 0;
    bool emptied = false;
    bool displayConnected = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" connected from ") != std::string::npos) {
            emptiedBeforeAnother += emptied ? 1 : 0;
            emptied = false;
            ++clients;
            displayConnected = displayConnected || line.find("pid=" + std::to_string(display) + " ") != std::string::npos;
        } else if (line.find(" disconnected") != std::string::npos) {
            emptied = --clients == 0;
        }
    }
    EXPECT_TRUE(displayConnected) << FileText(audit);
    EXPECT_EQ(0, emptiedBeforeAnother) << FileText(audit);
}

// A display that ends before it attached to its link (here: no X server)
// never started: the driver says so, sends it no command, ends with the
// status of a child that did not start and leaves nothing of the run.
TEST_F(MarivaneProcess, ADisplayThatEndsBeforeItAttachesIsAChildThatDidNotStart)
{
    const zav_test::ScopedEnvironment saved{"DISPLAY"};
    ::unsetenv("DISPLAY");
    const pid_t driver = StartDriver({"--simulate", "--seconds", "2", kDisplayLine});
    ASSERT_GT(driver, 0);
    EXPECT_EQ(3, WaitFor(driver, Limit(60000))) << DriverOutput();
    const std::string output = DriverOutput();
    const pid_t display = DisplayPid(Limit(1000));
    EXPECT_NE(std::string::npos, output.find("child did not attach")) << output;
    EXPECT_NE(std::string::npos, output.find("child " + std::to_string(display) + " ended with exit code 1 before it attached"))
        << output;
    EXPECT_EQ(std::string::npos, output.find("CMD_")) << output;
    EXPECT_NE(std::string::npos, LogText("controller_driver").find("before it attached to the link"))
        << LogText("controller_driver");
    EXPECT_NE(std::string::npos, LogText("marivane").find("Display: not started: DISPLAY is not set"))
        << LogText("marivane");
    const std::string prefix = LinkPrefix();
    ASSERT_FALSE(prefix.empty()) << output;
    EXPECT_EQ(std::vector<std::string>{}, ObjectsNamedAfter(prefix));
}

// The X server goes away under the running display (XWayland or the
// compositor killed, the session ended): the display says so in one line
// and ends with 1, which the driver reports as a display that ended before
// it was told to, and leaves none of the objects it alone held.
TEST_F(MarivaneProcess, ALostXServerEndsTheDisplayAndLeavesNoObjects)
{
    const zav_test::ScopedEnvironment saved{"DISPLAY"};
    zav_test::VirtualXServer server;
    std::string why;
    if (!server.Start(&why)) {
        if (!zav_test::VirtualXServer::Installed()) {
            GTEST_SKIP() << why;
        }
        FAIL() << why;
    }
    const std::string serverName = std::getenv("DISPLAY");
    StartLiveRun();
    if (HasFatalFailure()) {
        return;
    }
    server.Stop();
    EXPECT_EQ(4, WaitFor(driver_, Limit(60000))) << DriverOutput();
    const std::string output = DriverOutput();
    EXPECT_NE(std::string::npos, output.find("child " + std::to_string(display_) + " ended with exit code 1"))
        << output;
    const std::string log = LogText("marivane");
    const std::string line = "Display: the connection to the X server " + serverName + " was lost";
    const std::size_t at = log.find(line);
    EXPECT_NE(std::string::npos, at) << log;
    EXPECT_EQ(std::string::npos, log.find(line, at + 1)) << log;
    ExpectNoCrashFile();
    // The display's own objects (its trigger buffer and settings event under
    // this test's names, its events) and the link are gone.
    ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
}

// Where the log folder comes from, and that it is made when missing.
struct LogFolderCase {
    const char* variable;  // the folder variable set; the other one unset
    const char* below;     // its value below the test's folder: missing levels
};

class MarivaneLogFolder : public MarivaneProcess, public ::testing::WithParamInterface<LogFolderCase> {};

TEST_P(MarivaneLogFolder, AMissingFolderIsMadeForTheOwnerAndLogged)
{
    const zav_test::ScopedEnvironment saved{"LOCALAPPDATA", "XDG_DATA_HOME"};
    const std::string data = folder_ + "/" + GetParam().below;
    ::unsetenv("LOCALAPPDATA");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv(GetParam().variable, data.c_str(), 1);
    const StartFailure failure = RunWithoutPrefix();
    EXPECT_EQ(1, failure.status);
    std::ifstream in(data + "/ZAV/Logs/marivane.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(std::string::npos, log.str().find("Display: not started")) << data;
    // Every folder the log made is the owner's alone.
    for (std::filesystem::path folder = data + "/ZAV/Logs"; folder.string().size() > folder_.size();
         folder = folder.parent_path()) {
        EXPECT_EQ(std::filesystem::perms::owner_all,
                  std::filesystem::status(folder).permissions() & std::filesystem::perms::all)
            << folder;
    }
    EXPECT_EQ(std::string::npos, failure.errors.find("cannot write the log file")) << failure.errors;
}

INSTANTIATE_TEST_SUITE_P(Variables, MarivaneLogFolder,
                         ::testing::Values(LogFolderCase{"LOCALAPPDATA", "Local/AppData"},
                                           LogFolderCase{"LOCALAPPDATA", "x"},
                                           LogFolderCase{"XDG_DATA_HOME", "xdg/data"}));

TEST_F(MarivaneProcess, ALogThatCannotBeWrittenIsToldOnceOnTheTerminal)
{
    // A file where the local application-data folder should be.
    const std::string blocker = folder_ + "/blocker";
    std::ofstream(blocker) << "not a folder";
    ::setenv("LOCALAPPDATA", blocker.c_str(), 1);
    const StartFailure failure = RunWithoutPrefix();
    EXPECT_EQ(1, failure.status);
    const std::string told = "marivane: cannot write the log file " + blocker + "/ZAV/Logs/marivane.log: ";
    const std::size_t first = failure.errors.find(told);
    EXPECT_NE(std::string::npos, first) << failure.errors;
    EXPECT_EQ(std::string::npos, failure.errors.find(told, first + 1)) << failure.errors;
    EXPECT_NE(std::string::npos, failure.errors.find("Display: not started")) << failure.errors;
}

TEST_F(MarivaneProcess, RecordsOfRandomBytesAreRefusedWithRateLimitedLines)
{
    // Fourteen seconds of garbage: each kind of refusal has its first line
    // at once and at most one more, after ten seconds, with the count of
    // those left out in between.
    zav_test::HelperProcess controller("random_records_controller", {kDisplayLine, "14"});
    const std::optional<std::string> started = controller.ReadLine(120000 + 60000);
    ASSERT_TRUE(started.has_value());
    std::istringstream words(*started);
    std::string word;
    long displayId = 0;
    std::string prefix;
    ASSERT_TRUE(words >> word >> displayId >> prefix && word == "started") << *started;
    ASSERT_TRUE(controller.WaitForLine("garbage written", Limit(14000 + 20000)));
    ASSERT_TRUE(controller.WaitForLine("exit code 0", Limit(60000)));
    EXPECT_EQ(0, controller.Wait(Limit(30000)));

    std::map<std::string, std::vector<std::string>> kinds;
    std::istringstream lines(LogText("marivane"));
    const std::string start = "Display worker: ";
    const std::string counted = " more like it since the last line)";
    for (std::string line; std::getline(lines, line);) {
        const std::size_t refused = line.find(" refused: ");
        const std::size_t at = line.find(start);
        if (refused == std::string::npos || at == std::string::npos) {
            continue;
        }
        std::string reason = line.substr(refused + 10);
        reason = reason.substr(0, reason.find(" ("));
        const std::string what = line.substr(at + start.size(), line.find(" record of", at) - at - start.size());
        kinds[what + ": " + reason].push_back(line);
    }
    const auto unknown = kinds.find("depth: no observation of the survey has this id");
    ASSERT_NE(kinds.end(), unknown) << LogText("marivane");
    for (const auto& [kind, found] : kinds) {
        EXPECT_LE(found.size(), 2u) << kind;
        EXPECT_EQ(std::string::npos, found.front().find(counted)) << found.front();
    }
    ASSERT_EQ(2u, unknown->second.size()) << LogText("marivane");
    EXPECT_NE(std::string::npos, unknown->second.back().find(counted)) << unknown->second.back();
    EXPECT_EQ(std::vector<std::string>{},
              Zav::tools::RemoveLeftoverObjects(
                  Zav::tools::LinkLeftoverNames(prefix, static_cast<DWORD>(controller.Pid()), 0), Limit(10000)));
}

TEST_F(MarivaneProcess, BrokenSurveyBufferHeadersEndTheRunWithItsOwnStatus)
{
    const pid_t driver = StartDriver({"--simulate", "--timeout", "60000", "--seconds", "600", kDisplayLine});
    ASSERT_GT(driver, 0);
    const pid_t display = DisplayPid(Limit(20000));
    ASSERT_GT(display, 0) << DriverOutput();
    ASSERT_TRUE(WaitForOutput("CMD_PLAY acknowledged", Limit(120000 + 60000))) << DriverOutput();
    const std::string prefix = LinkPrefix();
    ASSERT_FALSE(prefix.empty()) << DriverOutput();
    // Random bytes over the header and block descriptors of every data
    // segment of the survey's buffers (named "zt<driver pid>_<n>_<generation>").
    const std::regex segment(std::filesystem::path(Zav::platform::ObjectPath("zt" + std::to_string(driver))).filename().string() +
                             "_[0-9a-z]+_[0-9]+");
    std::mt19937 random(105);
    int broken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder())) {
        if (!std::regex_match(entry.path().filename().string(), segment)) {
            continue;
        }
        std::vector<unsigned char> bytes(Zav::IpcLayout::kHeaderSize + 2 * Zav::IpcLayout::kDescriptorSize);
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(random());
        }
        const int file = ::open(entry.path().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(file, 0) << entry.path();
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()),
                  ::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(::sysconf(_SC_PAGESIZE))));
        ::close(file);
        ++broken;
    }
    ASSERT_GT(broken, 0);
    // The driver's own status, the display told to exit and ended cleanly,
    // the fault in the driver's log, nothing left behind.
    EXPECT_EQ(5, WaitFor(driver, Limit(60000 + 30000 + 30000))) << DriverOutput();
    const std::string output = DriverOutput();
    EXPECT_NE(std::string::npos, output.find("fault: IPCBuffer: Invalid block index")) << output;
    EXPECT_NE(std::string::npos, output.find("CMD_EXIT acknowledged")) << output;
    EXPECT_NE(std::string::npos, output.find("exit code 0")) << output;
    const std::string log = LogText("controller_driver");
    EXPECT_NE(std::string::npos, log.find("the run stopped on a fault: IPCBuffer: Invalid block index")) << log;
    EXPECT_NE(std::string::npos, log.find("ended with exit code 0 after the fault")) << log;
    EXPECT_EQ(std::vector<std::string>{}, ObjectsNamedAfter(prefix));
    EXPECT_EQ(std::vector<std::string>{}, ObjectsNamedAfter("zt" + std::to_string(driver) + "_"));
}

// A child of the driver's run, waited for at most once: the driver (this
// process's child) and the display, which is handed to this process when the
// driver ends before it. Whatever still runs when the test ends is killed and
// reaped, so a failed run leaves no process behind.
class RunProcesses {
public:
    explicit RunProcesses(pid_t driver) : driver_(driver) {}
    ~RunProcesses()
    {
        if (DriverStatus(0) == -1) {
            ::kill(driver_, SIGKILL);
            DriverStatus(Limit(10000));
        }
        // A display handed over ends once it sees its controller gone.
        if (display_ > 0 && ExitStatusWithin(display_, Limit(10000)) == -1) {
            ::kill(display_, SIGKILL);
            ExitStatusWithin(display_, Limit(10000));
        }
    }
    RunProcesses(const RunProcesses&) = delete;
    RunProcesses& operator=(const RunProcesses&) = delete;

    void SetDisplay(pid_t display) { display_ = display; }
    // The driver's exit status within `timeoutMs` (128 + signal after a
    // signal); -1 while it runs.
    int DriverStatus(int timeoutMs)
    {
        if (driverStatus_ == -1) {
            driverStatus_ = ExitStatusWithin(driver_, timeoutMs);
        }
        return driverStatus_;
    }
    // The display's exit status within `timeoutMs` once it was handed to
    // this process; -2 when it is not this process's child (its driver
    // waited for it), -1 while it runs.
    int DisplayStatus(int timeoutMs) { return ExitStatusWithin(display_, timeoutMs); }

private:
    pid_t driver_;
    pid_t display_ = -1;
    int driverStatus_ = -1;
};

TEST_F(MarivaneProcess, APeerSwitchingSurveyBufferLayoutsCostsAFaultNotACrash)
{
    const pid_t driver = StartDriver({"--simulate", "--timeout", "60000", "--seconds", "600", kDisplayLine});
    ASSERT_GT(driver, 0);
    RunProcesses run(driver);
    const pid_t display = DisplayPid(Limit(20000));
    ASSERT_GT(display, 0) << DriverOutput();
    run.SetDisplay(display);
    ASSERT_TRUE(WaitForOutput("CMD_PLAY acknowledged", Limit(120000 + 60000))) << DriverOutput();
    const std::string prefix = LinkPrefix();
    ASSERT_FALSE(prefix.empty()) << DriverOutput();

    // First each layout that every lock refuses, one reason at a time, over
    // the computation results, which the display locks at every read of the
    // survey's data and the driver does not write again: each held until the
    // display's log says that its lock of them was refused for that reason.
    // Each buffer and reason is a kind of its own for the display's rate
    // limit, so each is logged at its first meeting.
    std::string computationResults;
    {
        CIpcBuffer settings(CString((prefix + "_SETTINGS").c_str()), 0);
        ASSERT_TRUE(settings.Lock());
        char name[17] = {};
        EXPECT_EQ(CIpcBuffer::RecordCopy::Done, settings.ReadRecord(2, 2, name, 16));
        settings.Unlock();
        computationResults = name;
    }
    ASSERT_FALSE(computationResults.empty()) << "no computation results named in the settings";
    using Refused = zav_test::LayoutScribbler::Refused;
    struct RefusedLayout {
        Refused layout;
        const char* reason; // as the display's line tells it
    };
    const RefusedLayout refusedLayouts[] = {
        {Refused::kBlockCount, "the block count is above the most a buffer holds"},
        {Refused::kTableEnd, "the descriptor table ends past the data segment"},
        {Refused::kBlockData, "a block's data end past the data area"},
        {Refused::kWriteIndex, "a block's write index is past its slots"},
        {Refused::kRingCount, "a ring block counts more records than its slots"},
    };
    const auto displayRefused = [&](const std::string& reason) {
        return LogText("marivane").find("Display: lock of the shared buffer " + computationResults +
                                        " not obtained (its layout is broken: " + reason +
                                        "); the read is skipped") != std::string::npos;
    };
    {
        zav_test::LayoutScribbler peer(
            std::regex(std::filesystem::path(Zav::platform::ObjectPath(computationResults)).filename().string() +
                       "_[0-9]+"),
            121);
        ASSERT_GT(peer.Discover(), 0u);
        for (const RefusedLayout& refused : refusedLayouts) {
            SCOPED_TRACE(refused.reason);
            ASSERT_TRUE(peer.WriteRefused(refused.layout))
                << "the layout found in " << computationResults << " cannot carry this refusal";
            const auto metBy = Clock::now() + std::chrono::milliseconds(Limit(60000));
            while (!displayRefused(refused.reason) && Clock::now() < metBy) {
                if (run.DriverStatus(50) != -1) {
                    break; // the run ended: nobody reads any more
                }
            }
            peer.Write(false);
            ASSERT_TRUE(displayRefused(refused.reason))
                << "the display's log tells of no lock of " << computationResults << " refused because "
                << refused.reason << " within " << Limit(60000) << " ms\n"
                << DriverOutput() << LogText("marivane");
        }
    }

    // For a few seconds (or a bounded number of switches, or until the
    // driver stops) a peer switches the header and descriptor table of every
    // data segment of the survey's buffers between the bytes it found and
    // hostile values, new generations included, then puts back what it
    // found. A hostile layout is put back at once and the found one held a
    // random moment from 0.2 to 1.2 ms: a lock's check of the layout mostly
    // meets the found bytes, the reads and writes after it meet the switch.
    const std::string marker = "zt" + std::to_string(driver);
    // The driver met a hostile layout: it says so, stopping the run.
    const auto driverMetOne = [&] {
        return DriverOutput().find("fault: ") != std::string::npos || run.DriverStatus(0) != -1;
    };
    int switches = 0;
    {
        zav_test::LayoutScribbler peer(
            std::regex(std::filesystem::path(Zav::platform::ObjectPath(marker)).filename().string() +
                       "_[0-9a-z]+_[0-9]+"),
            122);
        ASSERT_GT(peer.Discover(), 0u);
        constexpr int kMostSwitches = 10000;
        std::mt19937 pace(7);
        const auto end = Clock::now() + std::chrono::milliseconds(Limit(4000));
        while (switches < kMostSwitches && Clock::now() < end && run.DriverStatus(0) == -1) {
            if (switches % 32 == 0) {
                peer.Discover();
            }
            const bool hostile = switches % 2 == 0;
            peer.Write(hostile);
            ++switches;
            if (!hostile) {
                std::this_thread::sleep_for(std::chrono::microseconds(200 + pace() % 1000));
            }
        }
        // Then, unless the driver has met one already, a layout that every
        // lock refuses, held until it has: its next write of the survey's
        // data meets it.
        const auto metBy = Clock::now() + std::chrono::milliseconds(Limit(60000));
        while (!driverMetOne() && Clock::now() < metBy) {
            peer.Discover();
            peer.WriteRefused();
            run.DriverStatus(50);
        }
        peer.Write(false);
    }
    EXPECT_GT(switches, 1);
    RecordProperty("switches", switches);
    ASSERT_TRUE(driverMetOne()) << "within " << Limit(60000) << " ms the driver did not meet the layout every "
                                << "lock refuses\n" << DriverOutput();

    // The driver stopped the run on the fault and ends with its own status,
    // not left hanging.
    const int status = run.DriverStatus(Limit(60000 + 30000 + 30000));
    ASSERT_NE(-1, status) << "the driver was left hanging after " << switches << " switches\n" << DriverOutput();
    const std::string output = DriverOutput();
    EXPECT_EQ(5, status) << "driver status after " << switches << " switches\n" << output;
    EXPECT_NE(std::string::npos, output.find("fault: ")) << output;
    EXPECT_NE(std::string::npos, LogText("controller_driver").find("the run stopped on a fault: "))
        << LogText("controller_driver");
    // The display ended with its own status: told to exit, without a signal
    // and without a crash file.
    EXPECT_NE(std::string::npos, output.find("exit code 0")) << output;
    const int handedOver = run.DisplayStatus(Limit(10000));
    EXPECT_TRUE(handedOver == -2 || handedOver == 0) << "display status " << handedOver;
    ExpectNoCrashFile();

    // Nothing of the run is left: the link, the survey's buffers, the
    // display's own events and the objects it named after this test.
    ExpectNothingOfTheRunLeft(prefix, driver, display);
    // What a failed run left goes, so that it does not outlive the test.
    RemoveWhatTheRunLeft(prefix, driver, display);
}

class MarivaneDeadController : public MarivaneProcess, public ::testing::WithParamInterface<const char*> {};

TEST_P(MarivaneDeadController, TheDisplayEndsWithItsSettingsSaved)
{
    zav_test::HelperProcess controller("live_controller", {kDisplayLine, GetParam()});
    const std::optional<std::string> started = controller.ReadLine(120000 + 60000);
    ASSERT_TRUE(started.has_value());
    std::istringstream words(*started);
    std::string word;
    long displayId = 0;
    std::string prefix;
    ASSERT_TRUE(words >> word >> displayId >> prefix && word == "started") << *started;
    const pid_t display = static_cast<pid_t>(displayId);
    ASSERT_TRUE(controller.WaitForLine(std::string(GetParam()) == "lock" ? "locked" : "running", 20000));
    controller.Kill(SIGKILL);
    // The display was handed to this process when its controller died.
    EXPECT_EQ(0, WaitFor(display, Limit(3000 + 2000)));
    ExpectSettingsKept();
    // The display closed its own events; what the killed controller made
    // (its link, its survey's buffers) nobody else can remove.
    const std::string id = std::to_string(display);
    for (const std::string& name : {"Exit Event " + id, "Read Data Event " + id}) {
        EXPECT_FALSE(std::filesystem::exists(Zav::platform::ObjectPath(name))) << name;
    }
    EXPECT_EQ(std::vector<std::string>{},
              Zav::tools::RemoveLeftoverObjects(
                  Zav::tools::LinkLeftoverNames(prefix, static_cast<DWORD>(controller.Pid()), 0), Limit(10000)));
}

INSTANTIATE_TEST_SUITE_P(Killed, MarivaneDeadController, ::testing::Values("idle", "lock"));

} // namespace

namespace {

std::uint32_t Rgb(COLORREF c)
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

} // namespace

// The plot on a screenshot: the longest white run of a few rows gives left
// and right; the frame's colours above and below the white column give top
// and bottom (exclusive).
struct PlotBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

PlotBox FindPlot(const Screenshot& image)
{
    const std::uint32_t white = Rgb(GetS52Color(1, 1));
    PlotBox box;
    int row = 0;
    for (int y = 100; y < 500; y += 37) {
        for (int x = 0; x < image.Width();) {
            int end = x;
            while (end < image.Width() && image.At(end, y) == white) {
                ++end;
            }
            if (end - x > box.right - box.left) {
                box.left = x;
                box.right = end;
                row = y;
            }
            x = end + 1;
        }
    }
    if (box.right - box.left < 300 || box.left < 1) {
        return PlotBox{};
    }
    // The water column may cover the right of the run: the plot ends at the
    // right frame line (3-D light beside the window face).
    const std::uint32_t light = Rgb(GetSysColor(COLOR_3DLIGHT));
    const std::uint32_t face = Rgb(GetSysColor(COLOR_BTNFACE));
    while (box.right + 1 < image.Width() &&
           !(image.At(box.right, row) == light && image.At(box.right + 1, row) == face)) {
        ++box.right;
    }
    const std::uint32_t frameTop = image.At(box.left - 1, row);
    const std::uint32_t frameBottom = light;
    box.top = row;
    while (box.top > 0 && image.At(box.left + 5, box.top - 1) != frameTop) {
        --box.top;
    }
    box.bottom = row;
    while (box.bottom < image.Height() && image.At(box.left + 5, box.bottom) != frameBottom) {
        ++box.bottom;
    }
    return box;
}

// What a screenshot shows of the plot: whether it holds what a test looks
// for, with what was seen in `*seen`.
using ScreenCheck = std::function<bool(const Screenshot&, std::string*)>;

// The plot of a shot, or false with `*seen` saying there is none.
bool PlotOf(const Screenshot& image, PlotBox* plot, std::string* seen)
{
    *plot = FindPlot(image);
    if (plot->bottom - plot->top <= 200) {
        *seen = "no plot found";
        return false;
    }
    return true;
}

// The depth line (12.5 m in 0 ... 20 m) lies at 62.5 % of the plot's height
// at its right.
bool DepthLineInPlace(const Screenshot& image, std::string* seen)
{
    PlotBox plot;
    if (!PlotOf(image, &plot, seen)) {
        return false;
    }
    const std::uint32_t series = Rgb(GetS52Color(4, 1));
    const int expected = plot.top + static_cast<int>(0.625 * (plot.bottom - plot.top));
    int found = 0;
    for (int y = expected - 3; y <= expected + 3; ++y) {
        found += image.At(plot.right - 10, y) == series ? 1 : 0;
    }
    *seen = "no depth line near row " + std::to_string(expected) + " of the plot " + std::to_string(plot.left) +
            ", " + std::to_string(plot.top) + ", " + std::to_string(plot.right) + ", " + std::to_string(plot.bottom);
    return found > 0;
}

// At least 7 of the 9 rows just below the depth line at the plot's right
// carry the water-column image rather than the background.
bool WaterColumnBelowTheLine(const Screenshot& image, std::string* seen)
{
    PlotBox plot;
    if (!PlotOf(image, &plot, seen)) {
        return false;
    }
    const std::uint32_t white = Rgb(GetS52Color(1, 1));
    const int line = plot.top + static_cast<int>(0.625 * (plot.bottom - plot.top));
    int rows = 0;
    for (int y = line + 4; y <= line + 12; ++y) {
        rows += image.At(plot.right - 10, y) != white ? 1 : 0;
    }
    *seen = std::to_string(rows) + " of 9 rows below the line carry the image, not the background";
    return rows >= 7;
}

// The blue of the tool bar's grid pictogram above the plot spans the rows
// of the large size: 28 rows with 32-pixel images (22 at the medium size,
// with 24 pixels).
bool LargeToolBarAbove(const Screenshot& image, std::string* seen)
{
    PlotBox plot;
    if (!PlotOf(image, &plot, seen)) {
        return false;
    }
    // The blue of the grid pictogram in each palette the project may choose.
    std::vector<std::uint32_t> blues;
    for (int palette = 0; palette <= 3; ++palette) {
        blues.push_back(CZavResourceBitmaps::RenderPixels(IconGrid, 32, 32, 0, palette, 0xFF00FF)[20 * 32 + 11]);
    }
    int top = plot.top;
    int bottom = -1;
    for (int y = 0; y < plot.top; ++y) {
        for (int x = 0; x < plot.right; ++x) {
            if (std::find(blues.begin(), blues.end(), image.At(x, y)) != blues.end()) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (bottom < 0) {
        *seen = "no tool-bar image above the plot";
        return false;
    }
    *seen = "the tool bar's blue spans rows " + std::to_string(top) + " ... " + std::to_string(bottom);
    return bottom - top + 1 >= 25 && bottom - top + 1 <= 32;
}

class MarivaneScreenshot : public MarivaneProcess {
protected:
    // The driver's survey at a constant 12.5 m in a fixed 0 ... 20 m window,
    // with or without the water column, runs until the screen shows what
    // `check` looks for: a display slowed by a busy machine draws late, so
    // the test looks every second, up to a limit stretched by the time
    // scale. Then SIGTERM ends the run as Ctrl-C would: the driver takes its
    // screenshot, and every command was acknowledged and the display ended
    // with 0. The path of the driver's screenshot.
    std::string SurveyUntilTheScreenShows(bool waterColumn, const ScreenCheck& check)
    {
        const std::string shot = folder_ + "/shot.png";
        std::vector<std::string> args = {"--simulate", "--seconds", "600", "--depth", "12.5", "--seed-settings"};
        if (!waterColumn) {
            args.push_back("--no-wcd");
        }
        args.insert(args.end(), {"--fixed-window", "0", "20", "--screenshot", shot, kDisplayLine});
        const pid_t driver = StartDriver(args);
        EXPECT_GT(driver, 0);
        if (driver <= 0) {
            return shot;
        }
        bool shown = false;
        std::string seen = "the display did not play";
        if (WaitForOutput("CMD_PLAY acknowledged", Limit(120000 + 60000))) {
            const std::string own = folder_ + "/look.png";
            // The display's process id from the driver's "started <pid>" line
            // (after "settings seeded").
            std::smatch started;
            const std::string output = DriverOutput();
            const pid_t display = std::regex_search(output, started, std::regex("started ([0-9]+)"))
                                      ? static_cast<pid_t>(std::stol(started[1].str()))
                                      : -1;
            const auto end = Clock::now() + std::chrono::milliseconds(Limit(60000));
            seen = "no screenshot taken";
            while (!shown && Clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                // The display's window, as the driver reads it.
                if (Zav::tools::CaptureProcessWindowPng(nullptr, display, own, &seen)) {
                    const Screenshot image(own);
                    shown = image.Ok() && check(image, &seen);
                }
            }
        }
        EXPECT_TRUE(shown) << seen;
        ::kill(driver, SIGTERM);
        EXPECT_EQ(0, WaitFor(driver, Limit(5000 + 30000 + 30000 + 10000))) << DriverOutput();
        const std::string output = DriverOutput();
        EXPECT_NE(std::string::npos, output.find("every command acknowledged")) << output;
        EXPECT_NE(std::string::npos, output.find("screenshot " + shot)) << output;
        EXPECT_NE(std::string::npos, output.find("exit code 0")) << output;
        return shot;
    }
};

TEST_F(MarivaneScreenshot, TheDepthLineLiesInItsPlace)
{
    const Screenshot image(SurveyUntilTheScreenShows(false, DepthLineInPlace));
    ASSERT_TRUE(image.Ok());
    std::string seen;
    EXPECT_TRUE(DepthLineInPlace(image, &seen)) << "the driver's screenshot: " << seen;
}

TEST_F(MarivaneScreenshot, TheWaterColumnFillsTheRowsBelowTheLine)
{
    const Screenshot image(SurveyUntilTheScreenShows(true, WaterColumnBelowTheLine));
    ASSERT_TRUE(image.Ok());
    std::string seen;
    EXPECT_TRUE(WaterColumnBelowTheLine(image, &seen)) << "the driver's screenshot: " << seen;
}

TEST_F(MarivaneScreenshot, TheToolBarShowsAtTheStoredLargeSize)
{
    {
        // Where the display keeps "Toolbar Size": program "marivane", its
        // display name, section "Toolbar settings" (product 2, area 2).
        CZAVRegistry store(CString("marivane"), CString("Echo 1\\Toolbar settings"), 2, 2, HKEY_CURRENT_USER, 0);
        ASSERT_TRUE(store.WriteUint("Toolbar Size", 2));
    }
    const std::string shot = SurveyUntilTheScreenShows(false, LargeToolBarAbove);
    // Kept beside the test for people to look at.
    std::error_code ignored;
    std::filesystem::copy_file(shot, "marivane-large-toolbar.png", std::filesystem::copy_options::overwrite_existing,
                               ignored);
    const Screenshot image(shot);
    ASSERT_TRUE(image.Ok());
    std::string seen;
    EXPECT_TRUE(LargeToolBarAbove(image, &seen)) << "the driver's screenshot: " << seen;
}
