// CDefinitionList: the pattern every list of fixed-size definition records
// follows, written once. A list owns heap copies of its records in insertion
// order, finds them by id, fills itself from a table of the controller's
// settings buffer, writes itself back into one, compares itself with another
// list and reads and writes itself as one block of the template block file.
// A concrete list is this template over its record plus its own operations:
//
//   class CNodeDefList : public CDefinitionList<CNodeDefList, sNodeDef, 0, eBlockNode> { ... };
//
// and it shadows the hooks below (public, so the base can call them) where its
// record needs more than the defaults.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "platform/mfc/file.h"
#include "platform/mfc/list.h"
#include "survey_config/blockfile/block_file.h"
#include "survey_config/blockfile/block_walk.h"
#include "survey_config/lists/bounded_bytes.h"

// How reading one stored record of a block went.
enum class eStoredRecord {
    Read,           // a record was read and converted
    UnknownLayout,  // the block id (or the record's version) has no layout
    CutShort,       // the file ended inside the record
};

// Derived: the concrete list. Record: its plain, trivially copyable record.
// IdOffset: the byte offset of the record's int32 id. BlockId: the block id
// the list writes (and reads by default).
//
// Hooks a concrete list may shadow (all public in the concrete list):
//   void InitRecord(Record& r) const
//       a new record before a table copy or a stored record is read into it;
//       the default zeroes it.
//   void FreeRecord(Record* r)
//       DeleteAll's release of one element it removed; the default deletes
//       it (a list that may hold borrowed records frees only its own).
//   void PrepareForTable(Record& r)
//       a record about to be written into a table; default nothing.
//   void PrepareForBlock(Record& r)
//       a record about to be written into the block file; default nothing.
//   eStoredRecord ReadStoredRecord(CFile& f, int blockId, ULONGLONG dataEnd, Record& r)
//       reads one stored record of the block's layout at the position, never
//       past dataEnd, and converts it; the default reads the current layout
//       (BlockId, sizeof(Record) bytes) and knows no other.
template <class Derived, class Record, std::size_t IdOffset, int BlockId>
class CDefinitionList : public CPtrList {
    static_assert(std::is_trivially_copyable_v<Record>, "definition records are plain bytes");
    static_assert(IdOffset + sizeof(std::int32_t) <= sizeof(Record), "the id lies inside the record");

public:
    static constexpr UINT kRecordSize = static_cast<UINT>(sizeof(Record));
    static constexpr std::size_t kIdOffset = IdOffset;
    static constexpr int kBlockId = BlockId;
    // What Compare answers for an id below 1 or an id the other list lacks.
    static constexpr int kCompareIdMismatch = 999;

    CDefinitionList() : CPtrList(10) {}
    // Constructs empty, then appends a copy of every record of `other` (null:
    // stays empty).
    explicit CDefinitionList(const Derived* other) : CPtrList(10) { AppendCopiesOf(other); }
    CDefinitionList(const CDefinitionList&) = delete;
    CDefinitionList& operator=(const CDefinitionList&) = delete;
    // Releases the list's nodes only: the owner calls DeleteAll first.
    ~CDefinitionList() override = default;

    // ---- Records ---------------------------------------------------------
    // The record at `position`, moving it on (CPtrList::GetNext typed).
    Record* GetNextRecord(POSITION& position) const { return static_cast<Record*>(GetNext(position)); }
    Record* GetRecordAt(POSITION position) const { return static_cast<Record*>(GetAt(position)); }
    // The int32 id of a record, read at IdOffset.
    static std::int32_t RecordId(const Record& record)
    {
        std::int32_t id = 0;
        std::memcpy(&id, reinterpret_cast<const unsigned char*>(&record) + IdOffset, sizeof id);
        return id;
    }
    // Appends a byte copy of `record` and returns the list's copy.
    Record* AppendCopy(const Record& record)
    {
        auto copy = std::make_unique<Record>(record);
        AddTail(copy.get());
        return copy.release();
    }

    // ---- The family's operations -----------------------------------------
    // Null (or this list itself): nothing changes. Otherwise frees every
    // record, then appends a copy of each of `other`'s records in its order.
    void CopyFrom(const Derived* other)
    {
        if (other == nullptr || other == &Self()) {
            return;
        }
        DeleteAll();
        AppendCopiesOf(other);
    }

    // Removes every element from the head and frees its record.
    void DeleteAll()
    {
        while (!IsEmpty()) {
            Self().FreeRecord(static_cast<Record*>(RemoveHead()));
        }
    }

    // The first record whose id is `id`; null for id <= 0 or no match.
    Record* Find(int id) const
    {
        if (id <= 0) {
            return nullptr;
        }
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            Record* record = GetNextRecord(position);
            if (RecordId(*record) == id) {
                return record;
            }
        }
        return nullptr;
    }

    // Appends one record per record of table `table` (from 1), the list not
    // emptied first: min(record count, slot count) records, each a new record
    // (InitRecord) over which min(table record size, record size) bytes are
    // copied. The caller holds the buffer's lock. Returns 1; 0 when a copy
    // met a shrink by another process (CIpcBuffer::CopyBroken): the records
    // before it stay, none is added for it or after it. A table beyond the
    // buffer's count throws std::out_of_range "IPCBuffer: Invalid block
    // index".
    [[nodiscard]] int ReadFromSharedMemory(CIpcBuffer& buffer, int table)
    {
        const std::uint32_t count = std::min(buffer.GetRecordCount(table), buffer.GetSlotCount(table));
        for (std::uint32_t r = 1; r <= count; ++r) {
            auto record = NewRecord();
            const CIpcBuffer::RecordCopy copy = buffer.ReadRecord(table, static_cast<int>(r), record.get(), kRecordSize);
            if (copy == CIpcBuffer::RecordCopy::NotWhole) {
                return 0;
            }
            if (copy == CIpcBuffer::RecordCopy::NoSuchRecord) {
                break;  // past the table's slots: its records end here
            }
            AddTail(record.release());
        }
        return 1;
    }

    // Writes the records, in order, as records 1, 2 ... of table `table`, at
    // most as many as the table has slots (PrepareForTable on each first; a
    // slot larger than the record is zero beyond it), then sets the table's
    // record count to the number written. The caller holds the exclusive
    // lock. Returns 1; 0 when a write met a shrink by another process and
    // was lost (CIpcBuffer::CopyBroken; the record count is not set); the
    // same error for a bad table.
    [[nodiscard]] int WriteToSharedMemory(CIpcBuffer& buffer, int table)
    {
        const std::uint32_t slots = buffer.GetSlotCount(table);
        const std::uint32_t slotSize = buffer.GetRecordSize(table);
        std::vector<unsigned char> slot(std::max<std::size_t>(slotSize, kRecordSize));
        std::uint32_t written = 0;
        for (POSITION position = GetHeadPosition(); position != nullptr && written < slots;) {
            Record* record = GetNextRecord(position);
            Self().PrepareForTable(*record);
            std::fill(slot.begin(), slot.end(), 0);
            std::memcpy(slot.data(), record, kRecordSize);
            ++written;
            if (buffer.WriteRecord(table, static_cast<int>(written), slot.data(), slotSize) == 0) {
                return 0;
            }
        }
        buffer.SetRecordCount(table, written);
        return 1;
    }

    // 0 when both lists hold the same records. Differing counts give this
    // count - other count; a record of this list with an id below 1, or whose
    // id the other list lacks, gives 999; else the first differing byte of the
    // record and the other's first record of that id gives -1 when this byte
    // is the smaller (unsigned), +1 otherwise.
    int Compare(const Derived& other) const
    {
        if (GetCount() != other.GetCount()) {
            return static_cast<int>(GetCount() - other.GetCount());
        }
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            const Record* record = GetNextRecord(position);
            const std::int32_t id = RecordId(*record);
            if (id < 1) {
                return kCompareIdMismatch;
            }
            const Record* match = other.Find(id);
            if (match == nullptr) {
                return kCompareIdMismatch;
            }
            const auto* mine = reinterpret_cast<const unsigned char*>(record);
            const auto* theirs = reinterpret_cast<const unsigned char*>(match);
            for (std::size_t i = 0; i < kRecordSize; ++i) {
                if (mine[i] != theirs[i]) {
                    return mine[i] < theirs[i] ? -1 : 1;
                }
            }
        }
        return 0;
    }

    // Writes the list as one block of id BlockId at the position: head, then
    // every record whole (PrepareForBlock on each first); positioned at the
    // block's end. Returns 1.
    int WriteBlock(CFile& file)
    {
        const ULONGLONG start = BeginBlock(file);
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            Record* record = GetNextRecord(position);
            Self().PrepareForBlock(*record);
            file.Write(record, kRecordSize);
        }
        EndBlock(file, start, file.GetPosition() - start, BlockId);
        return 1;
    }

    // Reads the block whose head is at the position and appends its records,
    // never reading past the block's data end (a last partial record is
    // zero-padded). 1 on success, also for a block of no data; 0 when the
    // head cannot be read, when the block's layout is unknown or when the
    // file ends inside a record (that record is dropped). Records appended
    // before a failure stay.
    int ReadBlock(CFile& file)
    {
        sBlockHead head{};
        if (!Zav::blockfile::ReadHead(file, head)) {
            return 0;
        }
        const ULONGLONG dataEnd = file.GetPosition() + static_cast<ULONGLONG>(std::max(head.Size, 0));
        while (file.GetPosition() < dataEnd) {
            auto record = NewRecord();
            if (Self().ReadStoredRecord(file, head.Id, dataEnd, *record) != eStoredRecord::Read) {
                return 0;
            }
            AddTail(record.release());
        }
        return 1;
    }

    // ---- Default hooks -----------------------------------------------------
    void InitRecord(Record& record) const { std::memset(static_cast<void*>(&record), 0, sizeof record); }
    void FreeRecord(Record* record) { delete record; }
    void PrepareForTable(Record&) {}
    void PrepareForBlock(Record&) {}
    eStoredRecord ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, Record& record)
    {
        if (blockId != BlockId) {
            return eStoredRecord::UnknownLayout;
        }
        return ReadStoredBytes(file, dataEnd, &record, kRecordSize);
    }

protected:
    // Reads `length` stored bytes into `destination` up to dataEnd (zero
    // beyond it): Read, or CutShort when the file ended first.
    static eStoredRecord ReadStoredBytes(CFile& file, ULONGLONG dataEnd, void* destination, UINT length)
    {
        const ULONGLONG position = file.GetPosition();
        const ULONGLONG expected = std::min<ULONGLONG>(length, dataEnd > position ? dataEnd - position : 0);
        const UINT read = Zav::ReadBoundedRecord(file, dataEnd, destination, length);
        return read < expected || expected == 0 ? eStoredRecord::CutShort : eStoredRecord::Read;
    }

    // Appends a copy of each of `other`'s records (null: nothing).
    void AppendCopiesOf(const Derived* other)
    {
        if (other == nullptr) {
            return;
        }
        for (POSITION position = other->GetHeadPosition(); position != nullptr;) {
            AppendCopy(*other->GetNextRecord(position));
        }
    }

    // A new record as the list prepares it.
    std::unique_ptr<Record> NewRecord() const
    {
        auto record = std::make_unique<Record>();
        Self().InitRecord(*record);
        return record;
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};
