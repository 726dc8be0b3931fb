// A peer that shrinks (ftruncate) one kind of named object of a live survey
// of the controller driver and the echo-sounder program: the survey's data
// segments (to their record page), their management segments, their lock's
// reader-count records and count mutexes, the settings buffer's data and
// management segments and the link's command event. Neither program dies of it: the driver ends
// with its own status (5 and a fault line when an object it writes broke),
// the display logs what it met and ends with its own, no crash file is
// written and nothing of the run is left in the object folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/object_names.h"
#include "tests/support/unique_name.h"
#include "tools/link_leftovers.h"
#include "tools/time_scale.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int Limit(DWORD ms) { return static_cast<int>(Zav::tools::ScaledMs(ms)); }

const std::string kDisplayLine = "\"" + std::string(ZAV_MARIVANE) + "\" Echo 1";

// The exit status of this process's child `pid` within `timeoutMs` (128 +
// the signal after a signal); -1 while it runs, -2 when it is no child of
// this process (or was already reaped).
int ExitStatusWithin(pid_t pid, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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

// The object files whose names match `pattern` (a regular expression over
// object names of letters, digits and '_', which the folder keeps verbatim).
std::vector<std::string> ObjectFilesMatching(const std::string& pattern)
{
    // What the folder puts before a name ("zav.<uid>."), taken literally.
    std::string start = std::filesystem::path(Zav::platform::ObjectPath("x")).filename().string();
    start.pop_back();
    std::string literal;
    for (const char c : start) {
        literal += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : std::string("\\") + c;
    }
    const std::regex name(literal + pattern);
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder())) {
        if (std::regex_match(entry.path().filename().string(), name)) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (!entry->is_directory()) {
            found.push_back(entry->path().string());
        }
    }
    return found;
}

struct ShrinkCase {
    const char* what;
    // The objects shrunk, as a pattern of their names: "<survey>" stands for
    // the survey's buffers ("zt<driver pid>_<n>"), "<link>" for the link's
    // prefix.
    const char* objects;
    bool keepRecordPage;      // shrink to the record page, else to nothing
    int driverStatus;         // 5: the driver wrote through the object and stopped on the fault
    // What the display's log says of it; null where the driver may stop the
    // run (and tell the display to exit) before the display reads through
    // the object.
    const char* displayLine;
};

void PrintTo(const ShrinkCase& shrink, std::ostream* out) { *out << shrink.what; }

class ShrinkingPeer : public ::testing::TestWithParam<ShrinkCase> {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            GTEST_SKIP() << "no X server (run under xvfb-run)";
        }
        std::string folder = (std::filesystem::temp_directory_path() / "zav-shrinking-peer-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("ZAV_TEST_TRIGGER_BUFFER", zav_test::UniqueName("trigger").c_str(), 1);
        ::setenv("ZAV_TEST_SETTINGS_EVENT", zav_test::UniqueName("settings").c_str(), 1);
        ::setenv("LOCALAPPDATA", folder_.c_str(), 1);
        // A display whose driver ended first is handed to this process.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    void TearDown() override
    {
        if (driver_ > 0 && ExitStatusWithin(driver_, 0) == -1) {
            ::kill(driver_, SIGKILL);
            ExitStatusWithin(driver_, Limit(10000));
        }
        if (display_ > 0 && ExitStatusWithin(display_, 0) == -1) {
            ::kill(display_, SIGKILL);
            ExitStatusWithin(display_, Limit(10000));
        }
        if (!prefix_.empty()) {
            // What a failed run left goes, so that it does not outlive the test.
            Zav::tools::LeftoverNames left = Zav::tools::LinkLeftoverNames(prefix_, static_cast<DWORD>(driver_),
                                                                          static_cast<DWORD>(display_));
            left.starts.push_back("zt" + std::to_string(driver_) + "_");
            for (const char* variable : {"ZAV_TEST_SETTINGS_EVENT", "ZAV_TEST_TRIGGER_BUFFER"}) {
                left.starts.emplace_back(std::getenv(variable));
            }
            Zav::tools::RemoveLeftoverObjects(left, Limit(10000));
        }
        for (const char* name :
             {"ZAV_REGISTRY_DIR", "ZAV_TEST_TRIGGER_BUFFER", "ZAV_TEST_SETTINGS_EVENT", "LOCALAPPDATA"}) {
            ::unsetenv(name);
        }
        std::error_code ignored;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    bool StartDriver()
    {
        output_ = folder_ + "/driver.txt";
        std::vector<std::string> argv = {ZAV_CONTROLLER_DRIVER, "--simulate", "--timeout", "60000", "--seconds",
                                         "600", kDisplayLine};
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int error = posix_spawn(&driver_, pointers[0], &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return error == 0;
    }
    std::string DriverOutput() const { return FileText(output_); }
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
    // "started <display pid> prefix <prefix>", the driver's first line.
    void ReadStartLine()
    {
        std::istringstream started(DriverOutput());
        std::string word;
        long pid = 0;
        started >> word >> pid >> word >> prefix_;
        display_ = static_cast<pid_t>(pid);
    }
    std::vector<std::string> ObjectsOfTheRun() const
    {
        std::vector<std::string> left = ObjectFilesMatching(prefix_ + ".*");
        for (const std::string& other : ObjectFilesMatching("zt" + std::to_string(driver_) + "_.*")) {
            left.push_back(other);
        }
        return left;
    }

    std::string folder_;
    std::string output_;
    pid_t driver_ = -1;
    pid_t display_ = -1;
    std::string prefix_;
};

TEST_P(ShrinkingPeer, EndsNeitherProgramAndLeavesNothing)
{
    const ShrinkCase& shrink = GetParam();
    ASSERT_TRUE(StartDriver());
    const auto driverOutput = [this] { return DriverOutput(); };
    ASSERT_TRUE(WaitForText(driverOutput, "CMD_PLAY acknowledged", Limit(120000 + 60000))) << DriverOutput();
    ReadStartLine();
    ASSERT_GT(display_, 0) << DriverOutput();
    ASSERT_FALSE(prefix_.empty()) << DriverOutput();

    std::string pattern = shrink.objects;
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"<survey>", "zt" + std::to_string(driver_) + "_[0-9a-z]+"},
          std::pair<std::string, std::string>{"<link>", prefix_}}) {
        if (const auto at = pattern.find(mark); at != std::string::npos) {
            pattern.replace(at, mark.size(), value);
        }
    }
    const std::vector<std::string> objects = ObjectFilesMatching(pattern);
    ASSERT_FALSE(objects.empty()) << "no object matches " << pattern;
    const off_t length = shrink.keepRecordPage ? static_cast<off_t>(::sysconf(_SC_PAGESIZE)) : 0;
    for (const std::string& object : objects) {
        const int fd = ::open(object.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0) << object;
        EXPECT_EQ(0, ::ftruncate(fd, length)) << object;
        ::close(fd);
    }

    // The display has met the broken objects before the run is judged.
    const auto displayLog = [this] { return LogText("marivane"); };
    if (shrink.displayLine != nullptr) {
        EXPECT_TRUE(WaitForText(displayLog, shrink.displayLine, Limit(60000)))
            << "the display never said \"" << shrink.displayLine << "\"\n" << LogText("marivane");
    }
    // A driver that writes on regardless ends as on Ctrl-C.
    if (shrink.driverStatus == 0) {
        ::kill(driver_, SIGTERM);
    }
    const int status = ExitStatusWithin(driver_, Limit(60000 + 30000 + 30000));
    const std::string output = DriverOutput();
    EXPECT_EQ(shrink.driverStatus, status) << output;
    if (shrink.driverStatus == 5) {
        EXPECT_NE(std::string::npos, output.find("fault: ")) << output;
        EXPECT_NE(std::string::npos, LogText("controller_driver").find("the run stopped on a fault: "))
            << LogText("controller_driver");
    }
    // The display ended with its own status (its driver waited for it, or
    // it was handed to this process), never on a signal.
    const int displayStatus = ExitStatusWithin(display_, Limit(60000));
    EXPECT_TRUE(displayStatus == -2 || displayStatus == 0) << "display status " << displayStatus << "\n" << output;
    if (displayStatus == -2) {
        EXPECT_NE(std::string::npos, output.find("exit code 0")) << output;
    }
    EXPECT_EQ(std::vector<std::string>{}, FilesBelow(folder_ + "/ZAV/CrashDumps"));
    EXPECT_EQ(std::vector<std::string>{}, ObjectsOfTheRun());
    for (const std::string& name :
         {"Exit Event " + std::to_string(display_), "Read Data Event " + std::to_string(display_)}) {
        EXPECT_FALSE(std::filesystem::exists(Zav::platform::ObjectPath(name))) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ShrinkingPeer,
    ::testing::Values(
        ShrinkCase{"SurveyDataSegments", "<survey>_[0-9]+", true, 5, nullptr},
        ShrinkCase{"SurveyManagementSegments", "<survey>_MNGT", false, 5, nullptr},
        ShrinkCase{"SurveyReaderCountRecords", "<survey>_MEM1", false, 5, nullptr},
        // The driver only writes: its exclusive locks never wait on the count mutex.
        ShrinkCase{"SurveyCountMutexes", "<survey>_MUX1", false, 0, "not obtained; the read is skipped"},
        // Only the driver writes commands through the settings buffer: the
        // display meets its driver's end.
        ShrinkCase{"SettingsDataSegment", "<link>_SETTINGS_[0-9]+", true, 5, "the controller has ended"},
        ShrinkCase{"SettingsManagementSegment", "<link>_SETTINGS_MNGT", false, 5, "the controller has ended"},
        ShrinkCase{"CommandEvent", "<link>_NEW_SETTINGS", false, 5, "command event is broken"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
