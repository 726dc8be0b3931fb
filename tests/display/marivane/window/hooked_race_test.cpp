// Races of the echo-sounder program with a peer, made to happen at a chosen
// step of the display by its test hook (the hooked program, which the
// shipped one is plus the hook): the settings data segment cut to nothing as
// the display reads CMD_EXIT, and as it opens the link at its start; and a
// step of the display's end held past the display's own bound on its end.
// Each waits for the state it judges by handshake with the display (the
// hook's events, and the display's opens of a cut file).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/framework/dsp_end_bound.h"
#include "display/framework/dsp_test_hook.h"
#include "foundation/ipc/ipc_event.h"
#include "platform/win32/object_names.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/display/marivane/window/process_fixture.h"
#include "tests/support/process_stacks.h"
#include "tests/support/process_state.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/segment_cutter.h"
#include "tests/support/unique_name.h"

namespace {

using namespace marivane_process;

const std::string kHookedDisplayLine = "\"" + std::string(ZAV_HOOKED_MARIVANE) + "\" Echo 1";

// The hooked display's handshakes at its armed points (in the order armed).
class Handshakes {
public:
    explicit Handshakes(const std::vector<std::string>& points) : name_(zav_test::UniqueName("hook"))
    {
        std::string list;
        for (std::size_t i = 0; i < points.size(); ++i) {
            list += (i == 0 ? "" : ";") + points[i];
            const std::string stem = name_ + "_" + std::to_string(i);
            at_.push_back(std::make_unique<CIpcEvent>(CString((stem + "_AT").c_str())));
            go_.push_back(std::make_unique<CIpcEvent>(CString((stem + "_GO").c_str())));
        }
        ::setenv("ZAV_TEST_HOOK_POINTS", list.c_str(), 1);
        ::setenv("ZAV_TEST_HOOK_EVENTS", name_.c_str(), 1);
    }
    // Whether the display reached armed point `i` within `timeoutMs`.
    bool At(std::size_t i, int timeoutMs) const
    {
        return ::WaitForSingleObject(at_[i]->GetHandle(), static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
    }
    void Go(std::size_t i) const { ::SetEvent(go_[i]->GetHandle()); }

private:
    std::string name_;
    std::vector<std::unique_ptr<CIpcEvent>> at_;
    std::vector<std::unique_ptr<CIpcEvent>> go_;
};

class HookedRace : public ProcessTest {
protected:
    HookedRace() : ProcessTest("zav-hooked-race") {}

    // Starts the driver on the hooked display with `commands`, and notes the
    // display's id and the link's prefix from its first line.
    void StartDriverOnHookedDisplay(const std::vector<std::string>& commands)
    {
        std::vector<std::string> args = {"--timeout", "60000", kHookedDisplayLine};
        args.insert(args.end(), commands.begin(), commands.end());
        driver_ = StartDriver(args);
        ASSERT_GT(driver_, 0);
        ASSERT_TRUE(WaitForOutput("prefix ", Limit(60000))) << DriverOutput();
        NoteDisplayAndPrefix();
    }

    // The files of the settings buffer's data segments ("<prefix>_SETTINGS_<n>").
    std::vector<std::string> SettingsDataSegments() const
    {
        const std::string start =
            std::filesystem::path(Zav::platform::ObjectPath(prefix_ + "_SETTINGS_")).filename().string();
        const std::regex digits("[0-9]+");
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder())) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(start, 0) == 0 && std::regex_match(file.substr(start.size()), digits)) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    // The display's exit status within `timeoutMs` (it is this process's
    // child once the driver has ended, else the driver's output tells it);
    // a display still running then has its stacks taken for the failure.
    int DisplayEndWithin(int timeoutMs)
    {
        int status = ExitStatusWithin(display_, timeoutMs);
        if (status == -1) {
            ADD_FAILURE() << "the display " << display_ << " did not end in time; its stacks:\n"
                          << zav_test::ProcessStacks(display_) << DriverOutput() << LogText("marivane");
            return -1;
        }
        if (status == -2) {
            const std::regex line("exit code ([0-9]+)");
            std::smatch found;
            const std::string output = DriverOutput();
            status = std::regex_search(output, found, line) ? std::stoi(found[1].str()) : -2;
        }
        return status;
    }

    // Whether the display has ended (a zombie its stopped driver did not
    // reap yet counts) within `timeoutMs`.
    bool DisplayEnded(int timeoutMs) const
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!zav_test::ProcessHasEnded(display_)) {
            if (Clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    const zav_test::ScopedEnvironment environment_{"ZAV_TEST_HOOK_POINTS", "ZAV_TEST_HOOK_EVENTS",
                                                   "ZAV_TEST_END_BOUND_MS"};
};

// The issue's sequence, made by the hook: CMD_EXIT is written and announced,
// and as the display is about to read it a peer cuts the settings data
// segment to nothing. The display's read meets the cut (its view turns to
// zeros); the peer writes the bytes back once the display tries the segment
// again by its name. The display never acknowledges a command it did not
// read: it reads CMD_EXIT from the segment opened again, acknowledges it and
// ends with 0, and the driver with it.
TEST_F(HookedRace, CmdExitReadAsAPeerCutsTheSettingsSegmentEndsTheDisplay)
{
    const Handshakes hooks({std::string(Zav::display::kHookCommandRead) + "#2",
                            std::string(Zav::display::kHookCommandReadDone) + "#2"});
    ASSERT_NO_FATAL_FAILURE(StartDriverOnHookedDisplay({"CMD_INIT", "CMD_EXIT"}));
    // The driver has written CMD_EXIT and waits for its acknowledgement.
    ASSERT_TRUE(hooks.At(0, Limit(180000))) << DriverOutput() << LogText("marivane");
    {
        zav_test::HeldCut cut(SettingsDataSegments());
        ASSERT_GT(cut.Count(), 0u);
        hooks.Go(0);
        // The handshake: the display, having met the cut, opens the segment
        // again by its name (the driver waits for the acknowledgement and
        // opens nothing).
        EXPECT_TRUE(cut.WaitForOpen(Limit(30000))) << "the display never tried the segment again\n"
                                                   << LogText("marivane");
    }
    ASSERT_TRUE(hooks.At(1, Limit(60000))) << LogText("marivane");
    hooks.Go(1);
    const int status = ExitStatusWithin(driver_, Limit(60000 + 30000 + 30000));
    const std::string output = DriverOutput();
    EXPECT_EQ(0, status) << output << LogText("controller_driver") << LogText("marivane");
    EXPECT_NE(std::string::npos, output.find("CMD_EXIT acknowledged")) << output;
    // The driver saw the close and the end it waited for.
    EXPECT_NE(std::string::npos, output.find("\nclosed\nexit code 0\n")) << output;
    EXPECT_EQ(0, DisplayEndWithin(Limit(60000)));
    const std::string log = LogText("marivane");
    EXPECT_NE(std::string::npos, log.find(prefix_ + "_SETTINGS_")) << log;
    EXPECT_NE(std::string::npos, log.find("opened again by its name: it is whole and in use again")) << log;
    ExpectNoCrashFile();
    ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
}

// The settings data segment cut to nothing just as the display opens the
// link at its start. Undone 300 ms after the display met it, it is opened
// once whole and the display runs (the same reopen as later in the run);
// kept cut past the reopen bound, the start fails with a line that says what
// was found, not that something could not be made. The driver is stopped
// meanwhile, so that the display is the side that meets the cut.
TEST_F(HookedRace, ASettingsSegmentCutAsTheDisplayOpensTheLink)
{
    const struct {
        const char* what;
        bool undone;
    } cases[] = {{"undone after 300 ms", true}, {"kept", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Handshakes hooks({std::string(Zav::display::kHookLinkOpen) + "#1"});
        ASSERT_NO_FATAL_FAILURE(StartDriverOnHookedDisplay({"CMD_INIT", "CMD_EXIT"}));
        ASSERT_TRUE(hooks.At(0, Limit(180000))) << DriverOutput() << LogText("marivane");
        ASSERT_EQ(0, ::kill(driver_, SIGSTOP));
        {
            zav_test::HeldCut cut(SettingsDataSegments());
            ASSERT_GT(cut.Count(), 0u);
            hooks.Go(0);
            EXPECT_TRUE(cut.WaitForOpen(Limit(30000))) << "the display never met the cut\n" << LogText("marivane");
            if (c.undone) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            } else {
                EXPECT_TRUE(DisplayEnded(Limit(60000))) << LogText("marivane");
            }
        }
        ASSERT_EQ(0, ::kill(driver_, SIGCONT));
        const int status = ExitStatusWithin(driver_, Limit(60000 + 30000 + 30000));
        const std::string log = LogText("marivane");
        EXPECT_EQ(std::string::npos, log.find("Could not create")) << log;
        if (c.undone) {
            EXPECT_EQ(0, status) << DriverOutput() << LogText("controller_driver") << log;
            EXPECT_EQ(0, DisplayEndWithin(Limit(60000)));
            EXPECT_EQ(std::string::npos, log.find("not started")) << log;
            EXPECT_NE(std::string::npos, log.find("was found cut short by another process as it was opened (its "
                                                  "file is 0 bytes: cut short by another process)"))
                << log;
        } else {
            // It ended before or after the driver saw it attached.
            EXPECT_TRUE(status == 3 || status == 4) << status << "\n" << DriverOutput();
            EXPECT_NE(std::string::npos, DriverOutput().find("ended with exit code 1")) << DriverOutput();
            const std::regex line("Display: not started: the controller link was not made: .*" + prefix_ +
                                  "_SETTINGS_[0-9]+ was found broken \\(its file is 0 bytes: cut short by another "
                                  "process\\)");
            EXPECT_TRUE(std::regex_search(log, line)) << log;
        }
        ExpectNoCrashFile();
        ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
        RemoveWhatTheRunLeft(prefix_, driver_, display_);
        std::error_code ignored;
        std::filesystem::remove(folder_ + "/ZAV/Logs/marivane.log", ignored);
    }
}

// A step of the display's end held past its own bound (the hook waits at
// that step and this test never lets it go on): the display ends by itself
// at the bound, with the exit code that says so and a line naming the step
// that held it, whichever thread that step is on, and leaves nothing behind.
TEST_F(HookedRace, AnEndHeldAtAStepEndsAtTheDisplaysOwnBound)
{
    constexpr int kBoundMs = 3000;
    const char* steps[] = {Zav::display::DspEndBound::kWorkerClose, Zav::display::DspEndBound::kSettingsSave,
                           Zav::display::DspEndBound::kLinkRemoval};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        ::setenv("ZAV_TEST_END_BOUND_MS", std::to_string(kBoundMs).c_str(), 1);
        const Handshakes hooks({std::string(step) + "#1"});
        ASSERT_NO_FATAL_FAILURE(StartDriverOnHookedDisplay({"CMD_INIT", "CMD_EXIT"}));
        ASSERT_TRUE(hooks.At(0, Limit(180000))) << DriverOutput() << LogText("marivane");
        // Held from here: the end began at most this step's way before.
        const auto held = Clock::now();
        const bool displayEnded = DisplayEnded(Limit(60000));
        const auto ended = Clock::now();
        EXPECT_TRUE(displayEnded) << "its stacks:\n" << zav_test::ProcessStacks(display_);
        // Only what the display does counts: it ends at its bound from the
        // end's start, which came before this step.
        EXPECT_LT(ended - held, std::chrono::milliseconds(kBoundMs + Limit(2000)));
        const int status = ExitStatusWithin(driver_, Limit(60000 + 30000 + 30000));
        const int display = DisplayEndWithin(Limit(60000));
        EXPECT_EQ(Zav::display::DspEndBound::kEndOverdueExitCode, display) << DriverOutput();
        EXPECT_EQ(1, status) << DriverOutput();
        EXPECT_NE(std::string::npos, DriverOutput().find("CMD_EXIT acknowledged")) << DriverOutput();
        const std::string log = LogText("marivane");
        const std::string line = "Display: the end after CMD_EXIT acknowledged was not done within " +
                                 std::to_string(kBoundMs) + " ms: held at " + step;
        EXPECT_NE(std::string::npos, log.find(line)) << log;
        hooks.Go(0);
        ExpectNoCrashFile();
        ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
        RemoveWhatTheRunLeft(prefix_, driver_, display_);
        std::error_code ignored;
        std::filesystem::remove(folder_ + "/ZAV/Logs/marivane.log", ignored);
    }
}

}  // namespace
