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

std::uint32_t BlockOf(int table)
{
    return static_cast<std::uint32_t>(table) - 1u;
}

// A write of the buffer that met a shrink by another process is lost: a
// fault of the run, never a write reported as done.
[[noreturn]] void ThrowLostWrite(const CIpcBuffer& buffer, const std::string& what)
{
    throw Zav::IpcBuffer::LostWriteError("TableWriter: the write of " + what + " of " +
                                         std::string(buffer.GetName().GetString()) +
                                         " was lost: " + std::string(buffer.DescribeBrokenObject().GetString()));
}

} // namespace

class TableWriter::Scope {
public:
    explicit Scope(TableWriter& writer) : buffer_(writer.buffer_), owned_(!writer.buffer_.m_buffer.IsLocked())
    {
        if (owned_) {
            writer.LockOrThrow();
        }
    }
    ~Scope()
    {
        if (owned_) {
            buffer_.m_buffer.Unlock();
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
    if (buffer_.m_buffer.IsLocked()) {
        buffer_.m_buffer.Unlock();
    }
}

bool TableWriter::Lock()
{
    return buffer_.m_buffer.IsLocked() || buffer_.Lock(lockTimeoutMs_);
}

void TableWriter::LockOrThrow()
{
    if (!Lock()) {
        throw LockFault(buffer_, lockTimeoutMs_);
    }
}

void TableWriter::Unlock()
{
    if (buffer_.m_buffer.IsLocked()) {
        buffer_.m_buffer.Unlock();
    }
}

int TableWriter::AddTable(std::int32_t id, std::uint32_t slots, std::uint32_t recordSize, bool ring)
{
    Scope scope(*this);
    const std::uint64_t size = std::uint64_t{slots} * recordSize;
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("TableWriter: table larger than 4 GiB");
    }
    const auto bytes = static_cast<std::uint32_t>(size);
    const std::uint32_t index = ring ? buffer_.m_buffer.AddRingBlock(id, bytes, recordSize)
                                     : buffer_.m_buffer.AddBlock(id, bytes, recordSize);
    return static_cast<int>(index) + 1;
}

bool TableWriter::WriteRecord(int table, int record, const void* bytes, std::uint32_t length)
{
    Scope scope(*this);
    Zav::MultiIPCBuffer& shared = buffer_.m_buffer;
    const std::uint32_t block = BlockOf(table);
    const std::uint32_t recordSize = shared.GetRecordSize(block);
    if (record < 1 || static_cast<std::uint32_t>(record) > shared.GetSlotCount(block) || length > recordSize) {
        return false;
    }
    std::vector<unsigned char> slot(recordSize, 0);
    if (length > 0) {
        std::memcpy(slot.data(), bytes, length);
    }
    if (buffer_.WriteRecord(table, record, slot.data(), recordSize) == 0) {
        ThrowLostWrite(buffer_, "table " + std::to_string(table) + " record " + std::to_string(record));
    }
    if (shared.GetRecordCount(block) < static_cast<std::uint32_t>(record)) {
        shared.SetRecordCount(block, static_cast<std::uint32_t>(record));
    }
    return true;
}

std::uint32_t TableWriter::AppendRecord(int table, const void* bytes, std::uint32_t length)
{
    Scope scope(*this);
    Zav::MultiIPCBuffer& shared = buffer_.m_buffer;
    const std::uint32_t block = BlockOf(table);
    if (length > shared.GetRecordSize(block)) {
        return 0;
    }
    if (shared.IsRingBlock(block)) {
        return shared.AddRingRecord(block, bytes, length);
    }
    const std::uint32_t next = shared.GetRecordCount(block) + 1;
    if (!WriteRecord(table, static_cast<int>(next), bytes, length)) {
        return 0;
    }
    return next;
}

void TableWriter::WriteRaw(int table, const void* bytes, std::uint32_t length, std::uint32_t recordCount)
{
    Scope scope(*this);
    Zav::MultiIPCBuffer& shared = buffer_.m_buffer;
    const std::uint32_t block = BlockOf(table);
    shared.ResizeBlock(block, length, true);
    if (length > 0) {
        if (!shared.WriteBlock(block, 0, bytes, length)) {
            ThrowLostWrite(buffer_, "table " + std::to_string(table) + "'s data");
        }
    }
    shared.SetRecordCount(block, recordCount);
}

void TableWriter::SetRecordCount(int table, std::uint32_t recordCount)
{
    Scope scope(*this);
    buffer_.m_buffer.SetRecordCount(BlockOf(table), recordCount);
}

void TableWriter::SetTableTime(int table, const CZAVTime& time)
{
    Scope scope(*this);
    buffer_.m_buffer.SetBlockTime(BlockOf(table), time);
}

std::uint32_t TableWriter::TableCount()
{
    Scope scope(*this);
    return buffer_.m_buffer.GetBlockCount();
}

} // namespace Zav::tools
