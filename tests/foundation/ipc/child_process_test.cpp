// CChildProcess: the names of codes and objects, which side may signal,
// reset, await and fetch each event, a signal on an event a peer process cut
// short, a parent that starts nothing (dead owner, failed start), the command
// record's bounds, and a real round trip with the test executable started as
// the child through the platform.
#include "foundation/ipc/child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/exception.h"
#include "platform/win32/file_mapping.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_names.h"
#include "platform/win32/object_notices.h"
#include "platform/win32/object_reference.h"
#include "platform/win32/process.h"
#include "platform/win32/process_info.h"
#include "platform/win32/recorded_object.h"
#include "platform/win32/reopen_policy.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/threads.h"
#include "platform/win32/top_level_windows.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

// ---- The child, started through CreateProcessA ---------------------------------

// The display's side of the link in small: announce readiness, poll for
// commands in 5 ms slices, acknowledge each, end on CMD_EXIT and close. The
// exit code is the last command read.
ZAV_TEST_HELPER(link_child) {
    char prefix[64];
    const DWORD length = GetEnvironmentVariableA(CChildProcess::kPrefixVariable, prefix, sizeof prefix);
    if (length == 0 || length >= sizeof prefix) {
        return 90;
    }
    CChildProcess link{CString(prefix)};
    link.SetEvent(EVT_UPDATE_READY);
    int last = CMD_UNDEFINED;
    for (int pass = 0; pass < 12000 && last != CMD_EXIT; ++pass) {
        DWORD result = WAIT_FAILED;
        if (!link.WaitForEvent(EVT_NEW_SETTINGS, 5, result) || result != WAIT_OBJECT_0) {
            continue;
        }
        link.ResetEvent(EVT_NEW_SETTINGS);
        last = link.ReadCommand();
        link.SetEvent(EVT_SETTINGS_READ);
    }
    link.SetEvent(EVT_CLOSE);
    return last == CMD_UNDEFINED ? 91 : last;
}

ZAV_TEST_HELPER(link_exit) {
    return 0;
}

ZAV_TEST_HELPER(link_idle) {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}

std::string Self()
{
    char path[4096];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

CString HelperLine(const std::string& helper)
{
    return ("\"" + Self() + "\" --zav-helper " + helper).c_str();
}

// A command line that cannot start: no such program.
CString Unstartable()
{
    return ("/nonexistent/" + zav_test::UniqueName("program")).c_str();
}

// Link indexes of this process: with our own (running) id they name objects
// no other process uses.
int NextIndex()
{
    static std::atomic<int> next{7000};
    return next++;
}

// Creates table 1 with one 40-byte record, as the side that fills the settings
// buffer does before the first command. That side keeps its handle open: a
// data segment lives only while some process has it open.
std::unique_ptr<CIpcBuffer> CreateCommandTable(const CString& prefix, UINT recordSize = 40)
{
    auto settings = std::make_unique<CIpcBuffer>(prefix + "_SETTINGS", CIpcBuffer::kWriterMode);
    EXPECT_TRUE(settings->Lock());
    const int id = 1;
    settings->CreateTables(1, &id, &recordSize, &recordSize);
    settings->Unlock();
    return settings;
}

bool PrefixIsSet()
{
    char value[64];
    return GetEnvironmentVariableA("Prefix", value, sizeof value) != 0;
}

template <class Call>
void ExpectInvalidArgument(Call call, const char* what)
{
    try {
        call();
        ADD_FAILURE() << what << ": no exception";
    } catch (CInvalidArgException* error) {
        error->Delete();
    }
}

// ---- Names ---------------------------------------------------------------------------

TEST(ChildProcessNames, CommandAndEventNames)
{
    const char* commands[] = {"CMD_UNDEFINED", "CMD_INIT",       "CMD_PLAY",       "CMD_TRIGGER",
                              "CMD_RESET",     "CMD_SETTINGS",   "CMD_STOP",       "CMD_PAUSE",
                              "CMD_EXIT",      "CMD_RES_UPDATE", "CMD_RAW_UPDATE", "CMD_RECORD",
                              "CMD_FIX_UPDATE", "CMD_SPLIT",     "CMD_HEARTBEAT",  "CMD_DEVICE_SETTINGS"};
    for (int code = -1; code <= 14; ++code) {
        EXPECT_EQ(CString(commands[code + 1]), CChildProcess::GetCommandName(code)) << code;
    }
    EXPECT_EQ(CString("CMD unknown"), CChildProcess::GetCommandName(15));
    EXPECT_EQ(CString("CMD unknown"), CChildProcess::GetCommandName(-2));

    const char* events[] = {"EVT_UPDATE_READY", "EVT_TRIGGER_DSP", "EVT_NEW_SETTINGS",
                            "EVT_SETTINGS_READ", "EVT_CLOSE",      "EVT_FIX_READY"};
    for (int code = 0; code <= 5; ++code) {
        EXPECT_EQ(CString(events[code]), CChildProcess::GetEventName(code)) << code;
    }
    EXPECT_EQ(CString("EVT unknown"), CChildProcess::GetEventName(6));
    EXPECT_EQ(CString("EVT unknown"), CChildProcess::GetEventName(-1));
}

TEST(ChildProcessNames, PrefixNamesTheBufferAndTheEvents)
{
    CChildProcess parent(Unstartable(), 0x1A2B, 3, SW_HIDE);
    EXPECT_EQ(CString("00001A2B_0003"), parent.GetPrefix());
    HANDLE close = OpenEventA(EVENT_ALL_ACCESS, FALSE, "00001A2B_0003_CLOSE");
    EXPECT_NE(nullptr, close);
    CloseHandle(close);
    HANDLE management = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "00001A2B_0003_SETTINGS_MNGT");
    EXPECT_NE(nullptr, management);
    CloseHandle(management);

    CChildProcess wide(Unstartable(), 0xFFFFFFFF, 12345, SW_HIDE);
    EXPECT_EQ(CString("FFFFFFFF_12345"), wide.GetPrefix());
}

// ---- Permissions -------------------------------------------------------------------------

class ChildProcessLink : public ::testing::Test {
protected:
    ChildProcessLink()
        : parent_(Unstartable(), GetCurrentProcessId(), NextIndex(), SW_HIDE), child_(parent_.GetPrefix())
    {
    }

    bool Signalled(int index) { return parent_.IsEventSignalled(index, 0) || child_.IsEventSignalled(index, 0); }

    CChildProcess parent_;
    CChildProcess child_;
};

TEST_F(ChildProcessLink, EachEventHasOneSignallingSideAndOneAwaitingSide)
{
    struct Case {
        int index;
        bool parentSignals;  // else the child signals, and the parent resets, awaits and fetches
    } cases[] = {{EVT_UPDATE_READY, false}, {EVT_TRIGGER_DSP, false}, {EVT_NEW_SETTINGS, true},
                 {EVT_SETTINGS_READ, false}, {EVT_CLOSE, false},       {EVT_FIX_READY, false}};
    for (const Case& c : cases) {
        CChildProcess& signaller = c.parentSignals ? parent_ : child_;
        CChildProcess& awaiter = c.parentSignals ? child_ : parent_;
        SCOPED_TRACE(CChildProcess::GetEventName(c.index).GetString());

        EXPECT_FALSE(awaiter.SetEvent(c.index));
        EXPECT_FALSE(Signalled(c.index));
        EXPECT_TRUE(signaller.SetEvent(c.index));
        EXPECT_TRUE(awaiter.IsEventSignalled(c.index, 0));

        EXPECT_FALSE(signaller.ResetEvent(c.index));
        EXPECT_TRUE(awaiter.IsEventSignalled(c.index, 0));
        EXPECT_TRUE(awaiter.ResetEvent(c.index));
        EXPECT_FALSE(awaiter.IsEventSignalled(c.index, 0));

        EXPECT_EQ(nullptr, signaller.GetEventHandle(c.index));
        EXPECT_NE(nullptr, awaiter.GetEventHandle(c.index));
        DWORD untouched = 12345;
        EXPECT_FALSE(signaller.WaitForEvent(c.index, 0, untouched));
        EXPECT_EQ(12345u, untouched);
        DWORD result = 0;
        EXPECT_TRUE(awaiter.WaitForEvent(c.index, 0, result));
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), result);
    }
}

TEST_F(ChildProcessLink, IndexesOutsideTheLinkAreRefusedOrRaise)
{
    for (CChildProcess* side : {&parent_, &child_}) {
        EXPECT_FALSE(side->SetEvent(7));
        EXPECT_FALSE(side->SetEvent(-1));
        EXPECT_FALSE(side->ResetEvent(6));
        EXPECT_EQ(nullptr, side->GetEventHandle(7));
        DWORD result = 0;
        ExpectInvalidArgument([&] { side->WaitForEvent(7, 0, result); }, "wait 7");
        ExpectInvalidArgument([&] { side->WaitForEvent(-1, 0, result); }, "wait -1");
        ExpectInvalidArgument([&] { side->IsEventSignalled(6, 0); }, "signalled 6");
    }
}

TEST(ChildProcessEmpty, PermissionComesBeforeTheArrayBounds)
{
    CChildProcess empty;
    EXPECT_EQ(0, empty.IsReady());
    EXPECT_EQ(0, empty.IsParent());
    // Counted as the child's side: event 2 is refused, the others reach the
    // (empty) array and raise.
    EXPECT_FALSE(empty.SetEvent(EVT_NEW_SETTINGS));
    EXPECT_EQ(nullptr, empty.GetEventHandle(EVT_CLOSE));
    ExpectInvalidArgument([&] { empty.SetEvent(EVT_CLOSE); }, "set 4");
    ExpectInvalidArgument([&] { empty.ResetEvent(EVT_NEW_SETTINGS); }, "reset 2");
    ExpectInvalidArgument([&] { empty.GetEventHandle(EVT_NEW_SETTINGS); }, "handle 2");
    DWORD result = 0;
    ExpectInvalidArgument([&] { empty.WaitForEvent(EVT_NEW_SETTINGS, 0, result); }, "wait 2");
    EXPECT_EQ(CMD_UNDEFINED, empty.ReadCommand());
    EXPECT_FALSE(empty.WriteCommand(CMD_INIT));
    EXPECT_FALSE(empty.NotifyNewSettings(0));
    EXPECT_FALSE(empty.Terminate());
    EXPECT_EQ(nullptr, empty.FindChildWindow());
}

// ---- An event a peer cuts short -------------------------------------------------------

// A peer of the link: cuts the file of the object args[0] to nothing, says
// "cut", and at the test's word (or at the end of its input) writes the
// bytes back and says "back".
ZAV_TEST_HELPER(link_event_cutter) {
    const int fd = ::open(Zav::platform::ObjectPath(args.at(0)).c_str(), O_RDWR | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size <= 0) {
        return 92;
    }
    std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) || ::ftruncate(fd, 0) != 0) {
        return 93;
    }
    zav_test::HelperSay("cut");
    zav_test::HelperHear();
    const bool back = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    zav_test::HelperSay("back");
    return back ? 0 : 94;
}

// While it lives: tells the peer to write the event `name` back at the
// first pause of a reopen of it (the signal has then met the cut, and waits
// for the peer), and collects the kernel objects' notices. The observer and
// the sink before it come back however the test ends.
class CutWatch {
public:
    CutWatch(std::string name, zav_test::HelperProcess& peer)
        : name_(std::move(name)),
          peer_(peer),
          previousObserver_(Zav::platform::RecordedObject::SetReopenObserver(
              [this](const std::string& object, Zav::platform::RecordedObject::ReopenStep step) {
                  if (object == name_ && step == Zav::platform::RecordedObject::ReopenStep::kPause) {
                      ++pauses_;
                      if (!told_.exchange(true)) {
                          peer_.Send("write back");
                      }
                  }
              })),
          previousSink_(Zav::platform::SetObjectNoticeSink([this](const std::string& line) {
              const std::lock_guard guard(lock_);
              notices_.push_back(line);
          }))
    {
    }
    ~CutWatch()
    {
        Zav::platform::RecordedObject::SetReopenObserver(previousObserver_);
        Zav::platform::SetObjectNoticeSink(previousSink_);
    }
    CutWatch(const CutWatch&) = delete;
    CutWatch& operator=(const CutWatch&) = delete;

    // Lets the peer write the bytes back, if it was not told yet.
    void WriteBack()
    {
        if (!told_.exchange(true)) {
            peer_.Send("write back");
        }
    }
    int Pauses() const { return pauses_.load(); }
    // How many notices hold `part`.
    int Notices(const std::string& part)
    {
        const std::lock_guard guard(lock_);
        int count = 0;
        for (const std::string& line : notices_) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    const std::string name_;
    zav_test::HelperProcess& peer_;
    std::atomic<bool> told_{false};
    std::atomic<int> pauses_{0};
    Zav::platform::RecordedObject::ReopenObserver previousObserver_;
    std::mutex lock_;
    std::vector<std::string> notices_;
    Zav::platform::ObjectNoticeSink previousSink_;
};

// A peer cuts one of the link's events to nothing just before the side that
// signals it does, and writes the bytes back once the signal met the cut:
// within the reopen bound. The signal waits for the peer and reaches the
// other side through the event opened again, said so once and never said
// broken: a cut the peer undoes within the bound is no broken link (the
// controller would end its run on it, the display its link). The controller
// signals the command event, the display the acknowledgement and its close.
TEST_F(ChildProcessLink, ASignalOnAnEventThePeerWritesBackWithinTheBoundGoesThrough)
{
    struct Case {
        int index;
        bool parentSignals;
    } cases[] = {{EVT_NEW_SETTINGS, true}, {EVT_SETTINGS_READ, false}, {EVT_CLOSE, false}};
    for (const Case& c : cases) {
        CChildProcess& signaller = c.parentSignals ? parent_ : child_;
        CChildProcess& awaiter = c.parentSignals ? child_ : parent_;
        const std::string name = std::string(parent_.GetPrefix().GetString()) + Zav::ChildProcessCodes::EventSuffix(c.index);
        SCOPED_TRACE(name);
        zav_test::HelperProcess peer("link_event_cutter", {name});
        ASSERT_TRUE(peer.WaitForLine("cut"));
        {
            CutWatch watch(name, peer);
            const bool signalled = signaller.SetEvent(c.index);
            EXPECT_TRUE(signalled) << "a cut the peer undoes within the bound failed the signal: "
                                   << signaller.DescribeBrokenEvent(c.index).GetString();
            EXPECT_LE(1, watch.Pauses()) << "the signal never met the cut";
            watch.WriteBack();
            EXPECT_TRUE(peer.WaitForLine("back"));
            EXPECT_EQ(0, peer.Wait());
            EXPECT_TRUE(signalled && awaiter.IsEventSignalled(c.index, Zav::tools::ScaledMs(10000)));
            EXPECT_EQ(0, watch.Notices(name + " is broken"));
            EXPECT_EQ(1, watch.Notices(name + " was found broken"));
        }
        EXPECT_TRUE(awaiter.ResetEvent(c.index));
        EXPECT_TRUE(signaller.SetEvent(c.index)) << "whole again";
        EXPECT_TRUE(awaiter.IsEventSignalled(c.index, 0));
        EXPECT_TRUE(awaiter.ResetEvent(c.index));
    }
}

// A cut the peer does not undo within the reopen bound is a broken event: the
// signal waits for the peer no longer than the bound, fails, and the event
// is said broken, naming it and why.
TEST_F(ChildProcessLink, ASignalOnAnEventCutForLongerThanTheBoundFails)
{
    const std::string name = std::string(parent_.GetPrefix().GetString()) + "_NEW_SETTINGS";
    zav_test::HelperProcess peer("link_event_cutter", {name});
    ASSERT_TRUE(peer.WaitForLine("cut"));
    {
        // The peer is told to write back only after the signal returned.
        CutWatch watch(name + " (never)", peer);
        SetLastError(0);
        EXPECT_FALSE(parent_.SetEvent(EVT_NEW_SETTINGS));
        EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_INVALID), GetLastError());
        EXPECT_EQ(1, watch.Notices("IPC: the event " + name + " is broken: its file is 0 bytes"));
        EXPECT_NE(std::string::npos,
                  std::string(parent_.DescribeBrokenEvent(EVT_NEW_SETTINGS).GetString()).find("its file is 0 bytes"))
            << parent_.DescribeBrokenEvent(EVT_NEW_SETTINGS).GetString();
        watch.WriteBack();
        EXPECT_TRUE(peer.WaitForLine("back"));
        EXPECT_EQ(0, peer.Wait());
    }
}

// ---- Commands without a running child -----------------------------------------------

TEST_F(ChildProcessLink, ReadCommandIsUndefinedUntilTheCommandTableExists)
{
    EXPECT_EQ(CMD_UNDEFINED, child_.ReadCommand());
    EXPECT_FALSE(parent_.WriteCommand(CMD_PLAY));
    // The failed write left the buffer unlocked: a reader gets the shared
    // lock at once, and lets it go again on the buffer without tables.
    CIpcBuffer other(parent_.GetPrefix() + "_SETTINGS", 0);
    ASSERT_FALSE(other.Lock(1000));
    ASSERT_EQ(CIpcBuffer::LOCK_NO_TABLES, other.GetLockStatus());
    ASSERT_FALSE(other.IsLocked());

    const auto table = CreateCommandTable(parent_.GetPrefix());
    EXPECT_EQ(CMD_INIT, child_.ReadCommand());  // a zeroed record
    EXPECT_TRUE(parent_.WriteCommand(CMD_EXIT));
    EXPECT_EQ(CMD_EXIT, child_.ReadCommand());
    EXPECT_FALSE(child_.WriteCommand(CMD_PLAY));  // the child does not write commands
    EXPECT_EQ(CMD_EXIT, parent_.ReadCommand());
}

TEST_F(ChildProcessLink, ReadCommandCopiesAtMostTheCommandRecordWhateverTheRecordSize)
{
    const auto table = CreateCommandTable(parent_.GetPrefix(), 256);
    CIpcBuffer& settings = *table;
    ASSERT_TRUE(settings.Lock());
    std::vector<unsigned char> big(256, 0xEE);
    big[0] = CMD_SPLIT;
    big[1] = big[2] = big[3] = 0;
    ASSERT_EQ(1, settings.WriteRecord(1, 1, big.data(), 256));
    settings.Unlock();
    EXPECT_EQ(CMD_SPLIT, child_.ReadCommand());  // the sanitizer would see a longer copy

    // A record size with no slot: nothing can be read.
    ASSERT_TRUE(settings.Lock());
    settings.SetRecordSize(1, 1024);
    settings.Unlock();
    EXPECT_EQ(CMD_UNDEFINED, child_.ReadCommand());
    EXPECT_FALSE(parent_.WriteCommand(CMD_PLAY));
}

TEST_F(ChildProcessLink, NotifyNewSettingsNeedsTheChildsAcknowledgement)
{
    const auto table = CreateCommandTable(parent_.GetPrefix());
    // Nobody answers.
    EXPECT_FALSE(parent_.NotifyNewSettings(20));
    EXPECT_TRUE(child_.IsEventSignalled(EVT_NEW_SETTINGS, 0));
    child_.ResetEvent(EVT_NEW_SETTINGS);
    // An answer from another thread.
    std::thread answer([this] {
        DWORD result = 0;
        if (child_.WaitForEvent(EVT_NEW_SETTINGS, 20000, result) && result == WAIT_OBJECT_0) {
            child_.ResetEvent(EVT_NEW_SETTINGS);
            child_.SetEvent(EVT_SETTINGS_READ);
        }
    });
    EXPECT_TRUE(parent_.NotifyNewSettings(20000));
    answer.join();
    EXPECT_FALSE(parent_.IsEventSignalled(EVT_SETTINGS_READ, 0));  // reset after the wait
    // The child notifies nobody, with or without a time-out.
    EXPECT_FALSE(child_.NotifyNewSettings(0));
    EXPECT_FALSE(child_.NotifyNewSettings(10));
}

// ---- Starting the child -------------------------------------------------------------------

TEST(ChildProcessStart, DeadOwnerStartsNothing)
{
    // A process that has ended: its id names nothing running.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::string line = "\"" + Self() + "\" --zav-helper link_exit";
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(info.hProcess, 20000));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);

    CChildProcess parent(HelperLine("link_idle"), info.dwProcessId, NextIndex(), SW_SHOWNORMAL);
    EXPECT_EQ(0, parent.IsReady());
    EXPECT_EQ(1, parent.IsParent());
    EXPECT_EQ(0u, parent.GetChildProcessId());
    EXPECT_EQ(nullptr, parent.GetChildProcessHandle());
    EXPECT_EQ(nullptr, parent.OpenChildProcess());
    EXPECT_FALSE(parent.Terminate());
    // The objects exist all the same.
    EXPECT_NE(nullptr, parent.GetEventHandle(EVT_CLOSE));
}

TEST(ChildProcessStart, FailedStartIsNotReadyAndLeavesTheEnvironmentAlone)
{
    ASSERT_TRUE(SetEnvironmentVariableA("Prefix", nullptr) || GetLastError() == ERROR_ENVVAR_NOT_FOUND);
    CChildProcess parent(Unstartable(), GetCurrentProcessId(), NextIndex(), SW_SHOWNORMAL);
    EXPECT_EQ(0, parent.IsReady());
    EXPECT_EQ(0u, parent.GetChildProcessId());
    EXPECT_EQ(nullptr, parent.GetChildProcessHandle());
    EXPECT_FALSE(PrefixIsSet());
}

TEST(ChildProcessStart, CommandRoundTripWithARealChild)
{
    ASSERT_TRUE(SetEnvironmentVariableA("Prefix", nullptr) || GetLastError() == ERROR_ENVVAR_NOT_FOUND);
    CChildProcess parent(HelperLine("link_child"), GetCurrentProcessId(), NextIndex(), SW_SHOWNORMAL);
    ASSERT_EQ(1, parent.IsReady());
    EXPECT_NE(0u, parent.GetChildProcessId());
    ASSERT_NE(nullptr, parent.GetChildProcessHandle());
    // The prefix went to the child only.
    EXPECT_FALSE(PrefixIsSet());

    const auto table = CreateCommandTable(parent.GetPrefix());
    ASSERT_TRUE(parent.IsEventSignalled(EVT_UPDATE_READY, 20000)) << "the child did not come up";
    ASSERT_TRUE(parent.WriteCommand(CMD_PLAY));
    EXPECT_TRUE(parent.NotifyNewSettings(1000));
    ASSERT_TRUE(parent.WriteCommand(CMD_EXIT));
    EXPECT_TRUE(parent.NotifyNewSettings(1000));

    EXPECT_TRUE(parent.IsEventSignalled(EVT_CLOSE, 20000));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(parent.GetChildProcessHandle(), 20000));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(parent.GetChildProcessHandle(), &code));
    EXPECT_EQ(static_cast<DWORD>(CMD_EXIT), code);  // the child's ReadCommand gave 7
    EXPECT_FALSE(PrefixIsSet());
}

TEST(ChildProcessStart, TerminateOpenAndFindTheChildWindow)
{
    CChildProcess parent(HelperLine("link_idle"), GetCurrentProcessId(), NextIndex(), SW_SHOWNORMAL);
    ASSERT_EQ(1, parent.IsReady());
    const DWORD id = parent.GetChildProcessId();

    // Headless there are no windows.
    EXPECT_EQ(nullptr, parent.FindChildWindow());
    HWND const wanted = reinterpret_cast<HWND>(0x40);
    const auto previous = Zav::platform::set_top_level_windows_hook([id, wanted] {
        using Zav::platform::TopLevelWindow;
        return std::vector<TopLevelWindow>{
            {reinterpret_cast<HWND>(0x10), 0, id, nullptr, 5},                                // hidden
            {reinterpret_cast<HWND>(0x20), WS_VISIBLE, id, reinterpret_cast<HWND>(0x99), 5},  // owned
            {reinterpret_cast<HWND>(0x30), WS_VISIBLE, id, nullptr, 0},                       // no title
            {reinterpret_cast<HWND>(0x38), WS_VISIBLE, id + 1, nullptr, 5},                   // another process
            {wanted, WS_VISIBLE, id, nullptr, 7},
            {reinterpret_cast<HWND>(0x50), WS_VISIBLE, id, nullptr, 7},
        };
    });
    EXPECT_EQ(wanted, parent.FindChildWindow());
    Zav::platform::set_top_level_windows_hook(previous);

    HANDLE opened = parent.OpenChildProcess();
    ASSERT_NE(nullptr, opened);
    EXPECT_TRUE(parent.Terminate());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, 20000));
    CloseHandle(opened);
    EXPECT_EQ(nullptr, parent.OpenChildProcess());
}

}  // namespace
