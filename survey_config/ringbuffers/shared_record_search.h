// Reading single records out of a sensor's shared-memory buffer for the ring
// buffers: a guard that gives the buffer's lock back on every path, and the
// search for the first record of a table type that a caller's test accepts.
#pragma once

#include <cstdint>

#include "foundation/ipc/ipc_buffer.h"

namespace Zav::RingBuffers {

// Releases the buffer's lock on every path; made after a successful Lock().
class LockRelease {
public:
    explicit LockRelease(CIpcBuffer& buffer) : buffer_(buffer) {}
    ~LockRelease() { buffer_.Unlock(); }
    LockRelease(const LockRelease&) = delete;
    LockRelease& operator=(const LockRelease&) = delete;

private:
    CIpcBuffer& buffer_;
};

// Under the buffer's lock, reads the records of every table whose id is
// `tableId` in table and record order into a zeroed `Record` and copies the
// first that `accepts` to `out`. A table is left at its first record past
// its slots; a copy that met a shrink by another process ends the search
// (the buffer is broken, CIpcBuffer::CopyBroken). False, with `out`
// untouched, when the lock is not taken, a copy was not whole or no record
// is accepted.
template <class Record, class Accept>
bool FindSharedRecord(CIpcBuffer& buffer, std::int32_t tableId, Accept accepts, Record& out)
{
    if (!buffer.Lock()) {
        return false;
    }
    LockRelease release(buffer);
    const std::uint32_t tables = buffer.GetTableCount();
    for (std::uint32_t b = 0; b < tables; ++b) {
        const int t = static_cast<int>(b) + 1;
        if (buffer.GetTableId(t) != tableId) {
            continue;
        }
        const std::uint32_t records = buffer.GetRecordCount(t);
        for (std::uint32_t r = 1; r <= records; ++r) {
            Record record{};
            const CIpcBuffer::RecordCopy copy = buffer.ReadRecord(t, static_cast<int>(r), &record, sizeof record);
            if (copy == CIpcBuffer::RecordCopy::NotWhole) {
                return false;
            }
            if (copy == CIpcBuffer::RecordCopy::NoSuchRecord) {
                break;
            }
            if (accepts(record)) {
                out = record;
                return true;
            }
        }
    }
    return false;
}

} // namespace Zav::RingBuffers
