// The anchor and height definition lists, two small members of the
// definition list family: CAnchorDefList on sAnchorDef (id at byte 76, table
// 13, block 39; old block 29 upgraded as read) and CHeightDefList on the
// 16-byte height record (id at byte 8, block 31).
#pragma once

#include "survey_config/lists/anchor_def.h"
#include "survey_config/lists/definition_list.h"

class CAnchorDefList : public CDefinitionList<CAnchorDefList, sAnchorDef, 76, eBlockAnchor> {
public:
    CAnchorDefList() = default;
    explicit CAnchorDefList(const CAnchorDefList* other) : CDefinitionList(other) {}

    // The same as Find.
    sAnchorDef* FindAnchor(int id) const { return Find(id); }
    // Equal: the same number of records, pairwise equal over all 284 bytes in
    // list order.
    int IsEqual(const CAnchorDefList& other) const;
    int IsDifferent(const CAnchorDefList& other) const { return IsEqual(other) != 0 ? 0 : 1; }
    // True when any of the links at 164..180 or 216..240 is above 0.
    static bool HasAnchorLinks(const sAnchorDef& record);

    // Block 29 (168-byte records: the name cut to 49 characters, the id, the
    // eight settings, the six values from 120 to 116); any other block id:
    // 284-byte records. Records are zeroed before every read.
    eStoredRecord ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sAnchorDef& record);
};

class CHeightDefList : public CDefinitionList<CHeightDefList, sHeightDef, 8, eBlockHeight> {
public:
    CHeightDefList() = default;
    explicit CHeightDefList(const CHeightDefList* other) : CDefinitionList(other) {}

    // A new record: {16, 1, 0, 0}.
    void InitRecord(sHeightDef& record) const { record = sHeightDef{16, 1, 0, 0}; }
    // Size 16 and version 1 before every block write.
    void PrepareForBlock(sHeightDef& record)
    {
        record.Size = 16;
        record.Version = 1;
    }
    // Any block id: 16-byte records.
    eStoredRecord ReadStoredRecord(CFile& file, int, ULONGLONG dataEnd, sHeightDef& record)
    {
        return ReadStoredBytes(file, dataEnd, &record, kRecordSize);
    }
};
