// CObsDefList: the survey's observation definitions, a member of the
// definition list family on sObsDef (id at byte 0, block 40; blocks 37 and 4
// of older files are upgraded as they are read). Besides the family's
// operations it finds observations by system, type, nodes and link number,
// hands out sub-lists, counts and clears short tags, and applies the
// calibration by observation id.
//
// Two kinds of sub-list: the Copy… operations fill a CObsDefList (owning,
// emptied with DeleteAll first, which frees its records) with byte copies;
// ListByNodes and ListByNode fill a CObsDefRefList, which holds borrowed
// pointers to this list's own records and never frees them.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "survey_config/lists/definition_list.h"
#include "survey_config/lists/obs_calibration.h"
#include "survey_config/lists/obs_def.h"

class CNodeDefList;
class CTreeCtrl;
struct ZavTreeItemTag;
using HTREEITEM = ZavTreeItemTag*;

// Pointers to observation records another list owns. DeleteAll (and the
// destructor) only forget them.
class CObsDefRefList : public CPtrList {
public:
    CObsDefRefList() : CPtrList(10) {}
    void DeleteAll() { RemoveAll(); }
    sObsDef* GetNextRecord(POSITION& position) const { return static_cast<sObsDef*>(GetNext(position)); }
};

class CObsDefList : public CDefinitionList<CObsDefList, sObsDef, 0, eBlockObservation> {
public:
    CObsDefList() = default;
    explicit CObsDefList(const CObsDefList* other) : CDefinitionList(other) {}

    // ---- Family hooks -------------------------------------------------------
    // The transient flag byte (73) is cleared before every table and block
    // write.
    void PrepareForTable(sObsDef& record);
    void PrepareForBlock(sObsDef& record);
    // Block 40 (240 bytes), 37 (200 bytes) or 4 (192 bytes; time-out from the
    // observation type); any other id is unknown.
    eStoredRecord ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sObsDef& record);

    // ---- Finders (first match in list order; "any" for an argument below 1) --
    sObsDef* FindByLinkNumber(int linkNumber) const;  // null for 0
    // The n-th (from 1) observation of the system of the type; null for
    // systemId <= 0 or n < 1.
    sObsDef* FindNthOfSystem(int systemId, int type, int n) const;
    sObsDef* FindNthOfType(int type, int n) const;
    // System equal; type and nodes equal where given above 0; null for
    // systemId <= 0.
    sObsDef* FindBySystemAndNodes(int systemId, int type, int node1, int node2) const;
    sObsDef* FindByTypeAndNodes(int type, int node1, int node2) const;
    // The same among observations with a negative link number.
    sObsDef* FindPairedBySystemAndNodes(int systemId, int type, int node1, int node2) const;
    sObsDef* FindPairedByTypeAndNodes(int type, int node1, int node2) const;
    // Node 1 equal when testNode1, or node 2 when testNode2; null for null.
    sObsDef* FindByNode(const int* nodeId, int testNode1, int testNode2) const;
    // The observation whose link number is the negation of obs's.
    sObsDef* FindPaired(const sObsDef* obs) const;
    // Pressure (91): the first ROV depth (51) or draft (88) whose link number
    // is the negation of its own; layback (97): the first bearing (11) the
    // same way; other types none.
    sObsDef* FindPairedOfKind(const sObsDef* obs) const;
    // The n-th echo-sounder-like observation (50, 54, 73, 76, 80, 113, 62,
    // 74) of the system.
    sObsDef* FindNthEchoSounderObs(int systemId, int n) const;
    int CountOfType(int type) const;          // -1 for type < 0
    int CountOfSystem(int systemId) const;    // -1 for id < 1
    int CountByNodes(int node1, int node2) const;  // -1 for node1 < 1

    // ---- Sub-lists -------------------------------------------------------------
    // Each empties `out` with DeleteAll first and appends byte copies.
    void CopyOfSystem(CObsDefList* out, int systemId) const;
    void CopyOfType(CObsDefList* out, int type) const;
    void CopyByBufferName(CObsDefList* out, const char* text) const;
    void CopyOfTypeOnObject(CObsDefList* out, const CNodeDefList* nodes, int type, int objectId) const;
    void CopyFromObject(CObsDefList* out, const CNodeDefList* nodes, int objectId) const;
    void CopyToObject(CObsDefList* out, const CNodeDefList* nodes, int objectId) const;
    // Borrowed pointers to this list's records (both nodes equal / node 1 or 2
    // equal as flagged); `out` is emptied first.
    void ListByNodes(CObsDefRefList* out, const int* node1, const int* node2) const;
    void ListByNode(CObsDefRefList* out, const int* node, int testNode1, int testNode2) const;

    // ---- Tags and systems --------------------------------------------------------
    // -1 for systemId <= 0 or an empty text; else the number of short tags of
    // the system's observations (except the three ids) equal to the text,
    // ignoring case.
    int CountTagUses(int systemId, const char* text, int skip1, int skip2, int skip3) const;
    void ClearTag(int systemId, const char* text);
    // Appends each system id not yet in the array, in list order.
    void CollectSystemIds(CUIntArray& ids) const;

    // ---- Calibration by id (x itself for id <= 0 or none) --------------------
    double ApplyCalibration(double x, int obsId) const;
    double ApplyScale(double x, int obsId) const;

    // ---- Tree fills (items carry the records; see types/tree_items.h) -------
    // An observation item (image offset `itemKind`) for every observation whose
    // first node is the node and whose type is not differential correction.
    void FillTreeOfNode(CTreeCtrl& tree, HTREEITEM parent, int nodeId, int itemKind) const;
    // For every observation of the system: a differential correction inserts
    // a node item (offset `nodeItemKind`) for its first node found in `nodes`,
    // each station node once; the others an observation item.
    void FillTreeOfSystem(CTreeCtrl& tree, HTREEITEM parent, int systemId, int itemKind, const CNodeDefList* nodes,
                          int nodeItemKind) const;
    // An observation item for every observation of the system.
    void FillTreeAllOfSystem(CTreeCtrl& tree, HTREEITEM parent, int systemId, int itemKind) const;
};
