// Zav::MultiIPCBuffer: a buffer of numbered blocks in one shared data segment
// (header, descriptor table, block data). Every structural change copies the
// segment into the next generation; records and block data are written in
// place, every byte through a SharedAccess whose answer is used. Each lock
// reads the header and descriptor table once into this object and checks
// that copy against the mapping; the places of the copies are offsets
// computed from the copy only (no address of the view reaches this file),
// so a corrupt or hostile peer cannot send us outside the mapping, not even
// by rewriting the table while we hold the lock.
#include "foundation/ipc/multi_ipc_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/format.hpp>

#include "foundation/ipc/call_deadline.h"
#include "foundation/ipc/ipc_buffer_errors.h"
#include "foundation/ipc/shared_memory_segment.h"
#include "platform/win32/reopen_policy.h"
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

std::uint32_t SlotCount(std::uint32_t blockSize, std::uint32_t recordSize)
{
    return recordSize == 0 ? 0 : blockSize / recordSize;
}

// Whether a descriptor fits a data area of `dataArea` bytes: the block lies
// inside it, and the slots a ring write or a reader walking back from the
// latest record reaches lie inside the block. kNone when it fits, else the
// first check it fails.
MultiIPCBuffer::LayoutFault DescriptorFault(const IpcBlockDescriptor& d, std::uint64_t dataArea)
{
    using Fault = MultiIPCBuffer::LayoutFault;
    if (std::uint64_t{d.dataOffset} + d.size > dataArea)
        return Fault::kBlockPastData;
    // Checked against the block's bytes, not its slot count: every block is
    // checked at every lock, and n records fit in a block's slots exactly
    // when n * recordSize bytes fit in it (no division needed).
    const std::uint64_t recordSize = d.recordSize;
    if (recordSize == 0 || recordSize > d.size)
        return Fault::kNone; // no slots
    if ((std::uint64_t{d.writeIndex} + 1) * recordSize > d.size)
        return Fault::kWriteIndexPastSlots;
    if ((d.flags & kRingBlockFlag) != 0 && std::uint64_t{d.recordCount} * recordSize > d.size)
        return Fault::kRingCountPastSlots;
    return Fault::kNone;
}

IpcBufferHeader NewHeader()
{
    IpcBufferHeader header{};
    header.latestTime = NewBufferTime();
    return header;
}

}  // namespace

// ---- Construction and locking -------------------------------------------

MultiIPCBuffer::MultiIPCBuffer(const std::string& name) : ResizableIPCBuffer(name)
{
    // Bounded: a process that keeps the lock must not wedge every opener.
    // A broken object is no time-out: it is named with what was found.
    const bool locked = ResizableIPCBuffer::LockExclusive(kOpenLockTimeoutMs);
    if (!locked && GetLockRefusal() == LockRefusal::kBroken)
        throw std::runtime_error("IPCBuffer: " + name + " is broken: " + GetBrokenObject() + " was found broken (" +
                                 (GetBrokenReason().empty() ? std::string("shrunk by another process")
                                                            : GetBrokenReason()) +
                                 ")");
    if (!locked)
        throw std::runtime_error("IPCBuffer: Could not lock " + name + " within " +
                                 std::to_string(kOpenLockTimeoutMs) + " ms" +
                                 (GetTimedOutMutex().empty()
                                      ? std::string()
                                      : ": its data segment's creation mutex " + GetTimedOutMutex() +
                                            " was kept by another process"));
    ConstructionLock unlock(*this);
    if (GetSize() != 0) {
        layoutHeld_ = LoadLayout();
        contentsLost_ = !layoutHeld_ || LayoutLost();
        if (layoutHeld_ && contentsLost_)
            layoutFault_ = LayoutFault::kRemadeEmpty;
    } else {
        Resize(kNewBufferSize);
        layoutHeld_ = DataMapped();
        layout_.header = NewHeader();
        layout_.blocks.clear();
        layout_.size = kNewBufferSize;
        if (!StoreLayout())
            ThrowLostWrite("the new buffer's header");
    }
    dirty_ = false;
}

MultiIPCBuffer::~MultiIPCBuffer() = default;

bool MultiIPCBuffer::LoadLayout()
{
    // The table's copy keeps its length until the new count is known: a
    // table of the same length is copied over in place, with no clearing
    // first (every refusal below empties it).
    layout_.header = IpcBufferHeader{};
    layout_.size = 0;
    const auto refuse = [this](LayoutFault fault) {
        layout_.blocks.clear();
        layoutFault_ = fault;
        return false;
    };
    // Each shared value is read once; only the local copies are checked and used.
    const std::uint64_t mapped = MappedBytes();
    const std::uint32_t size = SizeAtLock();
    if (!DataMapped())
        return refuse(LayoutFault::kNoSegment);
    if (size > mapped || size < kHeaderSize)
        return refuse(LayoutFault::kSizeUnfit);
    // A segment met shrunk before is refused before any of it is read.
    if (DataRepaired())
        return refuse(LayoutFault::kSegmentShrunk);
    // Every read of the segment is declared: a shrink met in it reads zeros
    // and marks the copy, which is then not used. The header and the table
    // are all that is read of it, each copy answering whether it is whole
    // (a shrink met by this thread or another during it, or before): the
    // checks below read only the copies.
    const Zav::SharedAccess access = OwnDataAccess();
    IpcBufferHeader header;
    if (!access.CopyOut(&header, 0, kHeaderSize))
        return refuse(LayoutFault::kSegmentShrunk);
    if (header.blockCount > kMaxBlockCount)
        return refuse(LayoutFault::kTooManyBlocks);
    const std::uint64_t tableEnd = DescriptorOffset(header.blockCount);
    if (tableEnd > size)
        return refuse(LayoutFault::kTablePastSegment);
    try {
        layout_.blocks.resize(header.blockCount);
    } catch (const std::bad_alloc&) {
        // A table as large as a mapping we could not copy: not one to use.
        return refuse(LayoutFault::kTableNotCopied);
    }
    if (header.blockCount > 0 && !access.CopyOut(layout_.blocks.data(), kHeaderSize, tableEnd - kHeaderSize))
        return refuse(LayoutFault::kSegmentShrunk);
    const std::uint64_t dataArea = size - tableEnd;
    for (std::uint32_t i = 0; i < header.blockCount; ++i) {
        const IpcBlockDescriptor& d = layout_.blocks[i];
        const LayoutFault fault = DescriptorFault(d, dataArea);
        if (fault != LayoutFault::kNone)
            return refuse(fault);
        if (d.recordSize > largestRecordSize_) {
            refusedBlock_ = RefusedBlock{i, d.id, d.recordSize};
            return refuse(LayoutFault::kRecordPastLargest);
        }
    }
    layout_.header = header;
    layout_.size = size;
    layoutFault_ = LayoutFault::kNone;
    return true;
}

const char* MultiIPCBuffer::DescribeLayoutFault(LayoutFault fault)
{
    switch (fault) {
    case LayoutFault::kNone:
        return "its layout fits";
    case LayoutFault::kNoSegment:
        return "its layout is lost: no data segment could be mapped";
    case LayoutFault::kSizeUnfit:
        return "its layout is broken: the recorded size does not fit the data segment";
    case LayoutFault::kSegmentShrunk:
        return "its layout is broken: the data segment was shrunk";
    case LayoutFault::kTooManyBlocks:
        return "its layout is broken: the block count is above the most a buffer holds";
    case LayoutFault::kTablePastSegment:
        return "its layout is broken: the descriptor table ends past the data segment";
    case LayoutFault::kTableNotCopied:
        return "its layout is broken: no memory for a copy of the descriptor table";
    case LayoutFault::kBlockPastData:
        return "its layout is broken: a block's data end past the data area";
    case LayoutFault::kWriteIndexPastSlots:
        return "its layout is broken: a block's write index is past its slots";
    case LayoutFault::kRingCountPastSlots:
        return "its layout is broken: a ring block counts more records than its slots";
    case LayoutFault::kRecordPastLargest:
        return "its layout is refused: a block's records are longer than this reader decodes";
    case LayoutFault::kRemadeEmpty:
        return "its contents are lost: the data segment was made again, empty";
    }
    return "its layout is broken";
}

void MultiIPCBuffer::RequireBlocksInOrder(std::uint32_t i, const char* operation) const
{
    // Removing and resizing move the data after the block and the data
    // offsets of the blocks after it in the table; that is only right while
    // each block's data follows the one before. The buffer's own operations
    // keep it so; a layout a peer left otherwise is read but not changed.
    std::uint64_t end = 0;
    for (const IpcBlockDescriptor& d : layout_.blocks) {
        if (d.dataOffset < end)
            throw std::runtime_error((boost::format("IPCBuffer: Cannot %1% block %2%: the blocks' data do not lie in "
                                                    "the order of the blocks") %
                                      operation % i)
                                         .str());
        end = std::uint64_t{d.dataOffset} + d.size;
    }
}

bool MultiIPCBuffer::LayoutLost() const
{
    return layout_.blocks.empty() && layout_.size != kNewBufferSize;
}

bool MultiIPCBuffer::AcceptLock(bool locked, bool exclusive)
{
    contentsLost_ = false;
    layoutFault_ = LayoutFault::kNone;
    rebuildFromEmpty_ = false;
    lostGeneration_ = 0;
    lostCopy_.clear();
    if (!locked)
        return false;
    layoutHeld_ = DataMapped();
    const bool fits = LoadLayout();
    if (fits && !LayoutLost())
        return true;
    contentsLost_ = true;
    if (fits) {
        layoutFault_ = LayoutFault::kRemadeEmpty;
        lostGeneration_ = MappedGeneration();
    }
    if (exclusive) {
        // The writer rebuilds: no block can be reached (a layout that does
        // not fit gives no place) and the first AddBlock starts from an
        // empty header.
        if (!fits)
            layoutHeld_ = false;
        rebuildFromEmpty_ = true;
        return true;
    }
    layoutHeld_ = false;
    dirty_ = false;
    ResizableIPCBuffer::Unlock();
    return false;
}

template <typename Take>
bool MultiIPCBuffer::LockAndLoad(Take take, bool exclusive)
{
    for (int take_count = 1;; ++take_count) {
        bool locked = false;
        try {
            locked = take();
        } catch (...) {
            // The old view went before the new one failed: nothing to reach.
            layoutHeld_ = false;
            layout_ = Layout{};
            throw;
        }
        if (!locked && !DataMapped()) {
            // Refused after the old view went (the new one's creation mutex was
            // kept past the bound): nothing to reach until a lock maps one.
            layoutHeld_ = false;
            layout_ = Layout{};
        }
        const bool accepted = AcceptLock(locked, exclusive);
        // A shrink by another process met by this load turned the view to
        // zeros: let go and take the lock again, whose take opens the
        // segment again by its name and uses it when it is whole within the
        // reopen bound. So a shrink the peer undoes costs no lost contents;
        // one the peer makes again and again is followed up to the reopen
        // limit, past which the take refuses the segment as broken.
        if (!locked || take_count > Zav::platform::ReopenPolicy::kMaxReopens ||
            layoutFault_ != LayoutFault::kSegmentShrunk || !DataRepaired())
            return accepted;
        if (accepted)
            ResizableIPCBuffer::Unlock();
        layoutHeld_ = false;
    }
}

// One deadline for the lock, also when it is taken once more after a shrink.
bool MultiIPCBuffer::LockExclusive(DWORD timeoutMs)
{
    CallDeadline deadline(timeoutMs);
    return LockAndLoad([&] { return ResizableIPCBuffer::LockExclusive(deadline.Left()); }, true);
}

bool MultiIPCBuffer::LockShared(DWORD timeoutMs)
{
    CallDeadline deadline(timeoutMs);
    return LockAndLoad([&] { return ResizableIPCBuffer::LockShared(deadline.Left()); }, false);
}

bool MultiIPCBuffer::Unlock()
{
    if (dirty_ && layoutHeld_ && IsLockedExclusive()) {
        ++layout_.header.changeCounter;
        // A counter lost to a shrink needs no report of its own: the
        // segment it was written to is refused as shrunk by every next lock.
        if (!StoreHeaderField(Header::kChangeCounter.offset, sizeof(std::uint32_t)))
            NoteLostCopy("into");
    }
    const bool released = ResizableIPCBuffer::Unlock();
    dirty_ = false;
    return released;
}

// ---- The copy and the view ---------------------------------------------------

bool MultiIPCBuffer::NoteLostCopy(const char* direction) const
{
    lostCopy_ = std::string("the copy ") + direction + " the data segment " + MappedSegmentName() +
                " was not whole: another process shrank it";
    return false;
}

[[noreturn]] void MultiIPCBuffer::ThrowLostWrite(const std::string& what) const
{
    NoteLostCopy("into");
    throw IpcBuffer::LostWriteError("IPCBuffer: the write of " + what + " into the data segment " +
                                    MappedSegmentName() + " was not whole: another process shrank it");
}

bool MultiIPCBuffer::StoreHeaderField(std::size_t offset, std::size_t bytes)
{
    const Zav::SharedAccess access = DataAccess();
    return access.CopyIn(offset, reinterpret_cast<const unsigned char*>(&layout_.header) + offset, bytes);
}

bool MultiIPCBuffer::StoreField(std::uint32_t i, std::size_t offset, std::size_t bytes)
{
    const Zav::SharedAccess access = DataAccess();
    return access.CopyIn(DescriptorOffset(i) + offset,
                         reinterpret_cast<const unsigned char*>(&layout_.blocks[i]) + offset, bytes);
}

void MultiIPCBuffer::StoreFieldOrThrow(std::uint32_t i, std::size_t offset, std::size_t bytes, const char* what)
{
    if (!StoreField(i, offset, bytes))
        ThrowLostWrite((boost::format("block %1%'s %2%") % i % what).str());
}

bool MultiIPCBuffer::StoreLayout()
{
    const Zav::SharedAccess access = DataAccess();
    if (!access.CopyIn(0, &layout_.header, kHeaderSize))
        return false;
    return layout_.blocks.empty() ||
           access.CopyIn(kHeaderSize, layout_.blocks.data(), kDescriptorSize * layout_.blocks.size());
}

[[noreturn]] void MultiIPCBuffer::AbandonChange(std::unique_ptr<SharedMemorySegment> old, const char* operation)
{
    const std::string next = MappedSegmentName();
    AbandonGeneration(std::move(old));
    // layoutHeld_ and the layout still describe the old view, mapped again.
    NoteLostCopy("out of");
    throw IpcBuffer::LostWriteError("IPCBuffer: the copy of the data segment " + MappedSegmentName() + " into " +
                                    next + " to " + operation +
                                    " was not whole: another process shrank it; the new generation is not "
                                    "published");
}

void MultiIPCBuffer::CommitLayout(Layout next, std::unique_ptr<SharedMemorySegment>& old, const char* operation)
{
    next.header.blockCount = static_cast<std::uint32_t>(next.blocks.size());
    Layout previous = std::exchange(layout_, std::move(next));
    const bool previousHeld = std::exchange(layoutHeld_, DataMapped());
    if (!StoreLayout()) {
        layout_ = std::move(previous);
        layoutHeld_ = previousHeld;
        AbandonChange(std::move(old), operation);
    }
}

// ---- Header ---------------------------------------------------------------

std::uint32_t MultiIPCBuffer::GetBlockCount() const
{
    return static_cast<std::uint32_t>(layout_.blocks.size());
}

std::uint32_t MultiIPCBuffer::GetChangeCounter() const
{
    return layoutHeld_ ? layout_.header.changeCounter : 0;
}

const sTimeValue* MultiIPCBuffer::GetLatestTime() const
{
    if (!layoutHeld_)
        return nullptr;
    return reinterpret_cast<const sTimeValue*>(reinterpret_cast<const unsigned char*>(&layout_.header) +
                                               Header::kLatestTime.offset);
}

std::uint32_t MultiIPCBuffer::GetHeaderSize() const
{
    return static_cast<std::uint32_t>(DescriptorOffset(GetBlockCount()));
}

std::uint32_t MultiIPCBuffer::FindBlock(std::int32_t id) const
{
    const std::uint32_t count = GetBlockCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (layout_.blocks[i].id == id)
            return i;
    }
    return count;
}

// ---- One block --------------------------------------------------------------

[[noreturn]] void MultiIPCBuffer::ThrowInvalidIndex() const
{
    // A writer's lock that found the contents lost holds no blocks: the
    // index error says why, for the fault line of whoever meets it.
    if (contentsLost_ && layoutFault_ == LayoutFault::kRemadeEmpty && lostGeneration_ != 0)
        throw std::out_of_range((boost::format("IPCBuffer: Invalid block index: %1%: generation %2%'s maker ended "
                                               "before it was mapped") %
                                 DescribeLayoutFault(layoutFault_) % lostGeneration_)
                                    .str());
    if (contentsLost_)
        throw std::out_of_range(std::string("IPCBuffer: Invalid block index: ") + DescribeLayoutFault(layoutFault_));
    throw std::out_of_range("IPCBuffer: Invalid block index");
}

void MultiIPCBuffer::CheckIndex(std::uint32_t i) const
{
    Block(i);
}

bool MultiIPCBuffer::CountWrite(std::uint32_t i)
{
    CheckIndex(i);
    if (!IsLockedExclusive())
        return true;
    ++layout_.blocks[i].changeCounter;
    dirty_ = true;
    return StoreField(i, Descriptor::kChangeCounter.offset, sizeof(std::uint32_t)) || NoteLostCopy("into");
}

IpcBlockDescriptor& MultiIPCBuffer::WriteAccess(std::uint32_t i)
{
    if (!CountWrite(i))
        ThrowLostWrite((boost::format("block %1%'s change counter") % i).str());
    return layout_.blocks[i];
}

std::int32_t MultiIPCBuffer::GetBlockId(std::uint32_t i) const
{
    CheckIndex(i);
    return layout_.blocks[i].id;
}

std::uint32_t MultiIPCBuffer::GetBlockSize(std::uint32_t i) const
{
    CheckIndex(i);
    return layout_.blocks[i].size;
}

std::uint32_t MultiIPCBuffer::GetBlockChangeCounter(std::uint32_t i) const
{
    CheckIndex(i);
    return layout_.blocks[i].changeCounter;
}

const sTimeValue* MultiIPCBuffer::GetBlockTime(std::uint32_t i) const
{
    CheckIndex(i);
    return reinterpret_cast<const sTimeValue*>(reinterpret_cast<const unsigned char*>(&layout_.blocks[i]) +
                                               Descriptor::kBlockTime.offset);
}

bool MultiIPCBuffer::IsRingBlock(std::uint32_t i) const
{
    CheckIndex(i);
    return (layout_.blocks[i].flags & kRingBlockFlag) != 0;
}

std::uint32_t MultiIPCBuffer::GetRecordSize(std::uint32_t i) const
{
    CheckIndex(i);
    return layout_.blocks[i].recordSize;
}

std::uint32_t MultiIPCBuffer::GetRecordCount(std::uint32_t i) const
{
    CheckIndex(i);
    return layout_.blocks[i].recordCount;
}

std::uint32_t MultiIPCBuffer::GetSlotCount(std::uint32_t i) const
{
    CheckIndex(i);
    const IpcBlockDescriptor& d = layout_.blocks[i];
    return SlotCount(d.size, d.recordSize);
}

std::uint32_t MultiIPCBuffer::GetLatestRecordIndex(std::uint32_t i) const
{
    CheckIndex(i);
    const IpcBlockDescriptor& d = layout_.blocks[i];
    if (d.recordCount == 0)
        return SlotCount(d.size, d.recordSize);
    if (d.writeIndex == 0)
        return d.recordCount - 1;
    return d.writeIndex - 1;
}

// ---- Copies --------------------------------------------------------------------

const IpcBlockDescriptor* MultiIPCBuffer::GetDescriptor(std::uint32_t i) const
{
    CheckIndex(i);
    return &layout_.blocks[i];
}

std::uint64_t MultiIPCBuffer::BlockBytes(std::uint32_t i, std::uint64_t offset, std::uint64_t bytes) const
{
    const IpcBlockDescriptor& d = Block(i);
    if (offset > d.size || bytes > d.size - offset)
        throw std::out_of_range("IPCBuffer: Copy past the block");
    return DataStart() + d.dataOffset + offset;
}

bool MultiIPCBuffer::ReadBlock(std::uint32_t i, std::size_t offset, void* to, std::size_t bytes) const
{
    const std::uint64_t from = BlockBytes(i, offset, bytes);
    const Zav::SharedAccess access = DataAccess();
    return access.CopyOut(to, from, bytes) || NoteLostCopy("out of");
}

bool MultiIPCBuffer::ReadRecord(std::uint32_t i, std::uint32_t j, void* to, std::size_t bytes) const
{
    return ReadBlock(i, std::uint64_t{j} * Block(i).recordSize, to, bytes);
}

bool MultiIPCBuffer::WriteBlock(std::uint32_t i, std::size_t offset, const void* from, std::size_t bytes)
{
    const std::uint64_t to = BlockBytes(i, offset, bytes);
    if (!CountWrite(i))
        return false;
    const Zav::SharedAccess access = DataAccess();
    return access.CopyIn(to, from, bytes) || NoteLostCopy("into");
}

bool MultiIPCBuffer::WriteRecord(std::uint32_t i, std::uint32_t j, const void* from, std::size_t bytes)
{
    return WriteBlock(i, std::uint64_t{j} * Block(i).recordSize, from, bytes);
}

bool MultiIPCBuffer::FillBlock(std::uint32_t i, int value)
{
    const std::uint32_t size = Block(i).size;
    const std::uint64_t to = BlockBytes(i, 0, size);
    if (!CountWrite(i))
        return false;
    const Zav::SharedAccess access = DataAccess();
    return access.Fill(to, value, size) || NoteLostCopy("into");
}

bool MultiIPCBuffer::StoreDescriptor(std::uint32_t i, const IpcBlockDescriptor& d)
{
    if (!CountWrite(i))
        return false;
    IpcBlockDescriptor written = d;
    written.changeCounter = layout_.blocks[i].changeCounter;
    {
        const Zav::SharedAccess access = DataAccess();
        if (!access.CopyIn(DescriptorOffset(i), &written, kDescriptorSize))
            return NoteLostCopy("into");
    }
    if (DescriptorFault(written, layout_.size - DescriptorOffset(layout_.blocks.size())) == LayoutFault::kNone)
        layout_.blocks[i] = written;
    return true;
}

// ---- Writing -------------------------------------------------------------------

void MultiIPCBuffer::SetRecordSize(std::uint32_t i, std::uint32_t recordSize)
{
    WriteAccess(i).recordSize = recordSize;
    StoreFieldOrThrow(i, Descriptor::kRecordSize.offset, sizeof(std::uint32_t), "record size");
}

void MultiIPCBuffer::SetRecordCount(std::uint32_t i, std::uint32_t recordCount)
{
    WriteAccess(i).recordCount = recordCount;
    StoreFieldOrThrow(i, Descriptor::kRecordCount.offset, sizeof(std::uint32_t), "record count");
}

void MultiIPCBuffer::SetBlockTime(std::uint32_t i, const CZAVTime& time)
{
    IpcBlockDescriptor& d = WriteAccess(i);
    sTimeValue value;
    time.GetTimeValue(value);
    d.blockTime = value;
    StoreFieldOrThrow(i, Descriptor::kBlockTime.offset, sizeof(sTimeValue), "time");
    if (CZAVTime(sTimeValue(layout_.header.latestTime)) < time) {
        layout_.header.latestTime = value;
        if (!StoreHeaderField(Header::kLatestTime.offset, sizeof(sTimeValue)))
            ThrowLostWrite("the header's latest time");
    }
}

// ---- Structure -------------------------------------------------------------------

std::uint32_t MultiIPCBuffer::AddBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize)
{
    // Lost or damaged contents: the blocks are gone, the recorded size and
    // the header are not theirs.
    const bool lost = rebuildFromEmpty_ && IsLockedExclusive();
    if (!layoutHeld_ && !lost)
        throw std::logic_error("IPCBuffer: No valid buffer is mapped");
    Layout next;
    if (lost) {
        next.header = NewHeader();
        next.size = kNewBufferSize;
    } else {
        next = layout_;
    }
    const auto count = static_cast<std::uint32_t>(next.blocks.size());
    if (count >= kMaxBlockCount)
        throw IpcBuffer::ResizeError(
            (boost::format("Failed to create shared memory with size %1%: a buffer holds at most %2% blocks") %
             (next.size + size + kDescriptorSize) % kMaxBlockCount)
                .str());
    const std::uint64_t total = next.size;
    const std::uint64_t tableEnd = DescriptorOffset(count);

    auto old = NextGeneration(total + size + kDescriptorSize);
    // The accesses end before a change that was not whole is abandoned: the
    // new view is unmapped then, and an open access would keep it.
    bool whole = false;
    {
        const Zav::SharedAccess toAccess = DataAccess();
        const Zav::SharedAccess fromAccess = old ? old->Access() : Zav::SharedAccess();
        // The blocks' data move one descriptor up; the checked size bounds
        // them in the old view. A view met shrunk before reads zeros.
        const bool copied =
            lost || old == nullptr ||
            (!old->Repaired() &&
             toAccess.CopyAcross(fromAccess, tableEnd + kDescriptorSize, tableEnd, total - tableEnd));
        // Zero even when a stale segment of this generation's name was reopened.
        whole = copied && toAccess.Fill(total + kDescriptorSize, 0, size);
    }
    if (!whole)
        AbandonChange(std::move(old), "add a block");

    IpcBlockDescriptor d{};
    d.id = id;
    d.size = size;
    d.blockTime = NewBufferTime();
    d.recordSize = recordSize != 0 ? recordSize : size;
    d.dataOffset = static_cast<std::uint32_t>(total - tableEnd);
    next.blocks.push_back(d);
    next.size = static_cast<std::uint32_t>(total + size + kDescriptorSize);
    // The lost counter is unknown; the new generation's number is one the
    // readers have not seen lately, and the latest time starts again.
    if (lost)
        next.header.changeCounter = MappedGeneration();
    ++next.header.changeCounter;
    CommitLayout(std::move(next), old, "add a block");
    rebuildFromEmpty_ = false;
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
    WriteAccess(index).flags = kRingBlockFlag;
    StoreFieldOrThrow(index, Descriptor::kFlags.offset, sizeof(std::uint32_t), "flags");
    return index;
}

void MultiIPCBuffer::RemoveBlock(std::uint32_t i)
{
    CheckIndex(i);
    RequireBlocksInOrder(i, "remove");
    Layout next = layout_;
    const std::uint32_t count = static_cast<std::uint32_t>(next.blocks.size());
    const std::uint32_t size = next.blocks[i].size;
    const std::uint64_t offset = next.blocks[i].dataOffset;
    const std::uint64_t oldTableEnd = DescriptorOffset(count);
    const std::uint64_t newTableEnd = DescriptorOffset(count - 1);
    const std::uint64_t total = next.size;

    auto old = NextGeneration(total - size - kDescriptorSize);
    bool whole = false;
    {
        const Zav::SharedAccess toAccess = DataAccess();
        const Zav::SharedAccess fromAccess = old->Access();
        // The data of the blocks before i, then the data after block i; a
        // view met shrunk before reads zeros.
        whole = !old->Repaired() && toAccess.CopyAcross(fromAccess, newTableEnd, oldTableEnd, offset) &&
                toAccess.CopyAcross(fromAccess, newTableEnd + offset, oldTableEnd + offset + size,
                                    total - oldTableEnd - offset - size);
    }
    if (!whole)
        AbandonChange(std::move(old), "remove a block");

    next.blocks.erase(next.blocks.begin() + i);
    for (std::uint32_t k = i; k + 1 < count; ++k) {
        next.blocks[k].dataOffset -= size;
        if (IsLockedExclusive())
            ++next.blocks[k].changeCounter;
    }
    next.size = static_cast<std::uint32_t>(total - size - kDescriptorSize);
    CommitLayout(std::move(next), old, "remove a block");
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
    WriteAccess(i);
    const IpcBlockDescriptor d = layout_.blocks[i];
    const std::uint32_t size = d.size;
    const std::uint32_t offset = d.dataOffset;
    const std::uint32_t recordSize = d.recordSize;
    const bool ring = (d.flags & kRingBlockFlag) != 0;
    const std::uint32_t slots = SlotCount(size, recordSize);
    const auto count = static_cast<std::uint32_t>(layout_.blocks.size());
    const std::uint64_t total = layout_.size;
    const std::uint64_t tableEnd = DescriptorOffset(count);
    if (newSize == size)
        return;
    RequireBlocksInOrder(i, "resize");

    auto old = NextGeneration(total - size + newSize);
    // The new total fits 32 bits, so the new block size does too.
    const auto length = static_cast<std::uint32_t>(newSize);
    std::uint32_t newRecordSize = 0;
    if (ring || !keepRecordSize)
        newRecordSize = slots > 0 ? length / slots : length;
    else
        newRecordSize = std::min(recordSize, length);
    bool whole = false;
    {
        const Zav::SharedAccess toAccess = DataAccess();
        const Zav::SharedAccess fromAccess = old->Access();
        // A view met shrunk before reads zeros: nothing of it is copied on.
        whole = !old->Repaired() && toAccess.CopyAcross(fromAccess, tableEnd, tableEnd, offset);
        if (whole && i + 1 < count)
            whole = toAccess.CopyAcross(fromAccess, tableEnd + offset + length, tableEnd + offset + size,
                                        total - tableEnd - offset - size);

        const std::uint64_t block = tableEnd + offset;
        const std::uint64_t oldBlock = tableEnd + offset;
        whole = whole && toAccess.Fill(block, 0, length);
        if (whole && recordSize > 0 && d.recordCount > 0) {
            // Every slot both layouts have, filled or not.
            const std::uint32_t kept = std::min(slots, SlotCount(length, newRecordSize));
            const std::uint32_t bytes = std::min(recordSize, newRecordSize);
            for (std::uint32_t j = 0; whole && j < kept; ++j)
                whole = toAccess.CopyAcross(fromAccess, block + std::size_t{j} * newRecordSize,
                                            oldBlock + std::size_t{j} * recordSize, bytes);
        }
    }
    if (!whole)
        AbandonChange(std::move(old), "resize a block");

    Layout next = layout_;
    next.blocks[i].size = length;
    next.blocks[i].recordSize = newRecordSize;
    const std::uint32_t delta = length - size; // modular: adding it moves an offset either way
    for (std::uint32_t k = i + 1; k < count; ++k) {
        next.blocks[k].dataOffset += delta;
        if (IsLockedExclusive())
            ++next.blocks[k].changeCounter;
    }
    next.size = static_cast<std::uint32_t>(total - size + newSize);
    CommitLayout(std::move(next), old, "resize a block");
    PublishGeneration();
}

std::uint32_t MultiIPCBuffer::AddRingRecord(std::uint32_t i, const void* record, std::uint32_t length,
                                            const void* extra, std::uint32_t extraLength)
{
    CheckIndex(i);
    if (record == nullptr || length == 0)
        return layout_.blocks[i].recordCount;
    const std::uint32_t slots = GetSlotCount(i);
    if (slots == 0) {
        // Said as found: a peer may have written any record size here.
        const IpcBlockDescriptor& d = layout_.blocks[i];
        throw IpcBuffer::AddError((boost::format("Failed to add ring record: block %1% (id %2%) of %3% bytes holds "
                                                 "no record of %4% bytes") %
                                   i % d.id % d.size % d.recordSize)
                                      .str());
    }
    // A peer's block without slots passes the lock's check whatever its
    // write index; a resize can then give it slots the index lies beyond.
    if (layout_.blocks[i].writeIndex >= slots)
        throw IpcBuffer::AddError("Failed to add ring record: the write index lies outside the block's slots");
    const std::uint64_t need = std::uint64_t{length} + extraLength;
    if (layout_.blocks[i].recordSize < need) {
        try {
            ResizeBlockTo(i, (need + need / 10) * slots, true);
        } catch (const IpcBuffer::ResizeError& e) {
            throw IpcBuffer::AddError(
                (boost::format("Failed to add ring record because resizing of the block failed: %1%") % e.what())
                    .str());
        }
    }

    IpcBlockDescriptor& d = WriteAccess(i);
    const std::uint32_t writeIndex = d.writeIndex;
    const std::uint64_t slot = DescriptorOffset(layout_.blocks.size()) + d.dataOffset +
                               std::uint64_t{writeIndex} * d.recordSize;
    {
        const Zav::SharedAccess access = DataAccess();
        if (!access.CopyIn(slot, record, length) ||
            (extra != nullptr && extraLength != 0 && !access.CopyIn(slot + length, extra, extraLength)))
            ThrowLostWrite((boost::format("a ring record of block %1%") % i).str());
    }

    d.writeIndex = writeIndex + 1 == slots ? 0 : writeIndex + 1;
    if (d.recordCount < slots)
        ++d.recordCount;
    StoreFieldOrThrow(i, Descriptor::kRecordCount.offset, sizeof(std::uint32_t), "record count");
    StoreFieldOrThrow(i, Descriptor::kWriteIndex.offset, sizeof(std::uint32_t), "write index");
    return d.recordCount;
}

}  // namespace Zav
