// The process tests' fixture: the test's own folders and names, the driver
// started into a file, the waits and the checks of what a run left.
#include "tests/display/marivane/window/process_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/win32/object_names.h"
#include "tests/support/unique_name.h"
#include "tools/link_leftovers.h"
#include "tools/time_scale.h"

extern char** environ;

namespace marivane_process {

namespace {

// The variables naming objects after this test, which the display makes.
constexpr const char* kTestObjectVariables[] = {"ZAV_TEST_SETTINGS_EVENT", "ZAV_TEST_TRIGGER_BUFFER"};

// Kills the child `pid` when it still runs, and reaps it.
void EndChild(pid_t pid)
{
    if (pid > 0 && ExitStatusWithin(pid, 0) == -1) {
        ::kill(pid, SIGKILL);
        ExitStatusWithin(pid, Limit(10000));
    }
}

} // namespace

int Limit(DWORD ms)
{
    return static_cast<int>(Zav::tools::ScaledMs(ms));
}

namespace {

// Every status this process reaped, by process id: once reaped a child's
// status can be read no more, so each later question about it gets the
// same answer. A test's processes are new: the record starts empty with
// each test and forgets an id this process starts again.
// Tests may ask from a helper thread while the test thread waits too.
std::mutex g_reapedLock;

std::map<pid_t, int>& ReapedStatuses()
{
    static std::map<pid_t, int> statuses;
    return statuses;
}

} // namespace

void ForgetReapedChildren()
{
    const std::lock_guard<std::mutex> lock(g_reapedLock);
    ReapedStatuses().clear();
}

void ForgetReapedChild(pid_t pid)
{
    const std::lock_guard<std::mutex> lock(g_reapedLock);
    ReapedStatuses().erase(pid);
}

int ExitStatusWithin(pid_t pid, int timeoutMs)
{
    {
        const std::lock_guard<std::mutex> lock(g_reapedLock);
        if (const auto kept = ReapedStatuses().find(pid); kept != ReapedStatuses().end()) {
            return kept->second;
        }
    }
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            const std::lock_guard<std::mutex> lock(g_reapedLock);
            ReapedStatuses()[pid] = code;
            return code;
        }
        if (done == -1) {
            return -2;
        }
        if (Clock::now() >= end) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ProcessTest::SetUp()
{
    ForgetReapedChildren();
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no X server (run under xvfb-run)";
    }
    std::string folder = (std::filesystem::temp_directory_path() / (folderStem_ + "-XXXXXX")).string();
    ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
    folder_ = folder;
    ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
    ::setenv("ZAV_TEST_TRIGGER_BUFFER", zav_test::UniqueName("trigger").c_str(), 1);
    ::setenv("ZAV_TEST_SETTINGS_EVENT", zav_test::UniqueName("settings").c_str(), 1);
    // The display's and the driver's log files, and the display's crash
    // files (ZAV/CrashDumps), go to the test's folder.
    ::setenv("LOCALAPPDATA", folder_.c_str(), 1);
    // Displays whose controller ends first are handed to this process, so
    // their exit status can be read.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void ProcessTest::TearDown()
{
    EndChild(driver_);
    EndChild(display_);
    if (driver_ > 0 && !prefix_.empty()) {
        RemoveWhatTheRunLeft(prefix_, driver_, display_);
    }
    for (const char* name : {"ZAV_REGISTRY_DIR", "ZAV_TEST_TRIGGER_BUFFER", "ZAV_TEST_SETTINGS_EVENT", "LOCALAPPDATA"}) {
        ::unsetenv(name);
    }
    std::error_code ignored;
    if (!folder_.empty()) {
        std::filesystem::remove_all(folder_, ignored);
    }
}

pid_t ProcessTest::Spawn(std::vector<std::string> argv, int fd, const std::string& into)
{
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, fd, into.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return -1;
    }
    ForgetReapedChild(pid);
    return pid;
}

pid_t ProcessTest::StartDriver(const std::vector<std::string>& args)
{
    output_ = folder_ + "/driver.txt";
    std::vector<std::string> argv = {ZAV_CONTROLLER_DRIVER};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(std::move(argv), 1, output_);
}

void ProcessTest::StartLiveRun(const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"--simulate", "--timeout", "60000", "--seconds", "600"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(kDisplayLine);
    driver_ = StartDriver(args);
    ASSERT_GT(driver_, 0);
    ASSERT_TRUE(WaitForOutput("CMD_PLAY acknowledged", Limit(120000 + 60000))) << DriverOutput();
    NoteDisplayAndPrefix();
}

void ProcessTest::NoteDisplayAndPrefix()
{
    const std::string output = DriverOutput();
    const std::size_t line = output.find("started ");
    ASSERT_NE(std::string::npos, line) << output;
    std::istringstream started(output.substr(line));
    std::string word;
    long display = 0;
    ASSERT_TRUE(started >> word >> display >> word >> prefix_) << output;
    display_ = static_cast<pid_t>(display);
}

std::vector<std::string> ProcessTest::ObjectsNamedAfter(const std::string& prefix)
{
    const std::string start = std::filesystem::path(Zav::platform::ObjectPath(prefix)).filename().string();
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder())) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(start, 0) == 0) {
            found.push_back(file);
        }
    }
    return found;
}

std::string ProcessTest::SurveyBufferPattern() const
{
    return "zt" + std::to_string(driver_) + "_[0-9a-z]+";
}

void ProcessTest::ExpectNoCrashFile() const
{
    std::vector<std::string> crashFiles;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder_ + "/ZAV/CrashDumps", error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        crashFiles.push_back(entry->path().string());
    }
    EXPECT_EQ(std::vector<std::string>{}, crashFiles);
}

void ProcessTest::ExpectNothingOfTheRunLeft(const std::string& prefix, pid_t driver, pid_t display)
{
    const std::string id = std::to_string(display);
    std::vector<std::string> names = {prefix, "zt" + std::to_string(driver) + "_", "Exit Event " + id,
                                      "Read Data Event " + id};
    for (const char* variable : kTestObjectVariables) {
        names.emplace_back(std::getenv(variable));
    }
    for (const std::string& name : names) {
        EXPECT_EQ(std::vector<std::string>{}, ObjectsNamedAfter(name)) << "left of " << name;
    }
}

void ProcessTest::RemoveWhatTheRunLeft(const std::string& prefix, pid_t driver, pid_t display)
{
    Zav::tools::LeftoverNames left = Zav::tools::LinkLeftoverNames(prefix, static_cast<DWORD>(driver),
                                                                  static_cast<DWORD>(display > 0 ? display : 0));
    for (const char* variable : kTestObjectVariables) {
        left.starts.emplace_back(std::getenv(variable));
    }
    Zav::tools::RemoveLeftoverObjects(left, Limit(10000));
}

}  // namespace marivane_process
