// Zav::MultiIPCBuffer: a named shared-memory buffer of numbered blocks. Its
// data segment holds a 24-byte header, one 56-byte descriptor per block and the
// blocks' data back to back; a block holds fixed-size records and a ring block
// reuses its record slots in a circle. Writers add, remove and resize blocks
// under the exclusive lock (each time a new generation of the data segment);
// readers see the change after their next lock and detect new data by the
// header and block change counters and the block times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/resizable_ipc_buffer.h"
#include "foundation/time/zav_time.h"

namespace Zav {

// Block operations take a block index i from 0 and throw std::out_of_range
// "IPCBuffer: Invalid block index" when i is not below the block count, before
// anything changes (when the last lock found the contents lost, the message
// says what was found: "...: its contents are lost: the data segment was made
// again, empty: generation N's maker ended before it was mapped"). Callers
// hold the lock shared to read and exclusive to write or change the
// structure; the buffer does not check this.
//
// No address of the shared memory is handed out: records and block bytes are
// copied out of and into the view by the buffer (foundation/ipc/
// shared_access.h), each copy in its own access, and the answer of each must
// be used. A read hands its bytes to the caller only when they are whole (a
// peer's shrink met meanwhile reads zeros: the caller's memory is left as it
// was and the read answers false); a write that met a shrink is lost and
// answers false, or, for the setters and block operations, throws
// IpcBuffer::LostWriteError naming the data segment. GetLostCopy then tells
// which copy of which segment it was.
//
// The layout is read once per lock. Taking the lock copies the header and the
// descriptor table into this object and checks the copy against the mapped
// size; every count, size, offset, index and flag an accessor returns, and
// every copy's place, comes from that copy, so a peer that rewrites the
// shared header or descriptors while the lock is held (breaking the protocol)
// cannot move a copy outside the mapping: it sees its bytes again only at
// the next lock, and refused there when they do not fit. This object's own
// changes go to the copy and the shared memory together. Only record and
// block bytes are read in place; they are data, and may change under a reader
// whose peer breaks the protocol.
//
// A write access is every write of a block's bytes or descriptor (the
// record and block writes, StoreDescriptor, the setters and the block
// operations) while this object holds the lock exclusive: it adds 1 to that
// block's change counter and marks the buffer dirty. Under a shared lock or
// none they change nothing.
class MultiIPCBuffer final : public ResizableIPCBuffer {
public:
    // Opens the buffer `name`, or creates it empty (generation 1, 24 bytes,
    // no blocks, change counter 0, latest time day 0 / -1.0) when this is the
    // first process to name it, reader or writer. Takes and releases the lock
    // exclusive on the way, waiting at most kOpenLockTimeoutMs for all its
    // steps together. Throws std::exception when a named object cannot be
    // made, the lock is not obtained in time or one of the buffer's objects
    // stays broken ("IPCBuffer: <name> is broken: <the object> was found
    // broken (<what was found>)"); a segment another process cut short is
    // first waited for within the reopen bound.
    static constexpr DWORD kOpenLockTimeoutMs = 10000;
    explicit MultiIPCBuffer(const std::string& name);
    ~MultiIPCBuffer() override;

    // ---- Locking --------------------------------------------------------
    // Take the lock (milliseconds, INFINITE = no limit), switch to the current
    // data segment and check its header and descriptors against the mapped
    // size. false on time-out (nothing held, mapping as it was; when the
    // time-out passed waiting for the new data segment's creation mutex,
    // GetTimedOutMutex, no block can be reached until a lock succeeds) and, for a
    // shared lock, when the layout does not fit the mapping (the lock is
    // released again and no block can be reached until a lock succeeds).
    //
    // Lost contents: a data segment lives only while some process holds it,
    // so when the process that made the current generation ended before any
    // other mapped it, the next to map it finds a new, zeroed segment (no
    // blocks) under a recorded size that belongs to blocks. A writer killed
    // in the middle of a structural change leaves a layout that does not fit
    // its size or mapping. A lock that finds the buffer so sets
    // ContentsLost(). A shared lock is then refused (false, nothing held): a
    // reader keeps what it read before and tries again later. An exclusive
    // lock succeeds with no blocks to reach, for the writer to add its blocks
    // again; the first AddBlock makes the next generation from an empty
    // header (change counter set to that generation) and so ends the lost
    // state. Until a writer has done that every reader is refused, also when
    // that writer ends first. The constructor sets ContentsLost() too.
    bool LockExclusive(DWORD timeoutMs) override;
    bool LockShared(DWORD timeoutMs) override;
    // Whether the last lock attempt found the buffer's contents lost (above).
    bool ContentsLost() const { return contentsLost_; }
    // Why the last lock attempt (or the constructor) found the contents lost:
    // the first check of the layout it failed, or kRemadeEmpty for a segment
    // that fits but was made again empty. kNone when they were not lost.
    enum class LayoutFault {
        kNone,
        kNoSegment,          // no data segment could be mapped
        kSizeUnfit,          // the recorded size is below the header or past the mapping
        kSegmentShrunk,      // another process shrank the data segment
        kTooManyBlocks,      // the block count is above IpcLayout::kMaxBlockCount
        kTablePastSegment,   // the descriptor table ends past the recorded size
        kTableNotCopied,     // no memory for the copy of the table
        kBlockPastData,      // a block's data end past the data area
        kWriteIndexPastSlots, // a block's write index is not one of its slots
        kRingCountPastSlots, // a ring block counts more records than its slots
        kRecordPastLargest,  // a block's record size is above SetLargestRecordSize's
        kRemadeEmpty,        // no blocks under a size that belongs to blocks
    };
    LayoutFault GetLayoutFault() const { return layoutFault_; }
    // The longest record this object's user decodes. A block whose record
    // size is above it holds nothing that user can read (no slot at all, when
    // the block is shorter): a lock that finds one refuses the layout as one
    // that does not fit (kRecordPastLargest), the block in GetRefusedBlock.
    // kAnyRecordSize (the default) takes every size.
    static constexpr std::uint32_t kAnyRecordSize = 0xFFFFFFFFu;
    void SetLargestRecordSize(std::uint32_t bytes) { largestRecordSize_ = bytes; }
    std::uint32_t GetLargestRecordSize() const { return largestRecordSize_; }
    // After kRecordPastLargest: the first such block as the lock read it.
    struct RefusedBlock {
        std::uint32_t index = 0;
        std::int32_t id = 0;
        std::uint32_t recordSize = 0;
    };
    const RefusedBlock& GetRefusedBlock() const { return refusedBlock_; }
    // The fault as the end of a sentence about the buffer ("its layout is
    // broken: a block's data end past the data area"); one text per fault,
    // with no value in it, so that a log can tell the faults apart by text.
    static const char* DescribeLayoutFault(LayoutFault fault);
    // Releases the hold; an exclusive holder that made a write access (or a
    // structural change) first adds 1 to the header change counter. The dirty
    // mark is cleared in every case. false when nothing was held.
    bool Unlock() override;

    // ---- Header ---------------------------------------------------------
    // 0 when no valid layout is mapped.
    std::uint32_t GetBlockCount() const;
    std::uint32_t GetChangeCounter() const;
    // The header's latest block time as this object last read or wrote it
    // (may be unaligned: copy it out with memcpy); null when no valid layout
    // is mapped.
    const sTimeValue* GetLatestTime() const;
    // 24 + 56 x block count.
    std::uint32_t GetHeaderSize() const;
    // Index of the first block with `id`; the block count when none has it.
    std::uint32_t FindBlock(std::int32_t id) const;

    // ---- One block, read-only -------------------------------------------
    std::int32_t GetBlockId(std::uint32_t i) const;
    std::uint32_t GetBlockSize(std::uint32_t i) const;
    std::uint32_t GetBlockChangeCounter(std::uint32_t i) const;
    // The block's time as this object last read or wrote it (may be
    // unaligned: copy it out with memcpy).
    const sTimeValue* GetBlockTime(std::uint32_t i) const;
    bool IsRingBlock(std::uint32_t i) const;
    std::uint32_t GetRecordSize(std::uint32_t i) const;
    std::uint32_t GetRecordCount(std::uint32_t i) const;
    // Block size / record size; 0 for a block whose record size is 0.
    std::uint32_t GetSlotCount(std::uint32_t i) const;
    // The slot of the newest ring record: the slot count when there is none,
    // record count - 1 when the write index is 0, else write index - 1.
    std::uint32_t GetLatestRecordIndex(std::uint32_t i) const;

    // ---- Copies -----------------------------------------------------------
    // This object's checked copy of the descriptor (the values every
    // accessor uses), valid until the next lock or change.
    const IpcBlockDescriptor* GetDescriptor(std::uint32_t i) const;
    // Copy `bytes` bytes of block i from `offset` into `to`, or of its record
    // slot j (at j x record size) from the record's start. true: the bytes
    // are whole and in `to`; false: another process shrank the data segment
    // meanwhile (GetLostCopy), `to` is untouched. Throws std::out_of_range
    // "IPCBuffer: Copy past the block" when the bytes do not all lie inside
    // the block (nothing copied), std::bad_alloc when a long copy finds no
    // memory to lie aside in.
    [[nodiscard]] bool ReadBlock(std::uint32_t i, std::size_t offset, void* to, std::size_t bytes) const;
    [[nodiscard]] bool ReadRecord(std::uint32_t i, std::uint32_t j, void* to, std::size_t bytes) const;
    // Copy `bytes` bytes from `from` into block i at `offset`, or into its
    // record slot j; fill the whole block with `value`. Write accesses.
    // false: the write met a shrink by another process and is lost
    // (GetLostCopy). Throw std::out_of_range as ReadBlock.
    [[nodiscard]] bool WriteBlock(std::uint32_t i, std::size_t offset, const void* from, std::size_t bytes);
    [[nodiscard]] bool WriteRecord(std::uint32_t i, std::uint32_t j, const void* from, std::size_t bytes);
    [[nodiscard]] bool FillBlock(std::uint32_t i, int value);
    // Writes `d` as block i's descriptor into the shared memory, for a
    // holder to store fields the setters do not offer (a write access, the
    // change counter then bumped over `d`'s). The copy takes it only when it
    // fits the mapping as a lock would check it (else the copy keeps the
    // descriptor it had). false: the write met a shrink and is lost.
    [[nodiscard]] bool StoreDescriptor(std::uint32_t i, const IpcBlockDescriptor& d);
    // The last copy that was not whole, for messages: "the copy out of the
    // data segment zt12_7 was not whole: another process shrank it"; empty
    // when none was since the last lock.
    const std::string& GetLostCopy() const { return lostCopy_; }

    // ---- Writing (exclusive lock) ---------------------------------------
    // Store the field; a write access. Throw IpcBuffer::LostWriteError,
    // naming the data segment, when the write met a shrink by another
    // process.
    void SetRecordSize(std::uint32_t i, std::uint32_t recordSize);
    void SetRecordCount(std::uint32_t i, std::uint32_t recordCount);
    // Stores the time's plain value (16 zero bytes when unset) as the block
    // time, and as the header's latest time when that is earlier than `time`:
    // the latest time only moves forward. A write access.
    void SetBlockTime(std::uint32_t i, const CZAVTime& time);

    // ---- Structure (exclusive lock; each makes a new generation) --------
    // Appends a block of `size` bytes (zero) with record size `recordSize`
    // (0: the block size), count 0, time day 0 / -1.0, and returns its index.
    // Adds 1 to the header change counter and marks the buffer dirty. Throws
    // IpcBuffer::ResizeError when the new generation cannot be made, and when
    // the buffer holds IpcLayout::kMaxBlockCount blocks already. Every block
    // operation throws IpcBuffer::LostWriteError, naming the segment, when
    // its copy of the old generation or its writes into the new one met a
    // shrink by another process: the new generation is then not published
    // (zeros of a repaired view are never published as data), the old one
    // stays mapped and this object's layout is as it was.
    std::uint32_t AddBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize = 0);
    // AddBlock, then marks the block a ring block (a write access). Throws
    // IpcBuffer::AddError when the block would hold no record slot (record
    // size 0 or above the size; nothing changes) or when the new generation
    // cannot be made.
    std::uint32_t AddRingBlock(std::int32_t id, std::uint32_t size, std::uint32_t recordSize);
    // Removes block i; the later blocks move up with their data (a write
    // access each, data offset lowered by the size). Marks the buffer dirty,
    // so that removing the last block too moves the header change counter.
    // Throws IpcBuffer::ResizeError; std::runtime_error, changing nothing,
    // when the blocks' data do not lie in table order (a peer's layout).
    void RemoveBlock(std::uint32_t i);
    // Gives block i `newSize` bytes (a write access even when the size stays).
    // Record size: for a ring block or without `keepRecordSize` the slot count
    // stays (newSize / slots; newSize when there were no slots); a plain block
    // with `keepRecordSize` keeps its record size, lowered to newSize when
    // that is smaller. The block is cleared, then, when it had records, the
    // first min(old, new record size) bytes of each slot that both layouts
    // have are copied back. Record count and write index stay. Throws
    // IpcBuffer::ResizeError; std::runtime_error before anything moves when
    // the size changes and the blocks' data do not lie in table order (a
    // peer's layout).
    void ResizeBlock(std::uint32_t i, std::uint32_t newSize, bool keepRecordSize);
    // Writes a ring record of `length` bytes, followed by `extraLength` bytes
    // of `extra` when given, into the slot at the write index, advances the
    // write index (wrapping) and the record count (up to the slot count) and
    // returns the record count. A record longer than the slot first grows
    // every slot to need + need / 10 bytes (need = length + extraLength),
    // keeping the slots' contents. An empty or absent record changes nothing.
    // Throws IpcBuffer::AddError when the block must grow and cannot, or has
    // no record slot, and IpcBuffer::LostWriteError when the record's write
    // met a shrink by another process (the record is lost; the count and
    // write index stay).
    std::uint32_t AddRingRecord(std::uint32_t i, const void* record, std::uint32_t length,
                                const void* extra = nullptr, std::uint32_t extraLength = 0);

private:
    // The copy of the header and descriptor table this object works from:
    // checked against the mapping when read, changed only by this object.
    struct Layout {
        IpcBufferHeader header{};
        std::vector<IpcBlockDescriptor> blocks; // header.blockCount of them
        std::uint32_t size = 0;                 // bytes of the data segment, within the mapping
    };

    // Throws std::out_of_range unless i is below the block count.
    void CheckIndex(std::uint32_t i) const;
    // CheckIndex, then the copy's descriptor i.
    const IpcBlockDescriptor& Block(std::uint32_t i) const
    {
        if (i >= layout_.header.blockCount)
            ThrowInvalidIndex();
        return layout_.blocks[i];
    }
    [[noreturn]] void ThrowInvalidIndex() const;
    // Where the blocks' data begin in the current view: after the header and
    // the copy's descriptor table.
    std::uint64_t DataStart() const { return IpcLayout::DescriptorOffset(layout_.blocks.size()); }
    // The offset in the view of `bytes` bytes at `offset` of block i; throws
    // std::out_of_range when they do not all lie inside the block.
    std::uint64_t BlockBytes(std::uint32_t i, std::uint64_t offset, std::uint64_t bytes) const;
    // Notes a copy that was not whole (`direction`: "out of", "into") and
    // returns false.
    bool NoteLostCopy(const char* direction) const;
    // Throws IpcBuffer::LostWriteError for a write that was not whole:
    // "IPCBuffer: the write of <what> into the data segment <name> was not
    // whole: another process shrank it".
    [[noreturn]] void ThrowLostWrite(const std::string& what) const;
    // A layout change whose copy was not whole: the new generation is
    // dropped unpublished, `old` mapped again; throws LostWriteError.
    [[noreturn]] void AbandonChange(std::unique_ptr<SharedMemorySegment> old, const char* operation);
    // The write access to block i: checks i, bumps the block change counter
    // and sets the dirty mark when this object holds the lock exclusive.
    // Returns the copy's descriptor, for the caller to change and store
    // field by field. Throws IpcBuffer::LostWriteError when the counter's
    // write met a shrink.
    IpcBlockDescriptor& WriteAccess(std::uint32_t i);
    // The same without the throw, for the copies that answer: false when the
    // change counter's write met a shrink (GetLostCopy says so).
    [[nodiscard]] bool CountWrite(std::uint32_t i);
    // Write `bytes` at `offset` of the copy's header, or of its descriptor i,
    // into the current view: only what this object changed, so that a
    // holder of no lock or a shared one overwrites nobody's newer fields.
    // false when the write met a shrink (it is lost).
    [[nodiscard]] bool StoreHeaderField(std::size_t offset, std::size_t bytes);
    [[nodiscard]] bool StoreField(std::uint32_t i, std::size_t offset, std::size_t bytes);
    // StoreField, throwing LostWriteError naming `what` when it is lost.
    void StoreFieldOrThrow(std::uint32_t i, std::size_t offset, std::size_t bytes, const char* what);
    // The copy's header and whole table into the current view; false when
    // the write met a shrink.
    [[nodiscard]] bool StoreLayout();
    // Reads the header and descriptor table of the mapped data segment, once,
    // into the copy and checks it; false, leaving no blocks, when it does not
    // fit the mapping, with the check it failed in layoutFault_.
    bool LoadLayout();
    // ResizeBlock with a size that may not fit 32 bits (a grown ring slot):
    // such a size fails as the new generation's creation does.
    void ResizeBlockTo(std::uint32_t i, std::uint64_t newSize, bool keepRecordSize);
    // After a lock: loads and checks the layout; a layout that does not fit
    // releases the lock again, and so do lost contents under a shared lock.
    bool AcceptLock(bool locked, bool exclusive);
    // Takes the lock by `take`, then AcceptLock; when `take` throws (the new
    // data segment could not be mapped, the old one is gone) no block is
    // left to reach and the exception passes on. A load that met a shrink
    // of the data segment by another process lets go and takes the lock
    // again (`take` then opens the segment again by its name), up to the
    // reopen limit.
    template <typename Take>
    bool LockAndLoad(Take take, bool exclusive);
    // Whether the layout is that of a segment remade empty after its last
    // holder ended: no blocks, yet a size other than the header's (every
    // block operation keeps the size equal to header, descriptors and data).
    bool LayoutLost() const;
    // Throws std::runtime_error naming the operation and block i unless the
    // blocks' data lie in the order of the table without overlapping.
    void RequireBlocksInOrder(std::uint32_t i, const char* operation) const;
    // Makes `next` the layout of the view just filled by a structural change
    // and writes its header and table there; a write that met a shrink
    // abandons the change (AbandonChange) before anything is published.
    void CommitLayout(Layout next, std::unique_ptr<SharedMemorySegment>& old, const char* operation);

    // Whether the copy is a checked layout of the mapped view, whose places
    // the copies may take; else no block can be reached.
    bool layoutHeld_ = false;
    Layout layout_;
    // The last copy that was not whole (GetLostCopy).
    mutable std::string lostCopy_;
    // The generation of a segment found made again empty, for messages.
    std::uint32_t lostGeneration_ = 0;
    bool dirty_ = false;
    bool contentsLost_ = false;
    LayoutFault layoutFault_ = LayoutFault::kNone;
    bool rebuildFromEmpty_ = false; // under the exclusive lock, until the first AddBlock
    std::uint32_t largestRecordSize_ = kAnyRecordSize;
    RefusedBlock refusedBlock_;
};

}  // namespace Zav
