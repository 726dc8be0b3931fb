// The writer's side of a controller buffer as a small tool: create tables,
// write records, write raw bytes under any record count (to build faulty
// streams on purpose) and set table times. It handles bytes only; what the
// records mean is the business of whoever calls it (the tests of the survey
// configuration, a simulated survey of the controller driver).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_buffer_errors.h"
#include "foundation/time/zav_time.h"
#include "platform/win32/types.h"
#include "tools/lock_fault.h"

namespace Zav::tools {

// Tables are numbered from 1 (table t is block t - 1) and records from 1.
// Every operation takes the buffer's exclusive lock for itself unless this
// writer already holds it (Lock ... Unlock around a batch, so that a reader
// sees the whole batch or nothing of it), waiting at most the writer's lock
// time-out (or until its stop question ends a long wait); LockFault when it
// is not obtained. A write that met a shrink of the buffer by another process
// is lost and throws Zav::IpcBuffer::LostWriteError naming the buffer and its
// data segment: the run ends as at any other fault of the shared memory. Operations on a table
// beyond the buffer's count throw std::out_of_range "IPCBuffer: Invalid block
// index".
class TableWriter {
public:
    // Opens the buffer `name` as its writer, creating it empty when nobody
    // has. Every wait for its lock lasts at most `lockTimeoutMs`;
    // CIpcBuffer::Lock logs a long one, and `stopped`, when given,
    // ends a long one early (CIpcBuffer::SetLockWaitStop). Throws
    // std::exception when the named objects cannot be made.
    explicit TableWriter(const std::string& name, DWORD lockTimeoutMs = CIpcBuffer::kLockTimeoutMs,
                         std::function<bool()> stopped = {});
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Takes the exclusive lock for a batch of operations (within the lock
    // time-out); true when held. Unlock releases it; readers see the batch
    // from then on.
    bool Lock();
    // Lock, throwing LockFault when the lock is not obtained (in time, or
    // before a stop).
    void LockOrThrow();
    void Unlock();

    // Appends a table of `slots` records of `recordSize` bytes (zero), a ring
    // table when `ring`, with block id `id` and record count 0; returns its
    // table number. A ring needs a record size and a slot (else
    // IpcBuffer::AddError); a table above 4 GiB throws std::length_error.
    int AddTable(std::int32_t id, std::uint32_t slots, std::uint32_t recordSize, bool ring = false);
    // Copies `length` bytes into record `record`'s slot, zero beyond them, and
    // raises the table's record count to `record` when it is lower. False
    // (nothing written) when the slot does not exist or `length` exceeds the
    // record size.
    bool WriteRecord(int table, int record, const void* bytes, std::uint32_t length);
    // Writes the record after the last one: a plain table's next slot (count
    // + 1), a ring table's write position (wrapping). Returns the record count
    // afterwards; 0 when a plain table is full or the record does not fit.
    std::uint32_t AppendRecord(int table, const void* bytes, std::uint32_t length);
    // Makes the table's data exactly `bytes` (`length` bytes, the block
    // resized to them: a plain table keeps its record size, clipped to the
    // length; a ring keeps its slot count) and its record
    // count `recordCount`, whether or not they agree: the way to publish a
    // packed stream, or a faulty one.
    void WriteRaw(int table, const void* bytes, std::uint32_t length, std::uint32_t recordCount);
    // Stores the record count as given.
    void SetRecordCount(int table, std::uint32_t recordCount);
    // Sets the table's time (and the buffer's latest time when later).
    void SetTableTime(int table, const CZAVTime& time);
    // The number of tables.
    std::uint32_t TableCount();

    // The handle itself, for what the writer does not offer.
    CIpcBuffer& Buffer() { return buffer_; }
    const CIpcBuffer& Buffer() const { return buffer_; }

private:
    // Holds the exclusive lock for one operation unless the writer holds it.
    class Scope;

    CIpcBuffer buffer_;
    DWORD lockTimeoutMs_;
};

} // namespace Zav::tools
