// The layout of a multi-block buffer's data segment: a 24-byte header, one
// 56-byte descriptor per block, then the blocks' data; and the 8-byte
// management segment that names the current data segment. All little-endian
// and packed. The view may sit at any alignment, so fields are only ever read
// and written through the memcpy-based IpcField helpers below.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/time/time_value.h"

static_assert(std::endian::native == std::endian::little,
              "the shared-memory layouts are little-endian and copied as host values");

#pragma pack(push, 1)

// At offset 0 of the data segment.
struct IpcBufferHeader {
    std::uint32_t blockCount;    // number of descriptors that follow
    std::uint32_t changeCounter; // bumped on structural changes and dirty unlocks (wraps)
    sTimeValue latestTime;       // greatest block time ever set; day 0 / -1.0 when new
};

// One per block, in block index order, from offset 24.
struct IpcBlockDescriptor {
    std::int32_t id;             // chosen by the writer, not necessarily unique
    std::uint32_t size;          // block size in bytes
    std::uint32_t changeCounter; // bumped on every write access (wraps)
    std::uint32_t reserved1;     // 0
    sTimeValue blockTime;        // day 0 / -1.0 in a new descriptor
    std::uint32_t recordCount;
    std::uint32_t writeIndex;    // ring blocks: the slot the next record goes to
    std::uint32_t recordSize;    // slot size in bytes
    std::uint32_t flags;         // bit 0: ring block
    std::uint32_t dataOffset;    // from the end of the descriptor table
    std::uint32_t reserved2;     // 0
};

// The management segment, named by the buffer name and "_MNGT".
struct IpcManagementRecord {
    std::uint32_t size;       // bytes of the current data segment
    std::uint32_t generation; // current data segment; 0 = none made yet
};

#pragma pack(pop)

static_assert(sizeof(IpcBufferHeader) == 24, "IpcBufferHeader is 24 bytes");
static_assert(offsetof(IpcBufferHeader, changeCounter) == 4 && offsetof(IpcBufferHeader, latestTime) == 8);
static_assert(sizeof(IpcBlockDescriptor) == 56, "IpcBlockDescriptor is 56 bytes");
static_assert(offsetof(IpcBlockDescriptor, size) == 4 && offsetof(IpcBlockDescriptor, changeCounter) == 8 &&
              offsetof(IpcBlockDescriptor, blockTime) == 16 && offsetof(IpcBlockDescriptor, recordCount) == 32 &&
              offsetof(IpcBlockDescriptor, writeIndex) == 36 && offsetof(IpcBlockDescriptor, recordSize) == 40 &&
              offsetof(IpcBlockDescriptor, flags) == 44 && offsetof(IpcBlockDescriptor, dataOffset) == 48 &&
              offsetof(IpcBlockDescriptor, reserved2) == 52);
static_assert(sizeof(IpcManagementRecord) == 8 && offsetof(IpcManagementRecord, generation) == 4);

namespace Zav::IpcLayout {

inline constexpr std::size_t kHeaderSize = sizeof(IpcBufferHeader);
inline constexpr std::size_t kDescriptorSize = sizeof(IpcBlockDescriptor);
inline constexpr std::size_t kManagementSize = sizeof(IpcManagementRecord);
inline constexpr std::uint32_t kRingBlockFlag = 1;
// The most blocks a buffer holds, and so the largest descriptor table a lock
// copies (about 229 KB). The suite's largest buffer, the controller's
// settings, has a few dozen tables; a table longer than this is a peer's,
// refused as any other broken layout before anything is allocated for it.
inline constexpr std::uint32_t kMaxBlockCount = 4096;

// One field of a packed record of type Record: read and written with memcpy
// at its offset, so the field may lie at any alignment. Only a record of this
// process's own memory is taken, never an address: a view is never a Record
// (the buffers copy a record out of a view, or into it, through
// shared_access.h).
template <typename Record, typename T>
struct IpcField {
    std::size_t offset;

    T Read(const Record& record) const
    {
        static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof(T));
        return value;
    }
    void Write(Record& record, const T& value) const
    {
        std::memcpy(reinterpret_cast<unsigned char*>(&record) + offset, &value, sizeof(T));
    }
};

namespace Header {
inline constexpr IpcField<IpcBufferHeader, std::uint32_t> kBlockCount{offsetof(IpcBufferHeader, blockCount)};
inline constexpr IpcField<IpcBufferHeader, std::uint32_t> kChangeCounter{offsetof(IpcBufferHeader, changeCounter)};
inline constexpr IpcField<IpcBufferHeader, sTimeValue> kLatestTime{offsetof(IpcBufferHeader, latestTime)};
}  // namespace Header

namespace Descriptor {
inline constexpr IpcField<IpcBlockDescriptor, std::int32_t> kId{offsetof(IpcBlockDescriptor, id)};
inline constexpr IpcField<IpcBlockDescriptor, std::uint32_t> kSize{offsetof(IpcBlockDescriptor, size)};
inline constexpr IpcField<IpcBlockDescriptor, std::uint32_t> kChangeCounter{
    offsetof(IpcBlockDescriptor, changeCounter)};
inline constexpr IpcField<IpcBlockDescriptor, sTimeValue> kBlockTime{offsetof(IpcBlockDescriptor, blockTime)};
inline constexpr IpcField<IpcBlockDescriptor, std::uint32_t> kRecordCount{offsetof(IpcBlockDescriptor, recordCount)};
inline constexpr IpcField<IpcBlockDescriptor, std::uint32_t> kWriteIndex{offsetof(IpcBlockDescriptor, writeIndex)};
inline constexpr IpcField<IpcBlockDescriptor, std::uint32_t> kRecordSize{offsetof(IpcBlockDescriptor, recordSize)};
inline constexpr IpcField<IpcBlockDescriptor, std::uint32_t> kFlags{offsetof(IpcBlockDescriptor, flags)};
inline constexpr IpcField<IpcBlockDescriptor, std::uint32_t> kDataOffset{offsetof(IpcBlockDescriptor, dataOffset)};
}  // namespace Descriptor

namespace Management {
inline constexpr IpcField<IpcManagementRecord, std::uint32_t> kSize{offsetof(IpcManagementRecord, size)};
inline constexpr IpcField<IpcManagementRecord, std::uint32_t> kGeneration{offsetof(IpcManagementRecord, generation)};
}  // namespace Management

// The stored form of "no time yet" in a new header or descriptor: day 0 with
// seconds -1.0 (not the 16 zero bytes that an unset CZAVTime writes).
inline sTimeValue NewBufferTime()
{
    sTimeValue value{};
    value.day = 0;
    value.reserved = 0;
    value.seconds = -1.0;
    return value;
}

// Offset of descriptor `index` from the start of the data segment.
constexpr std::size_t DescriptorOffset(std::size_t index) { return kHeaderSize + kDescriptorSize * index; }

}  // namespace Zav::IpcLayout
