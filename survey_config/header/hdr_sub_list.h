// CHdrSubList: the working set of all header records of one kind: plain
// copies of their data, all of one size chosen by whoever fills it, taken from
// a header list by record id or from a table of a settings buffer. The record
// upgrades, the BLOB store and the sound-velocity profile read, rewrite and
// hand back header records through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/list.h"
#include "survey_config/lists/bounded_bytes.h"

class CHdrList;

// Each element points to a block (a byte vector) that the sub-list owns and
// frees (destructor, DeleteAll, Fill) unless a caller removes the element and
// takes the block over. A block keeps its length, so readers can check it
// before reading a field. The sub-list holds no lock: the caller locks the
// buffer around the table operations.
class CHdrSubList : public CPtrList {
public:
    using Block = std::vector<std::uint8_t>;

    CHdrSubList();
    // Copies the first `blockSize` bytes of every block of `other`, in order
    // (zero beyond a shorter block).
    CHdrSubList(const CHdrSubList& other, int blockSize);
    // As Fill with one id / with two ids.
    CHdrSubList(int id, const CHdrList& list, int blockSize);
    CHdrSubList(int idA, int idB, const CHdrList& list, int blockSize);
    CHdrSubList(const CHdrSubList&) = delete;
    CHdrSubList& operator=(const CHdrSubList&) = delete;
    // Frees every block, then the list.
    ~CHdrSubList() override;

    // Frees the current blocks, then appends, for every record of `list` whose
    // id is `id` (or `idA` or `idB`, interleaved as the list holds them), a
    // block of `blockSize` bytes holding min(record data, blockSize) bytes of
    // its data and zeros beyond. A negative size counts as 0.
    void Fill(int id, const CHdrList& list, int blockSize);
    void Fill(int idA, int idB, const CHdrList& list, int blockSize);

    // Appends, without clearing first, one block of the table's record size
    // per record of table `table` (from 1): min(record count, slot count)
    // records, in ascending order. Returns 1; 0 when a copy met a shrink by
    // another process (CIpcBuffer::CopyBroken): the blocks before it stay,
    // none is appended for it or after it. A table beyond the buffer's
    // count throws std::out_of_range "IPCBuffer: Invalid block index".
    [[nodiscard]] int ReadFromSharedMemory(CIpcBuffer& buffer, int table);
    // Writes block k as record k of table `table` (each slot gets the block's
    // bytes, zero beyond a shorter block), at most as many as the table has
    // slots, then sets the record count to the number written. Returns 1; 0
    // when a write met a shrink by another process and was lost
    // (CIpcBuffer::CopyBroken; the record count is not set).
    [[nodiscard]] int WriteToSharedMemory(CIpcBuffer& buffer, int table);

    // Frees every block and empties the sub-list.
    void DeleteAll();

    // ---- Blocks ---------------------------------------------------------------
    Block* GetNextBlock(POSITION& position) const { return static_cast<Block*>(GetNext(position)); }
    Block* GetBlockAt(POSITION position) const { return static_cast<Block*>(GetAt(position)); }
    // Appends a block of `blockSize` bytes holding min(source, blockSize)
    // bytes of `source` and zeros beyond; returns it.
    Block* AppendBlock(Zav::BoundedBytes source, std::size_t blockSize);
};
