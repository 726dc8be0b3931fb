// ControllerSession: CChildProcess on the parent's side plus the settings
// buffer's command table, with the waits a controller makes around a command.
#include "tools/controller_session.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "display/framework/dsp_names.h"
#include "foundation/ipc/ipc_event.h"
#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"
#include "platform/win32/object_names.h"
#include "platform/win32/object_reference.h"
#include "platform/win32/process.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/threads.h"
#include "platform/win32/waits.h"
#include "tools/process_maps.h"

namespace Zav::tools {
namespace {

constexpr int kCommandTableId = 1;
constexpr UINT kCommandRecordSize = Zav::ChildProcessCodes::kCommandRecordSize;

} // namespace

ControllerSession::ControllerSession(const std::string& childCommandLine, int index, DWORD lockTimeoutMs,
                                     std::function<bool()> stopped)
    : link_(CString(Zav::platform::Utf8ToAnsi(childCommandLine).c_str()), GetCurrentProcessId(), index, SW_SHOWNORMAL),
      settings_(std::make_unique<CIpcBuffer>(link_.GetPrefix() + "_SETTINGS", CIpcBuffer::kWriterMode)),
      lockTimeoutMs_(lockTimeoutMs)
{
    // Both handles of the settings buffer: this one makes the table, the
    // link's writes the commands.
    settings_->SetLockWaitStop(stopped);
    if (CIpcBuffer* commands = link_.GetSettingsBuffer()) {
        commands->SetLockWaitStop(std::move(stopped));
    }
    // Not obtained in time, the table stays missing and the first command
    // tells it (the child is started by now and must be ended as after any
    // fault of the run).
    if (settings_->Lock(lockTimeoutMs_)) {
        if (settings_->GetTableCount() == 0) {
            const int id = kCommandTableId;
            const UINT size = kCommandRecordSize;
            settings_->CreateTables(1, &id, &size, &size);
        }
        settings_->Unlock();
    }
}

ControllerSession::~ControllerSession() = default;

bool ControllerSession::IsStarted() const
{
    return link_.IsReady() != 0;
}

DWORD ControllerSession::ChildProcessId() const
{
    return link_.GetChildProcessId();
}

const CString& ControllerSession::Prefix() const
{
    return link_.GetPrefix();
}

bool ControllerSession::WaitUntilAttached(DWORD limitMs)
{
    if (!IsStarted()) {
        return false;
    }
    // The settings buffer's management segment stays mapped for the
    // buffer's whole life in every process that opened it.
    const std::string segment =
        Zav::platform::ObjectPath(std::string(link_.GetPrefix().GetString()) + "_SETTINGS_MNGT");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (ProcessMapsFile(ChildProcessId(), segment)) {
            return true;
        }
        if (WaitForExit(0) || std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool ControllerSession::Send(int command, DWORD timeoutMs)
{
    if (!IsStarted()) {
        return false;
    }
    if (!link_.WriteCommand(command, lockTimeoutMs_)) {
        const CIpcBuffer& settings = *link_.GetSettingsBuffer();
        // Asked first: a lock refused on shrunk objects is no time-out.
        if (settings.GetLockStatus() == CIpcBuffer::LOCK_BROKEN) {
            throw std::runtime_error("the settings buffer " + std::string(settings.GetName().GetString()) +
                                     " is broken: " + std::string(settings.DescribeBrokenObject().GetString()) +
                                     "; the command table is gone");
        }
        if (settings.GetLockStatus() == CIpcBuffer::LOCK_CONTENTS_LOST) {
            // The layout is rebuilt empty under this lock: the child would
            // never read a command again, so the link is over.
            throw std::runtime_error("the settings buffer " + std::string(settings.GetName().GetString()) +
                                     " is broken: its data segment " + settings.MappedSegmentName() + ": " +
                                     Zav::MultiIPCBuffer::DescribeLayoutFault(settings.GetLayoutFault()) +
                                     "; the command table is gone");
        }
        if (settings.CopyBroken()) {
            // The command's write met a shrink by another process: it is
            // lost, and the child would read whatever the peer left there.
            throw std::runtime_error("the settings buffer " + std::string(settings.GetName().GetString()) +
                                     " is broken: " + std::string(settings.DescribeBrokenObject().GetString()) +
                                     "; the command was not written");
        }
        std::string why;
        const std::string object = settings.FindBrokenObject(&why);
        if (!object.empty()) {
            // Another process shrank the buffer's objects.
            throw std::runtime_error("the settings buffer " + std::string(settings.GetName().GetString()) +
                                     " is broken: " + object + " was found broken (" + why +
                                     "); the command table is gone");
        }
        if (settings.GetLockStatus() == CIpcBuffer::LOCK_TIMED_OUT ||
            settings.GetLockStatus() == CIpcBuffer::LOCK_STOPPED) {
            throw LockFault(settings, lockTimeoutMs_);
        }
        return false;
    }
    return AwaitAcknowledgement(timeoutMs);
}

bool ControllerSession::SignalChildExit()
{
    const DWORD child = ChildProcessId();
    if (!IsStarted() || child == 0) {
        return false;
    }
    CString name;
    name.Format(Zav::display::kExitEventFormat, static_cast<int>(child));
    // Kept open: an event closed by its last holder goes with its signal,
    // and a child that makes it later would wait for a command that never
    // comes.
    if (!exitEvent_) {
        exitEvent_ = std::make_unique<CIpcEvent>(name);
    }
    return exitEvent_->GetHandle() != nullptr && ::SetEvent(exitEvent_->GetHandle()) != FALSE;
}

bool ControllerSession::AwaitAcknowledgement(DWORD timeoutMs)
{
    HANDLE child = link_.GetChildProcessHandle();
    HANDLE read = link_.GetEventHandle(EVT_SETTINGS_READ);
    HANDLE close = link_.GetEventHandle(EVT_CLOSE);
    if (child == nullptr || read == nullptr || close == nullptr) {
        return link_.NotifyNewSettings(timeoutMs);
    }
    link_.ResetEvent(EVT_SETTINGS_READ);
    if (!link_.SetEvent(EVT_NEW_SETTINGS)) {
        throw std::runtime_error("the command event " + std::string(Prefix().GetString()) +
                                 "_NEW_SETTINGS cannot be signalled: it is broken: " +
                                 std::string(link_.DescribeBrokenEvent(EVT_NEW_SETTINGS).GetString()));
    }
    // The child's close (its worker has let go of the link, and it reads no
    // command any more) ends the wait as its end does: an acknowledgement
    // that comes first is still seen, as the lowest signalled index.
    const HANDLE handles[3] = {read, child, close};
    const DWORD result = WaitForMultipleObjects(3, handles, FALSE, timeoutMs);
    if (result == WAIT_FAILED) {
        // Another process shrank an event away: no acknowledgement or close
        // can come through it any more, which is no command left unread.
        // The wait does not say which of its objects failed: the close is
        // named when it is the one found broken.
        if (Zav::platform::ObjectReference(close).Broken() && !Zav::platform::ObjectReference(read).Broken()) {
            throw std::runtime_error("the close event " + std::string(Prefix().GetString()) + "_CLOSE is broken: " +
                                     std::string(link_.DescribeBrokenEvent(EVT_CLOSE).GetString()));
        }
        throw std::runtime_error("the acknowledgement event " + std::string(Prefix().GetString()) +
                                 "_SETTINGS_READ is broken: " +
                                 std::string(link_.DescribeBrokenEvent(EVT_SETTINGS_READ).GetString()));
    }
    if (result != WAIT_OBJECT_0) {
        return false;
    }
    link_.ResetEvent(EVT_SETTINGS_READ);
    return true;
}

std::optional<DWORD> ControllerSession::EndedChildStatus()
{
    return WaitForExit(0);
}

std::optional<std::string> ControllerSession::BrokenLink()
{
    // The child that read it has ended, so a signal left there is no command.
    if (!link_.SetEvent(EVT_NEW_SETTINGS)) {
        return "the command event " + std::string(Prefix().GetString()) + "_NEW_SETTINGS is broken: " +
               std::string(link_.DescribeBrokenEvent(EVT_NEW_SETTINGS).GetString());
    }
    const CIpcBuffer* settings = link_.GetSettingsBuffer();
    if (settings != nullptr && settings->Broken()) {
        return "the settings buffer " + std::string(settings->GetName().GetString()) + " is broken";
    }
    return std::nullopt;
}

std::optional<std::string> ControllerSession::LinkObjectOfExitCode(DWORD code) const
{
    const std::string prefix(Prefix().GetString());
    if (code == static_cast<DWORD>(Zav::ChildProcessCodes::kBrokenSettingsExitCode)) {
        return "the settings buffer " + prefix + "_SETTINGS";
    }
    if (code == static_cast<DWORD>(Zav::ChildProcessCodes::kBrokenSurveyBufferExitCode)) {
        return "a survey buffer the child reads";
    }
    const auto first = static_cast<DWORD>(Zav::ChildProcessCodes::kBrokenEventExitCode);
    if (code >= first && code < first + Zav::ChildProcessCodes::kEventCount) {
        return "the event " + prefix + Zav::ChildProcessCodes::EventSuffix(static_cast<int>(code - first));
    }
    return std::nullopt;
}

void ControllerSession::CheckEventsWhole() const
{
    const int broken = link_.FindBrokenEvent();
    if (broken >= 0) {
        throw std::runtime_error("the event " + std::string(Prefix().GetString()) +
                                 Zav::ChildProcessCodes::EventSuffix(broken) + " is broken: " +
                                 std::string(link_.DescribeBrokenEvent(broken).GetString()));
    }
}

bool ControllerSession::WaitForClose(DWORD timeoutMs)
{
    HANDLE child = link_.GetChildProcessHandle();
    HANDLE close = link_.GetEventHandle(EVT_CLOSE);
    DWORD result = WAIT_FAILED;
    if (child == nullptr || close == nullptr) {
        if (!link_.WaitForEvent(EVT_CLOSE, timeoutMs, result)) {
            return false;
        }
    } else {
        // The child's end ends the wait as its close does: a child that ended
        // without closing (on a fault, or killed) closes nothing any more. A
        // close that comes first is still seen, as the lowest signalled index.
        const HANDLE handles[2] = {close, child};
        result = WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
        if (result == WAIT_OBJECT_0 + 1) {
            WaitForExit(0);  // read once and kept
            return false;
        }
    }
    if (result == WAIT_FAILED) {
        // No close can come through a broken event: that is no time-out.
        throw std::runtime_error("the close event " + std::string(Prefix().GetString()) + "_CLOSE is broken: " +
                                 std::string(link_.DescribeBrokenEvent(EVT_CLOSE).GetString()));
    }
    return result == WAIT_OBJECT_0;
}

std::optional<DWORD> ControllerSession::WaitForExit(DWORD timeoutMs)
{
    if (exitCode_) {
        return exitCode_;
    }
    HANDLE child = link_.GetChildProcessHandle();
    if (child == nullptr || WaitForSingleObject(child, timeoutMs) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(child, &code)) {
        return std::nullopt;
    }
    exitCode_ = code;
    return exitCode_;
}

std::optional<int> ControllerSession::ParseCommand(const std::string& text)
{
    for (int code = CMD_UNDEFINED; code <= CMD_DEVICE_SETTINGS; ++code) {
        if (text == Zav::ChildProcessCodes::CommandName(code)) {
            return code;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace Zav::tools
