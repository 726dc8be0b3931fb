// The node definitions list: block reading over two layouts, lookups by
// number, object and satellite, coincidence, node links and dredging
// records, copies and borrowed pointers, sorting and the combo-box fill.
#include "survey_config/lists/node_def_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/mfc/combo_box.h"
#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_entry.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/obj_def_list.h"

using Zav::hdr::I32;

namespace {

constexpr int kNodeLinkRecord = 230;
constexpr int kDredgingRecord = 207;
constexpr int kDredgingNodeRecord = 217;

// Reduces any axis, negative ones included, to 0..2, so callers can pass axis + 1 or axis + 2
// without wrapping it themselves: 4 gives 1 (Y), and -1 gives -1 + 3 = 2 (Z).
double Offset(const sNodeDef& node, int axis)
{
    switch (((axis % 3) + 3) % 3) {
    case 0:
        return node.X;
    case 1:
        return node.Y;
    default:
        return node.Z;
    }
}

// The tolerance is asked of the unit library at every comparison: the
// survey unit may change between calls.
bool WithinTolerance(double a, double b) { return std::fabs(a - b) <= MetersToUnits(0.001); }

// An exact test without the millimetre tolerance: a node 0.0001 away from zero on one axis does
// not count as being at the origin.
bool AtOrigin(const sNodeDef& node) { return node.X == 0.0 && node.Y == 0.0 && node.Z == 0.0; }

// Whether `a` goes after `b` in the order of SortAlongAxis.
bool GoesAfter(const sNodeDef& a, const sNodeDef& b, int axis, int ascending)
{
    // Compares axis by axis, starting at `axis` and wrapping round: axis 1 compares Y, then Z,
    // then X. The first pair further apart than the tolerance decides.
    for (int step = 0; step < 3; ++step) {
        const double va = Offset(a, axis + step);
        const double vb = Offset(b, axis + step);
        if (WithinTolerance(va, vb)) {
            continue;
        }
        return ascending != 0 ? va > vb : va < vb;
    }
    // A tie on all three axes counts as "not after" in both directions, so such neighbours are not
    // swapped and keep their list order.
    return false;
}

void BubbleSort(std::vector<sNodeDef*>& nodes, int axis, int ascending)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            if (GoesAfter(*nodes[i - 1], *nodes[i], axis, ascending)) {
                std::swap(nodes[i - 1], nodes[i]);
                swapped = true;
            }
        }
    }
}

} // namespace

int ApplyNodeDefaults(sNodeDef* node)
{
    if (node == nullptr) {
        return 0;
    }
    // Byte 73 is the marker as well as one of the defaults: once it is set, a further call leaves
    // the quantity type and coordinate kind as they are.
    if (node->DefaultsSet == 0) {
        node->DefaultsSet = 1;
        node->QuantityType = 25;
        node->CoordKind = 2;
    }
    return 1;
}

CNodeDefList::CNodeDefList(const CNodeDefList* other, int append) { CopyFrom(other, append); }

CNodeDefList::CNodeDefList(int objectId, const CNodeDefList* other, int append)
{
    CopyOfObject(objectId, other, append);
}

void CNodeDefList::CopyFrom(const CNodeDefList* other, int append)
{
    // Without the self test, a call with append 0 would empty the source before anything is copied
    // from it.
    if (other == nullptr || other == this) {
        return;
    }
    if (append == 0) {
        DeleteAll();
    }
    AppendCopiesOf(other);
}

void CNodeDefList::CopyOfObject(int objectId, const CNodeDefList* other, int append)
{
    // Copying a list onto itself with append set would make the loop below meet the copies it has
    // just added, which match the object too, and so never reach the end.
    if (other == nullptr || other == this) {
        return;
    }
    if (append == 0) {
        DeleteAll();
    }
    // Ids are not compared with those already in the list, so an appending call can leave two
    // records with the same id. AppendOfObject is the variant that skips ids already held.
    for (POSITION position = other->GetHeadPosition(); position != nullptr;) {
        const sNodeDef* node = other->GetNextRecord(position);
        if (node->ObjectId == objectId) {
            AppendCopy(*node);
        }
    }
}

eStoredRecord CNodeDefList::ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sNodeDef& record)
{
    eStoredRecord read = eStoredRecord::UnknownLayout;
    if (blockId == eBlockNode) {
        read = ReadStoredBytes(file, dataEnd, &record, kRecordSize);
    } else if (blockId == eBlockNodeOld6) {
        // The old layout is read into a buffer of its own and then widened. The buffer starts
        // zeroed, so the copy below has defined bytes to work on whatever the read result is.
        unsigned char old[kNodeDefSizeOld6] = {};
        read = ReadStoredBytes(file, dataEnd, old, sizeof old);
        // Clears the whole record first because the 112 old bytes end just before Value112; bytes
        // 112..127 would otherwise keep what the caller's record held.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        std::memcpy(&record, old, sizeof old);
        // The old block's values for bytes 73..75 are discarded. Leaving byte 73 at 0 makes
        // ApplyNodeDefaults below set the three bytes to 1, 25 and 2.
        record.DefaultsSet = 0;
        record.QuantityType = 0;
        record.CoordKind = 0;
        // Forces a terminator into the last name byte (12 + 60 = 72). Records of block 38 don't
        // get this, which is why the name readers further down limit the length with strnlen.
        record.Name[sizeof record.Name - 1] = '\0';
        record.Setting84 = -1;
    } else {
        return eStoredRecord::UnknownLayout;
    }
    // Runs for both layouts and whatever the read result, which is passed on unchanged. A block 38
    // record is altered only if its byte 73 is 0.
    ApplyNodeDefaults(&record);
    return read;
}

// erase returns 1 for a borrowed pointer, which is then just forgotten; its record stays with the
// list that lent it. A result of 0 means this list owns the record and must delete it. Dropping
// the pointer from the set also keeps a later record at the same address from being taken for a
// borrowed one.
void CNodeDefList::FreeRecord(sNodeDef* record)
{
    if (borrowed_.erase(record) == 0) {
        delete record;
    }
}

// Numbers need not be unique: the first node in list order wins, so sorting the list can change
// which of two equal numbers is found.
sNodeDef* CNodeDefList::FindByNumber(int number) const
{
    if (number <= 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sNodeDef* node = GetNextRecord(position);
        if (node->Number == number) {
            return node;
        }
    }
    return nullptr;
}

int CNodeDefList::FindIdByNumber(int number) const
{
    // 120045 becomes 45. A multiple such as 20000 becomes 0, which FindByNumber rejects, so the
    // result is -1.
    if (number > 9999) {
        number %= 10000;
    }
    const sNodeDef* node = FindByNumber(number);
    return node != nullptr ? node->Id : -1;
}

int CNodeDefList::IsAtOrigin(int id) const
{
    const sNodeDef* node = Find(id);
    return node != nullptr && AtOrigin(*node) ? 1 : 0;
}

sNodeDef* CNodeDefList::FindOriginNodeOfObject(int objectId) const
{
    if (objectId <= 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sNodeDef* node = GetNextRecord(position);
        if (node->ObjectId == objectId && AtOrigin(*node)) {
            return node;
        }
    }
    return nullptr;
}

int CNodeDefList::GetObjectId(int id) const
{
    const sNodeDef* node = Find(id);
    return node != nullptr ? node->ObjectId : -1;
}

int CNodeDefList::CountOfObject(int objectId) const
{
    // Keeps an invalid object id (-1) apart from a valid one that carries no nodes (0).
    if (objectId < 1) {
        return -1;
    }
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (GetNextRecord(position)->ObjectId == objectId) {
            ++count;
        }
    }
    return count;
}

int CNodeDefList::GetSatelliteKey(int id) const
{
    if (id < 1) {
        return 0;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sNodeDef* node = GetNextRecord(position);
        // The type is part of the match, so a node with this id but another type does not end the
        // search; if no satellite node follows, the result is -1, not a key.
        if (node->Id == id && node->Type == kNodeTypeSatellite) {
            return node->SatelliteKey;
        }
    }
    return -1;
}

int CNodeDefList::FindSatelliteNode(int satelliteKey, int observationType) const
{
    // The observation type only decides whether a search is made at all; it plays no part in
    // choosing the node.
    if (!((observationType >= 20 && observationType <= 23) || observationType == 33)) {
        return -1;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sNodeDef* node = GetNextRecord(position);
        if (node->Type == kNodeTypeSatellite && node->SatelliteKey == satelliteKey) {
            return node->Id;
        }
    }
    return -1;
}

sNodeDef* CNodeDefList::FindCoincident(int id, int axis) const
{
    const sNodeDef* node = Find(id);
    if (node == nullptr) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sNodeDef* other = GetNextRecord(position);
        // Nodes are told apart by id, so the node itself and any record sharing its id are passed
        // over. The distance along `axis` is not looked at: for axis 2 the indexes 3 and 4 wrap to
        // X and Y, so two nodes one above the other coincide.
        if (other->Id != node->Id && other->ObjectId == node->ObjectId &&
            WithinTolerance(Offset(*other, axis + 1), Offset(*node, axis + 1)) &&
            WithinTolerance(Offset(*other, axis + 2), Offset(*node, axis + 2))) {
            return other;
        }
    }
    return nullptr;
}

int CNodeDefList::CountCoincident(int id, int axis) const
{
    const sNodeDef* node = Find(id);
    if (node == nullptr) {
        return 0;
    }
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sNodeDef* other = GetNextRecord(position);
        // The same test as in FindCoincident and to be kept in step with it, so that a count above
        // 0 goes with a node found there. The node itself is not counted.
        if (other->Id != node->Id && other->ObjectId == node->ObjectId &&
            WithinTolerance(Offset(*other, axis + 1), Offset(*node, axis + 1)) &&
            WithinTolerance(Offset(*other, axis + 2), Offset(*node, axis + 2))) {
            ++count;
        }
    }
    return count;
}

sNodeDef* CNodeDefList::GetReferenceNode(int id, const CObjDefList* objects) const
{
    // Checked before the node is looked up, so even a node at its origin gives null when there is
    // no object list.
    if (objects == nullptr || objects->IsEmpty()) {
        return nullptr;
    }
    sNodeDef* node = Find(id);
    if (node == nullptr) {
        return nullptr;
    }
    if (AtOrigin(*node)) {
        return node;
    }
    if (node->ObjectId <= 0) {
        return nullptr;
    }
    const sObjDef* object = objects->Find(node->ObjectId);
    // The reference node is looked up in this list, so the result is also null when the object is
    // known but its reference node is not held here.
    return object != nullptr ? Find(object->ReferenceNode) : nullptr;
}

// Scans the link records: returns -1 without link records, else the number
// of qualifying links; *first gets the node of the first one on the object.
int CNodeDefList::LinkScan(int objectId, const CHdrList* header, sNodeDef** first) const
{
    if (first != nullptr) {
        *first = nullptr;
    }
    if (header == nullptr) {
        return -1;
    }
    bool anyLink = false;
    int count = 0;
    for (POSITION position = header->GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = header->GetNextEntry(position);
        if (entry->RecId != kNodeLinkRecord) {
            continue;
        }
        // Set before the nodes are resolved, so link records that all fail the tests give 0, while
        // a header without such records gives -1.
        anyLink = true;
        sNodeDef* a = FindByNumber(I32(*entry, 0));
        sNodeDef* b = FindByNumber(I32(*entry, 4));
        if (a == nullptr || b == nullptr || a->ObjectId == b->ObjectId) {
            continue;
        }
        // The two object ids differ at this point, so at most one end can lie on the object.
        sNodeDef* on = a->ObjectId == objectId ? a : (b->ObjectId == objectId ? b : nullptr);
        if (on == nullptr) {
            continue;
        }
        if (count == 0 && first != nullptr) {
            *first = on;
        }
        ++count;
    }
    return anyLink ? count : -1;
}

int CNodeDefList::FindLinkedNodeIdOnObject(int objectId, const CHdrList* header) const
{
    sNodeDef* node = nullptr;
    const int count = LinkScan(objectId, header, &node);
    // Three outcomes are kept apart: -1 for no link records, 0 for links of which none qualifies,
    // otherwise the node's id.
    if (count < 0) {
        return -1;
    }
    return node != nullptr ? node->Id : 0;
}

sNodeDef* CNodeDefList::FindLinkedNodeOnObject(int objectId, const CHdrList* header) const
{
    sNodeDef* node = nullptr;
    LinkScan(objectId, header, &node);
    return node;
}

int CNodeDefList::CountLinksOfObject(int objectId, const CHdrList* header) const
{
    // Folds the -1 for "no link records" into a count of 0.
    return std::max(LinkScan(objectId, header, nullptr), 0);
}

bool CNodeDefList::HoldsId(int id) const
{
    if (id <= 0) {
        return false;  // ids <= 0 are always appended
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (GetNextRecord(position)->Id == id) {
            return true;
        }
    }
    return false;
}

template <class Take>
bool CNodeDefList::AppendCopiesIf(const CNodeDefList* source, Take take)
{
    bool appended = false;
    if (source == nullptr) {
        return false;
    }
    for (POSITION position = source->GetHeadPosition(); position != nullptr;) {
        const sNodeDef* node = source->GetNextRecord(position);
        // HoldsId looks at this list as it grows, so duplicates within the source are caught too:
        // source ids 7, 7, -1, -1 are appended as 7, -1, -1.
        if (take(*node) && !HoldsId(node->Id)) {
            AppendCopy(*node);
            appended = true;
        }
    }
    return appended;
}

int CNodeDefList::CopyLinkedNodes(int idOrNumber, const CNodeDefList* nodes, const CHdrList* header, int append)
{
    // Emptying comes before the checks, so with append 0 the list ends up empty also when the node
    // is not found.
    if (append == 0) {
        DeleteAll();
    }
    if (nodes == nullptr) {
        return 0;
    }
    // 9999 is still looked up as a number; 10000 is the first value taken as an id.
    const sNodeDef* given = idOrNumber > 9999 ? nodes->Find(idOrNumber) : nodes->FindByNumber(idOrNumber);
    if (given == nullptr) {
        return 0;
    }
    bool appended = false;
    if (header != nullptr) {
        for (POSITION position = header->GetHeadPosition(); position != nullptr;) {
            const sHdrEntry* entry = header->GetNextEntry(position);
            if (entry->RecId != kNodeLinkRecord) {
                continue;
            }
            const std::int32_t first = I32(*entry, 0);
            const std::int32_t second = I32(*entry, 4);
            const sNodeDef* other = nullptr;
            // Links hold node numbers, so the given node's number is compared, even when it was
            // found by id. Either end may be the given node; the opposite end is the one copied.
            if (first == given->Number) {
                other = nodes->FindByNumber(second);
            } else if (second == given->Number) {
                other = nodes->FindByNumber(first);
            }
            // Two links to the same node yield one copy, and a node already held does not count as
            // appended.
            if (other != nullptr && !HoldsId(other->Id)) {
                AppendCopy(*other);
                appended = true;
            }
        }
    }
    return appended ? 1 : 0;
}

int CNodeDefList::GetDredgingNodes(CNodeDefList& out, int systemId, const CHdrList* header) const
{
    out.DeleteAll();
    if (header == nullptr) {
        return 0;
    }
    const sHdrEntry* dredging = nullptr;
    // The loop condition stops at the first match, so later records 207 of the same system are not
    // considered.
    for (POSITION position = header->GetHeadPosition(); position != nullptr && dredging == nullptr;) {
        const sHdrEntry* entry = header->GetNextEntry(position);
        if (entry->RecId == kDredgingRecord && (systemId == -1 || I32(*entry, 0) == systemId)) {
            dredging = entry;
        }
    }
    if (dredging == nullptr) {
        return 0;
    }
    // A number without a node is skipped. Repeats are not filtered: the same number at both
    // offsets puts two copies into `out`, and the returned count includes both.
    for (std::size_t offset : {8u, 12u}) {
        if (const sNodeDef* node = FindByNumber(I32(*dredging, offset))) {
            out.AppendCopy(*node);
        }
    }
    // The value serves only as a switch, not as a limit on how many nodes are taken. The records
    // 217 are gathered from the whole header without comparing a system id.
    if (I32(*dredging, 44) > 0) {
        for (POSITION position = header->GetHeadPosition(); position != nullptr;) {
            const sHdrEntry* entry = header->GetNextEntry(position);
            if (entry->RecId != kDredgingNodeRecord) {
                continue;
            }
            const std::int32_t number = I32(*entry, 12);
            if (number <= 0) {
                continue;
            }
            if (const sNodeDef* node = FindByNumber(number)) {
                out.AppendCopy(*node);
            }
        }
    }
    return static_cast<int>(out.GetCount());
}

int CNodeDefList::AppendOfType(int type, const CNodeDefList* source, int append)
{
    if (append == 0) {
        DeleteAll();
    }
    // The result tells whether something was added, so it is 0 when all matching nodes were
    // already held.
    return AppendCopiesIf(source, [type](const sNodeDef& node) { return node.Type == type; }) ? 1 : 0;
}

int CNodeDefList::AppendOfObject(int objectId, const CNodeDefList* source, int append)
{
    if (append == 0) {
        DeleteAll();
    }
    return AppendCopiesIf(source, [objectId](const sNodeDef& node) { return node.ObjectId == objectId; }) ? 1 : 0;
}

int CNodeDefList::AppendPointersOfObject(int objectId, const CNodeDefList* source, int append)
{
    if (append == 0) {
        DeleteAll();
    }
    if (source == nullptr || source == this) {
        return 0;
    }
    bool any = false;
    for (POSITION position = source->GetHeadPosition(); position != nullptr;) {
        sNodeDef* node = source->GetNextRecord(position);
        if (node->ObjectId != objectId) {
            continue;
        }
        // Set before the duplicate check, so the result tells that the source has nodes of the
        // object, not that the list grew.
        any = true;
        // A record is borrowed at most once, also when its id is <= 0 (such
        // ids are never taken as present): DeleteAll must meet it only once.
        if (!HoldsId(node->Id) && borrowed_.count(node) == 0) {
            // The two steps belong together: a pointer in the list but missing from borrowed_
            // would be deleted by FreeRecord while the source still holds it.
            AddTail(node);
            borrowed_.insert(node);
        }
    }
    return any ? 1 : 0;
}

int CNodeDefList::SortAlongAxis(int axis, int ascending)
{
    if (GetCount() < 2) {
        return 0;
    }
    std::vector<sNodeDef*> nodes;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        nodes.push_back(GetNextRecord(position));
    }
    // Sorting is done on a vector of pointers, so swaps move no records and pointers held by
    // callers stay valid.
    BubbleSort(nodes, axis, ascending);
    // Only the list's nodes are rebuilt: records (owned or borrowed) stay.
    RemoveAll();
    for (sNodeDef* node : nodes) {
        AddTail(node);
    }
    return 1;
}

int CNodeDefList::SortByObjects(const CObjDefList* objects, int axis, int ascending)
{
    if (objects == nullptr || objects->GetCount() < 2 || GetCount() < 2) {
        return 0;
    }
    std::vector<sNodeDef*> sorted;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sorted.push_back(GetNextRecord(position));
    }
    BubbleSort(sorted, axis, ascending);
    // Runs parallel to `sorted`: a set entry means the node is back in the list. It keeps each
    // record from being added twice, for example when two listed objects share an id.
    std::vector<bool> placed(sorted.size(), false);
    // From here until the last `place` call, `sorted` is what still refers to the records not yet
    // put back, so there must be no early return in between.
    RemoveAll();
    // Each call walks `sorted` from the start, so the axis order holds within every group. With
    // sorted nodes on objects 2, 1, 2 and an object list of 1, 2, the list becomes the second
    // node, then the first and the third.
    auto place = [&](auto take) {
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (!placed[i] && take(*sorted[i])) {
                AddTail(sorted[i]);
                placed[i] = true;
            }
        }
    };
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;) {
        const int objectId = objects->GetNextRecord(position)->Id;
        place([objectId](const sNodeDef& node) { return node.ObjectId == objectId; });
    }
    // Only nodes whose object is not in the object list are left by now; a fixed node on a listed
    // object has already been placed with that object.
    for (int type : {kNodeTypeFixed, kNodeTypeStation, kNodeTypeSatellite, kNodeTypeUndefined}) {
        place([type](const sNodeDef& node) { return node.Type == type; });
    }
    // Nodes on no listed object (types 3 and 4 among them) keep their place
    // in the list after all others instead of being dropped.
    place([](const sNodeDef&) { return true; });
    return 1;
}

int CNodeDefList::FillComboBox(HWND comboBox, int selectedId, int objectId) const
{
    ::SendMessage(comboBox, CB_RESETCONTENT, 0, 0);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sNodeDef* node = GetNextRecord(position);
        // An object id below 1 switches the filter off.
        if (objectId >= 1 && node->ObjectId != objectId) {
            continue;
        }
        const CString name(node->Name, static_cast<int>(strnlen(node->Name, sizeof node->Name)));
        // The index comes from the control and not from a counter, because a combo box with the
        // sort style inserts the string at its sorted place.
        const LRESULT index =
            ::SendMessage(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(name)));
        // CB_ERR and CB_ERRSPACE are negative. The node is then left out, as there is no item to
        // attach its id to.
        if (index < 0) {
            continue;
        }
        ::SendMessage(comboBox, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(node->Id));
        if (node->Id == selectedId) {
            ::SendMessage(comboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
    }
    return static_cast<int>(::SendMessage(comboBox, CB_GETCOUNT, 0, 0));
}

void CNodeDefList::GetNamesOfObject(int objectId, CStringArray& names, CDWordArray& ids) const
{
    // The two arrays are parallel: names[i] belongs to ids[i]. Both must be emptied and filled
    // together.
    names.RemoveAll();
    ids.RemoveAll();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sNodeDef* node = GetNextRecord(position);
        if (node->ObjectId == objectId) {
            names.Add(CString(node->Name, static_cast<int>(strnlen(node->Name, sizeof node->Name))));
            // Ids are stored unsigned, so a negative one wraps: -1 becomes 4294967295 and has to
            // be cast back to int by the reader.
            ids.Add(static_cast<DWORD>(node->Id));
        }
    }
}
