// A peer that cuts the link's settings data segment to nothing for 3 ms and
// writes it back for 7 ms, over and over, from the survey's publication on
// through a whole live run. Whoever meets a cut opens the segment again once
// it is whole, up to the reopen limit; the run then ends as a normal run or
// as a fault that names the segment, never with a display that acknowledged
// a command it did not read, a display left running, or an object that
// "could not be created". Each side ends within its bounds, and nothing of
// the run is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/ipc/child_process_codes.h"
#include "platform/win32/object_names.h"
#include "tests/display/marivane/window/process_fixture.h"
#include "tests/support/process_stacks.h"
#include "tests/support/segment_cutter.h"

namespace {

using namespace marivane_process;

class CuttingPeer : public ProcessTest {
protected:
    CuttingPeer() : ProcessTest("zav-cutting-peer") {}
};

TEST_F(CuttingPeer, OfTheSettingsSegmentEndsTheRunWithinItsBounds)
{
    driver_ = StartDriver({"--simulate", "--timeout", "60000", "--seconds", "15", kDisplayLine});
    ASSERT_GT(driver_, 0);
    ASSERT_TRUE(WaitForOutput("prefix ", Limit(60000))) << DriverOutput();
    NoteDisplayAndPrefix();
    const std::string start =
        std::filesystem::path(Zav::platform::ObjectPath(prefix_ + "_SETTINGS_")).filename().string();
    const std::regex digits("[0-9]+");
    const auto settingsSegment = [&](const std::string& file) {
        return file.rfind(start, 0) == 0 && std::regex_match(file.substr(start.size()), digits);
    };
    // The survey is published once its newest generation stays for 100 ms:
    // the cuts begin then, before the display has read anything.
    long newest = -1;
    for (auto since = Clock::now(); Clock::now() - since < std::chrono::milliseconds(100);) {
        long now = -1;
        for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder())) {
            const std::string file = entry.path().filename().string();
            if (settingsSegment(file)) {
                now = std::max(now, std::stol(file.substr(start.size())));
            }
        }
        if (now != newest) {
            newest = now;
            since = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(newest, 0) << DriverOutput();
    zav_test::SegmentCutter cutter(Zav::platform::ObjectFolder(), settingsSegment, {});
    // The driver's bounds: its seconds, a lock wait, CMD_EXIT's answer, the
    // display's close and end and the held objects' second.
    const int status = ExitStatusWithin(driver_, Limit(15000 + 10000 + 60000 + 30000 + 30000 + 10000));
    cutter.StopAndRestore();
    const std::string output = DriverOutput();
    const std::string driverLog = LogText("controller_driver");
    const std::string displayLog = LogText("marivane");
    if (status == -1) {
        ADD_FAILURE() << "the driver did not end; its stacks:\n" << zav_test::ProcessStacks(driver_) << output;
        return;
    }
    // The trial's outcome, for a person counting trials.
    std::smatch fault;
    const bool faulted = std::regex_search(output, fault, std::regex("fault: ([^\n]*)"));
    std::smatch broken;
    const bool displaySaid = std::regex_search(displayLog, broken, std::regex("ERROR  : ([^\n]* is broken: [^\n]*)"));
    std::printf("cutting peer: %ld rounds, driver %d, %s; display: %s\n", cutter.Rounds(), status,
                faulted ? fault[1].str().c_str() : "no fault", displaySaid ? broken[1].str().c_str() : "-");
    if (displaySaid) {
        // What was found of the object, never an empty reason.
        EXPECT_EQ(std::string::npos, broken[1].str().find("is broken: ;")) << broken[1].str();
    }
    RecordProperty("driverStatus", status);
    EXPECT_TRUE(status == 0 || status == 5) << output << driverLog << displayLog;
    if (faulted) {
        // Named: the settings buffer or its data segment, with what was found.
        EXPECT_NE(std::string::npos, fault[1].str().find(prefix_ + "_SETTINGS")) << output;
    }
    for (const std::string* text : {&output, &driverLog, &displayLog}) {
        EXPECT_EQ(std::string::npos, text->find("Could not create shared memory")) << *text;
        EXPECT_EQ(std::string::npos, text->find("still running")) << *text;
    }
    // The display ended with its own status (its driver waited for it, or
    // it was handed to this process): 0, or the code that names the
    // settings buffer it met broken for good.
    int displayStatus = ExitStatusWithin(display_, Limit(60000));
    if (displayStatus == -1) {
        ADD_FAILURE() << "the display did not end; its stacks:\n" << zav_test::ProcessStacks(display_) << output;
        return;
    }
    if (displayStatus == -2) {
        std::smatch code;
        ASSERT_TRUE(std::regex_search(output, code, std::regex("exit code ([0-9]+)"))) << output;
        displayStatus = std::stoi(code[1].str());
    }
    RecordProperty("displayStatus", displayStatus);
    EXPECT_TRUE(displayStatus == 0 || displayStatus == Zav::ChildProcessCodes::kBrokenSettingsExitCode)
        << "display status " << displayStatus << "\n"
        << output << displayLog;
    ExpectNoCrashFile();
    ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
}

}  // namespace
