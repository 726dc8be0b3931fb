// The anchor and height definition lists, two small members of the
// definition list family: CAnchorDefList on sAnchorDef (id at byte 76, table
// 13, block 39; old block 29 upgraded as read) and CHeightDefList on the
// 16-byte height record (id at byte 8, block 31).
#pragma once

#include "survey_config/lists/anchor_def.h"
#include "survey_config/lists/definition_list.h"

class CAdjDefList;
class CNodeDefList;
class CObjDefList;
class CObsDefList;
namespace Zav::Tides {
class CTideModel;
}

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

    // Converts the old height block (24, 25, 28 or 30; 31 holds current
    // records, appended as read) whose head is at the file's position: each
    // record gives a height record {16, 1, system, setting}, the object of
    // its system (when found) takes the settings at 132/136, and a block 30
    // record also its tide definition (as a strategy id at 172, converted
    // with the computations into the tide model) and the settings 212..224.
    // 1 when the block was read to its end (a negative size converts
    // nothing); 0 for any other block id (nothing read), a head that cannot
    // be read or a record cut short by the file's end (records converted
    // before stay). Defined with the tide conversion
    // (zav_survey_config_tide_conversion), which the computations sit under.
    int ConvertOldHeightBlock(CFile& file, int blockId, CObjDefList* objects, const CObsDefList* observations,
                              const CNodeDefList* nodes, const CAdjDefList* computations,
                              Zav::Tides::CTideModel* tideModel);
};
