// The framework display as a real child process: started by a controller
// session with a simulated survey it acknowledges every command, holds the
// survey's configuration, reads it afresh on a second CMD_INIT and ends with
// CMD_EXIT; it also ends by itself when its controller is killed, and a worker
// that will not stop ends the process with status 1 after one message. A
// display on a link no controller serves ends as a start that failed, and a
// stop signal ends it as CMD_EXIT does, with nothing of it left.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/framework/dsp_names.h"
#include "foundation/log/log.h"
#include "foundation/settings/project_settings.h"
#include "platform/win32/message_box.h"
#include "platform/win32/object_names.h"
#include "platform/win32/process_info.h"
#include "platform/win32/waits.h"
#include "tests/display/framework/display_fixture.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"
#include "tools/controller_session.h"
#include "tools/link_leftovers.h"
#include "tools/table_writer.h"
#include "tools/time_scale.h"

namespace {

// A worker that appends one line per CMD_INIT to a report file: the result
// and the list counts and the first system's name.
class ReportingWorker : public zav_display_test::CountingWorker {
public:
    explicit ReportingWorker(std::string path) : path_(std::move(path)) {}
    int Initialize() override
    {
        const int result = CDspWorkerThread::Initialize();
        std::ofstream out(path_, std::ios::app);
        const sSysDef* first = m_pDoc->m_SysDefList.Find(1);
        out << "init " << result << " " << m_pDoc->m_SysDefList.GetCount() << " " << m_pDoc->m_NodeDefList.GetCount()
            << " " << m_pDoc->m_ObsDefList.GetCount() << " " << m_pDoc->m_HdrList.GetCount() << " "
            << (first != nullptr ? first->Name : "-") << "\n";
        return result;
    }

private:
    std::string path_;
};

struct DisplayParam {
    CDspDoc* doc;
    std::string report;
    std::string ended;  // where the worker's end is stamped; empty: nowhere
};

// Nanoseconds of the steady clock, which on Linux is the machine's monotonic
// clock and so the same in every process.
long long SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

UINT RunReportingWorker(LPVOID param)
{
    auto* setup = static_cast<DisplayParam*>(param);
    auto* worker = new ReportingWorker(setup->report);
    worker->Attach(setup->doc);
    worker->Run();
    // The worker's loop has ended: the display noticed why and begins to close.
    if (!setup->ended.empty()) {
        std::ofstream(setup->ended) << SteadyNanoseconds() << "\n";
    }
    worker->Detach();
    delete worker;
    return 0;
}

// The framework display without windows: runs the worker until it ends, then
// closes as the frame would. Arguments: the report file (default /dev/null)
// and a file for the moment its worker's loop ended (default none).
ZAV_TEST_HELPER(framework_display) {
    // Names of its own for the fixed global objects, as every test has.
    Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
    Zav::display::set_trigger_buffer_name(zav_test::UniqueName("trigger"));
    CDspApp app("framework_display");
    auto* doc = new CDspDoc;
    DisplayParam param{doc, args.empty() ? std::string("/dev/null") : args.at(0),
                       args.size() > 1 ? args.at(1) : std::string()};
    if (!app.StartWorkerThread(RunReportingWorker, &param)) {
        delete doc;
        return 3;
    }
    WaitForSingleObject(app.m_pWorkerThread->m_hThread, INFINITE);
    doc->OnCloseDocument();
    return 0;
}

// A controller that starts the display, sends CMD_INIT, tells the test the
// display's pid and the link's prefix and waits to be killed; with "locked"
// (args[0]) it holds the settings buffer's exclusive lock meanwhile. The
// display stamps the end of its worker's loop into the file args[1].
ZAV_TEST_HELPER(doomed_controller) {
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    static std::atomic<int> index{700};
    const std::string display =
        "\"" + std::string(path, n) + "\" --zav-helper framework_display /dev/null \"" + args.at(1) + "\"";
    Zav::tools::ControllerSession session(display, index++);
    if (!session.IsStarted()) {
        return 2;
    }
    Zav::tools::SimulatedSurvey survey(std::string(static_cast<const char*>(session.Prefix())) + "_SETTINGS");
    survey.Publish();
    if (!session.WaitUntilAttached(Zav::tools::ScaledMs(120000)) ||
        !session.Send(CMD_INIT, Zav::tools::ScaledMs(10000))) {
        return 4;
    }
    Zav::tools::TableWriter writer(std::string(static_cast<const char*>(session.Prefix())) + "_SETTINGS");
    if (!args.empty() && args.at(0) == "locked") {
        writer.Lock();
    }
    zav_test::HelperSay(std::to_string(session.ChildProcessId()) + " " + static_cast<const char*>(session.Prefix()));
    zav_test::HelperHear();
    return 0;
}

UINT IgnoreTheExitEvent(LPVOID)
{
    for (;;) {
        Sleep(50);
    }
}

// A display whose worker ignores the exit event: the stop gives up after
// 200 ms, shows its message once and ends the process with status 1.
ZAV_TEST_HELPER(stuck_worker) {
    Zav::platform::set_message_box_hook([](HWND, const char* text, const char*, UINT) {
        zav_test::HelperSay(std::string("box: ") + text);
        return IDOK;
    });
    zav_display_test::ParentLink parent;
    zav_test::HelperSay(std::string("prefix ") + static_cast<const char*>(parent.Link().GetPrefix()));
    CDspApp app("stuck_worker");
    Zav::display::Waits().workerStopMs = 200;
    if (!app.StartWorkerThread(IgnoreTheExitEvent, nullptr)) {
        return 3;
    }
    app.StopWorkerThread();
    zav_test::HelperSay("returned");
    return 0;
}

// A display on the link args[0], which no controller serves, that waits
// args[1] ms for its controller's first command: says "started" once its link
// and events are made, and each line it logs as "log: <line>"; runs its worker
// until the worker ends and closes as the frame would. Its status is the
// application's exit code.
ZAV_TEST_HELPER(display_without_controller) {
    Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
    Zav::display::set_trigger_buffer_name(zav_test::UniqueName("trigger"));
    ::setenv(CChildProcess::kPrefixVariable, args.at(0).c_str(), 1);
    Zav::display::Waits().controllerAnswerMs = static_cast<DWORD>(std::stoul(args.at(1)));
    QLog::SetLevel(2);
    QLog::SetMode(QLog::kModeSignal);
    const auto said = QLog::LogSignal.connect(
        [](const CZAVTime&, QLog::eSeverity, const std::string& line) { zav_test::HelperSay("log: " + line); });
    CDspApp app("display_without_controller");
    auto* doc = new CDspDoc;
    DisplayParam param{doc, "/dev/null", {}};
    if (!app.StartWorkerThread(RunReportingWorker, &param)) {
        delete doc;
        return 3;
    }
    zav_test::HelperSay("started");
    if (WaitForSingleObject(app.m_pWorkerThread->m_hThread, Zav::tools::ScaledMs(60000)) != WAIT_OBJECT_0) {
        return 4;
    }
    doc->OnCloseDocument();
    return app.ExitInstance();
}

// The objects in the object folder of the link `prefix` and of the display
// `pid`'s own events.
std::vector<std::string> ObjectsOfTheDisplay(const std::string& prefix, pid_t pid)
{
    const std::string linkStart = std::filesystem::path(Zav::platform::ObjectPath(prefix + "_")).filename().string();
    std::vector<std::string> own;
    for (const char* format : {Zav::display::kExitEventFormat, Zav::display::kReadDataEventFormat}) {
        CString name;
        name.Format(format, static_cast<int>(pid));
        own.push_back(std::filesystem::path(Zav::platform::ObjectPath(name.GetString())).filename().string());
    }
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder())) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(linkStart, 0) == 0 || std::find(own.begin(), own.end(), file) != own.end()) {
            found.push_back(file);
        }
    }
    return found;
}

std::string SelfLine(const std::string& helperAndArgs)
{
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return "\"" + std::string(path, n) + "\" --zav-helper " + helperAndArgs;
}

int NextIndex()
{
    static std::atomic<int> next{300};
    return next++;
}

class DisplayProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (std::filesystem::temp_directory_path() / "zav-display-proc-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZAV_REGISTRY_DIR");  // else a later use of the registry makes the folder again
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::vector<std::string> ReportLines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::string folder_;
};

TEST_F(DisplayProcessTest, DisplayChildAcknowledgesEveryCommandHoldsTheSurveyAndExits)
{
    const std::string report = folder_ + "/report.txt";
    Zav::tools::ControllerSession session(SelfLine("framework_display \"" + report + "\""), NextIndex());
    ASSERT_TRUE(session.IsStarted());
    Zav::tools::SimulatedSurvey survey(std::string(static_cast<const char*>(session.Prefix())) + "_SETTINGS");
    survey.Publish();
    ASSERT_TRUE(session.WaitUntilAttached(Zav::tools::ScaledMs(120000)));
    for (int command : {CMD_INIT, CMD_PLAY, CMD_TRIGGER, CMD_RESET, CMD_SETTINGS, CMD_STOP, CMD_PAUSE,
                        CMD_RES_UPDATE, CMD_RAW_UPDATE, CMD_RECORD, CMD_FIX_UPDATE, CMD_SPLIT, CMD_HEARTBEAT,
                        CMD_DEVICE_SETTINGS}) {
        EXPECT_TRUE(session.Send(command, Zav::tools::ScaledMs(10000))) << "command " << command;
    }
    survey.RenameSystem(1, "Renamed");
    EXPECT_TRUE(session.Send(CMD_INIT, Zav::tools::ScaledMs(10000)));
    EXPECT_TRUE(session.Send(CMD_EXIT, Zav::tools::ScaledMs(10000)));
    EXPECT_TRUE(session.WaitForClose(Zav::tools::ScaledMs(10000)));
    EXPECT_EQ(std::optional<DWORD>(0), session.WaitForExit(Zav::tools::ScaledMs(20000)));
    EXPECT_EQ((std::vector<std::string>{"init 1 3 2 4 2 SB 200 kHz", "init 1 3 2 4 2 Renamed"}), ReportLines(report));
}

class CrashedControllerTest : public DisplayProcessTest, public ::testing::WithParamInterface<const char*> {};

// The product's limit: a display whose controller has ended notices it and
// begins to close within 3 s (it looks every second). What is measured is
// that reaction, from the controller's end to the end of the display
// worker's loop, both on the machine's monotonic clock; the rest of the
// close (the leak scan of an instrumented process among it) only has to end
// with status 0, within a limit stretched by the time scale.
TEST_P(CrashedControllerTest, DisplayEndsWithinThreeSecondsWithStatusZero)
{
    ASSERT_EQ(0, ::prctl(PR_SET_CHILD_SUBREAPER, 1));
    const std::string ended = folder_ + "/worker-ended";
    zav_test::HelperProcess controller("doomed_controller", {GetParam(), ended});
    const auto line = controller.ReadLine(20000);
    ASSERT_TRUE(line.has_value());
    std::istringstream words(*line);
    long displayId = 0;
    std::string prefix;
    ASSERT_TRUE(words >> displayId >> prefix) << *line;
    const pid_t display = static_cast<pid_t>(displayId);
    ASSERT_GT(display, 0);
    controller.Kill(SIGKILL);  // returns once the controller is gone
    const long long killed = SteadyNanoseconds();
    int status = 0;
    pid_t reaped = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(20000));
    while (std::chrono::steady_clock::now() < end) {
        reaped = ::waitpid(display, &status, WNOHANG);
        if (reaped == display) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (reaped != display) {
        ::kill(display, SIGKILL);
        ::waitpid(display, &status, 0);
        FAIL() << "the display still ran " << Zav::tools::ScaledMs(20000) << " ms after its controller ended";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    long long workerEnded = 0;
    ASSERT_TRUE(static_cast<bool>(std::ifstream(ended) >> workerEnded)) << "the worker's end was not stamped";
    EXPECT_LE(workerEnded - killed, 3'000'000'000LL)
        << "the display noticed its controller's end " << (workerEnded - killed) / 1'000'000 << " ms after it";
    // The display closed its own events; what the killed controller made
    // (its link, its survey's buffers) nobody else can remove.
    for (const char* format : {Zav::display::kExitEventFormat, Zav::display::kReadDataEventFormat}) {
        CString name;
        name.Format(format, static_cast<int>(display));
        EXPECT_FALSE(std::filesystem::exists(Zav::platform::ObjectPath(name.GetString()))) << name.GetString();
    }
    EXPECT_EQ(std::vector<std::string>{},
              Zav::tools::RemoveLeftoverObjects(
                  Zav::tools::LinkLeftoverNames(prefix, static_cast<DWORD>(controller.Pid()), 0),
                  Zav::tools::ScaledMs(10000)));
}

INSTANTIATE_TEST_SUITE_P(IdleOrHoldingTheSettingsLock, CrashedControllerTest, ::testing::Values("idle", "locked"));

TEST(DisplayStop, WorkerThatIgnoresTheExitEventEndsTheProcessAfterOneMessage)
{
    zav_test::HelperProcess display("stuck_worker");
    const auto prefixLine = display.ReadLine(20000);
    ASSERT_TRUE(prefixLine.has_value());
    ASSERT_EQ(0u, prefixLine->rfind("prefix ", 0)) << *prefixLine;
    EXPECT_TRUE(display.WaitForLine("box: Workerthread timeout while shutting down"));
    std::vector<std::string> rest;
    while (auto line = display.ReadLine(3000)) {
        rest.push_back(*line);
    }
    EXPECT_EQ(std::vector<std::string>{}, rest);
    EXPECT_EQ(1, display.Wait());
    // Ended by its stop time-out, the display closed nothing: its link and
    // its events stay until somebody removes them, here the test.
    const DWORD pid = static_cast<DWORD>(display.Pid());
    EXPECT_EQ(std::vector<std::string>{},
              Zav::tools::RemoveLeftoverObjects(
                  Zav::tools::LinkLeftoverNames(prefixLine->substr(7), 0, pid), Zav::tools::ScaledMs(10000)));
}

// A display whose link no controller serves stops waiting for its first
// command after its bound and ends with the failed start's status and a line
// naming the link; a stop signal ends it as CMD_EXIT does. Either way the
// display closes and removes every object it made: the link's twelve and its
// own two events.
TEST(DisplayWithoutController, EndsWithinItsBoundOrOnAStopSignalAndLeavesNothing)
{
    const struct {
        const char* name;
        int signal; // 0: none sent
        const char* answerMs;
        int status;
        std::string line; // logged and, for the failed start, on standard error
    } cases[] = {
        {"no command", 0, "300", CDspApp::kStartFailedExitCode, "did not answer within 300 ms (no command came)"},
        {"SIGTERM", SIGTERM, "600000", 0, "Display worker: SIGTERM received; the display ends"},
        {"SIGINT", SIGINT, "600000", 0, "Display worker: SIGINT received; the display ends"},
        {"SIGHUP", SIGHUP, "600000", 0, "Display worker: SIGHUP received; the display ends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prefix = zav_test::UniqueName("unserved");
        zav_test::HelperProcess display("display_without_controller", {prefix, c.answerMs});
        ASSERT_TRUE(display.WaitForLine("started", 20000));
        EXPECT_GE(ObjectsOfTheDisplay(prefix, display.Pid()).size(), 13u) << "the link's twelve and the exit event";
        if (c.signal != 0) {
            ASSERT_EQ(0, ::kill(display.Pid(), c.signal));
        }
        std::vector<std::string> logged;
        while (auto line = display.ReadLine(20000)) {
            logged.push_back(*line);
        }
        EXPECT_EQ(c.status, display.Wait());
        const std::string expected =
            c.signal != 0 ? c.line : "Display: not started: the controller of the link " + prefix + " " + c.line;
        EXPECT_EQ(1, std::count_if(logged.begin(), logged.end(), [&](const std::string& line) {
                      return line.find(expected) != std::string::npos;
                  })) << ::testing::PrintToString(logged);
        EXPECT_EQ(std::vector<std::string>{}, ObjectsOfTheDisplay(prefix, display.Pid()));
        Zav::tools::RemoveLeftoverObjects(Zav::tools::LinkLeftoverNames(prefix, 0, static_cast<DWORD>(display.Pid())),
                                          0);
    }
}

} // namespace
