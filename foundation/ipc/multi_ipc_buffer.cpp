// Zav::MultiIPCBuffer: a buffer of numbered blocks in one shared data segment
// (header, descriptor table, block data). Every structural change copies the
// segment into the next generation; records and block data are written in
// place. Each lock checks the layout against the mapping before any address is
// handed out, so a corrupt or hostile peer cannot send us outside it.
#include "foundation/ipc/multi_ipc_buffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/format.hpp>

#include "foundation/ipc/ipc_buffer_errors.h"
#include "platform/win32/waits.h"

namespace Zav {

namespace {

using namespace IpcLayout;

constexpr std::uint32_t kNewBufferSize = kHeaderSize;

// Releases the lock when construction leaves early.
class ConstructionLock {
public:
    explicit ConstructionLock(ResizableIPCBuffer& buffer) : buffer_(buffer) {}
    ~ConstructionLock() { buffer_.ResizableIPCBuffer::Unlock(); }
    ConstructionLock(const ConstructionLock&) = delete;
    ConstructionLock& operator=(const ConstructionLock&) = delete;

private:
    ResizableIPCBuffer& buffer_;
};

const unsigned char* Bytes(const SharedMemorySegment& segment)
{
    return static_cast<const unsigned char*>(segment.GetData());
}

std::uint32_t SlotCount(std::uint32_t blockSize, std::uint32_t recordSize)
{
    return recordSize == 0 ? 0 : blockSize / recordSize;
}

}  // namespace

// ---- Construction and locking -------------------------------------------

MultiIPCBuffer::MultiIPCBuffer(const std::string& name) : ResizableIPCBuffer(name)
{
    if (!ResizableIPCBuffer::LockExclusive(INFINITE))
        throw std::runtime_error("IPCBuffer: Could not lock " + name);
    ConstructionLock unlock(*this);
    if (GetSize() != 0) {
        header_ = LayoutFits() ? DataView() : nullptr;
        contentsLost_ = header_ == nullptr || LayoutLost();
    } else {
        Resize(kNewBufferSize);
        header_ = DataView();
        Header::kBlockCount.Write(header_, 0);
        Header::kChangeCounter.Write(header_, 0);
        Header::kLatestTime.Write(header_, NewBufferTime());
    }
    dirty_ = false;
}

MultiIPCBuffer::~MultiIPCBuffer() = default;

bool MultiIPCBuffer::LayoutFits() const
{
    const unsigned char* view = DataView();
    const std::uint64_t size = GetSize();
    if (view == nullptr || size > MappedBytes() || size < kHeaderSize)
        return false;
    const std::uint64_t count = Header::kBlockCount.Read(view);
    const std::uint64_t tableEnd = kHeaderSize + kDescriptorSize * count;
    if (tableEnd > size)
        return false;
    const std::uint64_t dataArea = size - tableEnd;
    for (std::uint64_t i = 0; i < count; ++i) {
        const unsigned char* d = view + DescriptorOffset(i);
        const std::uint32_t blockSize = Descriptor::kSize.Read(d);
        if (std::uint64_t{Descriptor::kDataOffset.Read(d)} + blockSize > dataArea)
            return false;
        // The slots a ring write or a reader walking back from the latest
        // record reaches must lie inside the block.
        const std::uint32_t slots = SlotCount(blockSize, Descriptor::kRecordSize.Read(d));
        if (slots == 0)
            continue;
        if (Descriptor::kWriteIndex.Read(d) >= slots)
            return false;
        if ((Descriptor::kFlags.Read(d) & kRingBlockFlag) != 0 && Descriptor::kRecordCount.Read(d) > slots)
            return false;
    }
    return true;
}

void MultiIPCBuffer::RequireBlocksInOrder(std::uint32_t i, const char* operation) const
{
    // Removing and resizing move the data after the block and the data
    // offsets of the blocks after it in the table; that is only right while
    // each block's data follows the one before. The buffer's own operations
    // keep it so; a layout a peer left otherwise is read but not changed.
    std::uint64_t end = 0;
    const std::uint32_t count = GetBlockCount();
    for (std::uint32_t k = 0; k < count; ++k) {
        const unsigned char* d = DescriptorBytes(k);
        const std::uint32_t offset = Descriptor::kDataOffset.Read(d);
        if (offset < end)
            throw std::runtime_error((boost::format("IPCBuffer: Cannot %1% block %2%: the blocks' data do not lie in "
                                                    "the order of the blocks") %
                                      operation % i)
                                         .str());
        end = std::uint64_t{offset} + Descriptor::kSize.Read(d);
    }
}

bool MultiIPCBuffer::LayoutLost() const
{
    return Header::kBlockCount.Read(header_) == 0 && GetSize() != kNewBufferSize;
}

bool MultiIPCBuffer::AcceptLock(bool locked, bool exclusive)
{
    contentsLost_ = false;
    rebuildFromEmpty_ = false;
    if (!locked)
        return false;
    header_ = DataView();
    const bool fits = LayoutFits();
    if (fits && !LayoutLost())
        return true;
    contentsLost_ = true;
    if (exclusive) {
        // The writer rebuilds: no block can be reached (a layout that does
        // not fit hands out no address) and the first AddBlock starts from
        // an empty header.
        if (!fits)
            header_ = nullptr;
        rebuildFromEmpty_ = true;
        return true;
    }
    header_ = nullptr;
    dirty_ = false;
    ResizableIPCBuffer::Unlock();
    return false;
}

bool MultiIPCBuffer::LockExclusive(DWORD timeoutMs)
{
    return AcceptLock(ResizableIPCBuffer::LockExclusive(timeoutMs), true);
}

bool MultiIPCBuffer::LockShared(DWORD timeoutMs)
{
    return AcceptLock(ResizableIPCBuffer::LockShared(timeoutMs), false);
}

bool MultiIPCBuffer::Unlock()
{
    if (dirty_ && header_ != nullptr && IsLockedExclusive())
        Header::kChangeCounter.Write(header_, Header::kChangeCounter.Read(header_) + 1);
    const bool released = ResizableIPCBuffer::Unlock();
    dirty_ = false;
    return released;
}

// ---- Header ---------------------------------------------------------------

std::uint32_t MultiIPCBuffer::GetBlockCount() const
{
    return header_ ? Header::kBlockCount.Read(header_) : 0;
}

std::uint32_t MultiIPCBuffer::GetChangeCounter() const
{
    return header_ ? Header::kChangeCounter.Read(header_) : 0;
}

const sTimeValue* MultiIPCBuffer::GetLatestTime() const
{
    return header_ ? reinterpret_cast<const sTimeValue*>(header_ + Header::kLatestTime.offset) : nullptr;
}

std::uint32_t MultiIPCBuffer::GetHeaderSize() const
{
    return static_cast<std::uint32_t>(DescriptorOffset(GetBlockCount()));
}

std::uint32_t MultiIPCBuffer::FindBlock(std::int32_t id) const
{
    const std::uint32_t count = GetBlockCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (Descriptor::kId.Read(DescriptorBytes(i)) == id)
            return i;
    }
    return count;
}

// ---- One block --------------------------------------------------------------

void MultiIPCBuffer::CheckIndex(std::uint32_t i) const
{
    if (i >= GetBlockCount())
        throw std::out_of_range("IPCBuffer: Invalid block index");
}

unsigned char* MultiIPCBuffer::DescriptorBytes(std::uint32_t i) const { return header_ + DescriptorOffset(i); }

unsigned char* MultiIPCBuffer::WriteAccess(std::uint32_t i)
{
    CheckIndex(i);
    unsigned char* d = DescriptorBytes(i);
    if (IsLockedExclusive()) {
        Descriptor::kChangeCounter.Write(d, Descriptor::kChangeCounter.Read(d) + 1);
        dirty_ = true;
    }
    return d;
}

std::int32_t MultiIPCBuffer::GetBlockId(std::uint32_t i) const
{
    CheckIndex(i);
    return Descriptor::kId.Read(DescriptorBytes(i));
}

std::uint32_t MultiIPCBuffer::GetBlockSize(std::uint32_t i) const
{
    CheckIndex(i);
    return Descriptor::kSize.Read(DescriptorBytes(i));
}

std::uint32_t MultiIPCBuffer::GetBlockChangeCounter(std::uint32_t i) const
{
    CheckIndex(i);
    return Descriptor::kChangeCounter.Read(DescriptorBytes(i));
}

const sTimeValue* MultiIPCBuffer::GetBlockTime(std::uint32_t i) const
{
    CheckIndex(i);
    return reinterpret_cast<const sTimeValue*>(DescriptorBytes(i) + Descriptor::kBlockTime.offset);
}

bool MultiIPCBuffer::IsRingBlock(std::uint32_t i) const
{
    CheckIndex(i);
    return (Descriptor::kFlags.Read(DescriptorBytes(i)) & kRingBlockFlag) != 0;
}

std::uint32_t MultiIPCBuffer::GetRecordSize(std::uint32_t i) const
{
    CheckIndex(i);
    return Descriptor::kRecordSize.Read(DescriptorBytes(i));
}

std::uint32_t MultiIPCBuffer::GetRecordCount(std::uint32_t i) const
{
    CheckIndex(i);
    return Descriptor::kRecordCount.Read(DescriptorBytes(i));
}

std::uint32_t MultiIPCBuffer::GetSlotCount(std::uint32_t i) const
{
    CheckIndex(i);
    const unsigned char* d = DescriptorBytes(i);
    return SlotCount(Descriptor::kSize.Read(d), Descriptor::kRecordSize.Read(d));
}

std::uint32_t MultiIPCBuffer::GetLatestRecordIndex(std::uint32_t i) const
{
    const std::uint32_t slots = GetSlotCount(i);
    const unsigned char* d = DescriptorBytes(i);
    const std::uint32_t count = Descriptor::kRecordCount.Read(d);
    const std::uint32_t writeIndex = Descriptor::kWriteIndex.Read(d);
    if (count == 0)
        return slots;
    if (writeIndex == 0)
        return count - 1;
    return writeIndex - 1;
}

// ---- Addresses ---------------------------------------------------------------

IpcBlockDescriptor* MultiIPCBuffer::GetDescriptor(std::uint32_t i)
{
    return reinterpret_cast<IpcBlockDescriptor*>(WriteAccess(i));
}

const IpcBlockDescriptor* MultiIPCBuffer::GetDescriptor(std::uint32_t i) const
{
    CheckIndex(i);
    return reinterpret_cast<const IpcBlockDescriptor*>(DescriptorBytes(i));
}

unsigned char* MultiIPCBuffer::GetBlockData(std::uint32_t i)
{
    const unsigned char* d = WriteAccess(i);
    return header_ + GetHeaderSize() + Descriptor::kDataOffset.Read(d);
}

const unsigned char* MultiIPCBuffer::GetBlockData(std::uint32_t i) const
{
    CheckIndex(i);
    return header_ + GetHeaderSize() + Descriptor::kDataOffset.Read(DescriptorBytes(i));
}

unsigned char* MultiIPCBuffer::GetRecord(std::uint32_t i, std::uint32_t j)
{
    unsigned char* data = GetBlockData(i);
    return data + std::size_t{j} * Descriptor::kRecordSize.Read(DescriptorBytes(i));
}

const unsigned char* MultiIPCBuffer::GetRecord(std::uint32_t i, std::uint32_t j) const
{
    const unsigned char* data = GetBlockData(i);
    return data + std::size_t{j} * Descriptor::kRecordSize.Read(DescriptorBytes(i));
}

// ---- Writing -------------------------------------------------------------------

void MultiIPCBuffer::SetRecordSize(std::uint32_t i, std::uint32_t recordSize)
{
    Descriptor::kRecordSize.Write(WriteAccess(i), recordSize);
}

void MultiIPCBuffer::SetRecordCount(std::uint32_t i, std::uint32_t recordCount)
{
    Descriptor::kRecordCount.Write(WriteAccess(i), recordCount);
}

void MultiIPCBuffer::SetBlockTime(std::uint32_t i, const CZAVTime& time)
{
    unsigned char* d = WriteAccess(i);
    sTimeValue value;
    time.GetTimeValue(value);
    Descriptor::kBlockTime.Write(d, value);
    if (CZAVTime(Header::kLatestTime.Read(header_)) < time)
        Header::kLatestTime.Write(header_, value);
}

// ---- Structure -------------------------------------------------------------------

std::uint32_t MultiIPCBuffer::AddBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize)
{
    // Lost or damaged contents: the blocks are gone, the recorded size and
    // the header are not theirs.
    const bool lost = rebuildFromEmpty_ && IsLockedExclusive();
    if (header_ == nullptr && !lost)
        throw std::logic_error("IPCBuffer: No valid buffer is mapped");
    const std::uint32_t count = lost ? 0 : GetBlockCount();
    const std::uint64_t total = lost ? kNewBufferSize : GetSize();
    const std::uint64_t tableEnd = DescriptorOffset(count);

    const auto old = NextGeneration(total + size + kDescriptorSize);
    unsigned char* to = DataView();
    std::vector<unsigned char> emptyHeader(kHeaderSize, 0);
    const unsigned char* from = lost || old == nullptr ? emptyHeader.data() : Bytes(*old);

    std::memcpy(to, from, tableEnd);
    unsigned char* d = to + tableEnd;
    std::memset(d, 0, kDescriptorSize);
    Descriptor::kId.Write(d, id);
    Descriptor::kSize.Write(d, size);
    Descriptor::kBlockTime.Write(d, NewBufferTime());
    Descriptor::kRecordSize.Write(d, recordSize != 0 ? recordSize : size);
    Descriptor::kDataOffset.Write(d, static_cast<std::uint32_t>(total - tableEnd));
    std::memcpy(to + tableEnd + kDescriptorSize, from + tableEnd, total - tableEnd);
    // Zero even when a stale segment of this generation's name was reopened.
    std::memset(to + total + kDescriptorSize, 0, size);

    header_ = to;
    rebuildFromEmpty_ = false;
    if (lost) {
        // The lost counter is unknown; the new generation's number is one the
        // readers have not seen lately, and the latest time starts again.
        Header::kChangeCounter.Write(header_, MappedGeneration());
        Header::kLatestTime.Write(header_, NewBufferTime());
    }
    Header::kBlockCount.Write(header_, count + 1);
    Header::kChangeCounter.Write(header_, Header::kChangeCounter.Read(header_) + 1);
    dirty_ = true;
    PublishGeneration();
    return count;
}

std::uint32_t MultiIPCBuffer::AddRingBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize)
{
    if (SlotCount(size, recordSize) == 0) {
        throw IpcBuffer::AddError(
            (boost::format("Failed to add ring block: a block of %1% bytes holds no record of %2% bytes") % size %
             recordSize)
                .str());
    }
    std::uint32_t index = 0;
    try {
        index = AddBlock(id, size, recordSize);
    } catch (const IpcBuffer::ResizeError& e) {
        throw IpcBuffer::AddError(
            (boost::format("Failed to add ring block because resizing of the block failed: %1%") % e.what()).str());
    }
    Descriptor::kFlags.Write(WriteAccess(index), kRingBlockFlag);
    return index;
}

void MultiIPCBuffer::RemoveBlock(std::uint32_t i)
{
    CheckIndex(i);
    RequireBlocksInOrder(i, "remove");
    const std::uint32_t count = GetBlockCount();
    const unsigned char* d = DescriptorBytes(i);
    const std::uint32_t size = Descriptor::kSize.Read(d);
    const std::uint64_t position = DescriptorOffset(count) + Descriptor::kDataOffset.Read(d);
    const std::uint64_t total = GetSize();

    const auto old = NextGeneration(total - size - kDescriptorSize);
    const unsigned char* from = Bytes(*old);
    unsigned char* to = DataView();

    // Header and descriptors before i; the later descriptors and the data of
    // the blocks before i; the data after block i.
    std::memcpy(to, from, DescriptorOffset(i));
    std::memcpy(to + DescriptorOffset(i), from + DescriptorOffset(i + 1), position - DescriptorOffset(i + 1));
    std::memcpy(to + position - kDescriptorSize, from + position + size, total - position - size);

    header_ = to;
    Header::kBlockCount.Write(header_, count - 1);
    for (std::uint32_t k = i; k + 1 < count; ++k) {
        unsigned char* moved = WriteAccess(k);
        Descriptor::kDataOffset.Write(moved, Descriptor::kDataOffset.Read(moved) - size);
    }
    // Readers compare the header counter; removing the last block touches no
    // descriptor, so mark the change here.
    dirty_ = true;
    PublishGeneration();
}

void MultiIPCBuffer::ResizeBlock(std::uint32_t i, std::uint32_t newSize, bool keepRecordSize)
{
    ResizeBlockTo(i, newSize, keepRecordSize);
}

void MultiIPCBuffer::ResizeBlockTo(std::uint32_t i, std::uint64_t newSize, bool keepRecordSize)
{
    const unsigned char* d = WriteAccess(i);
    const std::uint32_t size = Descriptor::kSize.Read(d);
    const std::uint32_t offset = Descriptor::kDataOffset.Read(d);
    const std::uint32_t recordSize = Descriptor::kRecordSize.Read(d);
    const std::uint32_t recordCount = Descriptor::kRecordCount.Read(d);
    const bool ring = (Descriptor::kFlags.Read(d) & kRingBlockFlag) != 0;
    const std::uint32_t slots = SlotCount(size, recordSize);
    const std::uint32_t count = GetBlockCount();
    const std::uint64_t total = GetSize();
    const std::uint64_t tableEnd = DescriptorOffset(count);
    if (newSize == size)
        return;
    RequireBlocksInOrder(i, "resize");

    const auto old = NextGeneration(total - size + newSize);
    // The new total fits 32 bits, so the new block size does too.
    const auto length = static_cast<std::uint32_t>(newSize);
    const unsigned char* from = Bytes(*old);
    unsigned char* to = DataView();

    std::memcpy(to, from, tableEnd + offset);
    if (i + 1 < count)
        std::memcpy(to + tableEnd + offset + length, from + tableEnd + offset + size,
                    total - tableEnd - offset - size);

    std::uint32_t newRecordSize = 0;
    if (ring || !keepRecordSize)
        newRecordSize = slots > 0 ? length / slots : length;
    else
        newRecordSize = std::min(recordSize, length);
    unsigned char* nd = to + DescriptorOffset(i);
    Descriptor::kSize.Write(nd, length);
    Descriptor::kRecordSize.Write(nd, newRecordSize);

    unsigned char* block = to + tableEnd + offset;
    const unsigned char* oldBlock = from + tableEnd + offset;
    std::memset(block, 0, length);
    if (recordSize > 0 && recordCount > 0) {
        // Every slot both layouts have, filled or not.
        const std::uint32_t kept = std::min(slots, SlotCount(length, newRecordSize));
        const std::uint32_t bytes = std::min(recordSize, newRecordSize);
        for (std::uint32_t j = 0; j < kept; ++j)
            std::memcpy(block + std::size_t{j} * newRecordSize, oldBlock + std::size_t{j} * recordSize, bytes);
    }

    header_ = to;
    const std::uint32_t delta = length - size; // modular: adding it moves an offset either way
    for (std::uint32_t k = i + 1; k < count; ++k) {
        unsigned char* later = WriteAccess(k);
        Descriptor::kDataOffset.Write(later, Descriptor::kDataOffset.Read(later) + delta);
    }
    PublishGeneration();
}

std::uint32_t MultiIPCBuffer::AddRingRecord(std::uint32_t i, const void* record, std::uint32_t length,
                                            const void* extra, std::uint32_t extraLength)
{
    CheckIndex(i);
    if (record == nullptr || length == 0)
        return Descriptor::kRecordCount.Read(DescriptorBytes(i));
    const std::uint32_t slots = GetSlotCount(i);
    if (slots == 0)
        throw IpcBuffer::AddError("Failed to add ring record: the block has no record slot");
    // A peer's block without slots passes the lock's check whatever its
    // write index; a resize can then give it slots the index lies beyond.
    if (Descriptor::kWriteIndex.Read(DescriptorBytes(i)) >= slots)
        throw IpcBuffer::AddError("Failed to add ring record: the write index lies outside the block's slots");
    const std::uint64_t need = std::uint64_t{length} + extraLength;
    if (Descriptor::kRecordSize.Read(DescriptorBytes(i)) < need) {
        try {
            ResizeBlockTo(i, (need + need / 10) * slots, true);
        } catch (const IpcBuffer::ResizeError& e) {
            throw IpcBuffer::AddError(
                (boost::format("Failed to add ring record because resizing of the block failed: %1%") % e.what())
                    .str());
        }
    }

    unsigned char* d = WriteAccess(i);
    const std::uint32_t recordSize = Descriptor::kRecordSize.Read(d);
    const std::uint32_t writeIndex = Descriptor::kWriteIndex.Read(d);
    unsigned char* slot = header_ + GetHeaderSize() + Descriptor::kDataOffset.Read(d) +
                          std::size_t{writeIndex} * recordSize;
    std::memcpy(slot, record, length);
    if (extra != nullptr && extraLength != 0)
        std::memcpy(slot + length, extra, extraLength);

    Descriptor::kWriteIndex.Write(d, writeIndex + 1 == slots ? 0 : writeIndex + 1);
    std::uint32_t recordCount = Descriptor::kRecordCount.Read(d);
    if (recordCount < slots)
        ++recordCount;
    Descriptor::kRecordCount.Write(d, recordCount);
    return recordCount;
}

}  // namespace Zav
