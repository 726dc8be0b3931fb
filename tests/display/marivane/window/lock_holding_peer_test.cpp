// Peers that keep a lock of a live survey's buffers from the controller
// driver and its echo-sounder display: one that holds the settings buffer's
// or the survey buffers' lock (shared or exclusive) past the driver's lock
// time-out, one that writes its own process id into the holder record of the
// survey buffers' locks without taking them, and one write of random bytes
// over the settings buffer's header; and SIGINT or SIGTERM while the driver
// waits for a held lock, which ends that wait at once. For each: the driver
// ends with its own fault status after logging the wait with the buffer's
// name and the holder, the display ends with 0 (told to exit), no crash file
// is written and nothing of the run is left in the object folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "foundation/ipc/reader_count_record.h"
#include "platform/win32/object_names.h"
#include "platform/win32/process_identity.h"
#include "tests/display/marivane/window/process_fixture.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/unique_name.h"
#include "tools/live_hold_handshake.h"
#include "tools/time_scale.h"

namespace {

using namespace marivane_process;

// The names of the buffers whose lock records ("<name>_MEM1") lie in the
// object folder and whose names match `pattern` (the buffer name only).
std::vector<std::string> BufferNames(const std::regex& pattern)
{
    const std::string start = std::filesystem::path(Zav::platform::ObjectPath("")).filename().string();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder())) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = "_MEM1";
        if (file.rfind(start, 0) != 0 || file.size() < start.size() + suffix.size() ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const std::string name = file.substr(start.size(), file.size() - start.size() - suffix.size());
        if (std::regex_match(name, pattern)) {
            names.push_back(name);
        }
    }
    return names;
}

// Holds the lock ("exclusive" or "shared", args[0]) of every buffer whose
// name matches args[1]; says "held <count>" and gives them back on "go".
ZAV_TEST_HELPER(lock_holding_peer)
{
    const bool exclusive = args.at(0) == "exclusive";
    std::vector<std::unique_ptr<Zav::MultiIPCBuffer>> held;
    for (const std::string& name : BufferNames(std::regex(args.at(1)))) {
        auto buffer = std::make_unique<Zav::MultiIPCBuffer>(name);
        const DWORD limit = Zav::tools::ScaledMs(30000);
        if (exclusive ? buffer->LockExclusive(limit) : buffer->LockShared(limit)) {
            held.push_back(std::move(buffer));
        }
    }
    zav_test::HelperSay("held " + std::to_string(held.size()));
    zav_test::HelperHear();
    for (auto& buffer : held) {
        buffer->Unlock();
    }
    return 0;
}

// Takes over one of the driver's exclusive holds, taking no lock: asks the
// driver through the handshake events named args[2]
// (tools/live_hold_handshake.h) and, once the driver says it holds system
// 1's data buffer's lock, writes its own id into the writer word of the lock
// record that names the driver (process args[1]) among the buffers whose
// names match args[0], in the driver's place, so that the driver finds its
// hold taken over when it lets go; then lets the driver go on. Says "landed
// <count>"; asks again and says "held again" when that record names the
// driver once more in its next hold (else "not held again"), and ends on
// "go". Each wait for the driver lasts at most args[3] milliseconds.
ZAV_TEST_HELPER(holder_id_peer)
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::size_t length = static_cast<std::size_t>(pageSize) + Zav::ReaderCountRecord::kSize;
    const std::uint64_t stamp = Zav::platform::CurrentProcessStartStamp();
    const auto driver = static_cast<std::uint64_t>(std::stoul(args.at(1)));
    const auto own = static_cast<std::uint64_t>(::getpid());
    const DWORD limit = static_cast<DWORD>(std::stoul(args.at(3)));
    std::vector<unsigned char*> records;
    for (const std::string& name : BufferNames(std::regex(args.at(0)))) {
        const int file = ::open(Zav::platform::ObjectPath(name + "_MEM1").c_str(), O_RDWR | O_CLOEXEC);
        if (file < 0) {
            continue;
        }
        void* view = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        ::close(file);
        if (view != MAP_FAILED) {
            records.push_back(static_cast<unsigned char*>(view) + pageSize);
        }
    }
    const HANDLE ask = ::CreateEventA(nullptr, FALSE, FALSE, (args.at(2) + "_ASK").c_str());
    const HANDLE held = ::CreateEventA(nullptr, FALSE, FALSE, (args.at(2) + "_HELD").c_str());
    const HANDLE go = ::CreateEventA(nullptr, FALSE, FALSE, (args.at(2) + "_GO").c_str());
    if (ask == nullptr || held == nullptr || go == nullptr) {
        return 1;
    }
    // The driver holds the lock from its "held" to this process's "go".
    const auto duringAHold = [&](const auto& act) {
        ::SetEvent(ask);
        if (::WaitForSingleObject(held, limit) != WAIT_OBJECT_0) {
            return false;
        }
        act();
        ::SetEvent(go);
        return true;
    };
    constexpr std::uint64_t kPid = 0xFFFFFFFFu;
    const auto writer = [](unsigned char* record) {
        return std::atomic_ref<std::uint64_t>(
            *reinterpret_cast<std::uint64_t*>(record + Zav::ReaderCountRecord::kWriterWordOffset));
    };
    int landed = 0;
    unsigned char* taken = nullptr;
    duringAHold([&] {
        for (unsigned char* record : records) {
            std::uint64_t word = writer(record).load(std::memory_order_acquire);
            if ((word & kPid) != driver) {
                continue;
            }
            // Its word, with the generation kept, becomes this process's, as
            // the driver's own release would compare it.
            std::memcpy(record + Zav::ReaderCountRecord::kWriterStampOffset, &stamp, sizeof stamp);
            if (writer(record).compare_exchange_strong(word, (word & ~kPid) | own, std::memory_order_acq_rel)) {
                ++landed;
                taken = record;
            }
        }
    });
    zav_test::HelperSay("landed " + std::to_string(landed));
    // A lock left taken after the driver's release would never let it hold
    // that buffer again: its next hold names it in the word once more.
    bool again = false;
    duringAHold([&] { again = taken != nullptr && (writer(taken).load(std::memory_order_acquire) & kPid) == driver; });
    zav_test::HelperSay(again ? "held again" : "not held again");
    zav_test::HelperHear();
    for (HANDLE event : {ask, held, go}) {
        ::CloseHandle(event);
    }
    return 0;
}

class LockHoldingPeer : public ProcessTest {
protected:
    LockHoldingPeer() : ProcessTest("zav-lock-peer") {}

    // Waits until the driver's log holds a line with every one of `parts`.
    bool WaitForDriverLog(const std::vector<std::string>& parts, int timeoutMs) const
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            std::istringstream lines(LogText("controller_driver"));
            for (std::string line; std::getline(lines, line);) {
                bool all = true;
                for (const std::string& part : parts) {
                    all = all && line.find(part) != std::string::npos;
                }
                if (all) {
                    return true;
                }
            }
            if (Clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::string SettingsName() const { return prefix_ + "_SETTINGS"; }
    // The driver's status once it has ended (at most the lock time-out twice,
    // the display's end and the wait for held leftovers after the fault).
    int DriverStatus() const { return ExitStatusWithin(driver_, Limit(10000 + 10000 + 30000 + 10000 + 30000)); }
    // What the run must leave: the display ended with 0 as the driver saw
    // it, no crash file, nothing of the link, the survey or the display.
    void ExpectCleanEnd()
    {
        const std::string output = DriverOutput();
        EXPECT_NE(std::string::npos, output.find("exit code 0")) << output;
        EXPECT_EQ(-2, ExitStatusWithin(display_, 0)) << "the display outlived its driver";
        ExpectNoCrashFile();
        ExpectNothingOfTheRunLeft(prefix_, driver_, display_);
    }
};

struct HoldCase {
    const char* what;
    const char* hold;   // "exclusive" or "shared"
    bool settings;      // the settings buffer, else every survey buffer
};

class LockHoldingPeers : public LockHoldingPeer, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(LockHoldingPeers, AHoldPastTheBoundEndsTheRunWithAFaultNamingTheHolder)
{
    const HoldCase c = GetParam();
    // The peer's hold may begin between a command's write and the display's
    // read of it (a waiting writer is let in before new readers): that
    // command then waits out its acknowledgement, and only the next one
    // meets the held lock. A bound on the acknowledgement makes that next
    // attempt come within the wait below, whatever the order.
    constexpr DWORD kAcknowledgementMs = 20000;
    ASSERT_NO_FATAL_FAILURE(StartLiveRun({"--timeout", std::to_string(kAcknowledgementMs)}));
    ASSERT_FALSE(prefix_.empty());
    const std::string pattern = c.settings ? SettingsName() : SurveyBufferPattern();
    zav_test::HelperProcess peer("lock_holding_peer", {c.hold, pattern});
    const std::optional<std::string> held = peer.ReadLine(Limit(60000));
    ASSERT_TRUE(held.has_value());
    ASSERT_NE("held 0", *held) << "no buffer matched " << pattern;
    // "held by process <pid>", or "processes ..." beside a display's shared hold.
    const std::string holder = std::to_string(peer.Pid());
    // The driver says it waits, naming the buffer and the peer, while the
    // peer holds on (after one command's acknowledgement at most); then its
    // lock time-out ends the run.
    ASSERT_TRUE(
        WaitForDriverLog({"waiting for the lock of ", "held by process", holder}, Limit(kAcknowledgementMs + 60000)))
        << LogText("controller_driver");
    const int status = DriverStatus();
    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
    EXPECT_EQ(5, status) << DriverOutput();
    const std::string log = LogText("controller_driver");
    EXPECT_TRUE(WaitForDriverLog(
        {"the run stopped on a fault: the lock of ", "was not obtained within", "held by process", holder}, 0))
        << log;
    if (c.settings) {
        EXPECT_TRUE(WaitForDriverLog({"waiting for the lock of " + SettingsName(), holder}, 0)) << log;
        // No command passes the held buffer: the display is told through its
        // exit event.
        EXPECT_NE(std::string::npos, log.find("told to exit through its exit event")) << log;
    } else {
        EXPECT_NE(std::string::npos, DriverOutput().find("CMD_EXIT acknowledged")) << DriverOutput();
        // The display skipped its reads of the held buffers and said why.
        const std::string display = LogText("marivane");
        EXPECT_NE(std::string::npos, display.find("not obtained (not within")) << display;
        EXPECT_NE(std::string::npos, display.find("held by process")) << display;
        EXPECT_NE(std::string::npos, display.find(holder)) << display;
    }
    ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Holds, LockHoldingPeers,
                         ::testing::Values(HoldCase{"SettingsExclusive", "exclusive", true},
                                           HoldCase{"SettingsShared", "shared", true},
                                           HoldCase{"SurveyExclusive", "exclusive", false},
                                           HoldCase{"SurveyShared", "shared", false}),
                         [](const ::testing::TestParamInfo<HoldCase>& info) { return info.param.what; });

struct StopCase {
    const char* what;
    int signal;
    bool settings; // the settings buffer, else every survey buffer
};

class LockWaitsStopped : public LockHoldingPeer, public ::testing::WithParamInterface<StopCase> {};

TEST_P(LockWaitsStopped, AStopWhileAPeerHoldsALockEndsTheRunAtOnceWithTheLockFault)
{
    const StopCase c = GetParam();
    // A lock time-out far beyond what the stopped run may take.
    ASSERT_NO_FATAL_FAILURE(StartLiveRun({"--lock-timeout", "60000"}));
    ASSERT_FALSE(prefix_.empty());
    const std::string pattern = c.settings ? SettingsName() : SurveyBufferPattern();
    zav_test::HelperProcess peer("lock_holding_peer", {"exclusive", pattern});
    const std::optional<std::string> held = peer.ReadLine(Limit(60000));
    ASSERT_TRUE(held.has_value());
    ASSERT_NE("held 0", *held) << "no buffer matched " << pattern;
    const std::string holder = "held by process " + std::to_string(peer.Pid());
    ASSERT_TRUE(WaitForDriverLog({"waiting for the lock of ", holder}, Limit(60000))) << LogText("controller_driver");
    ASSERT_EQ(0, ::kill(driver_, c.signal));
    // The wait stops within its slices and the run ends on the lock's fault:
    // CMD_EXIT passes a free settings buffer; a held one stops CMD_EXIT's own
    // wait at its long-wait mark, and the display is told through its exit
    // event. The peer holds on until the driver has ended: what it holds
    // stays, and after a stop the driver's last wait for held objects is
    // short (the peer's own close removes them).
    const auto stopped = Clock::now();
    const std::vector<std::string> toldToExit =
        c.settings ? std::vector<std::string>{"told to exit through its exit event"}
                   : std::vector<std::string>{"the run stopped on a fault: "};
    const bool told = WaitForDriverLog(toldToExit, Limit(20000));
    // The display's end and the driver's own follow within a third of the
    // lock time-out, counted from the signal.
    const bool displayEnded = WaitForOutput("exit code ", Limit(20000));
    const auto displayEnd = Clock::now();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(displayEnd - stopped).count();
    const long long left = Limit(20000) - spent;
    const int status = ExitStatusWithin(driver_, static_cast<int>(std::max<long long>(left, 0)));
    const auto lastWait = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - displayEnd).count();
    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
    EXPECT_TRUE(displayEnded) << DriverOutput();
    // One second for the held objects, stretched by the time scale, not ten.
    EXPECT_LT(lastWait, Limit(5000)) << "the driver waited that long for the objects the peer holds";
    ASSERT_TRUE(told) << "the driver still waits after the stop\n" << LogText("controller_driver");
    ASSERT_NE(-1, status) << "the driver did not end after the stop\n" << DriverOutput();
    EXPECT_EQ(5, status) << DriverOutput();
    const std::string log = LogText("controller_driver");
    EXPECT_TRUE(WaitForDriverLog({"the wait for the lock of ", "stopped after", holder}, 0)) << log;
    EXPECT_TRUE(WaitForDriverLog(
        {"the run stopped on a fault: the lock of ", "was not obtained: its wait (up to ", "was stopped", holder}, 0))
        << log;
    EXPECT_EQ(std::string::npos, log.find("not obtained within")) << log;
    if (!c.settings) {
        EXPECT_NE(std::string::npos, DriverOutput().find("CMD_EXIT acknowledged")) << DriverOutput();
    }
    ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Stops, LockWaitsStopped,
                         ::testing::Values(StopCase{"SettingsHeldInterrupted", SIGINT, true},
                                           StopCase{"SettingsHeldTerminated", SIGTERM, true},
                                           StopCase{"SurveyHeldInterrupted", SIGINT, false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.what; });

// Exclusion follows the lock's own semaphores and mutexes, never the holder
// word a peer can write: an id written there during one of the driver's
// holds (the driver holds on until the peer is done: a handshake) neither
// keeps the lock after the driver lets go nor stops the run.
TEST_F(LockHoldingPeer, AHolderIdWrittenIntoTheLockRecordNeitherKeepsTheLockNorStopsTheRun)
{
    const std::string handshake = zav_test::UniqueName("zav_hold_handshake");
    const zav_test::ScopedEnvironment environment({Zav::tools::LiveHoldHandshake::kVariable});
    ASSERT_EQ(0, ::setenv(Zav::tools::LiveHoldHandshake::kVariable, handshake.c_str(), 1));
    ASSERT_NO_FATAL_FAILURE(StartLiveRun());
    ASSERT_FALSE(prefix_.empty());
    zav_test::HelperProcess peer("holder_id_peer", {SurveyBufferPattern(), std::to_string(driver_), handshake,
                                                    std::to_string(Limit(60000))});
    const std::optional<std::string> landed = peer.ReadLine(Limit(120000));
    ASSERT_TRUE(landed.has_value());
    ASSERT_EQ("landed 1", *landed) << "the peer's write did not land inside the driver's hold";
    const std::string holder = "held by process " + std::to_string(peer.Pid());
    EXPECT_EQ(std::optional<std::string>("held again"), peer.ReadLine(Limit(120000)));
    // The run goes on; Ctrl-C ends it as the user does.
    ASSERT_EQ(0, ::kill(driver_, SIGINT));
    const int status = DriverStatus();
    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
    EXPECT_EQ(0, status) << DriverOutput();
    EXPECT_EQ(std::string::npos, LogText("controller_driver").find(holder)) << LogText("controller_driver");
    EXPECT_NE(std::string::npos, DriverOutput().find("CMD_EXIT acknowledged")) << DriverOutput();
    ExpectCleanEnd();
}

TEST_F(LockHoldingPeer, RandomBytesOverTheSettingsHeaderEndTheRunAndTheDisplay)
{
    ASSERT_NO_FATAL_FAILURE(StartLiveRun());
    ASSERT_FALSE(prefix_.empty());
    // 24 random bytes, once, at the header of every data segment of the
    // settings buffer ("<prefix>_SETTINGS_<generation>"). The block count
    // they give is far beyond what the segment could describe.
    std::mt19937 random(128);
    std::vector<unsigned char> bytes(Zav::IpcLayout::kHeaderSize);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(random());
    }
    std::uint32_t blocks = 0;
    std::memcpy(&blocks, bytes.data(), sizeof blocks);
    ASSERT_GT(blocks, 1000000u);
    const std::string start = std::filesystem::path(Zav::platform::ObjectPath(SettingsName())).filename().string();
    const std::regex segment(start + "_[0-9]+");
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder())) {
        if (!std::regex_match(entry.path().filename().string(), segment)) {
            continue;
        }
        const int file = ::open(entry.path().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(file, 0) << entry.path();
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()),
                  ::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(::sysconf(_SC_PAGESIZE))));
        ::close(file);
        ++written;
    }
    ASSERT_GT(written, 0);
    EXPECT_EQ(5, DriverStatus()) << DriverOutput();
    const std::string log = LogText("controller_driver");
    // The fault names the segment and what was found in it.
    EXPECT_TRUE(std::regex_search(
        log, std::regex("the run stopped on a fault: the settings buffer " + SettingsName() + " is broken: its data segment " +
                        SettingsName() + "_[0-9]+: its layout is broken: the block count is above the most a buffer "
                                         "holds; the command table is gone")))
        << log;
    EXPECT_NE(std::string::npos, log.find("told to exit through its exit event")) << log;
    ExpectCleanEnd();
}

} // namespace
