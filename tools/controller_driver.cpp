// controller_driver: stands in for the suite's controller on the other end of
// the controller link. It starts one child program (a display) with its link
// prefix, sends it commands one at a time, waiting for each acknowledgement,
// and reports what the child did. Used by the demo and by hand.
//
//   controller_driver [--index N] [--timeout MS] [--close-timeout MS] [--attach-timeout MS]
//                     [--lock-timeout MS] CHILD_COMMAND_LINE [COMMAND...]
//   controller_driver --simulate [--seconds N] [--depth D] [--garbage SEED]
//                     [--screenshot FILE] [--seed-settings [--no-wcd] [--fixed-window START RANGE]]
//                     [--index N] [--timeout MS] [--close-timeout MS] [--lock-timeout MS]
//                     CHILD_COMMAND_LINE
//
// With --simulate the driver runs a live survey against the child: it
// publishes the simulated survey's configuration, sends CMD_INIT and
// CMD_PLAY, writes live records, results and fixes (CMD_RES_UPDATE after each
// results write, CMD_FIX_UPDATE after each fix) for N seconds or until
// SIGINT/SIGTERM, then sends CMD_EXIT. --depth holds the depth constant;
// --garbage overwrites every live, results and fix record with seeded random
// bytes. --screenshot writes the child's window on $DISPLAY (the screen when
// it shows none) as a PNG just before CMD_EXIT; a screenshot that cannot be
// taken is one line on standard error and in the log, and leaves the exit
// status as it is. --seed-settings first writes the settings a previous run of the
// display would have left when its name has none stored (--no-wcd: without
// the water column; --fixed-window: that depth window, auto range off); a
// settings store that refuses them ends the run before the child starts
// (status 5, the store and why on standard error and in the log).
// CHILD_COMMAND_LINE is UTF-8, as every argument here; it crosses to the
// ANSI text of the child's start once, so the display runs under the name
// given.
// Exit status 0 only when every command was acknowledged and the child
// ended with 0.
//
// CHILD_COMMAND_LINE is one argument in the Windows form (program, then its
// arguments, quoted by the Windows rules); it is split into an argument
// vector, never given to a shell. Each COMMAND is a name ("CMD_INIT") or a
// number; without commands they are read from standard input, one a line,
// until its end or "quit". After CMD_EXIT the driver waits for the child's
// "_CLOSE" and its end. A child that ends before CMD_EXIT is reported at
// once (a command awaiting its acknowledgement stops waiting, as it does
// when the child closes its end of the link) and the driver ends. A child
// whose exit code says it met an object of the link or a survey buffer
// broken ends the run on a fault (status 5, naming it), whether it ended
// before, during or after CMD_EXIT. Once the child has ended, the driver's last act is to remove what the
// link leaves: every object named after its prefix or its survey's buffers
// and the child's own events, waiting out a dead child's hold on them (see
// tools/link_leftovers.h). Exit status: 0 when every command
// was acknowledged (and, after CMD_EXIT, the child ended with 0), 1 when one
// was not or the child told to exit ended otherwise, 2 for a usage error, 3 when the
// child did not start (it could not be run, the link's objects could not
// be made before it, or it ended before it attached to the link), 4 when the child ended before CMD_EXIT, 5 when a
// fault stopped the run (also the seed's store refusing the settings) (such as bytes another process wrote into the
// link's or the survey's shared memory, which make a buffer operation
// throw): the driver then tells the child to exit and waits for its end, as
// after a normal run (tools/child_watch.h). Faults also go to the driver's
// log file (controller_driver.log beside the display's).
//
// Every write of the driver (a command, a table, a live record) waits at
// most --lock-timeout (default 10 s) for its buffer's lock; a wait longer
// than two seconds is logged with the buffer's name and the holder's process
// id as the lock's record names it, and again when it ends. A lock another
// process keeps past the time-out is a fault (status 5, "the lock of <name>
// was not obtained within <ms> ms, held by process <pid>"), so --seconds
// bounds the run: after them come at most two lock waits (the write that
// met the held lock, and CMD_EXIT's when the settings buffer is the held
// one; each up to the time-out, all the steps of the lock together),
// CMD_EXIT's acknowledgement (--timeout), the child's end
// (--close-timeout, ended as soon as the child is) and one second for the
// objects another process still holds (ten without a fault or stop, the
// time a dead child's hold takes to go). An object of a buffer that another
// process shrank, overwrote or removed is a fault at once, naming it and
// what was found ("... was found broken (its file is 0 bytes ...)"), and no
// lock wait outlasts it. A settings
// buffer found broken (another process's bytes over its header) is a fault
// too: its command table is gone. When CMD_EXIT cannot
// be written after a fault the child is told to end through its exit event.
// With --simulate, SIGINT or SIGTERM ends such a long wait within a fifth of
// a second (one that has not lasted two seconds yet runs to that mark, so an
// ordinary short hold never ends in a stop): the write it waited for never
// happened and another process's hold is what kept it, so the run ends as on
// that lock's fault, status 5 ("... was not obtained: its wait (up to <ms>
// ms) was stopped, held by ..."). CMD_EXIT's own wait after it stops at the
// same mark, and the child is told to end through its exit event when the
// settings buffer is the held one. A stop outside a lock wait ends the run
// as --seconds does; one during the last wait for held objects ends that.
//
// Before its first command the driver waits until the child has attached to
// the link (--attach-timeout, default 120 s), so a child that starts slowly
// still sees every command; "child did not attach" ends that wait early when
// it gives up, and a child that ended meanwhile never started (status 3, no
// command sent).
//
// The driver reads no test switch. Its test build (ZAV_TEST_HOOKS, a target
// of the test trees only, tools/CMakeLists.txt) multiplies every wait by
// ZAV_TEST_TIME_SCALE (tools/time_scale.h), which scripts/test raises on
// small machines, and holds its live writes for a test's handshake
// (tools/live_hold_handshake.h).
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "display/framework/dsp_fault_log.h"
#include "display/framework/dsp_log.h"
#include "foundation/ipc/child_process.h"
#include "foundation/ipc/child_process_codes.h"
#include "foundation/log/log.h"
#include "foundation/log/log_text.h"
#include "platform/ui/x_errors.h"
#include "platform/win32/threads.h"
#include "tools/child_watch.h"
#include "tools/controller_session.h"
#include "tools/link_leftovers.h"
#include "tools/screen_capture.h"
#include "tools/settings_seed.h"
#include "tools/simulated_survey.h"
#if defined(ZAV_TEST_HOOKS)
#include "tools/live_hold_handshake.h"
#include "tools/time_scale.h"
#endif

namespace {

// How long the driver waits at its end for a dead child's hold on the
// link's objects to go (stretched by the time scale). The kernel releases
// it within a second even on a loaded machine.
constexpr DWORD kLeftoverWaitMs = 10000;
// The same after a fault or a stop: another process may be what keeps the
// objects (the holder of a lock, say), and waiting for it helps nobody; the
// last of its handles to close removes them.
constexpr DWORD kLeftoverWaitAfterFaultMs = 1000;

struct Options {
    int index = 0;
    DWORD timeoutMs = 5000;
    // How long a closed display may take to end. Generous, because an
    // instrumented display on a busy machine spends seconds saving its
    // settings and checking for leaks after its window has gone; the wait
    // ends as soon as the process does.
    DWORD closeTimeoutMs = 30000;
    DWORD attachTimeoutMs = 120000;
    // The longest wait for a buffer's lock before the run ends on a fault.
    DWORD lockTimeoutMs = 10000;
    std::string child;
    std::vector<std::string> commands;
    bool simulate = false;
    std::optional<long> seconds;
    std::optional<double> depth;
    std::optional<std::uint32_t> garbageSeed;
    std::string screenshot;
    bool seedSettings = false;
    Zav::tools::SeedOptions seed;
};

constexpr const char* kUsage =
    "usage: controller_driver [--index N] [--timeout MS] [--close-timeout MS] [--attach-timeout MS]\n"
    "                         [--lock-timeout MS] CHILD_COMMAND_LINE [COMMAND...]\n"
    "       controller_driver --simulate [--seconds N] [--depth D] [--garbage SEED] [--screenshot FILE]\n"
    "                         [--seed-settings [--no-wcd] [--fixed-window START RANGE]]\n"
    "                         [--index N] [--timeout MS] [--close-timeout MS] [--attach-timeout MS]\n"
    "                         [--lock-timeout MS] CHILD_COMMAND_LINE\n"
    "  COMMAND: CMD_INIT ... CMD_DEVICE_SETTINGS or a number; read from standard input when none is given\n"
    "exit status: 0 every command acknowledged (with --simulate: and the child ended with 0), 1 a command\n"
    "  not acknowledged (with --simulate: or the child ended otherwise), 2 usage error, 3 the child did not start\n"
    "  (it could not be run, its link could not be made or it ended before it attached), 4 the child ended\n"
    "  before CMD_EXIT, 5 a fault stopped the run (the child is then told to exit and waited for)\n";

std::optional<long> Number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) {
        return std::nullopt;
    }
    return value;
}

// A wait of `ms` as the driver makes it: as given, or in the test build
// stretched by the tests' time scale for a slow machine.
DWORD DriverWaitMs(DWORD ms)
{
#if defined(ZAV_TEST_HOOKS)
    return Zav::tools::ScaledMs(ms);
#else
    return ms;
#endif
}

void ScaleWaits(Options& options)
{
    options.timeoutMs = DriverWaitMs(options.timeoutMs);
    options.closeTimeoutMs = DriverWaitMs(options.closeTimeoutMs);
    options.attachTimeoutMs = DriverWaitMs(options.attachTimeoutMs);
    options.lockTimeoutMs = DriverWaitMs(options.lockTimeoutMs);
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument.rfind("--", 0) != 0) {
            break;
        }
        if (argument == "--simulate") {
            options.simulate = true;
            continue;
        }
        if (argument == "--seed-settings") {
            options.seedSettings = true;
            continue;
        }
        if (argument == "--no-wcd") {
            options.seed.waterColumn = false;
            continue;
        }
        if (argument == "--fixed-window") {
            if (i + 2 >= argc) {
                return std::nullopt;
            }
            const std::optional<long> start = Number(argv[++i]);
            const std::optional<long> range = Number(argv[++i]);
            if (!start || !range || *start < -100000 || *start > 100000 || *range <= 0 || *range > 100000) {
                return std::nullopt;
            }
            options.seed.fixedStart = static_cast<int>(*start);
            options.seed.fixedRange = static_cast<int>(*range);
            continue;
        }
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        if (argument == "--screenshot") {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            options.screenshot = argv[++i];
            continue;
        }
        if (argument == "--depth") {
            char* end = nullptr;
            const char* text = argv[++i];
            const double depth = std::strtod(text, &end);
            if (end == text || *end != '\0' || !std::isfinite(depth)) {
                return std::nullopt;
            }
            options.depth = depth;
            continue;
        }
        const std::optional<long> value = Number(argv[++i]);
        if (!value) {
            return std::nullopt;
        }
        if (argument == "--index") {
            options.index = static_cast<int>(*value);
        } else if (argument == "--timeout") {
            options.timeoutMs = static_cast<DWORD>(*value);
        } else if (argument == "--close-timeout") {
            options.closeTimeoutMs = static_cast<DWORD>(*value);
        } else if (argument == "--attach-timeout") {
            options.attachTimeoutMs = static_cast<DWORD>(*value);
        } else if (argument == "--lock-timeout") {
            options.lockTimeoutMs = static_cast<DWORD>(*value);
        } else if (argument == "--seconds") {
            options.seconds = *value;
        } else if (argument == "--garbage") {
            options.garbageSeed = static_cast<std::uint32_t>(*value);
        } else {
            return std::nullopt;
        }
    }
    if (i >= argc) {
        return std::nullopt;
    }
    options.child = argv[i++];
    options.commands.assign(argv + i, argv + argc);
    if (options.simulate && !options.commands.empty()) {
        return std::nullopt;
    }
    ScaleWaits(options);
    return options;
}

// Waits for the child's attachment before the first command; reports when
// it did not come. A child that ended without attaching never started: its
// run's status is returned, and no command goes to it.
std::optional<int> AwaitAttachment(Zav::tools::ControllerSession& session, DWORD limitMs, bool& attached)
{
    attached = session.WaitUntilAttached(limitMs);
    if (attached) {
        return std::nullopt;
    }
    std::cout << "child did not attach" << std::endl;
    return Zav::tools::ReportChildThatNeverAttached(session);
}

void LogUnacknowledged(int command)
{
    QLog::LogPrintf(QLog::Warning, "controller_driver: %s not acknowledged by the child",
                    CChildProcess::GetCommandName(command).GetString());
}

// Sends one command and reports it; false when it was not acknowledged.
bool SendOne(Zav::tools::ControllerSession& session, int command, DWORD timeoutMs)
{
    const std::string name = CChildProcess::GetCommandName(command).GetString();
    const bool acknowledged = session.Send(command, timeoutMs);
    std::cout << name << (acknowledged ? " acknowledged" : " not acknowledged") << std::endl;
    if (!acknowledged) {
        LogUnacknowledged(command);
    }
    return acknowledged;
}

// Sends one command of the live survey; an unacknowledged one is logged.
bool SendQuietly(Zav::tools::ControllerSession& session, int command, DWORD timeoutMs)
{
    const bool acknowledged = session.Send(command, timeoutMs);
    if (!acknowledged) {
        LogUnacknowledged(command);
    }
    return acknowledged;
}

// What a run leaves for the driver's end: the link's names, and whether
// nobody but the driver used them any more when the run ended (the child
// ended, or never started).
struct RunEnd {
    std::string prefix;
    DWORD childId = 0;
    bool childGone = false;
};

// Notes at the end of a run, before its session closes, whether the child
// is gone. Declared right after the session.
class EndNote {
public:
    EndNote(Zav::tools::ControllerSession& session, RunEnd& end) : session_(session), end_(end)
    {
        end_.prefix = session.Prefix().GetString();
        end_.childId = session.ChildProcessId();
    }
    ~EndNote() { end_.childGone = !session_.IsStarted() || session_.EndedChildStatus().has_value(); }
    EndNote(const EndNote&) = delete;
    EndNote& operator=(const EndNote&) = delete;

private:
    Zav::tools::ControllerSession& session_;
    RunEnd& end_;
};

volatile std::sig_atomic_t g_stopRequested = 0;
// How many stops were asked (SIGINT or SIGTERM), so that a wait can tell a
// stop asked after it began.
volatile std::sig_atomic_t g_stopCount = 0;

void RequestStop(int)
{
    g_stopRequested = 1;
    g_stopCount = g_stopCount + 1;
}

// The stop question of the run's lock waits (CIpcBuffer::SetLockWaitStop).
bool StopRequested()
{
    return g_stopRequested != 0;
}

// After the run's session and survey are closed: removes every object of the
// link, its survey and the child that is left, once the child is gone. A
// child still running keeps what it holds. After a fault or a stop the wait
// for held objects is short, and a stop asked during it ends it.
void RemoveLeftovers(const RunEnd& end, int status)
{
    if (!end.childGone || end.prefix.empty()) {
        return;
    }
    const bool shortWait = status == Zav::tools::kRunFaultStatus || StopRequested();
    const std::sig_atomic_t stopsBefore = g_stopCount;
    const std::vector<std::string> held = Zav::tools::RemoveLeftoverObjects(
        Zav::tools::LinkLeftoverNames(end.prefix, GetCurrentProcessId(), end.childId),
        DriverWaitMs(shortWait ? kLeftoverWaitAfterFaultMs : kLeftoverWaitMs),
        [stopsBefore] { return g_stopCount != stopsBefore; });
    for (const std::string& name : held) {
        QLog::LogPrintf(QLog::Warning, "controller_driver: \"%s\" still held after the child's end, left in place",
                        name.c_str());
    }
}

int LiveSurvey(const Options& options, Zav::tools::ControllerSession& session);

// ReportEndedChild for the live survey: a child that ended on a survey
// buffer it met broken for good has the object named from this side too,
// when it is broken here as well (its own log names it in any case).
std::optional<int> ReportEndedSurveyChild(Zav::tools::ControllerSession& session,
                                          const Zav::tools::SimulatedSurvey& survey)
{
    const std::optional<DWORD> code = session.EndedChildStatus();
    if (code && *code == static_cast<DWORD>(Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode)) {
        survey.CheckObjectsWhole();
    }
    return Zav::tools::ReportEndedChild(session);
}

// After CMD_EXIT: a child that ended on an object it met broken ended on the
// run's fault, whether it met it before, during or after CMD_EXIT; thrown,
// with the object named from this side too when it can be.
void ThrowIfToldChildEndedOnABrokenObject(Zav::tools::ControllerSession& session,
                                          const Zav::tools::SimulatedSurvey& survey)
{
    const std::optional<DWORD> code = session.EndedChildStatus();
    if (code && *code == static_cast<DWORD>(Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode)) {
        survey.CheckObjectsWhole();
    }
    Zav::tools::ThrowIfChildEndedOnABrokenObject(session);
}
int SendCommands(const Options& options, Zav::tools::ControllerSession& session);

// The live survey run of --simulate.
int RunSimulation(const Options& options, RunEnd& end)
{
    struct sigaction action{};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    if (options.seedSettings) {
        std::string message;
        switch (Zav::tools::SeedDisplaySettings(options.child, options.seed, &message)) {
        case Zav::tools::SeedOutcome::kSeeded:
        case Zav::tools::SeedOutcome::kKept:
            std::cout << message << std::endl;
            break;
        case Zav::tools::SeedOutcome::kNameUnusable:
            std::cout << message << std::endl;
            return 2;
        case Zav::tools::SeedOutcome::kNotWritten:
            // A fault of the machine, not of the call: the display is not
            // started on settings that are not there.
            QLog::WriteStandardError("controller_driver: " + message);
            QLog::LogPrintf(QLog::Error, "controller_driver: %s", message.c_str());
            return Zav::tools::kRunFaultStatus;
        }
    }
    Zav::tools::ControllerSession session(options.child, options.index, options.lockTimeoutMs, StopRequested);
    const EndNote note(session, end);
    if (!session.IsStarted()) {
        std::cout << "child not started" << std::endl;
        QLog::LogPrintf(QLog::Error, "controller_driver: child not started: %s", options.child.c_str());
        return Zav::tools::kChildNotStartedStatus;
    }
    std::cout << "started " << session.ChildProcessId() << " prefix " << session.Prefix().GetString() << std::endl;
    try {
        return LiveSurvey(options, session);
    } catch (const std::exception& fault) {
        return Zav::tools::EndRunAfterFault(session, fault, options.timeoutMs, options.closeTimeoutMs);
    }
}

// The survey of --simulate against a started child, up to CMD_EXIT and the
// child's end. Faults of the shared memory are thrown.
int LiveSurvey(const Options& options, Zav::tools::ControllerSession& session)
{
#if defined(ZAV_TEST_HOOKS)
    // A test's handshake with the live holds, when its environment asks;
    // made first, so that it outlives the survey that calls it.
    Zav::tools::LiveHoldHandshake handshake;
#endif
    Zav::tools::SimulatedSurvey survey(std::string(session.Prefix().GetString()) + "_SETTINGS", options.lockTimeoutMs,
                                       StopRequested);
    survey.Publish();
    if (options.depth) {
        survey.SetConstantDepth(*options.depth);
    }
    if (options.garbageSeed) {
        survey.SetGarbage(*options.garbageSeed);
    }
#if defined(ZAV_TEST_HOOKS)
    survey.SetLiveHoldHook(handshake.Hook());
#endif
    survey.StartLive();

    bool allAcknowledged = false;
    if (const std::optional<int> notStarted = AwaitAttachment(session, options.attachTimeoutMs, allAcknowledged)) {
        return *notStarted;
    }
    allAcknowledged = SendOne(session, CMD_INIT, options.timeoutMs) && allAcknowledged;
    allAcknowledged = SendOne(session, CMD_PLAY, options.timeoutMs) && allAcknowledged;
    if (const std::optional<int> ended = ReportEndedSurveyChild(session, survey)) {
        return *ended;
    }
    const auto start = std::chrono::steady_clock::now();
    long results = 0;
    long fixes = 0;
    long depths = 0;
    while (g_stopRequested == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (options.seconds && now - start >= std::chrono::seconds(*options.seconds)) {
            break;
        }
        const Zav::tools::SimulatedSurvey::TickResult tick = survey.Tick(now);
        depths += tick.depthRecords;
        if (tick.results) {
            // Once a second: an object the display met broken ends the run
            // here too, whichever side met it.
            survey.CheckObjectsWhole();
            session.CheckEventsWhole();
            ++results;
            allAcknowledged = SendQuietly(session, CMD_RES_UPDATE, options.timeoutMs) && allAcknowledged;
        }
        if (tick.fix) {
            ++fixes;
            allAcknowledged = SendQuietly(session, CMD_FIX_UPDATE, options.timeoutMs) && allAcknowledged;
        }
        if (const std::optional<int> ended = ReportEndedSurveyChild(session, survey)) {
            return *ended;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child that ended since the loop's last look ended before CMD_EXIT.
    if (const std::optional<int> ended = ReportEndedSurveyChild(session, survey)) {
        return *ended;
    }
    survey.CheckObjectsWhole();
    session.CheckEventsWhole();
    std::cout << "wrote " << depths << " depth records, " << results << " results, " << fixes << " fixes"
              << (allAcknowledged ? ", every command acknowledged" : ", a command was not acknowledged") << std::endl;
    if (!options.screenshot.empty()) {
        std::string error;
        if (Zav::tools::CaptureProcessWindowPng(nullptr, static_cast<long>(session.ChildProcessId()),
                                                options.screenshot, &error)) {
            std::cout << "screenshot " << options.screenshot << std::endl;
        } else {
            // The run goes on to its end as without --screenshot: its status
            // tells the commands and the child's end, never the picture.
            QLog::WriteStandardError("controller_driver: no screenshot: " + error);
            QLog::LogPrintf(QLog::Warning, "controller_driver: no screenshot: %s", error.c_str());
        }
    }
    allAcknowledged = SendOne(session, CMD_EXIT, options.timeoutMs) && allAcknowledged;
    std::cout << (session.WaitForClose(options.closeTimeoutMs) ? "closed" : "not closed") << std::endl;
    const std::optional<DWORD> code = session.WaitForExit(options.closeTimeoutMs);
    ThrowIfToldChildEndedOnABrokenObject(session, survey);
    if (code) {
        std::cout << "exit code " << *code << std::endl;
    } else {
        std::cout << "still running" << std::endl;
    }
    return allAcknowledged && code && *code == 0 ? 0 : 1;
}

int Run(const Options& options, RunEnd& end)
{
    if (options.simulate) {
        return RunSimulation(options, end);
    }
    Zav::tools::ControllerSession session(options.child, options.index, options.lockTimeoutMs);
    const EndNote note(session, end);
    if (!session.IsStarted()) {
        std::cout << "child not started" << std::endl;
        QLog::LogPrintf(QLog::Error, "controller_driver: child not started: %s", options.child.c_str());
        return Zav::tools::kChildNotStartedStatus;
    }
    std::cout << "started " << session.ChildProcessId() << " prefix " << session.Prefix().GetString() << std::endl;
    try {
        return SendCommands(options, session);
    } catch (const std::exception& fault) {
        return Zav::tools::EndRunAfterFault(session, fault, options.timeoutMs, options.closeTimeoutMs);
    }
}

// The commands of the command line or standard input to a started child;
// after CMD_EXIT, the child's close and end. Faults of the link's shared
// memory are thrown.
int SendCommands(const Options& options, Zav::tools::ControllerSession& session)
{
    bool allAcknowledged = false;
    if (const std::optional<int> notStarted = AwaitAttachment(session, options.attachTimeoutMs, allAcknowledged)) {
        return *notStarted;
    }
    bool exitSent = false;
    std::optional<int> ended;
    const auto handle = [&](const std::string& text) {
        const std::optional<int> command = Zav::tools::ControllerSession::ParseCommand(text);
        if (!command) {
            std::cout << "unknown command " << text << std::endl;
            QLog::LogPrintf(QLog::Warning, "controller_driver: unknown command %s", text.c_str());
            allAcknowledged = false;
            return;
        }
        allAcknowledged = SendOne(session, *command, options.timeoutMs) && allAcknowledged;
        exitSent = exitSent || *command == CMD_EXIT;
        if (!exitSent) {
            ended = Zav::tools::ReportEndedChild(session);
        }
    };
    if (!options.commands.empty()) {
        for (auto text = options.commands.begin(); !ended && text != options.commands.end(); ++text) {
            handle(*text);
        }
    } else {
        for (std::string line; !ended && !exitSent && std::getline(std::cin, line) && line != "quit";) {
            if (!line.empty()) {
                handle(line);
            }
        }
    }
    if (ended) {
        return *ended;
    }

    bool endedWell = true;
    if (exitSent) {
        std::cout << (session.WaitForClose(options.closeTimeoutMs) ? "closed" : "not closed") << std::endl;
        const std::optional<DWORD> code = session.WaitForExit(options.closeTimeoutMs);
        Zav::tools::ThrowIfChildEndedOnABrokenObject(session);
        if (code) {
            std::cout << "exit code " << *code << std::endl;
        } else {
            std::cout << "still running" << std::endl;
        }
        // Told to exit, a child that did not end, or ended otherwise than
        // with 0, is no success whatever it acknowledged.
        endedWell = code && *code == 0;
    }
    return allAcknowledged && endedWell ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    Zav::display::OpenProgramLog("controller_driver");
    // An X error never ends the driver: the screenshot traps its own, any
    // other is logged, limited per kind as the display's faults are.
    Zav::ui::InstallXErrorHandlers([](const std::string& line) {
        if (line.rfind("X error", 0) == 0) {
            Zav::display::LogFaultOfKind(line, QLog::Warning, "controller_driver: %s", line.c_str());
        } else {
            QLog::LogPrintf(QLog::Warning, "controller_driver: %s", line.c_str());
        }
    });
    RunEnd end;
    int status = Zav::tools::kRunFaultStatus;
    try {
        status = Run(*options, end);
    } catch (const std::exception& error) {
        // Thrown before a child was started (the link's objects could not
        // be made): the child did not start. Once one started, a fault
        // ends its run inside Run.
        QLog::WriteStandardError(std::string("controller_driver: ") + error.what());
        QLog::LogPrintf(QLog::Error, "controller_driver: %s", error.what());
        if (end.childId == 0) {
            std::cout << "child not started" << std::endl;
            status = Zav::tools::kChildNotStartedStatus;
        }
    }
    RemoveLeftovers(end, status);
    return status;
}
