// TableWriter: table creation, record and raw writes and table times on the
// writer's side of a controller buffer, each under the exclusive lock. Sizes
// and counts come from the buffer's checked copy of its layout, so a bound
// taken from one accessor holds for the copy through another.
#include "tools/table_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <limits>
#include <utility>
#include <stdexcept>
#include <vector>

namespace Zav::tools {

namespace {

// A write of the buffer that met a shrink by another process is lost: a
// fault of the run, never a write reported as done.
[[noreturn]] void ThrowLostWrite(const CIpcBuffer& buffer, const std::string& what)
{
    throw Zav::IpcBuffer::LostWriteError("TableWriter: the write of " + what + " of " +
                                         std::string(buffer.GetName().GetString()) +
                                         " was lost: " + std::string(buffer.DescribeBrokenObject().GetString()));
}

} // namespace

// Operations nest through this guard: AppendRecord holds one while it calls WriteRecord, which
// makes its own. Only the guard that found the writer unlocked releases the lock, so the inner one
// ending does not cut the outer operation or a caller's batch short.
class TableWriter::Scope {
public:
    // The ownership question is answered before the lock is taken; asked afterwards it would
    // always say "already held" and nothing would release it. If LockOrThrow throws, the
    // destructor does not run, so no unlock follows a failed lock.
    explicit Scope(TableWriter& writer) : buffer_(writer.buffer_), owned_(!writer.buffer_.IsLocked())
    {
        if (owned_) {
            writer.LockOrThrow();
        }
    }
    ~Scope()
    {
        if (owned_) {
            buffer_.Unlock();
        }
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    CIpcBuffer& buffer_;
    bool owned_;
};

TableWriter::TableWriter(const std::string& name, DWORD lockTimeoutMs, std::function<bool()> stopped)
    : buffer_(CString(name.c_str()), CIpcBuffer::kWriterMode), lockTimeoutMs_(lockTimeoutMs)
{
    buffer_.SetLockWaitStop(std::move(stopped));
}

TableWriter::~TableWriter()
{
    // A batch lock the caller has not released ends with the writer.
    if (buffer_.IsLocked()) {
        buffer_.Unlock();
    }
}

bool TableWriter::Lock()
{
    // An already held lock counts as success and is not taken again, so one Unlock ends the batch
    // however often Lock was called.
    return buffer_.IsLocked() || buffer_.Lock(lockTimeoutMs_);
}

void TableWriter::LockOrThrow()
{
    if (!Lock()) {
        throw LockFault(buffer_, lockTimeoutMs_);
    }
}

void TableWriter::Unlock()
{
    if (buffer_.IsLocked()) {
        buffer_.Unlock();
    }
}

int TableWriter::AddTable(std::int32_t id, std::uint32_t slots, std::uint32_t recordSize, bool ring)
{
    Scope scope(*this);
    // Widened before multiplying: 65536 slots of 65536 bytes would wrap to 0 in 32 bits and pass
    // the check below.
    const std::uint64_t size = std::uint64_t{slots} * recordSize;
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("TableWriter: table larger than 4 GiB");
    }
    const auto bytes = static_cast<std::uint32_t>(size);
    return ring ? buffer_.AddRingTable(id, bytes, recordSize) : buffer_.AddTable(id, bytes, recordSize);
}

bool TableWriter::WriteRecord(int table, int record, const void* bytes, std::uint32_t length)
{
    Scope scope(*this);
    const std::uint32_t recordSize = buffer_.GetRecordSize(table);
    // The test for record < 1 comes first, as a negative number would turn into a huge one in the
    // cast.
    if (record < 1 || static_cast<std::uint32_t>(record) > buffer_.GetSlotCount(table) || length > recordSize) {
        return false;
    }
    // The whole slot is written, so nothing of an older, longer record survives: 10 bytes in a
    // 16-byte slot leave bytes 10 to 15 zero.
    std::vector<unsigned char> slot(recordSize, 0);
    if (length > 0) {
        std::memcpy(slot.data(), bytes, length);
    }
    if (buffer_.WriteRecord(table, record, slot.data(), recordSize) == 0) {
        ThrowLostWrite(buffer_, "table " + std::to_string(table) + " record " + std::to_string(record));
    }
    // The count only rises: record 5 in a table counting 2 makes it 5, so slots 3 and 4 count too,
    // while rewriting record 2 leaves it at 5.
    if (buffer_.GetRecordCount(table) < static_cast<std::uint32_t>(record)) {
        buffer_.SetRecordCount(table, static_cast<std::uint32_t>(record));
    }
    return true;
}

std::uint32_t TableWriter::AppendRecord(int table, const void* bytes, std::uint32_t length)
{
    Scope scope(*this);
    // Checked here because the ring path does not pass through WriteRecord's own check.
    if (length > buffer_.GetRecordSize(table)) {
        return 0;
    }
    if (buffer_.IsRingTable(table)) {
        return buffer_.AddRingRecord(table, bytes, length);
    }
    // The count is read and the slot written under one lock, so no other writer can claim the same
    // slot between. With 4 slots all used, next is 5, WriteRecord refuses it and the result is 0.
    const std::uint32_t next = buffer_.GetRecordCount(table) + 1;
    if (!WriteRecord(table, static_cast<int>(next), bytes, length)) {
        return 0;
    }
    return next;
}

void TableWriter::WriteRaw(int table, const void* bytes, std::uint32_t length, std::uint32_t recordCount)
{
    Scope scope(*this);
    buffer_.ResizeTable(table, length, true);
    // An empty stream skips the write, since a result of 0 is taken as a lost one.
    if (length > 0) {
        if (buffer_.WriteTableBytes(table, 0, bytes, length) == 0) {
            ThrowLostWrite(buffer_, "table " + std::to_string(table) + "'s data");
        }
    }
    buffer_.SetRecordCount(table, recordCount);
}

void TableWriter::SetRecordCount(int table, std::uint32_t recordCount)
{
    Scope scope(*this);
    buffer_.SetRecordCount(table, recordCount);
}

void TableWriter::SetTableTime(int table, const CZAVTime& time)
{
    Scope scope(*this);
    buffer_.SetTableTime(table, time);
}

std::uint32_t TableWriter::TableCount()
{
    Scope scope(*this);
    return buffer_.GetTableCount();
}

} // namespace Zav::tools
