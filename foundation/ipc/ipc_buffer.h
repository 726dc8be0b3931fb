// CIpcBuffer: the handle through which the display, the controller link and
// the survey configuration open one named shared-memory buffer of the
// controller and treat its blocks as tables of records. Tables and records are
// numbered from 1: table t is block t - 1 of the Zav::MultiIPCBuffer and record
// r its record r - 1. A handle is a writer (the side that fills the tables) or
// a reader; the peer decides sizes and counts, so every copy out of or into
// the shared memory stays inside the block and inside the caller's area.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "foundation/ipc/multi_ipc_buffer.h"
#include "foundation/time/zav_time.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"
#include "platform/win32/types.h"

// Every operation that names a table t throws std::out_of_range "IPCBuffer:
// Invalid block index" when t is below 1 or above the table count, before
// anything is copied. Every copy out of or into the shared memory answers
// whether it was whole, and the answer must be used ([[nodiscard]]): a read
// that met a shrink by another process leaves the caller's memory as it was,
// a write that met one is lost; either sets CopyBroken(), which
// DescribeBrokenObject names, until the next Lock. Except Lock, HasTables and Exists no operation locks:
// the caller holds the lock around them (Lock, then Unlock),
// exclusive for the writing ones. One handle serves one thread at a time.
class CIpcBuffer final {
public:
    // The mode that opens a writer; any other opens a reader.
    static constexpr int kWriterMode = 1;
    // Tables with this id are read whole: their data size is the block size.
    static constexpr int kWholeBlockTableId = 85;

    // Opens the buffer `name`, or creates it empty when nobody has (see
    // Zav::MultiIPCBuffer). Throws std::exception when a named object cannot
    // be made.
    CIpcBuffer(const CString& name, int mode);
    // Destroys the buffer object without unlocking.
    ~CIpcBuffer();
    CIpcBuffer(const CIpcBuffer&) = delete;
    CIpcBuffer& operator=(const CIpcBuffer&) = delete;

    bool IsWriter() const { return m_writer; }
    const CString& GetName() const { return m_name; }

    // ---- Locking ------------------------------------------------------------
    // The outcome of the last Lock, as GetLockStatus tells it.
    enum {
        LOCK_HELD = 0,          // held, with a layout to use
        LOCK_TIMED_OUT = 1,     // the time-out passed; nothing held
        LOCK_NO_TABLES = 2,     // reader: the buffer has no tables yet; nothing held
        LOCK_CONTENTS_LOST = 3, // the layout was found broken or lost (Zav::MultiIPCBuffer::ContentsLost,
                                // GetLayoutFault tells why): a reader holds nothing; a writer holds the lock
                                // with no tables, to rebuild
        LOCK_STOPPED = 4,       // a long wait ended by the handle's stop question (SetLockWaitStop); nothing held
        LOCK_BROKEN = 5         // an object of the buffer or its lock was found broken, shrunk by another process
                                // (DescribeBrokenObject tells which); known at once, nothing held
    };
    // A wait for the lock that lasts longer than this is logged when it has
    // lasted so long, and again when it ends.
    static constexpr DWORD kLongLockWaitMs = 2000;
    // With a stop question, the long part of a wait is made of attempts this
    // long, the question asked before each.
    static constexpr DWORD kStopSliceMs = 100;

    // The bound of Lock() and HasTables: another process can keep the lock,
    // so no wait for it is endless.
    static constexpr DWORD kLockTimeoutMs = 10000;
    // Writer: the exclusive lock. Reader: the shared lock; false, holding
    // nothing, while the buffer has no tables (the controller has not filled
    // it yet). Released by Unlock. As Lock(kLockTimeoutMs).
    bool Lock();
    // The same, waiting at most `timeoutMs` for all its steps together
    // (INFINITE: no limit; Zav::ResizableIPCBuffer::LockExclusive).
    // false on time-out, holding nothing. A wait longer than kLongLockWaitMs
    // goes to the log once ("IPC buffer: waiting for the lock of <name> ...,
    // held by process <pid>" as far as the lock's record names a holder) and
    // again when it ends, obtained or given up (or stopped: SetLockWaitStop).
    // A broken object ends the wait at once, whenever it is met, with
    // LOCK_BROKEN: no wait outlasts it. GetLockStatus tells the outcome.
    bool Lock(DWORD timeoutMs);
    int GetLockStatus() const { return m_lockStatus; }
    // Releases the hold Lock took; false when this handle holds nothing.
    bool Unlock() { return m_buffer.Unlock(); }
    bool IsLocked() { return m_buffer.IsLocked(); }
    // Why the last lock found the layout broken or lost (LOCK_CONTENTS_LOST):
    // Zav::MultiIPCBuffer::GetLayoutFault.
    Zav::MultiIPCBuffer::LayoutFault GetLayoutFault() const { return m_buffer.GetLayoutFault(); }
    // After kRecordPastLargest: the first table whose records are longer
    // than SetLargestRecordSize, as the lock read it.
    struct RefusedTable {
        int t = 0;
        int id = 0;
        UINT recordSize = 0;
    };
    RefusedTable GetRefusedTable() const
    {
        const Zav::MultiIPCBuffer::RefusedBlock& block = m_buffer.GetRefusedBlock();
        return {static_cast<int>(block.index) + 1, block.id, block.recordSize};
    }
    // The longest record this handle's user decodes: a lock refuses a layout
    // with a longer one (Zav::MultiIPCBuffer::SetLargestRecordSize).
    void SetLargestRecordSize(UINT bytes) { m_buffer.SetLargestRecordSize(bytes); }
    UINT GetLargestRecordSize() const { return m_buffer.GetLargestRecordSize(); }
    // The creation mutex another process kept past the last lock's bound
    // (Zav::ResizableIPCBuffer::GetTimedOutMutex); empty otherwise.
    const std::string& GetTimedOutMutex() const { return m_buffer.GetTimedOutMutex(); }
    // The current generation and the data segment this handle has mapped
    // ("zt12_7"), for messages and a peer's fault.
    UINT GetGeneration() const { return m_buffer.GetGeneration(); }
    std::string MappedSegmentName() const { return m_buffer.MappedSegmentName(); }
    // The object another process has shrunk, with what was found of it in
    // `why` when given; empty when they are whole
    // (Zav::ResizableIPCBuffer::FindBrokenObject). Not for every lock.
    std::string FindBrokenObject(std::string* why = nullptr) const { return m_buffer.FindBrokenObject(why); }
    bool Broken() const { return m_buffer.Broken(); }
    // Lets Lock(timeoutMs) give up early: once a wait has lasted
    // kLongLockWaitMs (and been logged), `stopped` is asked before each
    // attempt of kStopSliceMs, and true ends the wait holding nothing, with
    // LOCK_STOPPED, logged as given up. The first part of a wait is left
    // whole, so an ordinary short hold never ends in a stop. Asked on the
    // thread that locks; an empty function (the default) never stops. The
    // long part's attempts each let go of the lock's queue place, so a
    // writer stopped this way may let readers in between them.
    void SetLockWaitStop(std::function<bool()> stopped) { m_stopped = std::move(stopped); }
    // The holders the lock's record names, for a message: "process 12",
    // "processes 12, 34", or "no process on record"; after a time-out in the
    // wait for the data segment's creation mutex, "the process that keeps its
    // data segment's creation mutex <mutex>"; after one in the reopen of an
    // object found broken, "no process: <object> was found broken and is
    // being opened again ...".
    CString DescribeLockHolders() const;
    // After LOCK_BROKEN: "the lock's count mutex <name>_MUX1 was found broken
    // (shrunk by another process)", naming the object; after a copy that was
    // not whole (CopyBroken): "the copy out of the data segment
    // <name>_<generation> was not whole: another process shrank it"
    // (Zav::MultiIPCBuffer::GetLostCopy); empty otherwise.
    CString DescribeBrokenObject() const;
    // Whether a copy of the buffer since the last lock was not whole, made
    // through this handle: a read refused, a write lost. The
    // buffer is broken for its readers as a lock refused with LOCK_BROKEN is.
    bool CopyBroken() const { return !m_buffer.GetLostCopy().empty(); }
    // Whether the buffer has at least one table. When this handle does not
    // hold the lock it takes it for the question (within kLockTimeoutMs; a
    // reader's empty buffer answers false) and releases it again; false when
    // that fails.
    bool HasTables();

    // ---- Tables as the last lock read them -------------------------------------
    // From the handle's checked copy of the layout (no shared byte is read);
    // t as every operation takes it, from 1.
    UINT GetTableCount() const { return m_buffer.GetBlockCount(); }
    int GetTableId(int t) const { return m_buffer.GetBlockId(BlockOf(t)); }
    // Bytes of the table's data.
    UINT GetTableSize(int t) const { return m_buffer.GetBlockSize(BlockOf(t)); }
    UINT GetRecordSize(int t) const { return m_buffer.GetRecordSize(BlockOf(t)); }
    UINT GetRecordCount(int t) const { return m_buffer.GetRecordCount(BlockOf(t)); }
    // Table size / record size: records 1 .. GetSlotCount(t) are the table's.
    UINT GetSlotCount(int t) const { return m_buffer.GetSlotCount(BlockOf(t)); }
    bool IsRingTable(int t) const { return m_buffer.IsRingBlock(BlockOf(t)); }
    // The checked copy of table t's descriptor, valid until the next lock or
    // change (Zav::MultiIPCBuffer::GetDescriptor).
    const IpcBlockDescriptor& GetTableDescriptor(int t) const { return *m_buffer.GetDescriptor(BlockOf(t)); }
    // Where the table's data begin in the data segment (header, descriptor
    // table, then the data offset), for a message or a peer's fault.
    UINT GetTableDataOffset(int t) const { return m_buffer.GetHeaderSize() + GetTableDescriptor(t).dataOffset; }

    // ---- Records -------------------------------------------------------------
    // What a copy of one record came to. The three are told apart by their
    // type alone (no conversion to a number or a truth value), so every
    // caller decides each: a record that is not there is no broken buffer,
    // and a copy that was not whole is no missing record.
    enum class [[nodiscard]] RecordCopy {
        Done = 1,     // copied whole
        NoSuchRecord, // r is not one of the table's slots: nothing copied
        NotWhole      // another process shrank the buffer during the copy: it read
                      // zeros in part and is not to be decoded; `destination` keeps
                      // what it held, CopyBroken() is set
    };
    // Copies record r of table t, at most `capacity` bytes of it, to
    // `destination`: Done; NoSuchRecord (nothing copied) when r is not one
    // of the table's slots (1 .. block size / record size); NotWhole when
    // another process shrank the buffer during the copy.
    [[nodiscard]] RecordCopy ReadRecord(int t, int r, void* destination, UINT capacity) const;
    // Copies `length` bytes of table t from `offset` of its data to
    // `destination`: Done; NoSuchRecord (nothing copied) when they do not all
    // lie inside the table; NotWhole as ReadRecord.
    [[nodiscard]] RecordCopy ReadTableBytes(int t, UINT offset, void* destination, UINT length) const;
    // Copies `length` bytes, at most the record size, from `source` into
    // record r of table t; the rest of the slot keeps its bytes. Returns 1; 0
    // (nothing written) when r is not one of the table's slots, or the
    // write met a shrink by another process (it is lost, CopyBroken()).
    [[nodiscard]] int WriteRecord(int t, int r, const void* source, UINT length);
    // Writes a record of `length` bytes, first growing every slot of table t
    // to `length` bytes when its record size is smaller (the slot count stays;
    // the slots keep their bytes when the table's record count is above 0, the
    // table is cleared when it is 0). Returns 1; 0 when r is not one of the
    // slots, or when the grown table would not fit 32 bits (nothing changes),
    // and when the write met a shrink (CopyBroken()); a growth whose copy met
    // one throws Zav::IpcBuffer::LostWriteError.
    [[nodiscard]] int WriteRecordResize(int t, int r, const void* source, UINT length);
    // The number of the newest record: 0 without records; the record count of
    // a plain table; for a ring table the slot after its latest record index
    // (Zav::MultiIPCBuffer::GetLatestRecordIndex + 1), 0 when there is none. A
    // ring of 10 slots after 12 records gives 2.
    int GetLatestRecordNumber(int t) const;

    // ---- Tables --------------------------------------------------------------
    // Adds `count` tables in order (Zav::MultiIPCBuffer::AddBlock with ids[k],
    // sizes[k] and recordSizes[k], 0 meaning the size) and returns the table
    // count. Null arrays add nothing.
    int CreateTables(int count, const int* ids, const UINT* sizes, const UINT* recordSizes);
    // Removes table t and every table after it; returns 1. A t above the
    // table count removes nothing.
    int RemoveTablesFrom(int t);
    // Fills the data of every table with zeros; returns the table count, -1
    // when a fill met a shrink by another process (what it cleared is lost,
    // CopyBroken()).
    [[nodiscard]] int ClearTables();
    // 0 when this handle does not hold the lock; the block size for a table
    // of id kWholeBlockTableId; otherwise record count x record size, at most
    // the block size.
    UINT GetTableDataSize(int t);
    // Copies GetTableDataSize(t) bytes (0 when unlocked), at most `capacity`,
    // from the start of the table's data: Done; NotWhole when a shrink by
    // another process was met during the copy (`destination` keeps what it
    // held, CopyBroken()).
    [[nodiscard]] RecordCopy ReadTable(int t, void* destination, UINT capacity);
    // Copies min(length, block size) bytes to the start of the table's data.
    // Returns 1; 0 when a shrink by another process was met during the copy
    // (what was written is lost, CopyBroken()).
    [[nodiscard]] int WriteTable(int t, const void* source, UINT length);
    // Copies `length` bytes to the table's data plus `offset`. Returns 1; 0
    // when they would not all lie inside the table (nothing written) or a
    // shrink by another process was met during the copy.
    [[nodiscard]] int WriteTableAt(int t, UINT offset, const void* source, UINT length);
    // The same, a write access of the table even for no bytes (its change
    // counter moves): for a writer that replaces a table's bytes whole.
    [[nodiscard]] int WriteTableBytes(int t, UINT offset, const void* source, UINT length);
    // Copies `length` bytes from `source` to `destination`, memory of this
    // process (no address of the shared memory is handed out); the table is
    // not used. Returns 1.
    [[nodiscard]] int CopyBytes(int t, void* destination, const void* source, UINT length);

    // Writer: store a field of table t; a write access. Throw
    // Zav::IpcBuffer::LostWriteError when the write met a shrink by another
    // process (Zav::MultiIPCBuffer::SetRecordCount).
    void SetRecordCount(int t, UINT count) { m_buffer.SetRecordCount(BlockOf(t), count); }
    void SetRecordSize(int t, UINT recordSize) { m_buffer.SetRecordSize(BlockOf(t), recordSize); }
    // Writer: stores `d` as table t's descriptor, for fields the setters do
    // not offer (Zav::MultiIPCBuffer::StoreDescriptor). Returns 1; 0 when the
    // write met a shrink by another process (it is lost, CopyBroken()).
    [[nodiscard]] int StoreTableDescriptor(int t, const IpcBlockDescriptor& d)
    {
        return m_buffer.StoreDescriptor(BlockOf(t), d) ? 1 : 0;
    }
    // Writer: appends a table of `size` bytes with records of `recordSize`
    // (0: the size), or a ring table, and returns its number
    // (Zav::MultiIPCBuffer::AddBlock, AddRingBlock).
    int AddTable(int id, UINT size, UINT recordSize = 0);
    int AddRingTable(int id, UINT size, UINT recordSize);
    // Writer: a ring record of `length` bytes into the ring table t; returns
    // the table's record count (Zav::MultiIPCBuffer::AddRingRecord).
    UINT AddRingRecord(int t, const void* record, UINT length);
    // Writer: gives table t `size` bytes (Zav::MultiIPCBuffer::ResizeBlock).
    void ResizeTable(int t, UINT size, bool keepRecordSize);

    // ---- Times ---------------------------------------------------------------
    // The header's latest table time (unset when nothing is mapped), or that
    // time as a SYSTEMTIME (TimeToSystemTime) with the result 1.
    CZAVTime GetLatestTime();
    int GetLatestTime(SYSTEMTIME& time);
    // The table's time, or that time as a SYSTEMTIME with the result 1.
    CZAVTime GetTableTime(int t);
    int GetTableTime(int t, SYSTEMTIME& time);
    // Sets the table's time (SystemTimeToTimeValue), moving the header's
    // latest time forward when it is later; returns 1.
    int SetTableTime(int t, const SYSTEMTIME& time);
    // The same with a time of the suite's own kind
    // (Zav::MultiIPCBuffer::SetBlockTime); returns 1.
    int SetTableTime(int t, const CZAVTime& time);
    // The same with the current UTC time; returns 1.
    int SetTableTimeNow(int t);

    // Whether a buffer of that name exists with at least one table: opens it
    // (creating it empty for the length of the call when nobody has) and
    // waits at most 1000 ms for the shared lock. Throws std::exception when a
    // named object cannot be made.
    static bool Exists(const CString& name);

private:
    // Table t is block t - 1; a table below 1 becomes an index the buffer refuses.
    static std::uint32_t BlockOf(int t) { return static_cast<std::uint32_t>(t) - 1u; }
    // One attempt at the lock of this handle's kind; sets m_lockStatus.
    bool TakeLock(DWORD timeoutMs);
    // The long part of a wait, up to `timeoutMs`, in attempts of
    // kStopSliceMs with m_stopped asked before each; as TakeLock. An attempt
    // that fails sooner than its slice is followed by a pause for the rest.
    bool TakeLockUntilStopped(DWORD timeoutMs);

    bool m_writer;
    CString m_name;
    int m_lockStatus = LOCK_HELD;
    std::function<bool()> m_stopped;
    // The buffer itself, reached only through this handle's operations: one
    // numbering of tables and records, one answer for a read.
    Zav::MultiIPCBuffer m_buffer;
};
