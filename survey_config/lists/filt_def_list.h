// CFiltDefList (position filters, block 32) and CObsFiltDefList (observation
// filters, block 19): members of the definition-list family with their own
// keyed finders and comparisons. The position filter reader takes every
// generation of the record (layouts 0, 1, 3.0 and 3.1) and normalises it.
#pragma once

#include "survey_config/lists/definition_list.h"
#include "survey_config/lists/filt_def.h"

class CNodeDefList;

class CFiltDefList : public CDefinitionList<CFiltDefList, sFiltDef, 8, eBlockPositionFilter> {
public:
    CFiltDefList() = default;
    explicit CFiltDefList(const CFiltDefList* other) : CDefinitionList(other) {}

    // The first record of that computation and object; null when either id
    // is 0 or less.
    sFiltDef* Find(int computationId, int objectId) const;
    // Find with the object of node `nodeId`; null for ids <= 0 or an absent node.
    sFiltDef* FindForNode(int computationId, int nodeId, const CNodeDefList& nodes) const;
    // Unlinks and frees a record of this list; null or a foreign record: nothing.
    void Remove(sFiltDef* record);
    // As the family's Compare, records matched by both ids (999 for an id
    // below 1 or no match).
    int Compare(const CFiltDefList& other) const;
    // Reads the block whose head is at the position. With `versioned` each
    // stored record's own version word picks its layout; without, every record
    // is layout 0. Returns 0 at a record of major version 4 or more (records
    // appended before stay), and where the family's reader does.
    int ReadBlock(CFile& file, bool versioned);

    // ---- Family hooks --------------------------------------------------
    void PrepareForBlock(sFiltDef& record) const;
    eStoredRecord ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sFiltDef& record);

private:
    bool versioned_ = true;
};

class CObsFiltDefList : public CDefinitionList<CObsFiltDefList, sObsFiltDef, 4, eBlockObservationFilter> {
public:
    CObsFiltDefList() = default;
    explicit CObsFiltDefList(const CObsFiltDefList* other) : CDefinitionList(other) {}

    // Find (by the second key) is the family's.
    // The first record with both keys; null when either is 0 or less.
    sObsFiltDef* FindPair(int key1, int key2) const;
    // Sets or clears bit 0 of the flag word of every record with that second key.
    void SetFlagForKey(int key2, bool flag);
    // 999 for a record with a key below 1 or no match by both keys; else the
    // family's byte comparison.
    int Compare(const CObsFiltDefList& other) const;
};
