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
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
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

// Under the writer's lock, replaces every table after the first with 1-4
// tables read from the input: id (an index into `ids`), ring flag, slots
// (1..maxSlots), record size (1..maxRecordSize), record count and up to
// maxLength - 1 data bytes each. Stops at the first table the writer refuses
// and leaves what stands.
inline void WriteTables(Zav::tools::TableWriter& writer, Input& input, std::span<const std::int32_t> ids,
                        std::uint32_t maxSlots, std::uint32_t maxRecordSize, std::uint32_t maxLength)
{
    writer.Lock();
    writer.Buffer().RemoveTablesFrom(1);
    const int tables = static_cast<int>(input.Take(1) % 4) + 1;
    for (int k = 0; k < tables; ++k) {
        const std::int32_t id = ids[input.Take(1) % ids.size()];
        const bool ring = (input.Take(1) & 1) != 0;
        const std::uint32_t slots = input.Take(1) % maxSlots + 1;
        const std::uint32_t recordSize = input.Take(2) % maxRecordSize + 1;
        const std::uint32_t count = input.Take(2);
        std::uint32_t length = input.Take(2) % maxLength;
        const uint8_t* bytes = input.Rest(length);
        try {
            const int t = writer.AddTable(id, slots, recordSize, ring);
            std::vector<uint8_t> copy(bytes, bytes + length);
            writer.WriteRaw(t, copy.data(), length, count);
        } catch (const std::exception&) {
            break;  // a table the writer refuses: read what stands
        }
    }
    writer.Unlock();
}

} // namespace zav_fuzz::shm_tables
