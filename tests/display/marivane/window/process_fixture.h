// The controller driver and the echo-sounder program as real processes, for
// the tests of this folder: each test in folders of its own (settings, logs,
// crash files), the driver started with its output in a file, the programs'
// logs read back, waits for a text and for an exit status, and what a run
// must not leave behind (crash files, its objects in the object folder).
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/types.h"

namespace marivane_process {

using Clock = std::chrono::steady_clock;

// A wait of the test, stretched on a slow machine (the driver stretches its
// own waits by the same factor; its first command waits for the display to
// attach, up to two minutes).
int Limit(DWORD ms);

// The display name "Echo 1" in registry mode (a line ending in a quote would
// ask for the project's XML settings file).
inline const std::string kDisplayLine = "\"" + std::string(ZAV_MARIVANE) + "\" Echo 1";

// The exit status of this process's child `pid` within `timeoutMs` (128 +
// the signal after a signal); -1 while it runs, -2 when it is no child of
// this process. A status is read once and kept: every later call about a
// child this process reaped answers the same (until the next test's start,
// or until `pid` is started again through ProcessTest::Spawn).
int ExitStatusWithin(pid_t pid, int timeoutMs);
// Forgets the kept statuses (a new test's processes are new), or the one of
// `pid` (a new process of that id).
void ForgetReapedChildren();
void ForgetReapedChild(pid_t pid);

// The text of a file; empty when it cannot be read.
std::string FileText(const std::string& path);

// A test with the driver and the display in folders of their own: the
// registry, the local application data (the logs in ZAV/Logs, the crash
// files in ZAV/CrashDumps) and the objects named after this test, all set
// in the environment the programs inherit. A driver and a display the test
// noted (`driver_`, `display_`) that still run at its end are killed, and
// what their run left in the object folder is removed.
class ProcessTest : public ::testing::Test {
protected:
    // `folderStem` names the test's temporary folder ("<stem>-XXXXXX").
    explicit ProcessTest(std::string folderStem) : folderStem_(std::move(folderStem)) {}
    void SetUp() override;
    void TearDown() override;

    // Starts `argv` with the descriptor `fd` (1 or 2) going to the file
    // `into`; the process id, or -1.
    static pid_t Spawn(std::vector<std::string> argv, int fd, const std::string& into);
    // Starts the controller driver with `args`, its output into a file; the
    // process id, or -1.
    pid_t StartDriver(const std::vector<std::string>& args);
    // Starts the driver's live survey against the display (600 s, each
    // command waiting up to 60 s) as `driver_`, waits until the display
    // acknowledged CMD_PLAY and notes the display's process id and the link's
    // prefix from the driver's first line, "started <pid> prefix <prefix>".
    // `options` go to the driver before the display's command line.
    void StartLiveRun(const std::vector<std::string>& options = {});
    // Notes the display's process id and the link's prefix from the
    // driver's line "started <pid> prefix <prefix>" (after a seed's line, if
    // any); a failure when the driver has written no such line yet.
    void NoteDisplayAndPrefix();

    std::string DriverOutput() const { return FileText(output_); }
    // The text of a program's log file ("marivane", "controller_driver").
    std::string LogText(const char* program) const { return FileText(folder_ + "/ZAV/Logs/" + program + ".log"); }

    // Waits until `text()` holds `wanted`.
    template <typename Text>
    static bool WaitForText(const Text& text, const std::string& wanted, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (text().find(wanted) == std::string::npos) {
            if (Clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // Waits until the driver's output holds `text`.
    bool WaitForOutput(const std::string& text, int timeoutMs) const
    {
        return WaitForText([this] { return DriverOutput(); }, text, timeoutMs);
    }

    // The files in the object folder of objects whose names begin with
    // `prefix` (a link prefix: letters, digits and '_', kept verbatim).
    static std::vector<std::string> ObjectsNamedAfter(const std::string& prefix);
    // The survey's buffers: "zt<driver pid>_<n>", as a pattern of their names.
    std::string SurveyBufferPattern() const;

    // No crash file, nor a folder for one, below the test's crash folder.
    void ExpectNoCrashFile() const;
    // Nothing of the run is left in the object folder: no object named after
    // the link `prefix` or the survey of `driver`, no event of `display`, no
    // object named after this test's own names.
    static void ExpectNothingOfTheRunLeft(const std::string& prefix, pid_t driver, pid_t display);
    // Removes what a run that failed left of the link `prefix`, the survey of
    // `driver` and the display `display` (none when 0 or less) and of this
    // test's own names, so that it does not outlive the test.
    static void RemoveWhatTheRunLeft(const std::string& prefix, pid_t driver, pid_t display);

    std::string folder_;
    std::string output_;
    std::string prefix_;
    pid_t driver_ = -1;
    pid_t display_ = -1;

private:
    std::string folderStem_;
};

}  // namespace marivane_process
