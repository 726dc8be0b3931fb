// CNodeDefList: the survey's node definitions, a member of the definition
// list family on sNodeDef (id at byte 0, block 38; block 6 of older files is
// upgraded as it is read). Besides the family's operations it finds nodes by
// number, object and satellite key, tests coincidence within a millimetre,
// resolves the "Node Link" and "Dredging" header records, sorts, and fills
// a combo box.
//
// The list may hold borrowed records next to its own: AppendPointersOfObject
// puts pointers to another list's records into it. Those are remembered per
// record and never freed by this list (DeleteAll and CopyFrom release only
// the records it owns).
#pragma once

#include <unordered_set>

#include "platform/mfc/array.h"
#include "platform/win32/types.h"
#include "survey_config/lists/definition_list.h"
#include "survey_config/lists/node_def.h"

class CHdrList;
class CObjDefList;
class CTreeCtrl;
struct ZavTreeItemTag;
using HTREEITEM = ZavTreeItemTag*;

class CNodeDefList : public CDefinitionList<CNodeDefList, sNodeDef, 0, eBlockNode> {
public:
    CNodeDefList() = default;
    // Empty, then as CopyFrom(other, append).
    CNodeDefList(const CNodeDefList* other, int append);
    // Empty, then as CopyOfObject(objectId, other, append).
    CNodeDefList(int objectId, const CNodeDefList* other, int append);

    // ---- Copying (null other: nothing changes) ----------------------------
    // Empties this list first unless `append`, then appends copies of other's
    // records in order.
    void CopyFrom(const CNodeDefList* other, int append);
    // The same, copying only the nodes of object `objectId`.
    void CopyOfObject(int objectId, const CNodeDefList* other, int append);

    // ---- Family hooks ----------------------------------------------------------
    // Block 38 (128 bytes) or block 6 (112 bytes: byte 84 = -1, 73..75 and
    // 112..127 zero); ApplyNodeDefaults on each.
    eStoredRecord ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sNodeDef& record);
    // Frees owned records only.
    void FreeRecord(sNodeDef* record);
    // Whether `record` is held here as a borrowed pointer.
    bool IsBorrowed(const sNodeDef* record) const { return borrowed_.count(record) != 0; }

    // ---- Lookups -----------------------------------------------------------------
    // Node number equal; null for number <= 0.
    sNodeDef* FindByNumber(int number) const;
    // Numbers above 9999 are taken modulo 10000; the id of that node; -1 for
    // <= 0 or none.
    int FindIdByNumber(int number) const;
    // 1 when the node with that id lies at its object's origin (X, Y, Z all
    // exactly 0); 0 for id <= 0 or none.
    int IsAtOrigin(int id) const;
    // The first node of the object at the origin; null for id <= 0.
    sNodeDef* FindOriginNodeOfObject(int objectId) const;
    // -1 for id <= 0 or none.
    int GetObjectId(int id) const;
    // -1 for objectId < 1.
    int CountOfObject(int objectId) const;
    // 0 for id < 1; -1 when no satellite-vehicle node has that id.
    int GetSatelliteKey(int id) const;
    // Observation types 20..23 and 33 only: the id of the satellite-vehicle
    // node with that key; -1 otherwise or none.
    int FindSatelliteNode(int satelliteKey, int observationType) const;
    // Another node of the same object whose two offsets other than `axis`
    // (0 X, 1 Y, 2 Z) lie within MetersToUnits(0.001) of the node's; null
    // for id <= 0 or an absent node.
    sNodeDef* FindCoincident(int id, int axis) const;
    int CountCoincident(int id, int axis) const;
    // The node itself when it lies at its object's origin, else the
    // reference node (byte 48) of the node's object; null when the
    // object list is null or empty, the node is absent, its object id is
    // <= 0 or the object is not in the list.
    sNodeDef* GetReferenceNode(int id, const CObjDefList* objects) const;

    // ---- Node links and dredging records -------------------------------------
    // Over the "Node Link" records (230): the first link whose two nodes exist
    // (first node of each number), lie on different objects, one of them on
    // the object: that one's id. -1 without link records (or header list); 0
    // when none qualifies.
    int FindLinkedNodeIdOnObject(int objectId, const CHdrList* header) const;
    sNodeDef* FindLinkedNodeOnObject(int objectId, const CHdrList* header) const;
    int CountLinksOfObject(int objectId, const CHdrList* header) const;
    // This list is the target (emptied first unless append): copies of the
    // nodes linked to the given node (by id when above 9999, else by number,
    // in `nodes`), each id once (ids <= 0 always). 0 when the node is absent;
    // 1 when anything was appended.
    int CopyLinkedNodes(int idOrNumber, const CNodeDefList* nodes, const CHdrList* header, int append);
    // Empties `out`; the first "Dredging" record 207 of the system (-1: any):
    // copies of the nodes numbered at data + 8 and + 12, and when data + 44
    // is above 0, of the first node of each number above 0 at byte 12 of the
    // records 217. Returns out's count (0 when no record 207 matches).
    int GetDredgingNodes(CNodeDefList& out, int systemId, const CHdrList* header) const;

    // ---- Collections, sorting, user interface ------------------------------
    // This list is the target (emptied first unless append): copies of the
    // source's nodes of the type / of the object, each id once (ids <= 0
    // always); 1 when anything was appended.
    int AppendOfType(int type, const CNodeDefList* source, int append);
    int AppendOfObject(int objectId, const CNodeDefList* source, int append);
    // The same with borrowed pointers to the source's records instead of
    // copies; 1 also when a node was already present. This list never frees
    // them; they stay valid while the source keeps them.
    int AppendPointersOfObject(int objectId, const CNodeDefList* source, int append);
    // Bubble passes by the offset on `axis`; offsets within the tolerance are
    // ordered by the next axis, then the one after. `ascending` 0: largest
    // first. 0 for fewer than 2 nodes, else 1.
    int SortAlongAxis(int axis, int ascending);
    // 0, unchanged, when the object list or this list holds fewer than 2.
    // Otherwise reorders (sorted as SortAlongAxis): the nodes of each listed
    // object in the object list's order, then the remaining nodes of types
    // 2, 1, 5, 0, then every node not placed yet, so each record stays
    // exactly once. 1.
    int SortByObjects(const CObjDefList* objects, int axis, int ascending);
    // Empties the combo box, adds the name of every node of the object (every
    // node for objectId < 1) with its id as item data, and selects the item
    // of `selectedId`. Returns the item count.
    int FillComboBox(HWND comboBox, int selectedId, int objectId) const;
    // Empties both arrays, then appends name and id of every node of the
    // object.
    void GetNamesOfObject(int objectId, CStringArray& names, CDWordArray& ids) const;
    // Inserts a node item (InsertNodeItem, image offset `itemKind`) under
    // `parent` for every node of the object, in list order.
    void FillTreeOfObject(CTreeCtrl& tree, HTREEITEM parent, int objectId, int itemKind) const;

private:
    // Appends a copy of each node of `source` that `take` accepts, each id
    // once (ids <= 0 always); true when anything was appended.
    template <class Take>
    bool AppendCopiesIf(const CNodeDefList* source, Take take);
    bool HoldsId(int id) const;
    int LinkScan(int objectId, const CHdrList* header, sNodeDef** first) const;

    std::unordered_set<const sNodeDef*> borrowed_;
};
