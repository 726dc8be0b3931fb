// CIpcBuffer: 1-based tables and records over a Zav::MultiIPCBuffer. Each
// operation turns the table number into a block index (which the buffer
// checks), bounds the record number by the table's slots and every copy by
// the block and the caller's area, and reads through the buffer's read-only
// accessors so that reading never counts as a change. The buffer answers from
// its checked copy of the layout, so a slot count and the record address
// after it always agree.
#include "foundation/ipc/ipc_buffer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/ipc/shared_access.h"
#include "foundation/log/log.h"
#include "foundation/time/windows_time.h"
#include "platform/win32/waits.h"

namespace {

// How long Exists waits for the shared lock.
constexpr DWORD kExistsTimeoutMs = 1000;

CZAVTime TimeAt(const sTimeValue* stored)
{
    if (stored == nullptr) {
        return CZAVTime();
    }
    // This object's copy of the layout, not the shared memory.
    return CZAVTime(sTimeValue(*stored));
}

} // namespace

CIpcBuffer::CIpcBuffer(const CString& name, int mode)
    : m_writer(mode == kWriterMode), m_name(name), m_buffer(std::string(name.GetString(), name.GetLength()))
{
}

CIpcBuffer::~CIpcBuffer() = default;

// ---- Locking -------------------------------------------------------------------

bool CIpcBuffer::Lock()
{
    return Lock(kLockTimeoutMs);
}

bool CIpcBuffer::TakeLock(DWORD timeoutMs)
{
    const bool locked = m_writer ? m_buffer.LockExclusive(timeoutMs) : m_buffer.LockShared(timeoutMs);
    if (m_buffer.ContentsLost()) {
        m_lockStatus = LOCK_CONTENTS_LOST;
        return locked;
    }
    if (!locked) {
        m_lockStatus = m_buffer.GetLockRefusal() == Zav::ResizableIPCBuffer::LockRefusal::kBroken ? LOCK_BROKEN
                                                                                                  : LOCK_TIMED_OUT;
        return false;
    }
    if (!m_writer && m_buffer.GetBlockCount() == 0) {
        m_buffer.Unlock();
        m_lockStatus = LOCK_NO_TABLES;
        return false;
    }
    m_lockStatus = LOCK_HELD;
    return true;
}

bool CIpcBuffer::Lock(DWORD timeoutMs)
{
    // The first part of the wait is short enough to pass unremarked; a wait
    // that goes on is told, with who holds the lock, so that a process
    // wedged by another's hold says so. Times are the clock's, not the
    // bounds': a broken object fails an attempt at once.
    const auto start = std::chrono::steady_clock::now();
    const auto waited = [&start] {
        return static_cast<unsigned long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    const auto restOfTimeout = [&] {
        return timeoutMs == INFINITE ? INFINITE
                                     : static_cast<DWORD>(timeoutMs - std::min<unsigned long>(waited(), timeoutMs));
    };
    const DWORD first = std::min(timeoutMs, kLongLockWaitMs);
    bool locked = TakeLock(first);
    // A first part that ended while an object found broken was being opened
    // again is no hold to tell: the peer's reopen bound, counted from within
    // that part, ends within as long again, and the lock is taken once more
    // for that long (or what is left) before the wait counts as a long one.
    if (!locked && m_lockStatus == LOCK_TIMED_OUT &&
        m_buffer.GetLockRefusal() == Zav::ResizableIPCBuffer::LockRefusal::kReopening && timeoutMs != first) {
        locked = TakeLock(std::min(restOfTimeout(), first));
    }
    if (locked || m_lockStatus != LOCK_TIMED_OUT || timeoutMs == first) {
        return m_lockStatus == LOCK_HELD || (m_writer && m_lockStatus == LOCK_CONTENTS_LOST);
    }
    const std::string limit = timeoutMs == INFINITE ? std::string("without limit")
                                                    : "up to " + std::to_string(timeoutMs) + " ms";
    QLog::LogPrintf(QLog::Warning, "IPC buffer: waiting for the lock of %s (%s), held by %s; waiting %s",
                    m_name.GetString(), m_writer ? "exclusive" : "shared", DescribeLockHolders().GetString(),
                    limit.c_str());
    const DWORD rest = restOfTimeout();
    locked = m_stopped ? TakeLockUntilStopped(rest) : TakeLock(rest);
    const bool usable = locked && (m_lockStatus == LOCK_HELD || (m_writer && m_lockStatus == LOCK_CONTENTS_LOST));
    if (m_lockStatus == LOCK_TIMED_OUT) {
        QLog::LogPrintf(QLog::Error, "IPC buffer: the lock of %s not obtained within %lu ms, held by %s; given up",
                        m_name.GetString(), waited(), DescribeLockHolders().GetString());
    } else if (m_lockStatus == LOCK_STOPPED) {
        QLog::LogPrintf(QLog::Error,
                        "IPC buffer: the wait for the lock of %s stopped after %lu ms, held by %s; given up",
                        m_name.GetString(), waited(), DescribeLockHolders().GetString());
    } else if (m_lockStatus == LOCK_BROKEN) {
        QLog::LogPrintf(QLog::Error, "IPC buffer: the wait for the lock of %s ended after %lu ms: %s; given up",
                        m_name.GetString(), waited(), DescribeBrokenObject().GetString());
    } else {
        const std::string found = m_lockStatus == LOCK_CONTENTS_LOST
                                      ? std::string("; ") +
                                            Zav::MultiIPCBuffer::DescribeLayoutFault(m_buffer.GetLayoutFault())
                                      : std::string();
        QLog::LogPrintf(QLog::Warning, "IPC buffer: the lock of %s obtained after %lu ms%s", m_name.GetString(),
                        waited(), found.c_str());
    }
    return usable;
}

bool CIpcBuffer::TakeLockUntilStopped(DWORD timeoutMs)
{
    // Attempts, not one wait: the platform's waits cannot be woken by a
    // question, so the slice bounds how late a stop is seen (an attempt
    // keeps its slice across all the steps of the lock).
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_stopped()) {
            m_lockStatus = LOCK_STOPPED;
            return false;
        }
        DWORD slice = kStopSliceMs;
        if (timeoutMs != INFINITE) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            slice = static_cast<DWORD>(std::clamp<long long>(left, 0, kStopSliceMs));
        }
        const auto sliceEnd = Clock::now() + std::chrono::milliseconds(slice);
        const bool locked = TakeLock(slice);
        if (locked || m_lockStatus != LOCK_TIMED_OUT || (timeoutMs != INFINITE && slice < kStopSliceMs)) {
            return locked;
        }
        // An attempt that gave up before its slice ended is no reason to try
        // again at once: the rest of the slice is waited out, so the loop
        // never spins.
        std::this_thread::sleep_until(sliceEnd);
    }
}

CString CIpcBuffer::DescribeLockHolders() const
{
    // A time-out in the wait for the data segment's creation mutex: whoever
    // keeps that mutex held this lock up, not the lock's holders.
    if (m_lockStatus == LOCK_TIMED_OUT && !m_buffer.GetTimedOutMutex().empty()) {
        return CString(("the process that keeps its data segment's creation mutex " + m_buffer.GetTimedOutMutex())
                           .c_str());
    }
    if (m_lockStatus == LOCK_TIMED_OUT &&
        m_buffer.GetLockRefusal() == Zav::ResizableIPCBuffer::LockRefusal::kReopening) {
        return CString(("no process: " + m_buffer.GetBrokenObject() +
                        " was found broken and is being opened again within the reopen bound (" +
                        m_buffer.GetBrokenReason() + ")")
                           .c_str());
    }
    const std::vector<std::uint32_t> holders = m_buffer.GetRecordedLockHolders();
    if (holders.empty()) {
        return CString("no process on record");
    }
    std::string text = holders.size() == 1 ? "process " : "processes ";
    for (std::size_t i = 0; i < holders.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(holders[i]);
    }
    return CString(text.c_str());
}

CString CIpcBuffer::DescribeBrokenObject() const
{
    if (m_lockStatus != LOCK_BROKEN && CopyBroken()) {
        return CString(m_buffer.GetLostCopy().c_str());
    }
    if (m_lockStatus != LOCK_BROKEN) {
        return CString();
    }
    const std::string& reason = m_buffer.GetBrokenReason();
    return CString((m_buffer.GetBrokenObject() + " was found broken (" +
                    (reason.empty() ? std::string("shrunk by another process") : reason) + ")")
                       .c_str());
}

bool CIpcBuffer::HasTables()
{
    if (m_buffer.IsLocked()) {
        return m_buffer.GetBlockCount() != 0;
    }
    const bool locked = m_writer ? m_buffer.LockExclusive(kLockTimeoutMs) : m_buffer.LockShared(kLockTimeoutMs);
    if (!locked) {
        return false;
    }
    const bool hasTables = m_buffer.GetBlockCount() != 0;
    m_buffer.Unlock();
    return hasTables;
}

// ---- Records -------------------------------------------------------------------

CIpcBuffer::RecordCopy CIpcBuffer::ReadRecord(int t, int r, void* destination, UINT capacity) const
{
    const Zav::MultiIPCBuffer& buffer = m_buffer;
    const std::uint32_t block = BlockOf(t);
    const std::uint32_t slots = buffer.GetSlotCount(block);
    if (r < 1 || static_cast<std::uint32_t>(r) > slots) {
        return RecordCopy::NoSuchRecord;
    }
    const std::uint32_t length = std::min(buffer.GetRecordSize(block), capacity);
    // A shrink met during the copy left zeros in it: not a record to decode,
    // and not handed to the caller.
    if (length > 0 && !buffer.ReadRecord(block, static_cast<std::uint32_t>(r) - 1, destination, length)) {
        return RecordCopy::NotWhole;
    }
    return RecordCopy::Done;
}

CIpcBuffer::RecordCopy CIpcBuffer::ReadTableBytes(int t, UINT offset, void* destination, UINT length) const
{
    const std::uint32_t block = BlockOf(t);
    if (std::uint64_t{offset} + length > m_buffer.GetBlockSize(block)) {
        return RecordCopy::NoSuchRecord;
    }
    if (!m_buffer.ReadBlock(block, offset, destination, length)) {
        return RecordCopy::NotWhole;
    }
    return RecordCopy::Done;
}

int CIpcBuffer::WriteTableBytes(int t, UINT offset, const void* source, UINT length)
{
    const std::uint32_t block = BlockOf(t);
    if (std::uint64_t{offset} + length > m_buffer.GetBlockSize(block)) {
        return 0;
    }
    return m_buffer.WriteBlock(block, offset, source, length) ? 1 : 0;
}

int CIpcBuffer::WriteRecord(int t, int r, const void* source, UINT length)
{
    const std::uint32_t block = BlockOf(t);
    const std::uint32_t slots = m_buffer.GetSlotCount(block);
    if (r < 1 || static_cast<std::uint32_t>(r) > slots) {
        return 0;
    }
    const std::uint32_t count = std::min(m_buffer.GetRecordSize(block), length);
    if (count > 0 && !m_buffer.WriteRecord(block, static_cast<std::uint32_t>(r) - 1, source, count)) {
        return 0;
    }
    return 1;
}

int CIpcBuffer::WriteRecordResize(int t, int r, const void* source, UINT length)
{
    const std::uint32_t block = BlockOf(t);
    if (m_buffer.GetRecordSize(block) < length) {
        const std::uint64_t grown = std::uint64_t{length} * m_buffer.GetSlotCount(block);
        if (grown > std::numeric_limits<std::uint32_t>::max()) {
            return 0;
        }
        m_buffer.ResizeBlock(block, static_cast<std::uint32_t>(grown), false);
        m_buffer.SetRecordSize(block, length);
    }
    if (r < 1 || static_cast<std::uint32_t>(r) > m_buffer.GetSlotCount(block)) {
        return 0;
    }
    if (length > 0 && !m_buffer.WriteRecord(block, static_cast<std::uint32_t>(r) - 1, source, length)) {
        return 0;
    }
    return 1;
}

int CIpcBuffer::GetLatestRecordNumber(int t) const
{
    const Zav::MultiIPCBuffer& buffer = m_buffer;
    const std::uint32_t block = BlockOf(t);
    const std::uint32_t count = buffer.GetRecordCount(block);
    if (count == 0) {
        return 0;
    }
    if (!buffer.IsRingBlock(block)) {
        return static_cast<int>(count);
    }
    const std::uint32_t latest = buffer.GetLatestRecordIndex(block);
    return latest == buffer.GetSlotCount(block) ? 0 : static_cast<int>(latest + 1);
}

// ---- Tables --------------------------------------------------------------------

int CIpcBuffer::CreateTables(int count, const int* ids, const UINT* sizes, const UINT* recordSizes)
{
    if (ids != nullptr && sizes != nullptr && recordSizes != nullptr) {
        for (int k = 0; k < count; ++k) {
            m_buffer.AddBlock(ids[k], sizes[k], recordSizes[k]);
        }
    }
    return static_cast<int>(m_buffer.GetBlockCount());
}

int CIpcBuffer::AddTable(int id, UINT size, UINT recordSize)
{
    return static_cast<int>(m_buffer.AddBlock(id, size, recordSize)) + 1;
}

int CIpcBuffer::AddRingTable(int id, UINT size, UINT recordSize)
{
    return static_cast<int>(m_buffer.AddRingBlock(id, size, recordSize)) + 1;
}

UINT CIpcBuffer::AddRingRecord(int t, const void* record, UINT length)
{
    return m_buffer.AddRingRecord(BlockOf(t), record, length);
}

void CIpcBuffer::ResizeTable(int t, UINT size, bool keepRecordSize)
{
    m_buffer.ResizeBlock(BlockOf(t), size, keepRecordSize);
}

int CIpcBuffer::RemoveTablesFrom(int t)
{
    // t below 1 reaches the buffer as an index it refuses.
    while (t < 1 || m_buffer.GetBlockCount() >= static_cast<std::uint32_t>(t)) {
        m_buffer.RemoveBlock(BlockOf(t));
    }
    return 1;
}

int CIpcBuffer::ClearTables()
{
    const std::uint32_t count = m_buffer.GetBlockCount();
    for (std::uint32_t block = 0; block < count; ++block) {
        if (m_buffer.GetBlockSize(block) > 0 && !m_buffer.FillBlock(block, 0)) {
            return -1;
        }
    }
    return static_cast<int>(count);
}

UINT CIpcBuffer::GetTableDataSize(int t)
{
    if (!m_buffer.IsLocked()) {
        return 0;
    }
    const Zav::MultiIPCBuffer& buffer = m_buffer;
    const std::uint32_t block = BlockOf(t);
    const std::uint32_t size = buffer.GetBlockSize(block);
    if (buffer.GetBlockId(block) == kWholeBlockTableId) {
        return size;
    }
    const std::uint64_t records = std::uint64_t{buffer.GetRecordCount(block)} * buffer.GetRecordSize(block);
    return static_cast<UINT>(std::min<std::uint64_t>(records, size));
}

CIpcBuffer::RecordCopy CIpcBuffer::ReadTable(int t, void* destination, UINT capacity)
{
    const UINT length = std::min(GetTableDataSize(t), capacity);
    if (length > 0 && !std::as_const(m_buffer).ReadBlock(BlockOf(t), 0, destination, length)) {
        return RecordCopy::NotWhole;
    }
    return RecordCopy::Done;
}

int CIpcBuffer::WriteTable(int t, const void* source, UINT length)
{
    const std::uint32_t block = BlockOf(t);
    const std::uint32_t count = std::min(m_buffer.GetBlockSize(block), length);
    if (count > 0 && !m_buffer.WriteBlock(block, 0, source, count)) {
        return 0;
    }
    return 1;
}

int CIpcBuffer::WriteTableAt(int t, UINT offset, const void* source, UINT length)
{
    const std::uint32_t block = BlockOf(t);
    if (std::uint64_t{offset} + length > m_buffer.GetBlockSize(block)) {
        return 0;
    }
    if (length > 0 && !m_buffer.WriteBlock(block, offset, source, length)) {
        return 0;
    }
    return 1;
}

int CIpcBuffer::CopyBytes(int, void* destination, const void* source, UINT length)
{
    // Both sides are this process's memory: the buffer hands out no address
    // of its shared memory. The bytes still move through the one place that
    // moves them.
    if (length > 0 && destination != nullptr && source != nullptr) {
        Zav::MoveOwnBytes(destination, source, length);
    }
    return 1;
}

// ---- Times ---------------------------------------------------------------------

CZAVTime CIpcBuffer::GetLatestTime()
{
    return TimeAt(std::as_const(m_buffer).GetLatestTime());
}

int CIpcBuffer::GetLatestTime(SYSTEMTIME& time)
{
    time = TimeToSystemTime(GetLatestTime());
    return 1;
}

CZAVTime CIpcBuffer::GetTableTime(int t)
{
    return TimeAt(std::as_const(m_buffer).GetBlockTime(BlockOf(t)));
}

int CIpcBuffer::GetTableTime(int t, SYSTEMTIME& time)
{
    time = TimeToSystemTime(GetTableTime(t));
    return 1;
}

int CIpcBuffer::SetTableTime(int t, const SYSTEMTIME& time)
{
    m_buffer.SetBlockTime(BlockOf(t), CZAVTime(SystemTimeToTimeValue(time)));
    return 1;
}

int CIpcBuffer::SetTableTime(int t, const CZAVTime& time)
{
    m_buffer.SetBlockTime(BlockOf(t), time);
    return 1;
}

int CIpcBuffer::SetTableTimeNow(int t)
{
    m_buffer.SetBlockTime(BlockOf(t), GetCurrentTimeUtc());
    return 1;
}

bool CIpcBuffer::Exists(const CString& name)
{
    Zav::MultiIPCBuffer buffer(std::string(name.GetString(), name.GetLength()));
    const bool locked = buffer.LockShared(kExistsTimeoutMs);
    const bool exists = locked && buffer.GetBlockCount() > 0;
    if (locked) {
        buffer.Unlock();
    }
    return exists;
}
