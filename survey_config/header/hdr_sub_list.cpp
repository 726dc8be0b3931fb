// CHdrSubList: filling from a header list by id, from and into a settings
// table, and the blocks' ownership.
#include "survey_config/header/hdr_sub_list.h"

#include <algorithm>
#include <memory>

#include "survey_config/header/hdr_list.h"

namespace {

// A plain cast would turn a negative size into a huge unsigned length and a failing allocation;
// clamping makes a size of -5 append empty blocks, one per matching record.
std::size_t SizeOf(int blockSize)
{
    return blockSize > 0 ? static_cast<std::size_t>(blockSize) : 0;
}

} // namespace

// The 10 is the list's allocation step for its nodes, not a limit on how many blocks it holds.
CHdrSubList::CHdrSubList() : CPtrList(10) {}

CHdrSubList::CHdrSubList(const CHdrSubList& other, int blockSize) : CPtrList(10)
{
    for (POSITION position = other.GetHeadPosition(); position != nullptr;) {
        const Block* block = other.GetNextBlock(position);
        AppendBlock(Zav::BoundedBytes(block->data(), block->size()), SizeOf(blockSize));
    }
}

CHdrSubList::CHdrSubList(int id, const CHdrList& list, int blockSize) : CPtrList(10)
{
    Fill(id, list, blockSize);
}

CHdrSubList::CHdrSubList(int idA, int idB, const CHdrList& list, int blockSize) : CPtrList(10)
{
    Fill(idA, idB, list, blockSize);
}

CHdrSubList::~CHdrSubList()
{
    DeleteAll();
}

void CHdrSubList::Fill(int id, const CHdrList& list, int blockSize)
{
    // With the same id passed twice both halves of the or-test agree, so a matching record is
    // still appended once.
    Fill(id, id, list, blockSize);
}

void CHdrSubList::Fill(int idA, int idB, const CHdrList& list, int blockSize)
{
    DeleteAll();
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId == idA || entry->RecId == idB) {
            AppendBlock(entry->DataView(), SizeOf(blockSize));
        }
    }
}

int CHdrSubList::ReadFromSharedMemory(CIpcBuffer& buffer, int table)
{
    const std::uint32_t count = std::min(buffer.GetRecordCount(table), buffer.GetSlotCount(table));
    const std::uint32_t recordSize = buffer.GetRecordSize(table);
    // One scratch buffer serves the whole loop, because AppendBlock copies it into a block of its
    // own.
    Block record(recordSize);
    for (std::uint32_t r = 1; r <= count; ++r) {
        // r is within the table's slots: a copy that is not done met a shrink
        // by another process (CopyBroken), or the table ends.
        const CIpcBuffer::RecordCopy copy = buffer.ReadRecord(table, static_cast<int>(r), record.data(), recordSize);
        if (copy == CIpcBuffer::RecordCopy::NotWhole) {
            return 0;
        }
        // Running out of records is a normal end: the blocks read so far stay and the result is 1,
        // unlike the partial copy above.
        if (copy == CIpcBuffer::RecordCopy::NoSuchRecord) {
            break;
        }
        AppendBlock(Zav::BoundedBytes(record.data(), record.size()), recordSize);
    }
    return 1;
}

int CHdrSubList::WriteToSharedMemory(CIpcBuffer& buffer, int table)
{
    const std::uint32_t slots = buffer.GetSlotCount(table);
    const std::uint32_t recordSize = buffer.GetRecordSize(table);
    Block slot(recordSize);
    std::uint32_t written = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr && written < slots;) {
        const Block* block = GetNextBlock(position);
        // The padding overwrites the whole scratch slot, so no bytes of a longer block written
        // before remain behind a shorter one.
        Zav::BoundedBytes(block->data(), block->size()).CopyPadded(0, slot.data(), slot.size());
        ++written;
        if (buffer.WriteRecord(table, static_cast<int>(written), slot.data(), recordSize) == 0) {
            return 0;
        }
    }
    // The count is set only after the records are in place. With 12 blocks and 10 slots it becomes
    // 10 and the result is still 1; an empty sub-list sets it to 0.
    buffer.SetRecordCount(table, written);
    return 1;
}

void CHdrSubList::DeleteAll()
{
    while (!IsEmpty()) {
        // The list stores untyped pointers, so the cast is needed for the vector's destructor to
        // run.
        delete static_cast<Block*>(RemoveHead());
    }
}

CHdrSubList::Block* CHdrSubList::AppendBlock(Zav::BoundedBytes source, std::size_t blockSize)
{
    // The smart pointer keeps ownership until AddTail has returned, so an exception on the way
    // frees the block; release then leaves it to the list.
    auto block = std::make_unique<Block>(blockSize);
    source.CopyPadded(0, block->data(), blockSize);
    AddTail(block.get());
    return block.release();
}
