// CRingStorage<Entry, RecordType>: the storage of a sensor ring buffer over
// its entry type, written once for every derived buffer: the slots and the
// pointers in time order, adding, reloading in bulk and from a shared-memory
// table, and the reads by position and time. Entry is a packed record whose
// first 16 bytes are its SYSTEMTIME; RecordType the data-record type of the
// tables it is refilled from.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/time/zav_time_parts.h"
#include "platform/mfc/exception.h"
#include "survey_config/ringbuffers/ring_buffer.h"

template <class Entry, int RecordType>
class CRingStorage : public CRingBuffer {
    static_assert(std::is_trivially_copyable_v<Entry> && sizeof(Entry) >= 16, "an entry starts with its SYSTEMTIME");

public:
    static constexpr int kRecordType = RecordType;

    // Capacity set and both arrays allocated and zeroed; arrays and lever arm
    // held before are released first. std::bad_alloc when the slots would
    // not fit 32 bits.
    void Init(int capacity) override
    {
        m_pEntries.reset();
        m_ppOrdered.reset();
        CRingBuffer::Init(capacity);
        if (static_cast<std::uint64_t>(m_nCapacity) * sizeof(Entry) > 0xFFFFFFFFull) {
            m_nCapacity = 0;
            throw std::bad_alloc();
        }
        if (m_nCapacity > 0) {
            m_pEntries = std::make_unique<Entry[]>(static_cast<std::size_t>(m_nCapacity));
            m_ppOrdered = std::make_unique<Entry*[]>(static_cast<std::size_t>(m_nCapacity));
        }
    }

    void Release() override
    {
        CRingBuffer::Release();
        m_pEntries.reset();
        m_ppOrdered.reset();
    }

    void Reset() override
    {
        CRingBuffer::Reset();
        for (int i = 0; i < m_nCapacity; ++i) {
            m_pEntries[i] = Entry{};
            m_ppOrdered[i] = nullptr;
        }
    }

    // Returns 1, or 0 when the entry was refused (option 0x2: unset or not
    // newer than the newest) or is not valid (option 0x1: stored all the same).
    int Add(const Entry& entry)
    {
        if (m_nCapacity <= 0) {
            return 0;
        }
        int result = 1;
        const CZAVTime t = RingEntryTime(&entry);
        if (m_nOptions > 0) {
            if ((m_nOptions & kOptionValidOnly) && !IsValidEntry(entry)) {
                result = 0;
            }
            if ((m_nOptions & kOptionStrictlyNewer) &&
                (!Zav::TimeParts::IsSet(t) || (m_nCount > 0 && !(t > m_timeLast)))) {
                return 0;
            }
        }
        if (m_nCount > 0) {
            if (t < m_timeFirst) {
                Reset();
            } else if (m_nWriteIndex >= m_nCapacity) {
                m_nWriteIndex = 0;
            }
        }
        m_pEntries[m_nWriteIndex] = entry;
        ++m_nWriteIndex;
        if (m_nCount < m_nCapacity) {
            ++m_nCount;
        }
        RebuildOrder();
        return result;
    }

    void RebuildOrder() override
    {
        if (m_nCount <= 0) {
            return;
        }
        int k = 0;
        for (int i = m_nWriteIndex; i < m_nCount; ++i) {
            m_ppOrdered[k++] = &m_pEntries[i];
        }
        for (int i = 0; i < m_nWriteIndex && i < m_nCount; ++i) {
            m_ppOrdered[k++] = &m_pEntries[i];
        }
        m_timeFirst = RingEntryTime(m_ppOrdered[0]);
        m_timeLast = RingEntryTime(m_ppOrdered[m_nCount - 1]);
    }

    void RebuildAfterLoad() override
    {
        m_nWriteIndex = m_nCount;
        if (m_nCount > 0) {
            const CZAVTime t0 = RingEntryTime(&m_pEntries[0]);
            for (int i = 1; i < m_nCount; ++i) {
                if (RingEntryTime(&m_pEntries[i]) < t0) {
                    m_nWriteIndex = i;
                    break;
                }
            }
        }
        if (m_nWriteIndex == m_nCapacity) {
            m_nWriteIndex = 0;
        }
        RebuildOrder();
    }

    // The other buffer's count and slots (at most this capacity), then
    // RebuildAfterLoad. Nothing for none.
    void CopyFrom(const CRingStorage* other)
    {
        if (other == nullptr || other == this) {
            return;
        }
        const int slots = std::min(m_nCapacity, other->m_nCapacity);
        for (int i = 0; i < slots; ++i) {
            m_pEntries[i] = other->m_pEntries[i];
        }
        m_nCount = std::min(other->m_nCount, slots);
        RebuildAfterLoad();
    }

    // Refills the slots from the first table of RecordType that holds records
    // and whose first record carries the id at byte 16. At most the capacity
    // is kept: the newest records (for a ring table, those up to its latest
    // record). A record of another size than the entry copies what both hold
    // and zeroes the rest; a table too short to carry the id is passed over.
    // With option 0x1 only valid records are copied. Takes the buffer's lock
    // unless `locked`, and releases it on every path. 1 when a table matched.
    int UpdateFromSharedMemory(int observationId, CIpcBuffer& buffer, bool locked) override
    {
        if (!locked && !buffer.Lock()) {
            return 0;
        }
        if (!buffer.IsLocked()) {
            return 0;
        }
        int result = 0;
        try {
            result = CopyFirstMatchingTable(observationId, buffer);
        } catch (...) {
            buffer.Unlock();
            throw;
        }
        buffer.Unlock();
        return result;
    }

    bool GetEntry(Entry& out, int position) const
    {
        if (position < 0 || position >= m_nCount) {
            return false;
        }
        out = *m_ppOrdered[position];
        return true;
    }
    bool GetNewest(Entry& out) const { return GetEntry(out, m_nCount - 1); }
    bool GetOldest(Entry& out) const { return GetEntry(out, 0); }

    // The newest entry at or before `t` (the oldest when none is); `t`
    // becomes its time. False when empty.
    bool GetAtOrBefore(Entry& out, CZAVTime& t) const
    {
        if (m_nCount <= 0) {
            return false;
        }
        int position = 0;
        for (int i = m_nCount - 1; i >= 0; --i) {
            if (RingEntryTime(m_ppOrdered[i]) <= t) {
                position = i;
                break;
            }
        }
        out = *m_ppOrdered[position];
        t = RingEntryTime(&out);
        return true;
    }

    // The entries of FindRange(start, end, flags) in time order into `out`
    // (emptied first, its storage reused); their number, 0 when none.
    int GetEntriesBetween(const CZAVTime& start, const CZAVTime& end, std::vector<const Entry*>& out,
                          int flags) const
    {
        out.clear();
        int first = 0;
        int last = 0;
        if (!FindRange(start, end, first, last, flags)) {
            return 0;
        }
        if (first < 0 || last >= m_nCount) {
            throw CInvalidArgException();
        }
        for (int i = first; i <= last; ++i) {
            out.push_back(m_ppOrdered[i]);
        }
        return static_cast<int>(out.size());
    }

    int GetAllEntries(std::vector<const Entry*>& out) const
    {
        out.clear();
        if (m_nCount > m_nCapacity) {
            throw CInvalidArgException();
        }
        for (int i = 0; i < m_nCount; ++i) {
            out.push_back(m_ppOrdered[i]);
        }
        return m_nCount;
    }

    // Smallest and largest entry time over the held slots; the count.
    int GetTimeSpan(CZAVTime& earliest, CZAVTime& latest) const
    {
        earliest = CZAVTime();
        latest = CZAVTime();
        for (int i = 0; i < m_nCount; ++i) {
            const CZAVTime t = RingEntryTime(&m_pEntries[i]);
            if (i == 0 || t < earliest) {
                earliest = t;
            }
            if (i == 0 || t > latest) {
                latest = t;
            }
        }
        return m_nCount;
    }

    int IndexOf(const Entry* entry) const { return static_cast<int>(entry - m_pEntries.get()); }

    // Walks the slots from `i`: none when i is the write index, or when the
    // write index is 0 and i the count; otherwise slot i (wrapped at the
    // capacity), and i moves on.
    const Entry* NextEntry(int& i) const
    {
        if (m_nCapacity <= 0 || i == m_nWriteIndex || (m_nWriteIndex == 0 && i == m_nCount)) {
            return nullptr;
        }
        if (i >= m_nCapacity) {
            i -= m_nCapacity;
        }
        if (i < 0 || i >= m_nCapacity) {
            return nullptr;
        }
        const Entry* entry = &m_pEntries[i];
        ++i;
        return entry;
    }

    using CRingBuffer::IsTimeCovered;
    // False when empty or t outside first..last; true below n entries; else
    // whether t lies between the n-th oldest and the n-th newest entry.
    bool IsTimeCovered(const CZAVTime& t, int n) const
    {
        if (m_nCount <= 0 || t < m_timeFirst || t > m_timeLast) {
            return false;
        }
        if (n < 1) {
            n = 1;
        }
        if (m_nCount < n) {
            return true;
        }
        return RingEntryTime(m_ppOrdered[n - 1]) <= t && t <= RingEntryTime(m_ppOrdered[m_nCount - n]);
    }

    // FindBracketIndex with the entries themselves.
    int FindBracket(const CZAVTime& t, CZAVTime& tEarlier, CZAVTime& tLater, const Entry*& earlier,
                    const Entry*& later) const
    {
        int e = 0;
        int l = 0;
        const int result = FindBracketIndex(t, tEarlier, tLater, e, l);
        if (result != 0) {
            earlier = m_ppOrdered[e];
            later = m_ppOrdered[l];
        }
        return result;
    }

    // The slots for a bulk fill; RebuildAfterLoad after it with SetLoadedCount.
    Entry* Slots() { return m_pEntries.get(); }
    void SetLoadedCount(int count) { m_nCount = std::clamp(count, 0, m_nCapacity); }

protected:
    virtual bool IsValidEntry(const Entry& entry) const = 0;
    CZAVTime OrderedTime(int i) const override { return RingEntryTime(m_ppOrdered[i]); }

    std::unique_ptr<Entry[]> m_pEntries;
    std::unique_ptr<Entry*[]> m_ppOrdered;

private:
    // Each copy out of the shared records answers whether what it copied is
    // whole (no shrink of another process met, by any thread, while it was
    // made); one that is not leaves the entry as it was.
    // Slots count from 0, records (CIpcBuffer) from 1; at most the record
    // size is copied.
    [[nodiscard]] static bool ReadEntry(Entry& entry, const CIpcBuffer& buffer, int t, std::uint32_t slot)
    {
        entry = Entry{};
        return buffer.ReadRecord(t, static_cast<int>(slot) + 1, &entry, sizeof(Entry)) == CIpcBuffer::RecordCopy::Done;
    }

    // The id at byte 16 and the entry of one record, from one copy of it.
    static constexpr std::size_t kIdOffset = 16;
    static constexpr std::size_t kHeldBytes = std::max<std::size_t>(sizeof(Entry), kIdOffset + sizeof(std::int32_t));
    struct CopiedRecord {
        unsigned char bytes[kHeldBytes];
        std::int32_t Id() const
        {
            std::int32_t id = 0;
            std::memcpy(&id, bytes + kIdOffset, sizeof id);
            return id;
        }
        void ReadInto(Entry& entry) const { std::memcpy(&entry, bytes, sizeof(Entry)); }
    };
    [[nodiscard]] static bool Copy(CopiedRecord& copy, const CIpcBuffer& buffer, int t, std::uint32_t slot)
    {
        std::memset(copy.bytes, 0, sizeof copy.bytes);
        return buffer.ReadRecord(t, static_cast<int>(slot) + 1, copy.bytes, sizeof copy.bytes) ==
               CIpcBuffer::RecordCopy::Done;
    }

    // Each record is copied out of the shared memory once, and what is
    // judged (the table's owner by record 0's id, each entry's validity) is
    // what is stored: a peer writing the table meanwhile cannot have one
    // reading judged and another kept. The newest records are walked from
    // the end and stored from the top of the slots down, then moved to the
    // front.
    int CopyFirstMatchingTable(int observationId, const CIpcBuffer& buffer)
    {
        // A copy during which another process's shrink was met read zeros
        // in part: the refill stops there and nothing of it is kept.
        const auto discard = [this] {
            m_nCount = 0;
            RebuildAfterLoad();
            return 0;
        };
        const int tables = static_cast<int>(std::min<std::uint32_t>(buffer.GetTableCount(), 0x7FFFFFFEu));
        for (int t = 1; t <= tables; ++t) {
            if (buffer.GetTableId(t) != RecordType) {
                continue;
            }
            const std::uint32_t recordSize = buffer.GetRecordSize(t);
            const std::uint32_t n = std::min(buffer.GetRecordCount(t), buffer.GetSlotCount(t));
            if (n == 0 || recordSize < kIdOffset + sizeof(std::int32_t)) {
                continue;
            }
            CopiedRecord first;
            if (!Copy(first, buffer, t, 0)) {
                return 0;  // nothing judged yet: as when no table matches
            }
            if (first.Id() != observationId) {
                continue;
            }
            // Records in time order: a ring table starts after its latest record.
            std::uint32_t start = 0;
            if (buffer.IsRingTable(t)) {
                // The latest record's number (from 1; 0: none) is the
                // oldest's slot.
                const int latest = buffer.GetLatestRecordNumber(t);
                start = latest >= 1 && static_cast<std::uint32_t>(latest) <= n ? static_cast<std::uint32_t>(latest) % n
                                                                              : 0;
            }
            const bool validOnly = (m_nOptions & kOptionValidOnly) != 0;
            int kept = 0;
            Entry entry;
            for (std::uint32_t k = n; k-- > 0 && kept < m_nCapacity;) {
                const std::uint32_t index = (start + k) % n;
                if (index == 0) {
                    entry = Entry{};
                    first.ReadInto(entry);
                } else if (!ReadEntry(entry, buffer, t, index)) {
                    return discard();
                }
                if (!validOnly || IsValidEntry(entry)) {
                    m_pEntries[m_nCapacity - 1 - kept] = entry;
                    ++kept;
                }
            }
            std::copy(m_pEntries.get() + (m_nCapacity - kept), m_pEntries.get() + m_nCapacity, m_pEntries.get());
            m_nCount = kept;
            RebuildAfterLoad();
            return 1;
        }
        return 0;
    }
};
