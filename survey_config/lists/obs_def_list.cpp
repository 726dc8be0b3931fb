// The observation definitions list: block reading over three layouts, the
// finders and counters, the sub-lists, tags and the calibration by id.
#include "survey_config/lists/obs_def_list.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "survey_config/lists/node_def_list.h"
#include "survey_config/types/observation_type_properties.h"
#include "survey_config/units/quantity_types.h"

namespace {

// Copies a text field of an older layout and terminates it inside its
// field: at most `width - 1` characters.
void CopyOldLayoutText(char* to, std::size_t width, const Zav::BoundedBytes& from, std::size_t offset)
{
    from.CopyPadded(offset, to, width - 1);
    // CopyPadded is given only width - 1 bytes, so this last byte is not set by it. An old 11-byte
    // tag therefore yields at most 10 characters, and text that filled its old field completely
    // still ends inside the new one.
    to[width - 1] = '\0';
}

// Decides which observations FindNthEchoSounderObs counts. Adding or removing a type here shifts
// the numbering for systems that have observations of that type, so an n kept by a caller may then
// point at another record.
bool IsEchoSounderType(int type)
{
    switch (type) {
    case kObsTypeSinglebeam:
    case kObsTypeMultibeam:
    case kObsTypeMultiTransducer:
    case kObsTypeDredging:
    case kObsTypeMagnetic:
    case kObsTypeAdcp:
    case kObsTypeSidescanOld:
    case kObsTypeSidescan:
        return true;
    default:
        return false;
    }
}

// A short tag (stored up to 10 characters) equal to the text ignoring case.
bool TagEquals(const char (&tag)[11], const char* text)
{
    // strnlen stops at the 11 bytes of the field, so a tag without a terminator is not read beyond
    // its end. Comparing the lengths first rules out prefix matches: "AB" does not equal "ABC",
    // while "ab" equals "AB".
    const std::size_t length = strnlen(tag, sizeof tag);
    return std::strlen(text) == length && strncasecmp(tag, text, length) == 0;
}

int ObjectOf(const CNodeDefList* nodes, int nodeId) { return nodes != nullptr ? nodes->GetObjectId(nodeId) : -1; }

} // namespace

// Only unset fields are filled, so values already present survive. Type, QuantityType,
// RatioNumerator and Node1 are inputs here and must be set in the record before the call.
int ApplyObservationDefaults(sObsDef* record, int withStdDev)
{
    if (record == nullptr) {
        return 0;
    }
    if (withStdDev != 0 && record->StdDev <= 0.0f) {
        record->StdDev = GetDefaultStdDevInUnit(record->Type, record->QuantityType, 0.0f);
    }
    if (record->Scale == 0.0) {
        record->Scale = GetQuantityFactor(record->QuantityType);
        // For these ranges the ratio numerator becomes part of the scale: a factor of 0.001 with a
        // numerator of 1500 gives 1.5. A numerator of 0 gives a scale of 0, which the calibration
        // functions treat as no scaling.
        if (record->Type == kObsTypeRange &&
            (record->QuantityType == kQuantitySeconds || record->QuantityType == kQuantityMilliseconds)) {
            record->Scale *= record->RatioNumerator;
        }
    }
    if (record->Setting96 == 0) {
        record->Setting96 = record->Node1;
    }
    return 1;
}

// ---- Family hooks ------------------------------------------------------------------

void CObsDefList::PrepareForTable(sObsDef& record) { record.Transient = 0; }
void CObsDefList::PrepareForBlock(sObsDef& record) { record.Transient = 0; }

// The block id selects the layout. The current layout is read straight into the record, while the
// two older ones go through a byte buffer and are moved field by field to their present offsets.
// An unknown id returns before anything is read or the record is touched.
eStoredRecord CObsDefList::ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sObsDef& record)
{
    std::size_t size = 0;
    if (blockId == eBlockObservation) {
        return ReadStoredBytes(file, dataEnd, &record, kRecordSize);
    }
    if (blockId == eBlockObservationOld37) {
        size = kObsDefSizeOld37;
    } else if (blockId == eBlockObservationOld4) {
        size = kObsDefSizeOld4;
    } else {
        return eStoredRecord::UnknownLayout;
    }
    // Sized for the larger old layout, so the 192-byte one fits as well. The BoundedBytes view
    // below is limited to the size of the layout actually chosen.
    unsigned char old[kObsDefSizeOld37] = {};
    // The status is kept and returned only after the conversion, so the record is overwritten
    // whatever the result. Callers have to check the status before they use the record.
    const eStoredRecord read = ReadStoredBytes(file, dataEnd, old, static_cast<UINT>(size));
    const Zav::BoundedBytes s(old, size);
    // Clears what the old layouts do not supply, such as Quadratic, where 0 means no quadratic
    // term, and the reserved tail.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    s.Read(0, record.Id);
    s.Read(4, record.LinkNumber);
    s.Read(8, record.SystemId);
    CopyOldLayoutText(record.Name, sizeof record.Name, s, 12);
    s.Read(76, record.Node1);
    s.Read(80, record.Node2);
    s.Read(84, record.Type);
    s.Read(88, record.QuantityType);
    // One copy fills Param104, both ratio values, both offsets and Scale, 6 × 8 = 48 bytes. It
    // runs past the first member on purpose and depends on these six staying adjacent and in this
    // order in the packed struct.
    s.CopyPadded(104, &record.Param104, 48);  // the six doubles 104..151
    // The old layouts have no quadratic term, so the standard deviation sits at 152, 8 bytes
    // before its present place at 160.
    s.Read(152, record.StdDev);
    // In the 200-byte layout the fields after the doubles all lie 8 bytes lower than today: Tag1
    // at 160 instead of 168, Timeout at 196 instead of 204.
    if (size == kObsDefSizeOld37) {
        s.Read(74, record.Setting74);
        s.Read(75, record.Setting75);
        s.Read(92, record.Setting92);
        s.Read(96, record.Setting96);
        s.Read(156, record.Value164);
        CopyOldLayoutText(record.Tag1, sizeof record.Tag1, s, 160);
        CopyOldLayoutText(record.Tag2, sizeof record.Tag2, s, 171);
        CopyOldLayoutText(record.BufferName, sizeof record.BufferName, s, 182);
        s.Read(196, record.Timeout);
    } else {
        // The 192-byte layout also lacks Value164, which moves the texts down another 4 bytes. The
        // buffer name ends at 178 + 14 = 192, so there is no stored time-out.
        CopyOldLayoutText(record.Tag1, sizeof record.Tag1, s, 156);
        CopyOldLayoutText(record.Tag2, sizeof record.Tag2, s, 167);
        CopyOldLayoutText(record.BufferName, sizeof record.BufferName, s, 178);
        // Needs record.Type, which was read above. Settings 74, 75, 92 and 96 stay 0 for this
        // layout; ApplyObservationDefaults later turns a 0 in Setting96 into the first node id.
        record.Timeout = GetDefaultTimeout(record.Type);
    }
    return read;
}

// ---- Finders ---------------------------------------------------------------------------

sObsDef* CObsDefList::FindByLinkNumber(int linkNumber) const
{
    // Without this test, 0 would return the first observation whose link number is 0.
    if (linkNumber == 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        if (obs->LinkNumber == linkNumber) {
            return obs;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindNthOfSystem(int systemId, int type, int n) const
{
    if (systemId <= 0 || n < 1) {
        return nullptr;
    }
    int seen = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        // The increment comes last in the condition, so only records that pass the other tests are
        // counted. With types 54, 11, 54 in one system, type 54 and n = 2 give the third record.
        if (obs->SystemId == systemId && (type < 1 || obs->Type == type) && ++seen == n) {
            return obs;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindNthOfType(int type, int n) const
{
    if (n < 1) {
        return nullptr;
    }
    int seen = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        // The type is compared as given, so a value below 1 is not a wildcard here, unlike in
        // FindNthOfSystem.
        if (obs->Type == type && ++seen == n) {
            return obs;
        }
    }
    return nullptr;
}

namespace {

// The node and type test shared by the finders and CountByNodes; an argument below 1 switches its
// own test off. The order of the nodes matters: node1 is compared with Node1 only, never with
// Node2.
bool MatchesNodes(const sObsDef& obs, int type, int node1, int node2)
{
    return (type < 1 || obs.Type == type) && (node1 < 1 || obs.Node1 == node1) && (node2 < 1 || obs.Node2 == node2);
}

} // namespace

sObsDef* CObsDefList::FindBySystemAndNodes(int systemId, int type, int node1, int node2) const
{
    if (systemId <= 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        if (obs->SystemId == systemId && MatchesNodes(*obs, type, node1, node2)) {
            return obs;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindByTypeAndNodes(int type, int node1, int node2) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        // The type has already been compared exactly, so 0 is passed to switch off the optional
        // type test in MatchesNodes. The nodes keep their wildcards.
        if (obs->Type == type && MatchesNodes(*obs, 0, node1, node2)) {
            return obs;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindPairedBySystemAndNodes(int systemId, int type, int node1, int node2) const
{
    if (systemId <= 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        // Of two observations linked as 7 and -7, only the one holding -7 can be returned.
        if (obs->LinkNumber < 0 && obs->SystemId == systemId && MatchesNodes(*obs, type, node1, node2)) {
            return obs;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindPairedByTypeAndNodes(int type, int node1, int node2) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        if (obs->LinkNumber < 0 && obs->Type == type && MatchesNodes(*obs, 0, node1, node2)) {
            return obs;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindByNode(const int* nodeId, int testNode1, int testNode2) const
{
    if (nodeId == nullptr) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        // The id is compared exactly, with no wildcard for values below 1. With both flags 0
        // nothing matches and the result is null.
        if ((testNode1 != 0 && obs->Node1 == *nodeId) || (testNode2 != 0 && obs->Node2 == *nodeId)) {
            return obs;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindPaired(const sObsDef* obs) const
{
    if (obs == nullptr) {
        return nullptr;
    }
    // Negated in 64 bits because the lowest 32-bit value has no 32-bit negation. The search works
    // from either side: 7 finds -7 and -7 finds 7.
    const long long wanted = -static_cast<long long>(obs->LinkNumber);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* other = GetNextRecord(position);
        if (other->LinkNumber == wanted) {
            return other;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindPairedOfKind(const sObsDef* obs) const
{
    if (obs == nullptr) {
        return nullptr;
    }
    const long long wanted = -static_cast<long long>(obs->LinkNumber);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* other = GetNextRecord(position);
        // A matching link number alone does not end the search, since the type must fit too. A
        // pressure observation with link 4 passes over a -4 of type 50 and takes a later -4 of
        // type 88.
        if (other->LinkNumber != wanted) {
            continue;
        }
        if (obs->Type == kObsTypePressure && (other->Type == kObsTypeRovDepth || other->Type == kObsTypeDraft)) {
            return other;
        }
        if (obs->Type == kObsTypeLayback && other->Type == kObsTypeBearingTrue) {
            return other;
        }
    }
    return nullptr;
}

sObsDef* CObsDefList::FindNthEchoSounderObs(int systemId, int n) const
{
    if (systemId <= 0 || n < 1) {
        return nullptr;
    }
    int seen = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        if (obs->SystemId == systemId && IsEchoSounderType(obs->Type) && ++seen == n) {
            return obs;
        }
    }
    return nullptr;
}

int CObsDefList::CountOfType(int type) const
{
    // -1 marks an invalid argument, as distinct from 0 for no match. Type 0 is accepted and
    // counted like the others.
    if (type < 0) {
        return -1;
    }
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        count += GetNextRecord(position)->Type == type ? 1 : 0;
    }
    return count;
}

int CObsDefList::CountOfSystem(int systemId) const
{
    if (systemId < 1) {
        return -1;
    }
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        count += GetNextRecord(position)->SystemId == systemId ? 1 : 0;
    }
    return count;
}

int CObsDefList::CountByNodes(int node1, int node2) const
{
    // The first node is mandatory, but a node2 below 1 matches any second node: (5, 0) counts
    // every observation whose Node1 is 5.
    if (node1 < 1) {
        return -1;
    }
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        count += MatchesNodes(*GetNextRecord(position), 0, node1, node2) ? 1 : 0;
    }
    return count;
}

// ---- Sub-lists -----------------------------------------------------------------------

namespace {

// Common body of the Copy operations; take decides for each record. The target's former content is
// dropped even when nothing matches.
template <class Take>
void CopyIf(const CObsDefList& list, CObsDefList* out, Take take)
{
    // Filling a list from itself is refused, because DeleteAll would free the very records the
    // loop is about to read. The list then stays unchanged.
    if (out == nullptr || out == &list) {
        return;
    }
    out->DeleteAll();
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = list.GetNextRecord(position);
        if (take(*obs)) {
            out->AppendCopy(*obs);
        }
    }
}

} // namespace

void CObsDefList::CopyOfSystem(CObsDefList* out, int systemId) const
{
    CopyIf(*this, out, [systemId](const sObsDef& obs) { return obs.SystemId == systemId; });
}

void CObsDefList::CopyOfType(CObsDefList* out, int type) const
{
    CopyIf(*this, out, [type](const sObsDef& obs) { return obs.Type == type; });
}

void CObsDefList::CopyByBufferName(CObsDefList* out, const char* text) const
{
    // A null text counts as empty and so selects the observations without a buffer name. The
    // comparison is case-sensitive, unlike that of the tags.
    const std::string wanted = text != nullptr ? text : "";
    CopyIf(*this, out, [&wanted](const sObsDef& obs) {
        return std::string(obs.BufferName, strnlen(obs.BufferName, sizeof obs.BufferName)) == wanted;
    });
}

void CObsDefList::CopyOfTypeOnObject(CObsDefList* out, const CNodeDefList* nodes, int type, int objectId) const
{
    CopyIf(*this, out, [&](const sObsDef& obs) {
        // Find comes first so that an observation whose first node is not in the list is left out,
        // whatever object id GetObjectId would give for it.
        return obs.Type == type && nodes != nullptr && nodes->Find(obs.Node1) != nullptr &&
               ObjectOf(nodes, obs.Node1) == objectId;
    });
}

// Selects observations that leave the object: made at one of its nodes, towards a node of another
// object. One from object 3 to object 5 is found here for 3 and by CopyToObject for 5; one within
// a single object is found by neither.
void CObsDefList::CopyFromObject(CObsDefList* out, const CNodeDefList* nodes, int objectId) const
{
    CopyIf(*this, out, [&](const sObsDef& obs) {
        if (obs.Node1 < 1 || obs.Node2 < 1 || nodes == nullptr) {
            return false;
        }
        const sNodeDef* first = nodes->Find(obs.Node1);
        const sNodeDef* second = nodes->Find(obs.Node2);
        return first != nullptr && second != nullptr && first->ObjectId == objectId && second->ObjectId != objectId;
    });
}

// The mirror of CopyFromObject, with the roles of the two nodes exchanged. Without a node list the
// target is emptied and stays empty.
void CObsDefList::CopyToObject(CObsDefList* out, const CNodeDefList* nodes, int objectId) const
{
    CopyIf(*this, out, [&](const sObsDef& obs) {
        if (obs.Node1 < 1 || obs.Node2 < 1 || nodes == nullptr) {
            return false;
        }
        const sNodeDef* first = nodes->Find(obs.Node1);
        const sNodeDef* second = nodes->Find(obs.Node2);
        return first != nullptr && second != nullptr && second->ObjectId == objectId && first->ObjectId != objectId;
    });
}

void CObsDefList::ListByNodes(CObsDefRefList* out, const int* node1, const int* node2) const
{
    if (out == nullptr) {
        return;
    }
    // Emptied before the node pointers are checked, so a null node leaves an empty list and not
    // the result of an earlier call.
    out->DeleteAll();
    if (node1 == nullptr || node2 == nullptr) {
        return;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        if (obs->Node1 == *node1 && obs->Node2 == *node2) {
            // Stores the pointer itself, so the entry is valid only as long as this list keeps the
            // record. Changes made through it change this list.
            out->AddTail(obs);
        }
    }
}

void CObsDefList::ListByNode(CObsDefRefList* out, const int* node, int testNode1, int testNode2) const
{
    if (out == nullptr) {
        return;
    }
    out->DeleteAll();
    if (node == nullptr) {
        return;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        // A single condition covers both nodes, so an observation with the node at both ends is
        // added once.
        if ((testNode1 != 0 && obs->Node1 == *node) || (testNode2 != 0 && obs->Node2 == *node)) {
            out->AddTail(obs);
        }
    }
}

// ---- Tags and systems -----------------------------------------------------------------

int CObsDefList::CountTagUses(int systemId, const char* text, int skip1, int skip2, int skip3) const
{
    if (systemId <= 0 || text == nullptr || *text == '\0') {
        return -1;
    }
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = GetNextRecord(position);
        // Ids start at 1, so a caller with fewer than three observations to leave out can pass 0
        // for the rest.
        if (obs->SystemId != systemId || obs->Id == skip1 || obs->Id == skip2 || obs->Id == skip3) {
            continue;
        }
        // The two tags are counted separately: an observation carrying the text in both adds 2.
        count += TagEquals(obs->Tag1, text) ? 1 : 0;
        count += TagEquals(obs->Tag2, text) ? 1 : 0;
    }
    return count;
}

void CObsDefList::ClearTag(int systemId, const char* text)
{
    // An empty text is refused, as it would only match tags that are already empty.
    if (systemId <= 0 || text == nullptr || *text == '\0') {
        return;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObsDef* obs = GetNextRecord(position);
        if (obs->SystemId != systemId) {
            continue;
        }
        if (TagEquals(obs->Tag1, text)) {
            // The whole field is zeroed, not just its first byte, so no old characters remain
            // behind the terminator in byte copies of the record.
            std::memset(obs->Tag1, 0, sizeof obs->Tag1);
        }
        if (TagEquals(obs->Tag2, text)) {
            std::memset(obs->Tag2, 0, sizeof obs->Tag2);
        }
    }
}

// The array is not emptied first, so calls on several lists can gather into one array. Ids already
// in it before the call also count as held and are not added again.
void CObsDefList::CollectSystemIds(CUIntArray& ids) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const UINT id = static_cast<UINT>(GetNextRecord(position)->SystemId);
        bool held = false;
        for (INT_PTR i = 0; i < ids.GetSize() && !held; ++i) {
            held = ids[i] == id;
        }
        if (!held) {
            ids.Add(id);
        }
    }
}

// The result of Find goes on unchecked because ApplyObsCalibration returns x for null. With
// offsets 1 and 0.5, scale 2 and no quadratic term, a raw 10 gives (10 + 1.5) × 2 = 23.
double CObsDefList::ApplyCalibration(double x, int obsId) const { return ApplyObsCalibration(x, Find(obsId)); }

// Leaves out the offsets and the quadratic term: the same record turns 10 into 20.
double CObsDefList::ApplyScale(double x, int obsId) const { return ApplyObsScale(x, Find(obsId)); }
