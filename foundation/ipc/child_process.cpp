// CChildProcess: the controller link's two ends. The parent makes the named
// objects, starts the child with "Prefix" in the child's own environment
// block and writes commands; the child attaches by prefix and reads them.
// Every event call first asks whether this side may make it.
#include "foundation/ipc/child_process.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/exception.h"
#include "platform/win32/environment_strings.h"
#include "platform/win32/handles.h"
#include "platform/win32/object_reference.h"
#include "platform/win32/process.h"
#include "platform/win32/reopen_policy.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/top_level_windows.h"
#include "platform/win32/waits.h"

namespace {

using Zav::ChildProcessCodes::kCommandRecordSize;
using Zav::ChildProcessCodes::kEventCount;

// For process id 4660 and index 3 this gives "00001234_0003". The widths are minimums, so index
// 12345 is printed in full.
constexpr const char* kPrefixFormat = "%08X_%04d";
constexpr const char* kSettingsSuffix = "_SETTINGS";
// WriteCommand and ReadCommand must address the same table and record, or the child would never
// see the parent's code.
constexpr int kCommandTable = 1;
constexpr int kCommandRecord = 1;

bool IsEventIndex(int index)
{
    return index >= 0 && index < kEventCount;
}

// Only the 26 ASCII letters are folded. Other bytes come back unchanged, whatever the locale.
char AsciiLower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Environment names compare without case, as on Windows.
bool HasName(std::string_view entry, std::string_view name)
{
    // The size test comes first because it makes entry[name.size()] a valid read. The '=' test
    // keeps a longer name apart: "PrefixX=1" has 'X' at that place and is no match for "Prefix".
    if (entry.size() <= name.size() || entry[name.size()] != '=') {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (AsciiLower(entry[i]) != AsciiLower(name[i])) {
            return false;
        }
    }
    return true;
}

// This process's environment block with `name` set to `value` (any entry of
// that name dropped), as a Windows block "A=1\0B=2\0\0". False when the
// environment cannot be read.
bool EnvironmentWith(const char* name, const CString& value, std::vector<char>& block)
{
    char* own = GetEnvironmentStringsA();
    if (own == nullptr) {
        return false;
    }
    block.clear();
    // Entries stand one after another, each with its own zero, so the step is the length plus one.
    // An empty entry marks the end of the block.
    for (const char* entry = own; *entry != '\0'; entry += std::strlen(entry) + 1) {
        if (!HasName(entry, name)) {
            block.insert(block.end(), entry, entry + std::strlen(entry) + 1);
        }
    }
    FreeEnvironmentStringsA(own);
    // With "A=1" and "prefix=x" in the environment and the value "00001234_0003", the block
    // becomes "A=1\0Prefix=00001234_0003\0\0": the old entry is left out above and the new one
    // goes last.
    const std::string added = std::string(name) + "=" + std::string(value.GetString(), value.GetLength());
    block.insert(block.end(), added.c_str(), added.c_str() + added.size() + 1);
    block.push_back('\0');
    return true;
}

// Stores the least significant byte first, whatever the machine's own byte order: 258 becomes 02
// 01 00 00 and -1 becomes FF FF FF FF. The shifts work on an unsigned copy so that negative codes
// are split by their bit pattern.
void PutInt32(unsigned char* bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

// Reverses PutInt32. Each byte is widened to 32 unsigned bits before the shift, since shifting a
// promoted int by 24 could run into its sign bit.
std::int32_t GetInt32(const unsigned char* bytes)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

// Releases the settings buffer's lock however the work under it ends.
class BufferUnlock {
public:
    explicit BufferUnlock(CIpcBuffer& buffer) : buffer_(buffer) {}
    ~BufferUnlock()
    {
        if (!released_) {
            buffer_.Unlock();
        }
    }
    BufferUnlock(const BufferUnlock&) = delete;
    BufferUnlock& operator=(const BufferUnlock&) = delete;
    // Unlocks early for a caller that needs the result. The flag is set before the call, so the
    // destructor does not unlock a second time.
    bool Release()
    {
        released_ = true;
        return buffer_.Unlock();
    }

private:
    CIpcBuffer& buffer_;
    bool released_ = false;
};

} // namespace

// ---- Construction --------------------------------------------------------------

CChildProcess::CChildProcess()
    : m_isParent(0), m_childProcessId(0), m_childProcess(nullptr), m_ready(0)
{
}

// The order matters: every object name is built from the prefix, and the buffer and events must
// exist before the child starts and looks for them. The buffer comes before the events, so if
// making it throws there are no event objects to free yet.
CChildProcess::CChildProcess(const CString& commandLine, DWORD processId, int index, WORD showWindow)
    : m_commandLine(commandLine), m_isParent(1), m_childProcessId(0), m_childProcess(nullptr), m_ready(0)
{
    m_prefix.Format(kPrefixFormat, processId, index);
    m_settings = std::make_unique<CIpcBuffer>(m_prefix + kSettingsSuffix, CIpcBuffer::kWriterMode);
    CreateEvents();

    // The child is started on behalf of a running process only.
    HANDLE owner = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId);
    // The constructor still ends normally here, with m_ready at 0, so a caller has to ask IsReady
    // to learn that no child was started.
    if (owner == nullptr) {
        return;
    }
    CloseHandle(owner);
    StartChild(showWindow);
}

CChildProcess::CChildProcess(const CString& prefix)
    : m_prefix(prefix), m_isParent(0), m_childProcessId(0), m_childProcess(nullptr), m_ready(0)
{
    CreateEvents();
    // A constructor that throws never gets its destructor run, and m_events holds bare pointers,
    // so the events made above must be deleted here before the exception goes on.
    try {
        m_settings = std::make_unique<CIpcBuffer>(m_prefix + kSettingsSuffix, 0);
    } catch (...) {
        DeleteEvents();
        throw;
    }
    m_ready = 1;
}

CChildProcess::~CChildProcess()
{
    DeleteEvents();
    m_settings.reset();
    if (m_isParent && m_childProcess != nullptr) {
        CloseHandle(m_childProcess);
        m_childProcess = nullptr;
    }
}

void CChildProcess::CreateEvents()
{
    // The slots must exist before SetAt fills them. The position in the array is the event code,
    // which EventAt relies on.
    m_events.SetSize(kEventCount);
    for (int i = 0; i < kEventCount; ++i) {
        m_events.SetAt(i, new CIpcEvent(m_prefix + Zav::ChildProcessCodes::EventSuffix(i)));
    }
}

void CChildProcess::DeleteEvents()
{
    // The array does not own what its pointers refer to, so each event is deleted before RemoveAll
    // drops the slots. With the size back at 0, EventAt raises for every index.
    for (INT_PTR i = 0; i < m_events.GetSize(); ++i) {
        delete m_events.GetAt(i);
    }
    m_events.RemoveAll();
}

// Sets the id, the handle and m_ready only after the start has succeeded. Each early return leaves
// them at 0, null and 0 as the constructor set them.
void CChildProcess::StartChild(WORD showWindow)
{
    std::vector<char> environment;
    if (!EnvironmentWith(kPrefixVariable, m_prefix, environment)) {
        return;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showWindow;
    PROCESS_INFORMATION started{};
    // The platform may write into the command line, as Windows may.
    std::vector<char> line(m_commandLine.GetString(), m_commandLine.GetString() + m_commandLine.GetLength());
    line.push_back('\0');
    // With no application name, the program is taken from the start of the command line. No
    // handles are inherited, because the child reaches the shared objects by name. The block is
    // passed as char text, so the flag for a Unicode environment must stay absent.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, environment.data(),
                        nullptr, &startup, &started)) {
        return;
    }
    // Closing the thread handle does not stop the thread. The process handle is kept for Terminate
    // and closed in the destructor.
    CloseHandle(started.hThread);
    m_childProcessId = started.dwProcessId;
    m_childProcess = started.hProcess;
    m_ready = 1;
}

// ---- Events --------------------------------------------------------------------

bool CChildProcess::MaySignal(int index) const
{
    if (!IsEventIndex(index)) {
        return false;
    }
    // For a valid index this is the exact opposite of MayAwait. The parent signals index 2
    // (EVT_NEW_SETTINGS) and awaits the other five; the child does the reverse.
    return m_isParent ? index == EVT_NEW_SETTINGS : index != EVT_NEW_SETTINGS;
}

bool CChildProcess::MayAwait(int index) const
{
    if (!IsEventIndex(index)) {
        return false;
    }
    return m_isParent ? index != EVT_NEW_SETTINGS : index == EVT_NEW_SETTINGS;
}

CIpcEvent* CChildProcess::EventAt(int index) const
{
    // Checks the array's real size, not kEventCount, because an empty link has no slots at all.
    if (index < 0 || index >= m_events.GetSize()) {
        AfxThrowInvalidArgException();
    }
    return static_cast<CIpcEvent*>(m_events.GetAt(index));
}

bool CChildProcess::SetEvent(int index)
{
    // The side is tested before the array is touched. An empty link counts as a child, so index 2
    // is refused with false, while index 0 passes this test and makes EventAt raise.
    if (!MaySignal(index)) {
        return false;
    }
    HANDLE event = EventAt(index)->GetHandle();
    BOOL signalled = ::SetEvent(event);
    // A signal tries a cut event's name once: failed so while its peer may
    // still write the file back, the event is not broken yet. It is opened
    // again within the reopen bound, counted from the break's first meeting,
    // and signalled once whole; a peer that cuts it again is followed as far
    // as the reopen limit, after which the event stays broken.
    if (signalled == FALSE) {
        const Zav::platform::ObjectReference reference(event);
        const DWORD boundMs = static_cast<DWORD>(Zav::platform::ReopenPolicy::kBound.count());
        // The success test stands first, so a signal that got through ends the loop without
        // another wait. As the count starts at 0 and includes kMaxReopens, at most kMaxReopens + 1
        // signals follow the first.
        for (int reopens = 0; signalled == FALSE && reopens <= Zav::platform::ReopenPolicy::kMaxReopens &&
                              reference.ReopenStillPossible() && reference.WholeWithin(boundMs);
             ++reopens) {
            signalled = ::SetEvent(event);
        }
    }
    ::Sleep(0);
    return signalled != FALSE;
}

bool CChildProcess::ResetEvent(int index)
{
    // Resetting belongs to the side that waits, so a signaller cannot withdraw its own signal
    // through this class.
    if (!MayAwait(index)) {
        return false;
    }
    return ::ResetEvent(EventAt(index)->GetHandle()) != FALSE;
}

int CChildProcess::FindBrokenEvent() const
{
    // The lowest broken index wins. On an empty link the loop does not run and the result is -1.
    for (int index = 0; index < m_events.GetSize(); ++index) {
        const CIpcEvent* event = EventAt(index);
        if (event != nullptr && event->GetHandle() != nullptr &&
            !Zav::platform::ObjectReference(event->GetHandle()).Whole()) {
            return index;
        }
    }
    return -1;
}

CString CChildProcess::DescribeBrokenEvent(int index) const
{
    // Both tests are needed: the first stops negative indexes, the second an empty link, where
    // EventAt would raise instead of giving an empty text.
    if (!IsEventIndex(index) || index >= m_events.GetSize()) {
        return CString();
    }
    const CIpcEvent* event = EventAt(index);
    if (event == nullptr || event->GetHandle() == nullptr) {
        return CString();
    }
    const std::string reason = Zav::platform::ObjectReference(event->GetHandle()).BrokenReason();
    return CString(reason.empty() ? "shrunk by another process" : reason.c_str());
}

HANDLE CChildProcess::GetEventHandle(int index)
{
    if (!MayAwait(index)) {
        return nullptr;
    }
    return EventAt(index)->GetHandle();
}

bool CChildProcess::WaitForEvent(int index, DWORD timeoutMs, DWORD& waitResult)
{
    // The event is fetched before the side is checked, unlike in the other calls: index 9 raises
    // here, while GetEventHandle(9) returns null.
    CIpcEvent* event = EventAt(index);
    if (!MayAwait(index)) {
        return false;
    }
    waitResult = ::WaitForSingleObject(event->GetHandle(), timeoutMs);
    // True means only that the wait was made. A time-out also ends here, with WAIT_TIMEOUT in
    // waitResult.
    return true;
}

bool CChildProcess::IsEventSignalled(int index, DWORD timeoutMs)
{
    DWORD result = WAIT_FAILED;
    return WaitForEvent(index, timeoutMs, result) && result == WAIT_OBJECT_0;
}

// ---- Commands ------------------------------------------------------------------

bool CChildProcess::WriteCommand(int command)
{
    return WriteCommand(command, CIpcBuffer::kLockTimeoutMs);
}

bool CChildProcess::WriteCommand(int command, DWORD lockTimeoutMs)
{
    // The lock is tried last, so the BufferUnlock below is only ever built while the lock is held.
    if (!m_isParent || !m_settings || !m_settings->Lock(lockTimeoutMs)) {
        return false;
    }
    BufferUnlock unlock(*m_settings);
    // Zero-filled, so the bytes after the four of the code are defined when they go into shared
    // memory.
    unsigned char record[kCommandRecordSize] = {};
    PutInt32(record, command);
    try {
        if (!m_settings->WriteRecord(kCommandTable, kCommandRecord, record, sizeof record)) {
            return false;
        }
    } catch (const std::out_of_range&) {
        return false;  // nobody has made the command table yet
    }
    // Unlocks explicitly so that a failed unlock turns the result false. The earlier returns leave
    // the unlocking to the destructor.
    return unlock.Release();
}

int CChildProcess::ReadCommand()
{
    return ReadCommand(CIpcBuffer::kLockTimeoutMs);
}

int CChildProcess::ReadCommand(DWORD lockTimeoutMs)
{
    // There is no side test here, so the parent can read back the command it wrote.
    if (!m_settings || !m_settings->Lock(lockTimeoutMs)) {
        return CMD_UNDEFINED;
    }
    BufferUnlock unlock(*m_settings);
    unsigned char record[kCommandRecordSize] = {};
    try {
        switch (m_settings->ReadRecord(kCommandTable, kCommandRecord, record, sizeof record)) {
        case CIpcBuffer::RecordCopy::Done:
            // A stored code of -1 equals CMD_UNDEFINED, so the caller cannot tell it from a failed
            // read.
            return GetInt32(record);
        case CIpcBuffer::RecordCopy::NoSuchRecord:
            // No command table yet: nothing to read.
            return CMD_UNDEFINED;
        case CIpcBuffer::RecordCopy::NotWhole:
            // Met a shrink by another process: no command, and the buffer
            // tells it broken (CopyBroken).
            return CMD_UNDEFINED;
        }
    } catch (const std::out_of_range&) {
        return CMD_UNDEFINED;
    }
    return CMD_UNDEFINED;
}

bool CChildProcess::NotifyNewSettings(DWORD timeoutMs)
{
    if (!m_isParent) {
        return false;
    }
    // Must come before the signal. It clears an acknowledgement left by an earlier call that timed
    // out, which would otherwise end the wait at once; done after the signal, it could wipe out a
    // quick child's answer. The command itself must already have been written.
    ResetEvent(EVT_SETTINGS_READ);
    SetEvent(EVT_NEW_SETTINGS);
    DWORD result = WAIT_FAILED;
    if (!WaitForEvent(EVT_SETTINGS_READ, timeoutMs, result) || result != WAIT_OBJECT_0) {
        return false;
    }
    ResetEvent(EVT_SETTINGS_READ);
    return true;
}

// ---- The child process -----------------------------------------------------------

bool CChildProcess::Terminate()
{
    if (!m_isParent || m_childProcess == nullptr) {
        return false;
    }
    // The handle, the id and m_ready stay as they are, so IsReady still returns 1 afterwards. To
    // know that the child has gone, wait on its process handle.
    return TerminateProcess(m_childProcess, 0) != FALSE;
}

DWORD CChildProcess::GetChildProcessId() const
{
    return m_isParent ? m_childProcessId : 0;
}

HANDLE CChildProcess::GetChildProcessHandle() const
{
    return m_isParent ? m_childProcess : nullptr;
}

HANDLE CChildProcess::OpenChildProcess() const
{
    if (!m_isParent || m_childProcessId == 0) {
        return nullptr;
    }
    // Opens by id on each call, so the caller's handle is separate from m_childProcess and closing
    // it does not affect the link.
    return OpenProcess(PROCESS_ALL_ACCESS, FALSE, m_childProcessId);
}

HWND CChildProcess::FindChildWindow() const
{
    if (!m_isParent || m_childProcessId == 0) {
        return nullptr;
    }
    // The windows are searched afresh on each call. A child that has only just started may not
    // have made its window yet, so null can turn into a window later.
    for (const Zav::platform::TopLevelWindow& window : Zav::platform::top_level_windows()) {
        if ((window.style & WS_VISIBLE) == 0) {
            continue;
        }
        if (window.process_id == m_childProcessId && window.parent == nullptr && window.title_length > 0) {
            return window.window;
        }
    }
    return nullptr;
}

CString CChildProcess::GetEventName(int code)
{
    return Zav::ChildProcessCodes::EventName(code);
}

CString CChildProcess::GetCommandName(int code)
{
    return Zav::ChildProcessCodes::CommandName(code);
}
