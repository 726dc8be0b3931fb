// Shared pieces of the fuzz targets whose input becomes the tables of a real
// shared-memory buffer: the per-process object marker and its sweep, the
// little-endian input cursor and the loop that writes the tables.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "tools/table_writer.h"
#include "tests/fuzz/fuzz_check.h"

namespace zav_fuzz::shm_tables {

// The marker of the test sweep, so a crashed run's objects are found too.
inline std::string Marker() { return "zt" + std::to_string(::getpid()) + "_"; }

// Removes this process's shared-memory objects; registered with atexit.
inline void RemoveOwnObjects()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        if (entry.path().filename().string().find(Marker()) != std::string::npos) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

// A table writer and a reader over one shared-memory buffer named with the
// marker and `suffix`, its objects swept at exit.
struct WriterAndReader {
    explicit WriterAndReader(const char* suffix) : name(Marker() + suffix), writer(name), reader(CString(name.c_str()), 0)
    {
        std::atexit(RemoveOwnObjects);
    }
    std::string name;
    Zav::tools::TableWriter writer;
    CIpcBuffer reader;
};

// The process's one WriterAndReader, made on the first call (with that
// call's suffix) and kept to the end of the process.
inline WriterAndReader& SharedBuffers(const char* suffix)
{
    static WriterAndReader* buffers = new WriterAndReader(suffix);
    return *buffers;
}

// Reads the fuzz input front to back; past its end every value reads as 0
// and every byte run as empty.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The next `bytes` bytes as a little-endian value.
    std::uint32_t Take(int bytes)
    {
        std::uint32_t value = 0;
        for (int k = 0; k < bytes && at_ < size_; ++k) {
            value |= static_cast<std::uint32_t>(data_[at_++]) << (8 * k);
        }
        return value;
    }
    // The next `length` bytes, `length` cut to what is left.
    const uint8_t* Rest(std::uint32_t& length)
    {
        length = static_cast<std::uint32_t>(std::min<size_t>(length, size_ - at_));
        const uint8_t* p = data_ + at_;
        at_ += length;
        return p;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

using zav_fuzz::Check;

// What a table holds once the writer has written it: TableWriter::AddTable
// gives it slots x record size bytes, and the raw write then makes its data
// the input's `length` bytes, which keeps a plain table's record size
// (clipped to the length) and a ring's slot count (its record size becomes
// length / slots).
struct TableShape {
    std::int32_t id;
    bool ring;
    std::uint32_t size;
    std::uint32_t recordSize;
};

inline TableShape ShapeOf(std::int32_t id, bool ring, std::uint32_t slots, std::uint32_t recordSize,
                          std::uint32_t length)
{
    return {id, ring, length, ring ? length / slots : std::min(recordSize, length)};
}

// Whether block `b` of the buffer holds a table of `shape` that only the
// input's data and record count have touched since it was added (no ring
// record written, no time set), so that writing them again leaves it as a
// table newly added and written would be.
inline bool Serves(const CIpcBuffer& buffer, int t, const TableShape& shape)
{
    if (static_cast<std::uint32_t>(t) > buffer.GetTableCount()) {
        return false;
    }
    const IpcBlockDescriptor& d = buffer.GetTableDescriptor(t);
    const std::uint32_t flags = shape.ring ? Zav::IpcLayout::kRingBlockFlag : 0;
    const sTimeValue added = Zav::IpcLayout::NewBufferTime();
    return d.id == shape.id && d.size == shape.size && d.recordSize == shape.recordSize && d.flags == flags &&
           d.writeIndex == 0 && d.reserved1 == 0 && d.reserved2 == 0 && d.blockTime.day == added.day &&
           d.blockTime.reserved == added.reserved && d.blockTime.seconds == added.seconds;
}

// Makes table `t` a table of `shape`, as the writer leaves a table it has
// added with the input's slots and record size and then written the input's
// data into: the block is resized to the data's length (a new generation)
// only when its size differs, and its descriptor gets the id, ring flag,
// record size, write index and time such a new table has. The caller then
// writes the data over the whole block and sets the record count.
inline void Reshape(CIpcBuffer& buffer, int t, const TableShape& shape)
{
    if (buffer.GetTableSize(t) != shape.size) {
        buffer.ResizeTable(t, shape.size, true);
    }
    IpcBlockDescriptor d = buffer.GetTableDescriptor(t);
    d.id = shape.id;
    d.flags = shape.ring ? Zav::IpcLayout::kRingBlockFlag : 0;
    d.recordSize = shape.recordSize;
    d.writeIndex = 0;
    d.blockTime = Zav::IpcLayout::NewBufferTime();
    if (buffer.StoreTableDescriptor(t, d) == 0) {
        std::abort();  // nobody shrinks the segment here
    }
}

// Under the writer's lock, makes the buffer's tables the 1-4 tables read
// from the input: id (an index into `ids`), ring flag, slots (1..maxSlots),
// record size (1..maxRecordSize), record count and up to maxLength - 1 data
// bytes each; the reader then sees what the writer leaves when it removes
// every table, adds each with its slots and record size and writes the data
// raw (TableWriter::AddTable, WriteRaw). Stops at the first table the writer
// refuses and leaves what stands.
//
// Every table added, removed or resized makes a new shared-memory
// generation, which costs far more than the read. So the buffer keeps its
// tables between inputs and changes only what the input changes: a table in
// place that has the shape the input asks for only gets the input's data
// and record count; one of another shape is reshaped in place (resized only
// when its size differs); tables are added or removed at the end only when
// the count differs. The reader sees the same tables for the same input
// whatever ran before (only the change counters, which no reader here looks
// at, go on counting).
inline void WriteTables(Zav::tools::TableWriter& writer, Input& input, std::span<const std::int32_t> ids,
                        std::uint32_t maxSlots, std::uint32_t maxRecordSize, std::uint32_t maxLength)
{
    writer.Lock();
    CIpcBuffer& buffer = writer.Buffer();
    const int tables = static_cast<int>(input.Take(1) % 4) + 1;
    int written = 0;
    for (int k = 0; k < tables; ++k) {
        const std::int32_t id = ids[input.Take(1) % ids.size()];
        const bool ring = (input.Take(1) & 1) != 0;
        const std::uint32_t slots = input.Take(1) % maxSlots + 1;
        const std::uint32_t recordSize = input.Take(2) % maxRecordSize + 1;
        const std::uint32_t count = input.Take(2);
        std::uint32_t length = input.Take(2) % maxLength;
        const uint8_t* bytes = input.Rest(length);
        const TableShape shape = ShapeOf(id, ring, slots, recordSize, length);
        const int t = k + 1;
        try {
            if (!Serves(buffer, t, shape)) {
                if (static_cast<std::uint32_t>(k) == buffer.GetTableCount()) {
                    buffer.AddTable(id, length, 0);
                }
                Reshape(buffer, t, shape);
            }
            std::vector<uint8_t> copy(bytes, bytes + length);
            writer.WriteRaw(k + 1, copy.data(), length, count);
        } catch (const std::exception&) {
            break;  // a table the writer refuses: read what stands
        }
        written = k + 1;
    }
    writer.Buffer().RemoveTablesFrom(written + 1);
    writer.Unlock();
}

} // namespace zav_fuzz::shm_tables
