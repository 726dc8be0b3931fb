// A peer that shrinks (ftruncate) one kind of named object of a live survey
// of the controller driver and the echo-sounder program: the survey's data
// segments (to their record page), their management segments, their lock's
// reader-count records and count mutexes, the settings buffer's data and
// management segments and the link's command and acknowledgement events. Neither program dies of it: the driver ends
// with its own status (5 and a fault line naming the object when an object it uses broke),
// the display logs what it met and ends with its own, no crash file is
// written and nothing of the run is left in the object folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/ipc/child_process_codes.h"
#include "platform/win32/object_names.h"
#include "platform/win32/reopen_policy.h"
#include "tests/display/marivane/window/process_fixture.h"

namespace {

using namespace marivane_process;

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

struct ShrinkCase {
    const char* what;
    // The objects shrunk, as a pattern of their names: "<survey>" stands for
    // the survey's buffers ("zt<driver pid>_<n>"), "<link>" for the link's
    // prefix.
    const char* objects;
    bool keepRecordPage;      // shrink to the record page, else to nothing
    int driverStatus;         // 5: the driver wrote through the object and stopped on the fault
    // What the display's log says of it, unless the driver met the broken
    // object first and told the display to exit through its exit event;
    // null where only the driver reads through the object, or where the
    // driver may stop the run before the display reads through it.
    const char* displayLine;
    // What the driver's fault line says of the object, after its name; null
    // where the case does not name it.
    const char* faultLine = nullptr;
    // The exit code a display that met the object broken for good ends
    // with, naming it to the driver (ChildProcessCodes::kBrokenEventExitCode
    // plus the link event's index, kBrokenSettingsExitCode); 0 for objects
    // the display does not end on.
    int displayExit = 0;
};

constexpr int EventExit(int event) { return Zav::ChildProcessCodes::kBrokenEventExitCode + event; }
// A survey buffer the display reads, met broken for good.
constexpr int kSurveyExit = Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode;

void PrintTo(const ShrinkCase& shrink, std::ostream* out) { *out << shrink.what; }

class ShrinkingPeer : public ProcessTest, public ::testing::WithParamInterface<ShrinkCase> {
protected:
    ShrinkingPeer() : ProcessTest("zav-shrinking-peer") {}
};

TEST_P(ShrinkingPeer, EndsNeitherProgramAndLeavesNothing)
{
    const ShrinkCase& shrink = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartLiveRun());
    ASSERT_GT(display_, 0) << DriverOutput();
    ASSERT_FALSE(prefix_.empty()) << DriverOutput();

    std::string pattern = shrink.objects;
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"<survey>", SurveyBufferPattern()},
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
        if (fd < 0 && errno == ENOENT) {
            continue;  // closed by its last user meanwhile
        }
        ASSERT_GE(fd, 0) << object;
        EXPECT_EQ(0, ::ftruncate(fd, length)) << object;
        ::close(fd);
    }

    // The display has met the broken objects before the run is judged, or
    // the driver met them first and ended the display through its exit event.
    const auto metOrToldToExit = [this, &shrink] {
        const bool met = LogText("marivane").find(shrink.displayLine) != std::string::npos ||
                         LogText("controller_driver").find("told to exit through its exit event") != std::string::npos;
        return std::string(met ? "met" : "");
    };
    if (shrink.displayLine != nullptr) {
        EXPECT_TRUE(WaitForText(metOrToldToExit, "met", Limit(60000)))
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
    if (shrink.faultLine != nullptr) {
        // Said at once, naming the object: a broken object is no lock time-out.
        const std::regex line("the run stopped on a fault: .*" + pattern + shrink.faultLine);
        EXPECT_TRUE(std::regex_search(LogText("controller_driver"), line)) << LogText("controller_driver");
        EXPECT_EQ(std::string::npos, LogText("controller_driver").find("not obtained within"))
            << LogText("controller_driver");
    }
    // The display ended with its own status (its driver waited for it, or
    // it was handed to this process), never on a signal: 0, or the code that
    // names the link's event it met broken.
    const int namedExit = shrink.displayExit;
    const int displayStatus = ExitStatusWithin(display_, Limit(60000));
    EXPECT_TRUE(displayStatus == -2 || displayStatus == 0 || displayStatus == namedExit)
        << "display status " << displayStatus << "\n" << output;
    if (displayStatus == -2) {
        EXPECT_TRUE(output.find("exit code 0") != std::string::npos ||
                    output.find("exit code " + std::to_string(namedExit)) != std::string::npos)
            << output;
    }
    ExpectNoCrashFile();
    ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ShrinkingPeer,
    ::testing::Values(
        // A reader that meets it waits the reopen bound for it, then ends
        // on it, unless the driver's write met it first and told it to exit.
        ShrinkCase{"SurveyDataSegments", "<survey>_[0-9]+", true, 5, nullptr, nullptr, kSurveyExit},
        ShrinkCase{"SurveyManagementSegments", "<survey>_MNGT", false, 5, nullptr,
                   " was found broken \\([^)]*shrunk by another process\\)", kSurveyExit},
        ShrinkCase{"SurveyReaderCountRecords", "<survey>_MEM1", false, 5, nullptr,
                   " was found broken \\([^)]*shrunk by another process\\)", kSurveyExit},
        // Only the display waits on the count mutex (the driver's exclusive
        // locks never do); the driver asks its buffers' objects once a
        // second, so the run ends as a fault whichever side met it.
        ShrinkCase{"SurveyCountMutexes", "<survey>_MUX1", false, 5, nullptr,
                   " was found broken \\([^)]*shrunk by another process\\)", kSurveyExit},
        // Only the driver writes commands through the settings buffer; with
        // no command to be had it tells the display to exit through its exit
        // event (a display that met it first ends on it, naming it).
        ShrinkCase{"SettingsDataSegment", "<link>_SETTINGS_[0-9]+", true, 5, nullptr, nullptr,
                   Zav::ChildProcessCodes::kBrokenSettingsExitCode},
        ShrinkCase{"SettingsManagementSegment", "<link>_SETTINGS_MNGT", false, 5, nullptr, nullptr,
                   Zav::ChildProcessCodes::kBrokenSettingsExitCode},
        ShrinkCase{"CommandEvent", "<link>_NEW_SETTINGS", false, 5, "command event is broken", nullptr,
                   EventExit(EVT_NEW_SETTINGS)},
        // The driver waits on it for every command: a wait that fails is the
        // run's fault, never a command left unacknowledged.
        ShrinkCase{"AcknowledgementEvent", "<link>_SETTINGS_READ", false, 5, nullptr, " is broken",
                   EventExit(EVT_SETTINGS_READ)},
        // Events neither side signals during a run: the driver asks the
        // link's events once a second, so a broken one is said all the same.
        ShrinkCase{"UpdateReadyEvent", "<link>_UPDATE_READY", false, 5, nullptr, " is broken"},
        ShrinkCase{"TriggerEvent", "<link>_TRIGGER_DSP", false, 5, nullptr, " is broken"},
        ShrinkCase{"FixReadyEvent", "<link>_FIX_READY", false, 5, nullptr, " is broken"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- A shrink the peer undoes ---------------------------------------------------

std::vector<char> BytesOf(const std::string& path)
{
    const std::string text = FileText(path);
    return std::vector<char>(text.begin(), text.end());
}

struct UndoCase {
    const char* what;
    const char* objects; // as in ShrinkCase; "<driver>" stands for the driver's process id
};

void PrintTo(const UndoCase& undo, std::ostream* out) { *out << undo.what; }

class UndoingPeer : public ProcessTest, public ::testing::WithParamInterface<UndoCase> {
protected:
    UndoingPeer() : ProcessTest("zav-undoing-peer") {}
};

// The peer cuts the objects to nothing and writes their bytes back 50 ms
// later, in a run that ends by itself after a few seconds. A program whose
// view turned to zeros meanwhile opens the object again by its name, waiting
// within the reopen bound for the file to be whole: the run ends as a normal
// run (said once where a side met it), whichever side touched the object in
// the gap, and the display never ends on it.
TEST_P(UndoingPeer, EndsAsANormalRun)
{
    const UndoCase& undo = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartLiveRun({"--seconds", "8"}));
    ASSERT_GT(display_, 0) << DriverOutput();
    std::string pattern = undo.objects;
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"<survey>", SurveyBufferPattern()},
          std::pair<std::string, std::string>{"<driver>", std::to_string(driver_)},
          std::pair<std::string, std::string>{"<link>", prefix_}}) {
        if (const auto at = pattern.find(mark); at != std::string::npos) {
            pattern.replace(at, mark.size(), value);
        }
    }
    // The objects as the peer saved them; one its programs closed
    // meanwhile (a buffer's last user let go of it) is passed over.
    std::vector<std::string> objects;
    std::vector<std::vector<char>> saved;
    for (const std::string& object : ObjectFilesMatching(pattern)) {
        std::vector<char> bytes = BytesOf(object);
        if (!bytes.empty()) {
            objects.push_back(object);
            saved.push_back(std::move(bytes));
        }
    }
    ASSERT_FALSE(objects.empty()) << "no object matches " << pattern;
    std::vector<int> files;
    const auto cut = std::chrono::steady_clock::now();
    for (const std::string& object : objects) {
        files.push_back(::open(object.c_str(), O_RDWR | O_CLOEXEC));
        if (files.back() >= 0) {
            EXPECT_EQ(0, ::ftruncate(files.back(), 0)) << object;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (files[i] >= 0) {
            EXPECT_EQ(static_cast<ssize_t>(saved[i].size()), ::pwrite(files[i], saved[i].data(), saved[i].size(), 0))
                << objects[i];
            ::close(files[i]);
        }
    }
    // The case judges a break undone within the reopen bound: a peer (this
    // process) stalled past it on a loaded machine made a lasting break,
    // which the run rightly ends on.
    const auto gap = std::chrono::steady_clock::now() - cut;
    ASSERT_LT(gap, Zav::platform::ReopenPolicy::kBound)
        << "the objects were written back only after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(gap).count()
        << " ms: this process was stalled past the reopen bound, so the break it judges was not the one made";
    // Handshake: the run's end, which it reaches by itself.
    const int status = ExitStatusWithin(driver_, Limit(60000 + 30000 + 30000));
    RecordProperty("driverStatus", status);
    const std::string output = DriverOutput();
    const std::string driverLog = LogText("controller_driver");
    EXPECT_EQ(0, status) << output << driverLog << LogText("marivane");
    EXPECT_EQ(std::string::npos, driverLog.find("the run stopped on a fault")) << driverLog;
    EXPECT_NE(std::string::npos, output.find("every command acknowledged")) << output;
    // Met broken, it was used again and said so, never called broken.
    const std::regex broken(pattern + " is broken");
    EXPECT_FALSE(std::regex_search(LogText("marivane"), broken)) << LogText("marivane");
    EXPECT_FALSE(std::regex_search(driverLog, broken)) << driverLog;
    const int displayStatus = ExitStatusWithin(display_, Limit(60000));
    RecordProperty("displayStatus", displayStatus);
    EXPECT_TRUE(displayStatus == -2 || displayStatus == 0) << "display status " << displayStatus << "\n" << output;
    if (displayStatus == -2) {
        EXPECT_NE(std::string::npos, output.find("exit code 0")) << output;
    }
    ExpectNoCrashFile();
    ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
}

INSTANTIATE_TEST_SUITE_P(
    Objects, UndoingPeer,
    ::testing::Values(
        // Only the display waits on it; the driver asks it once a second.
        UndoCase{"DepthCountMutex", "zt<driver>_6_MUX1"},
        UndoCase{"DepthWriterSemaphore", "zt<driver>_6_SEM1"},
        UndoCase{"SurveyReaderCountRecords", "<survey>_MEM1"},
        UndoCase{"SurveyManagementSegments", "<survey>_MNGT"},
        UndoCase{"SettingsManagementSegment", "<link>_SETTINGS_MNGT"},
        UndoCase{"CommandEvent", "<link>_NEW_SETTINGS"},
        UndoCase{"AcknowledgementEvent", "<link>_SETTINGS_READ"},
        // Nobody signals it during a run: the driver asks it once a second.
        UndoCase{"UpdateReadyEvent", "<link>_UPDATE_READY"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- A peer that breaks an object again and again ------------------------------

class RepeatingPeer : public ProcessTest {
protected:
    RepeatingPeer() : ProcessTest("zav-repeating-peer") {}
};

// The peer cuts the depth buffer's count mutex to nothing for 10 ms and
// writes its bytes back, 40 times 0.2 s apart, then leaves it whole. Each
// break the display meets is undone within the reopen bound and used again,
// up to the reopen limit; a break past it leaves the mutex broken for the
// display, which is a fault of the run: the display says which object and
// why and ends with the code that tells its driver, and the driver ends 5.
// Never a run reported as a success while the display could not read.
TEST_F(RepeatingPeer, EndsTheRunAsAFaultOnceTheDisplayCannotFollow)
{
    ASSERT_NO_FATAL_FAILURE(StartLiveRun());
    ASSERT_GT(display_, 0) << DriverOutput();
    const std::string name = "zt" + std::to_string(driver_) + "_6_MUX1";
    const std::string path = Zav::platform::ObjectPath(name);
    const std::vector<char> saved = BytesOf(path);
    ASSERT_FALSE(saved.empty()) << path;
    // The driver's status is read once, when it has ended, and kept.
    int status = -1;
    const auto driverStatus = [this, &status] {
        if (status == -1) {
            status = ExitStatusWithin(driver_, 0);
        }
        return status;
    };
    for (int round = 0; round < 40 && driverStatus() == -1; ++round) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            break;  // the run ended and its objects went
        }
        ASSERT_GE(fd, 0) << path;
        EXPECT_EQ(0, ::ftruncate(fd, 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(static_cast<ssize_t>(saved.size()), ::pwrite(fd, saved.data(), saved.size(), 0));
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Handshake: the display has read the depth buffer since the last
    // round (or the run has ended): a display cut off would have said so.
    const std::size_t before = LogText("marivane").size();
    const auto readOrEnded = [this, before, &driverStatus] {
        const bool ended = driverStatus() != -1 ||
                           LogText("controller_driver").find("the run stopped on a fault: ") != std::string::npos;
        return std::string(ended || LogText("marivane").size() > before ? "done" : "");
    };
    EXPECT_TRUE(WaitForText(readOrEnded, "done", Limit(10000)));
    if (driverStatus() == -1) {
        ::kill(driver_, SIGTERM);
        status = ExitStatusWithin(driver_, Limit(60000 + 30000 + 30000));
    }
    RecordProperty("driverStatus", status);
    const std::string output = DriverOutput();
    const std::string driverLog = LogText("controller_driver");
    const std::string displayLog = LogText("marivane");
    const bool displaySaidBroken = displayLog.find(name + " is broken") != std::string::npos;
    if (status == 5) {
        // The display named the object and why, and its exit code told the
        // driver.
        EXPECT_TRUE(displaySaidBroken) << displayLog;
        EXPECT_NE(std::string::npos, driverLog.find("the run stopped on a fault: a survey buffer the child reads is "
                                                    "broken"))
            << driverLog;
        const int displayStatus = ExitStatusWithin(display_, Limit(60000));
        EXPECT_TRUE(displayStatus == -2 || displayStatus == Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode)
            << "display status " << displayStatus;
    } else {
        // A run that ends as a success had a display that read on.
        EXPECT_EQ(0, status) << output << driverLog;
        EXPECT_FALSE(displaySaidBroken) << displayLog;
        EXPECT_FALSE(std::regex_search(displayLog, std::regex("not obtained \\(the [^\n]* was found broken")))
            << displayLog;
    }
    ExpectNoCrashFile();
    ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
}

// ---- A peer that overwrites a record, removes a name or breaks the close event --

class BreakingPeer : public ProcessTest {
protected:
    BreakingPeer() : ProcessTest("zav-breaking-peer") {}

    // The display's exit status: read here when it was handed to this
    // process, else from the driver's output or log ("exit code <n>"); -1
    // when neither tells it.
    int DisplayExitStatus()
    {
        const int status = ExitStatusWithin(display_, Limit(60000));
        if (status >= 0) {
            return status;
        }
        const std::regex line("exit code ([0-9]+)");
        std::smatch found;
        const std::string output = DriverOutput() + LogText("controller_driver");
        return std::regex_search(output, found, line) ? std::stoi(found[1].str()) : -1;
    }

    // The run's end, which it reaches by itself (the handshake): the driver
    // ended it as a fault, the display with `displayExit`, and nothing of it
    // was left behind.
    void ExpectTheRunEndedAsAFault(int displayExit)
    {
        const int status = ExitStatusWithin(driver_, Limit(60000 + 30000 + 30000));
        RecordProperty("driverStatus", status);
        EXPECT_EQ(5, status) << DriverOutput() << LogText("controller_driver");
        EXPECT_NE(std::string::npos, LogText("controller_driver").find("the run stopped on a fault: "))
            << LogText("controller_driver");
        const int displayStatus = DisplayExitStatus();
        RecordProperty("displayStatus", displayStatus);
        EXPECT_EQ(displayExit, displayStatus) << DriverOutput() << LogText("marivane");
        ExpectNoCrashFile();
        ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
    }

    // The lines of the display's log that hold `what`.
    std::vector<std::string> DisplayLinesWith(const std::string& what) const
    {
        std::vector<std::string> lines;
        std::istringstream log(LogText("marivane"));
        for (std::string line; std::getline(log, line);) {
            if (line.find(what) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// A process stopped (SIGSTOP) while it is in scope, so that the other side
// of the run is the one that meets what the peer does; let go on at its end,
// also when the test fails.
class Stopped {
public:
    explicit Stopped(pid_t pid) : pid_(pid) { stopped_ = ::kill(pid_, SIGSTOP) == 0; }
    ~Stopped() { ::kill(pid_, SIGCONT); }
    // Lets the process go on for `ms` milliseconds and stops it again.
    void GoOnFor(int ms) const
    {
        ::kill(pid_, SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ::kill(pid_, SIGSTOP);
    }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;
    bool stopped() const { return stopped_; }

private:
    pid_t pid_;
    bool stopped_ = false;
};

// Clears the magic word of the record in the file open as `fd` for `ms`
// milliseconds (the file keeps its size) and writes it back.
void ClearMagicFor(int fd, std::uint32_t magic, int ms)
{
    const std::uint32_t zero = 0;
    EXPECT_EQ(static_cast<ssize_t>(sizeof zero), ::pwrite(fd, &zero, sizeof zero, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    EXPECT_EQ(static_cast<ssize_t>(sizeof magic), ::pwrite(fd, &magic, sizeof magic, 0));
}

// The peer clears the magic word of the depth buffer's count mutex's record
// for a millisecond (its file keeps its size) and writes it back, 0.1 s
// apart, while the driver is stopped, until the display has met it (the
// handshake: its log names the record). A driver stopped inside its hold of
// the buffer's lock keeps the display from the mutex: each time-out the
// display says of that hold, the driver goes on for a moment. The display
// says what happened, a record overwritten, never a time-out of no holder
// nor a view turned to zeros; it cannot trust the mutex again, so the run
// ends as a fault.
TEST_F(BreakingPeer, AMagicClearedForAMillisecondIsSaidAsARecordOverwrittenAndEndsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(StartLiveRun());
    ASSERT_GT(display_, 0) << DriverOutput();
    const std::string name = "zt" + std::to_string(driver_) + "_6_MUX1";
    const std::string path = Zav::platform::ObjectPath(name);
    const std::string overwritten = name + " is broken: its record was overwritten";
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    std::uint32_t magic = 0;
    EXPECT_EQ(static_cast<ssize_t>(sizeof magic), ::pread(fd, &magic, sizeof magic, 0)) << path;
    EXPECT_NE(0u, magic) << path;
    {
        const Stopped driver(driver_);
        EXPECT_TRUE(driver.stopped());
        const auto end = Clock::now() + std::chrono::milliseconds(Limit(60000));
        std::size_t timeOuts = 0;
        while (magic != 0 && LogText("marivane").find(overwritten) == std::string::npos && Clock::now() < end) {
            ClearMagicFor(fd, magic, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (const std::size_t now = DisplayLinesWith("not within").size(); now != timeOuts) {
                timeOuts = now;
                driver.GoOnFor(200);
            }
        }
    }
    ::close(fd);
    EXPECT_NE(std::string::npos, LogText("marivane").find(overwritten))
        << "the display never said \"" << overwritten << "\"\n" << LogText("marivane") << DriverOutput();
    ExpectTheRunEndedAsAFault(kSurveyExit);
    // A broken record is no lock time-out (one is said only of the stopped
    // driver's hold), and its view never turned to zeros: the file kept its
    // size.
    for (const std::string& line : DisplayLinesWith("not within")) {
        EXPECT_NE(std::string::npos, line.find("held by process " + std::to_string(driver_) + ")")) << line;
    }
    EXPECT_TRUE(DisplayLinesWith("turned to zeros").empty()) << LogText("marivane");
    EXPECT_TRUE(DisplayLinesWith("shrunk by another process").empty()) << LogText("marivane");
}

// The peer cuts the depth buffer's reader-count record to nothing and
// removes its name while the driver is stopped, so that the display is the
// side that meets it (the handshake: its log names the record). A record
// made anew under the name would be one no other process uses: the display
// makes none, says the name was removed, and the run ends as a fault.
TEST_F(BreakingPeer, AReaderCountRecordWhoseNameWasRemovedIsNotMadeAnewAndEndsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(StartLiveRun());
    ASSERT_GT(display_, 0) << DriverOutput();
    const std::string name = "zt" + std::to_string(driver_) + "_6_MEM1";
    const std::string path = Zav::platform::ObjectPath(name);
    const std::string removed = name + " is broken: its name was removed";
    {
        const Stopped driver(driver_);
        EXPECT_TRUE(driver.stopped());
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(0, ::ftruncate(fd, 0)) << path;
        EXPECT_EQ(0, ::unlink(path.c_str())) << path;
        ::close(fd);
        EXPECT_TRUE(WaitForText([this] { return LogText("marivane"); }, removed, Limit(30000)))
            << "the display never said \"" << removed << "\"\n" << LogText("marivane");
    }
    ExpectTheRunEndedAsAFault(kSurveyExit);
    for (const std::string& line : DisplayLinesWith(removed)) {
        EXPECT_NE(std::string::npos, line.find("would not be the one the other processes use")) << line;
    }
    for (const std::string& line : DisplayLinesWith(name)) {
        EXPECT_EQ(std::string::npos, line.find("in use again")) << line;
    }
    EXPECT_NE(0, ::access(path.c_str(), F_OK)) << "made anew: " << path;
}

// The peer cuts the link's close event to nothing for good. The display
// cannot tell its end through it: its exit code names the event, as for the
// link's other events, and the driver ends the run as a fault.
TEST_F(BreakingPeer, ABrokenCloseEventIsNamedByTheDisplaysExitCode)
{
    ASSERT_NO_FATAL_FAILURE(StartLiveRun());
    ASSERT_GT(display_, 0) << DriverOutput();
    const std::string path = Zav::platform::ObjectPath(prefix_ + "_CLOSE");
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(0, ::ftruncate(fd, 0)) << path;
    ::close(fd);
    // Handshake: the run's end; the driver asks the link's events once a
    // second, and the display tries the event at its end.
    ExpectTheRunEndedAsAFault(EventExit(EVT_CLOSE));
    const std::regex fault("the run stopped on a fault: .*" + prefix_ + "_CLOSE");
    EXPECT_TRUE(std::regex_search(LogText("controller_driver"), fault)) << LogText("controller_driver");
}

}  // namespace
