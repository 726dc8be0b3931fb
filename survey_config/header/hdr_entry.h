// One header record: its 28-byte head as it stands in shared memory and in the
// block file (sHdrEntryHead, packed), and the entry a header list holds in
// memory (sHdrEntry), which owns the record's data block. The head keeps 4
// bytes where a writer once stored its data pointer; readers ignore them and
// our writers store 0 there, so no address leaves the process.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "survey_config/header/hdr_record_ids.h"
#include "survey_config/lists/bounded_bytes.h"

#pragma pack(push, 1)
struct sHdrEntryHead {
    std::uint32_t DataSlot;     // the writer's pointer slot: 0 from us, ignored on reading
    std::int32_t RecId;         // eHdrRecordId
    std::int32_t Size;          // data bytes that follow the head
    std::int32_t EventIndex;    // index stored after the record in the block file; -1 none
    std::int32_t SecondIndex;   // only old block files carry it; -1 otherwise
    std::int32_t FilePos;       // file position of the trailing EventIndex; -1 in memory
    std::uint8_t Type;          // record-type byte, carried unchanged
    std::uint8_t Carried[3];    // carried unchanged together with Type
};
#pragma pack(pop)
static_assert(sizeof(sHdrEntryHead) == 28, "a header record's head is 28 bytes");

struct sHdrEntry {
    // The data block. Invariant kept by CHdrList: at least max(Size, the id's
    // fixed size) bytes, zero beyond what was given, so that fixed-offset
    // lookups of the id's layout never run past it.
    std::vector<std::uint8_t> Data;
    std::int32_t RecId = HDR_UNDEFINED;
    std::int32_t Size = 0;
    std::int32_t EventIndex = -1;
    std::int32_t SecondIndex = -1;
    std::int32_t FilePos = -1;
    std::uint8_t Type = 0;
    std::uint8_t Carried[3] = {0, 0, 0};

    // The data block, or null when it is empty.
    std::uint8_t* pData() { return Data.empty() ? nullptr : Data.data(); }
    const std::uint8_t* pData() const { return Data.empty() ? nullptr : Data.data(); }
    // The whole data block as a bounded view.
    Zav::BoundedBytes DataView() const { return Zav::BoundedBytes(Data.data(), Data.size()); }

    // Grows the data block to max(Size, the id's fixed size), zero-filled;
    // never shrinks it.
    void FitData()
    {
        const std::size_t wanted = static_cast<std::size_t>(std::max({Size, GetHdrRecordSize(RecId), 0}));
        // A new block is made whole rather than grown from nothing (GCC 12's
        // bounds check misreads the inlined grow of an empty vector).
        if (Data.empty()) {
            Data.assign(wanted, 0);
        } else if (Data.size() < wanted) {
            Data.resize(wanted, 0);
        }
    }

    // The head as written out: bytes 0..3 are 0.
    sHdrEntryHead ToHead() const
    {
        sHdrEntryHead head{};
        head.RecId = RecId;
        head.Size = Size;
        head.EventIndex = EventIndex;
        head.SecondIndex = SecondIndex;
        head.FilePos = FilePos;
        head.Type = Type;
        std::memcpy(head.Carried, Carried, sizeof Carried);
        return head;
    }

    // An entry with the head's fields and no data yet.
    static sHdrEntry FromHead(const sHdrEntryHead& head)
    {
        sHdrEntry entry;
        entry.RecId = head.RecId;
        entry.Size = head.Size;
        entry.EventIndex = head.EventIndex;
        entry.SecondIndex = head.SecondIndex;
        entry.FilePos = head.FilePos;
        entry.Type = head.Type;
        std::memcpy(entry.Carried, head.Carried, sizeof entry.Carried);
        return entry;
    }
};
