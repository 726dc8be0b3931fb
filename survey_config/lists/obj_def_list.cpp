// The object definitions list: record defaults, block 5 over four stored
// generations, the lookups of main, linked and observing objects, and the
// maintenance passes (normalising from header records, renumbering indices,
// sharing tide and environment settings).
#include "survey_config/lists/obj_def_list.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <vector>

#include "survey_config/header/hdr_entry.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def.h"

using Zav::hdr::I32;

namespace {

// The three record numbers are compared with RecId while scanning the header list: 197 and 213 in
// Normalize, 230 in LinkedObjectIds.
constexpr int kReferencePointRecord = 197;
constexpr int kSquatModelRecord = 213;
constexpr int kLinkedNodesRecord = 230;
// Normalize compares with a strict greater-than, so 1000000 itself is not copied while 1000001 is.
constexpr std::int32_t kGroupCopyThreshold = 1000000;

// Type 0 is both the vessel type and the value of a type not yet set, so the answer is only
// meaningful once ApplyObjectTypeDefault or Normalize has run on the record.
bool IsVesselType(int type) { return type == kObjTypeVessel || type == kObjTypeSurveyVessel; }

// One field carried from a stored record: `length` bytes at `from` to `to`.
struct sMove {
    // Offset inside the record being filled, while `from` counts from the start of the stored
    // bytes. `to` plus `length` must stay within the target record, because the tables are the
    // only thing that keeps the writes inside it.
    std::size_t to;
    std::size_t from;
    std::size_t length;
};

// Works on raw byte offsets, so it depends on the packed layout of sObjDef: moving or resizing a
// field there means correcting the `to` values in each table below. Fields that no move names keep
// what the caller put there, normally the defaults.
void Apply(const Zav::BoundedBytes& stored, sObjDef& object, std::initializer_list<sMove> moves)
{
    auto* out = reinterpret_cast<unsigned char*>(&object);
    for (const sMove& move : moves) {
        stored.CopyPadded(move.from, out + move.to, move.length);
    }
}

// The counterpart of Apply for the tide record; its `to` offsets are tied to the layout of
// sTideDef in the same way.
void ApplyTide(const Zav::BoundedBytes& stored, sTideDef& tide, std::initializer_list<sMove> moves)
{
    auto* out = reinterpret_cast<unsigned char*>(&tide);
    for (const sMove& move : moves) {
        stored.CopyPadded(move.from, out + move.to, move.length);
    }
}

// The fields of the 29296-byte layout (also the base of the 29288 one).
void Carry29296(const Zav::BoundedBytes& s, sObjDef& o, bool withIndex)
{
    // Bytes 8 to 51 sit where the current record has them, while the groups and settings come from
    // the far end of the stored record. The last move takes 16 bytes to fill Value232 and Value240
    // together. This layout supplies no Type and nothing from 256 on, so those fields keep their
    // earlier values.
    Apply(s, o, {{8, 8, 4}, {12, 12, 36}, {48, 48, 4}, {52, 28056, 40}, {92, 28096, 40}, {132, 28136, 40},
                 {212, 29256, 4}, {216, 29260, 4}, {220, 29264, 4}, {224, 29268, 4}, {232, 29272, 16}});
    if (withIndex) {
        // These two fields occupy bytes 29288 to 29295, which a 29288-byte record does not have.
        // Without them Index and Setting252 keep the values they had, which is -1 in a new record.
        Apply(s, o, {{248, 29288, 4}, {252, 29292, 4}});
    }
}

// The fields of the 29432-byte layout; 324 from one byte or a whole int32.
void Carry29432(const Zav::BoundedBytes& s, sObjDef& o, bool wide324)
{
    // Not interchangeable with the 29296-byte table: settings 212 to 224 start at 29252 here and
    // at 29256 there. The tide group at 172 and Settings352 are not filled, because the stored
    // tide data has another form and is moved separately by ConvertStoredObject.
    Apply(s, o, {{6, 6, 1},         {7, 7, 1},         {8, 8, 4},         {12, 12, 36},      {48, 48, 4},
                 {52, 28056, 40},   {92, 28096, 40},   {132, 28136, 40},  {212, 29252, 4},   {216, 29256, 4},
                 {220, 29260, 4},   {224, 29264, 4},   {232, 29272, 16},  {248, 29288, 4},   {252, 29292, 4},
                 {256, 29296, 4},   {260, 29300, 4},   {264, 29304, 4},   {268, 29308, 40},  {308, 29348, 4},
                 {312, 29352, 4},   {316, 29356, 4},   {320, 29360, 4},   {328, 29368, 4},   {332, 29372, 4},
                 {336, 29376, 4},   {340, 29380, 4},   {344, 29384, 4},   {348, 29388, 4}});
    if (wide324) {
        Apply(s, o, {{324, 29364, 4}});
    } else {
        // Takes just the low byte and widens it without sign, so a stored int32 of 257 (bytes 1,
        // 1, 0, 0) gives 1 here and 257 with `wide324`. Block reading uses this form,
        // ConvertStoredObject the wide one.
        o.Setting324 = s.ReadOr<std::uint8_t>(29364, 0);
    }
}

void Carry1424(const Zav::BoundedBytes& s, sObjDef& o, bool wide324)
{
    // The move of 120 bytes at 52 covers Group52, Group92 and Group132 in one piece and has to
    // stop at 172. From there the stored record holds its old tide data, which must not land in
    // the Tide group of the current record.
    Apply(s, o, {{6, 6, 1},       {7, 7, 1},       {8, 8, 4},       {12, 12, 36},    {48, 48, 4},
                 {52, 52, 120},   {212, 1248, 4},  {216, 1252, 4},  {220, 1256, 4},  {224, 1260, 4},
                 {232, 1264, 16}, {248, 1280, 4},  {252, 1284, 4},  {256, 1288, 4},  {260, 1292, 4},
                 {264, 1296, 4},  {268, 1300, 40}, {308, 1340, 4},  {312, 1344, 4},  {316, 1348, 4},
                 {320, 1352, 4},  {328, 1360, 4},  {332, 1364, 4},  {336, 1368, 4},  {340, 1372, 4},
                 {344, 1376, 4},  {348, 1380, 4}});
    if (wide324) {
        Apply(s, o, {{324, 1356, 4}});
    } else {
        o.Setting324 = s.ReadOr<std::uint8_t>(1356, 0);
    }
}

} // namespace

// ---- Record defaults ---------------------------------------------------------------

void InitObjectDefinition(sObjDef& record)
{
    // Zeroing first also clears the name, the reserved settings and Tide, so a new record has tide
    // id 0, not -1; ShareTideSettings tells the two apart.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.Size = kObjDefSize;
    record.Version = kObjDefVersion;
    record.Setting212 = -1;
    record.Setting216 = -1;
    record.Setting220 = -1;
    record.Setting224 = -1;
    record.Index = -1;
    record.Setting252 = -1;
    record.Setting260 = 5;
    record.Value320 = 1.01325f;
    record.Value328 = 1000.0f;
}

// Ids outside the listed ranges give 0, which is also the vessel type. Thus 199 gives 0, 200 and
// 299 give 1, 300 gives 2 and 500 gives 0 again.
int GetObjectTypeOfId(int id)
{
    if (id == -2) {
        return kObjTypeEarth;
    }
    if (id == -1) {
        return kObjTypeSpace;
    }
    if (id >= 200 && id <= 299) {
        return kObjTypeStreamer;
    }
    if (id >= 300 && id <= 399) {
        return kObjTypeGunArray;
    }
    if (id >= 400 && id <= 499) {
        return kObjTypeTowed;
    }
    return 0;
}

void ApplyObjectTypeDefault(sObjDef& record)
{
    // A non-zero type is never overridden, so repeating the call changes nothing. As 0 also means
    // vessel, a record with type 0 and id 250 becomes a streamer, while one with id 5 stays a
    // vessel.
    if (record.Type == 0) {
        record.Type = GetObjectTypeOfId(record.Id);
    }
}

// ---- Converters -----------------------------------------------------------------

std::size_t GetStoredObjectSize(int layout)
{
    switch (layout) {
    case 0:
        return kObjDefSize28060;
    case 1:
        return kObjDefSize29288;
    case 2:
        return kObjDefSize29296;
    case 3:
        return kObjDefSize29432;
    case 4:
        return kObjDefSize1424;
    default:
        return 0;
    }
}

bool ConvertStoredObject(int layout, const void* stored, std::size_t size, sObjDef* object, sTideDef* tide)
{
    const std::size_t wanted = GetStoredObjectSize(layout);
    // All checks come before the first write, so a refused call leaves both output records as they
    // were.
    if (wanted == 0 || stored == nullptr || object == nullptr || tide == nullptr || size < wanted) {
        return false;
    }
    // The view is limited to the size of the layout rather than to `size`, so surplus bytes after
    // the record are ignored.
    const Zav::BoundedBytes s(stored, wanted);
    // Defaults go in before the moves because no layout supplies every field. Layouts 0 to 2 carry
    // no type, for example, so Type stays 0 until ApplyObjectTypeDefault or Normalize sets it;
    // this function does not apply the type default itself.
    InitObjectDefinition(*object);
    std::memset(static_cast<void*>(tide), 0, sizeof *tide);
    sObjDef& o = *object;
    switch (layout) {
    case 0:
        // The oldest layout has no 8-byte prefix: the id is at 0, so the leading fields sit 8
        // bytes lower than in the later layouts. Only the first element of Group52 and of Group92
        // is stored.
        Apply(s, o, {{8, 0, 4}, {12, 4, 36}, {48, 40, 4}, {52, 28048, 4}, {92, 28056, 4}});
        // Group132[0] is derived from the same stored value as Group92[0]: 1000005 at 28056 gives
        // 1000005 and 1000007. Normalize uses the same offset of 2, but only for values above its
        // threshold.
        o.Group132[0] = s.ReadOr<std::int32_t>(28056, 0) + 2;
        break;
    case 1:
    case 2:
        Apply(s, o, {{8, 8, 4}, {12, 12, 36}, {48, 48, 4}, {52, 28056, 40}, {92, 28096, 40}, {132, 28136, 40},
                     {212, 29256, 4}, {216, 29260, 4}, {220, 29264, 4}, {224, 29268, 4}, {232, 29272, 8},
                     {240, 29280, 8}});
        // Layout 1 ends at byte 29288, just before these two fields, so there Index and Setting252
        // keep their default of -1.
        if (layout == 2) {
            Apply(s, o, {{248, 29288, 4}, {252, 29292, 4}});
        }
        ApplyTide(s, *tide, {{0, 28176, 4}, {8, 28184, 4}, {12, 28192, 4}, {16, 28196, 16}, {32, 28212, 1044}});
        // Fixed at -1 for layouts 1 and 2, whatever the stored record holds.
        tide->Integer = -1;
        break;
    case 3:
        Carry29432(s, o, true);
        ApplyTide(s, *tide, {{0, 28176, 4}, {4, 28180, 4}, {8, 28184, 4}, {12, 28188, 4}, {16, 28192, 16},
                             {32, 28208, 1044}});
        break;
    case 4:
        Carry1424(s, o, true);
        ApplyTide(s, *tide, {{0, 172, 4}, {4, 176, 4}, {8, 180, 4}, {12, 184, 4}, {16, 188, 16}, {32, 204, 1044},
                             {1076, 1384, 4}, {1080, 1388, 4}, {1084, 1392, 4}});
        break;
    default:
        return false;
    }
    o.Size = kObjDefSize;
    o.Version = kObjDefVersion;
    // The stored paths may fill their fields: each stays terminated inside.
    for (auto& path : tide->Paths) {
        path[sizeof path - 1] = '\0';
    }
    return true;
}

// ---- Block file --------------------------------------------------------------------

void CObjDefList::InitRecord(sObjDef& record) const
{
    InitObjectDefinition(record);
    ApplyObjectTypeDefault(record);
}

void CObjDefList::PrepareForBlock(sObjDef& record)
{
    record.Size = kObjDefSize;
    record.Version = kObjDefVersion;
}

int CObjDefList::ReadBlock(CFile& file, int prefixed)
{
    // Kept in a member because the base class calls ReadStoredRecord with a fixed parameter list.
    // It has to be set before the base call and stays in force until the next ReadBlock.
    prefixed_ = prefixed;
    return CDefinitionList::ReadBlock(file);
}

eStoredRecord CObjDefList::ReadStoredRecord(CFile& file, int, ULONGLONG dataEnd, sObjDef& record)
{
    std::int32_t storedSize = 0;
    std::uint8_t version = 0;
    std::uint8_t subVersion = 0;
    if (prefixed_ != 0) {
        // Zeroed so that missing bytes read as version 0, which selects the 29296-byte layout
        // below.
        unsigned char prefix[8] = {};
        const ULONGLONG position = file.GetPosition();
        Zav::ReadBoundedRecord(file, dataEnd, prefix, sizeof prefix);
        // The prefix is part of the stored record, so the position goes back to its start and the
        // full record is read again from there.
        file.Seek(static_cast<LONGLONG>(position), CFile::begin);
        std::memcpy(&storedSize, prefix, 4);
        version = prefix[4];
        // Byte 5 is taken as a sub-version only from version 4 on; older records report 0 and so
        // cannot fail the check below.
        subVersion = version >= 4 ? prefix[5] : 0;
    }
    // Version and size must both match to select another layout. Version 5 with a size of 1424,
    // for instance, is read as 29296 bytes, as is any record when `prefixed_` is 0.
    std::size_t layout = kObjDefSize29296;
    if (version == 5 && storedSize == kObjDefSize) {
        layout = kObjDefSize;
    } else if (version == 4 && storedSize == static_cast<std::int32_t>(kObjDefSize1424)) {
        layout = kObjDefSize1424;
    } else if (version == 3 && storedSize == static_cast<std::int32_t>(kObjDefSize29432)) {
        layout = kObjDefSize29432;
    }
    // Returns before the record is consumed, leaving the file at its start and `record` unchanged.
    if ((layout == kObjDefSize || layout == kObjDefSize1424) && subVersion != 0) {
        return eStoredRecord::UnknownLayout;
    }
    eStoredRecord read;
    if (layout == kObjDefSize) {
        // The current layout is the same in the file as in memory, so the bytes go straight into
        // the record without a conversion.
        read = ReadStoredBytes(file, dataEnd, &record, kRecordSize);
    } else {
        // The buffer starts zeroed, and the fields are carried over whatever `read` says. The
        // caller must therefore look at the returned status before keeping the record.
        std::vector<unsigned char> stored(layout, 0);
        read = ReadStoredBytes(file, dataEnd, stored.data(), static_cast<UINT>(layout));
        const Zav::BoundedBytes s(stored.data(), stored.size());
        if (layout == kObjDefSize1424) {
            Carry1424(s, record, false);
        } else if (layout == kObjDefSize29432) {
            Carry29432(s, record, false);
        } else {
            Carry29296(s, record, true);
        }
    }
    // Older records are now in the current form, so size and version are stamped to match; the
    // carry functions leave these bytes alone.
    record.Size = kObjDefSize;
    record.Version = kObjDefVersion;
    // Has to follow the carrying, since it needs the stored Id and Type. The 29296-byte layout has
    // no type at all and gets one only here.
    ApplyObjectTypeDefault(record);
    return read;
}

// ---- Lookups ---------------------------------------------------------------------------

sObjDef* CObjDefList::GetMainObject() const
{
    sObjDef* firstVessel = nullptr;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObjDef* object = GetNextRecord(position);
        if (IsVesselType(object->Type)) {
            // Id 1 wins only on a vessel. With a streamer 200, a vessel 7 and a survey vessel 1 in
            // that order the result is 1; without the last it is 7, and with the streamer alone it
            // is 200.
            if (object->Id == 1) {
                return object;
            }
            if (firstVessel == nullptr) {
                firstVessel = object;
            }
        }
    }
    if (firstVessel != nullptr) {
        return firstVessel;
    }
    return IsEmpty() ? nullptr : GetRecordAt(GetHeadPosition());
}

sObjDef* CObjDefList::FindPipeBundle() const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObjDef* object = GetNextRecord(position);
        if (object->Type == kObjTypePipeBundle) {
            return object;
        }
    }
    return nullptr;
}

sObjDef* CObjDefList::FindByIndex(int index) const
{
    // Unnumbered objects carry an index of -1, so without this guard a search for -1 would return
    // one of them as a match.
    if (index < 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObjDef* object = GetNextRecord(position);
        if (object->Index == index) {
            return object;
        }
    }
    return nullptr;
}

int CObjDefList::GetMaxIndex() const
{
    // Unlike GetMinIndex this does not skip -1, so a list of unnumbered objects gives -1 and stays
    // distinct from an empty one.
    int result = INT_MIN;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        result = std::max(result, static_cast<int>(GetNextRecord(position)->Index));
    }
    return result;
}

int CObjDefList::GetMinIndex() const
{
    int result = -1;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const int index = GetNextRecord(position)->Index;
        // The first index other than -1 replaces the starting value, and after that only smaller
        // ones do. Indices -1, 4 and 2 give 2.
        if (index != -1 && (result == -1 || index < result)) {
            result = index;
        }
    }
    return result;
}

int CObjDefList::CountOfType(int type) const
{
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (GetNextRecord(position)->Type == type) {
            ++count;
        }
    }
    return count;
}

int CObjDefList::HasReferenceNode(int nodeId) const
{
    // Keeps a negative ReferenceNode stored in a record from counting as a real node.
    if (nodeId < 0) {
        return 0;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (GetNextRecord(position)->ReferenceNode == nodeId) {
            return 1;
        }
    }
    return 0;
}

sNodeDef* CObjDefList::GetReferenceNode(int objectId, const CNodeDefList* nodes) const
{
    if (nodes == nullptr || nodes->IsEmpty()) {
        return nullptr;
    }
    const sObjDef* object = Find(objectId);
    return object != nullptr ? nodes->Find(object->ReferenceNode) : nullptr;
}

int CObjDefList::GetReferenceNodeId(int objectId) const
{
    const sObjDef* object = Find(objectId);
    // A result of -1 can also be the stored ReferenceNode of an object that exists, so it does not
    // prove the object is absent.
    return object != nullptr ? object->ReferenceNode : -1;
}

int CObjDefList::GetObjectType(int objectId) const
{
    const sObjDef* object = Find(objectId);
    return object != nullptr ? object->Type : -1;
}

sObjDef* CObjDefList::FindObjectOfNode(int nodeId, const CNodeDefList* nodes) const
{
    if (nodeId <= 0 || nodes == nullptr) {
        return nullptr;
    }
    const sNodeDef* node = nodes->Find(nodeId);
    return node != nullptr ? Find(node->ObjectId) : nullptr;
}

sObjDef* CObjDefList::FindObjectOfSystem(int systemId, const CObsDefList* observations,
                                         const CNodeDefList* nodes) const
{
    if (observations == nullptr || nodes == nullptr) {
        return nullptr;
    }
    for (POSITION position = observations->GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = observations->GetNextRecord(position);
        if (obs->SystemId != systemId || obs->Node1 == -1) {
            continue;
        }
        const sNodeDef* node = nodes->Find(obs->Node1);
        if (node == nullptr || node->Type == kNodeTypeStation || node->Type == kNodeTypeFixed ||
            node->Type == kNodeTypeSatellite) {
            continue;
        }
        // The first usable observation decides. If its node names an object that is not in this
        // list the result is null, and later observations are not tried.
        return Find(node->ObjectId);
    }
    return nullptr;
}

sObjDef* CObjDefList::FindObjectOfSystemDef(const sSysDef* system, const CObsDefList* observations,
                                            const CNodeDefList* nodes) const
{
    return system != nullptr ? FindObjectOfSystem(system->Id, observations, nodes) : nullptr;
}

int CObjDefList::FindObservingNode(int objectId, int secondObjectId, const CNodeDefList* nodes,
                                   const CObsDefList* observations) const
{
    // Three kinds of result must be kept apart: 0 when these conditions rule the search out, -1
    // when the search cannot run or finds nothing, and otherwise a node id.
    if (IsEmpty() || Find(objectId) != nullptr || (secondObjectId > 0 && Find(secondObjectId) == nullptr)) {
        return 0;
    }
    if (nodes == nullptr || observations == nullptr) {
        return -1;
    }
    for (POSITION position = observations->GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = observations->GetNextRecord(position);
        if (obs->Node2 <= 0) {
            continue;
        }
        const sNodeDef* first = nodes->Find(obs->Node1);
        const sNodeDef* second = nodes->Find(obs->Node2);
        if (first == nullptr || second == nullptr) {
            continue;
        }
        if (first->Type != kNodeTypeConstrained && first->Type != kNodeTypeVariable) {
            continue;
        }
        // The observation must run from a node on another object (Node1) to a node on `objectId`
        // (Node2). The opposite direction and observations within one object do not count.
        if (second->ObjectId != objectId || first->ObjectId == objectId) {
            continue;
        }
        // A second id of 0 or less means that any observing object will do.
        if (secondObjectId > 0 && first->ObjectId != secondObjectId) {
            continue;
        }
        return first->Id;
    }
    return -1;
}

namespace {

// The object ids at the other end of the node links with one end on the
// object, each once, in link order.
std::vector<int> LinkedObjectIds(int objectId, const CNodeDefList* nodes, const CHdrList* header)
{
    std::vector<int> ids;
    if (nodes == nullptr || header == nullptr) {
        return ids;
    }
    for (POSITION position = header->GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = header->GetNextEntry(position);
        if (entry->RecId != kLinkedNodesRecord) {
            continue;
        }
        // Link records name their two ends by node number, at bytes 0 and 4, hence FindByNumber
        // here where observations use Find.
        const sNodeDef* a = nodes->FindByNumber(I32(*entry, 0));
        const sNodeDef* b = nodes->FindByNumber(I32(*entry, 4));
        if (a == nullptr || b == nullptr) {
            continue;
        }
        int other = 0;
        // Exactly one end must be on the object. Links inside the object and links between two
        // other objects both fall through to the skip.
        if (a->ObjectId == objectId && b->ObjectId != objectId) {
            other = b->ObjectId;
        } else if (b->ObjectId == objectId && a->ObjectId != objectId) {
            other = a->ObjectId;
        } else {
            continue;
        }
        // Several links may join the same two objects. For object 5, links to 6, 8 and 6 again
        // give 6, 8; the linear search keeps the order of first appearance.
        if (std::find(ids.begin(), ids.end(), other) == ids.end()) {
            ids.push_back(other);
        }
    }
    return ids;
}

} // namespace

int CObjDefList::CountLinkedObjects(int objectId, const CNodeDefList* nodes, const CHdrList* header) const
{
    if (GetCount() <= 1) {
        return 0;
    }
    // Counts ids as the nodes name them, without looking them up in this list. The number can
    // therefore exceed what CopyLinkedObjects copies, since that drops ids it cannot find.
    return static_cast<int>(LinkedObjectIds(objectId, nodes, header).size());
}

bool CObjDefList::HoldsId(const CObjDefList& out, int id)
{
    // Ids of 0 or less are never taken as duplicates, so the Copy functions that rely on this can
    // append several such records.
    return id > 0 && out.Find(id) != nullptr;
}

int CObjDefList::CopyLinkedObjects(CObjDefList& out, int objectId, const CObjDefList* objects,
                                   const CNodeDefList* nodes, const CHdrList* header, int append)
{
    // Emptying comes before the checks, so a call that returns 0 still leaves `out` empty. `out`
    // must not be the same list as `objects` here, or the source would be gone before it is read;
    // the other Copy functions share this order.
    if (append == 0) {
        out.DeleteAll();
    }
    if (objects == nullptr || objects->IsEmpty() || objects->Find(objectId) == nullptr) {
        return 0;
    }
    bool appended = false;
    for (int id : LinkedObjectIds(objectId, nodes, header)) {
        const sObjDef* object = objects->Find(id);
        if (object != nullptr && !HoldsId(out, id)) {
            out.AppendCopy(*object);
            appended = true;
        }
    }
    // Reports only what this call added: with `append` set, 0 can go with a filled `out`.
    return appended ? 1 : 0;
}

int CObjDefList::CopyObservingObjects(CObjDefList& out, int objectId, const CObjDefList* objects,
                                      const CNodeDefList* nodes, const CObsDefList* observations, int append)
{
    if (append == 0) {
        out.DeleteAll();
    }
    if (objects == nullptr || objects->GetCount() < 2 || objects->Find(objectId) == nullptr || nodes == nullptr ||
        observations == nullptr) {
        return 0;
    }
    bool appended = false;
    for (POSITION position = observations->GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = observations->GetNextRecord(position);
        const sNodeDef* first = nodes->Find(obs->Node1);
        const sNodeDef* second = nodes->Find(obs->Node2);
        if (first == nullptr || second == nullptr || second->ObjectId != objectId || first->ObjectId == objectId ||
            (first->Type != kNodeTypeConstrained && first->Type != kNodeTypeVariable)) {
            continue;
        }
        const sObjDef* object = objects->Find(first->ObjectId);
        // One object often has many observations to the same target. Checking `out` each time
        // keeps it to one copy, and also skips objects that were there before the call.
        if (object != nullptr && !HoldsId(out, object->Id)) {
            out.AppendCopy(*object);
            appended = true;
        }
    }
    return appended ? 1 : 0;
}

int CObjDefList::CopyPipeBundles(CObjDefList& out, const CObjDefList* objects, const CNodeDefList* nodes,
                                 const CHdrList* header, int append)
{
    if (append == 0) {
        out.DeleteAll();
    }
    if (objects == nullptr) {
        return 0;
    }
    bool appended = false;
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = objects->GetNextRecord(position);
        // A bundle may already be in `out` as an object linked to an earlier bundle, so it is
        // checked before copying.
        if (object->Type != kObjTypePipeBundle || HoldsId(out, object->Id)) {
            continue;
        }
        out.AppendCopy(*object);
        appended = true;
        // `append` must be 1 here whatever the caller passed, because 0 would empty `out` and lose
        // the bundles gathered so far.
        if (CopyLinkedObjects(out, object->Id, objects, nodes, header, 1) != 0) {
            appended = true;
        }
    }
    return appended ? 1 : 0;
}

int CObjDefList::CopyOfType(CObjDefList& out, int type, const CObjDefList* objects, int append)
{
    if (append == 0) {
        out.DeleteAll();
    }
    if (objects == nullptr) {
        return 0;
    }
    bool appended = false;
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = objects->GetNextRecord(position);
        if (object->Type == type && !HoldsId(out, object->Id)) {
            out.AppendCopy(*object);
            appended = true;
        }
    }
    return appended ? 1 : 0;
}

void CObjDefList::GetNames(CStringArray& names, CDWordArray& ids) const
{
    names.RemoveAll();
    ids.RemoveAll();
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = GetNextRecord(position);
        if (object->Id > 0) {
            // A name of 36 characters has no terminating zero, so the length is bounded by the
            // field. Names and ids are added in pairs, which keeps equal positions in both arrays
            // on the same object.
            names.Add(CString(object->Name, static_cast<int>(strnlen(object->Name, sizeof object->Name))));
            ids.Add(static_cast<DWORD>(object->Id));
        }
    }
}

// ---- Maintenance -------------------------------------------------------------------

void CObjDefList::Normalize(const CHdrList* header)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObjDef* object = GetNextRecord(position);
        const sHdrEntry* referencePoint = nullptr;
        const sHdrEntry* squatModel = nullptr;
        if (header != nullptr) {
            for (POSITION h = header->GetHeadPosition(); h != nullptr;) {
                const sHdrEntry* entry = header->GetNextEntry(h);
                // The first matching record of each kind wins; later ones with the same object id
                // are ignored.
                if (referencePoint == nullptr && entry->RecId == kReferencePointRecord &&
                    I32(*entry, 0) == object->Id) {
                    referencePoint = entry;
                }
                if (squatModel == nullptr && entry->RecId == kSquatModelRecord && I32(*entry, 0) == object->Id) {
                    squatModel = entry;
                }
            }
        }
        // The type is settled first because the steps below depend on whether the object is a
        // vessel. A non-zero type in the header record overrides the stored one, while a zero
        // there leaves the stored type or the default by id.
        if (referencePoint != nullptr && I32(*referencePoint, 4) != 0) {
            object->Type = I32(*referencePoint, 4);
        } else if (object->Type == 0) {
            object->Type = GetObjectTypeOfId(object->Id);
        }
        const bool vessel = IsVesselType(object->Type);
        if (vessel && referencePoint != nullptr) {
            // Only -1 is lifted to 0; a value already set on a vessel is kept.
            if (object->Setting256 == -1) {
                object->Setting256 = 0;
            }
            object->Value232 = static_cast<double>(referencePoint->DataView().ReadOr<float>(12, 0.0f));
        } else {
            // Also reached by a vessel without a reference point record. Value232 is left as it
            // was in this branch.
            object->Setting256 = -1;
        }
        if (!vessel || squatModel == nullptr) {
            object->Setting212 = -1;
        } else if (object->Setting212 != -1) {
            object->Setting212 = I32(*squatModel, 28);
        }
        // A filled first element means the group is already set, so running this again does not
        // rewrite it. Matches are packed to the front: a Group92 starting 0, 1000005, 3, 1000010
        // gives 1000007 and 1000012. Both groups have ten elements, so `next` cannot run past the
        // end.
        if (object->Group132[0] == 0) {
            int next = 0;
            for (std::int32_t value : object->Group92) {
                if (value > kGroupCopyThreshold) {
                    object->Group132[next++] = value + 2;
                }
            }
        }
        if (object->Value328 == 0.0f) {
            object->Value328 = 1000.0f;
        }
    }
}

void CObjDefList::RenumberIndices()
{
    const int count = static_cast<int>(GetCount());
    if (count == 0) {
        return;
    }
    if (count == 1) {
        GetRecordAt(GetHeadPosition())->Index = 0;
        return;
    }
    std::set<int> used;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObjDef* object = GetNextRecord(position);
        // The first object in list order keeps a disputed index. With three objects at 0, 0 and 7,
        // the second is a duplicate and the third is out of range, so the result is 0, -1, -1.
        if (object->Index < 0 || object->Index >= count || used.count(object->Index) != 0) {
            object->Index = -1;
        } else {
            used.insert(object->Index);
        }
    }
    // One surviving index is enough to keep the existing numbering, and rejected objects stay at
    // -1. Only a list with no usable index is numbered afresh.
    if (!used.empty()) {
        return;
    }
    // The main object takes 0 and the others follow in list order, so with the main object second
    // of three the indices become 1, 0, 2.
    sObjDef* main = GetMainObject();
    int next = 0;
    if (main != nullptr) {
        main->Index = 0;
        next = 1;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObjDef* object = GetNextRecord(position);
        if (object != main) {
            object->Index = next++;
        }
    }
}

int CObjDefList::ShareTideSettings(const sObjDef* source)
{
    if (IsEmpty()) {
        return 0;
    }
    if (source == nullptr) {
        for (POSITION position = GetHeadPosition(); position != nullptr && source == nullptr;) {
            const sObjDef* object = GetNextRecord(position);
            // Only -1 means no tide definition. The 0 of a new record counts as an id, so such an
            // object can become the source.
            if (object->Tide[0] != -1) {
                source = object;
            }
        }
        if (source == nullptr) {
            source = GetRecordAt(GetTailPosition());
        }
    }
    const sObjDef copy = *source;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObjDef* object = GetNextRecord(position);
        // The source may be a member of this list or a record outside it; in the second case no
        // pointer matches and all objects receive the group.
        if (object != source) {
            std::memcpy(object->Tide, copy.Tide, sizeof object->Tide);
        }
    }
    return 1;
}

int CObjDefList::ShareEnvironmentSettings(const sObjDef* source)
{
    if (IsEmpty()) {
        return 0;
    }
    if (source == nullptr) {
        for (POSITION position = GetHeadPosition(); position != nullptr && source == nullptr;) {
            const sObjDef* o = GetNextRecord(position);
            // Looks for an object that departs from the defaults: 0 and 1.01325 count as unset for
            // Value320, and 0, 1 and 1000 for Value328. The exact comparison works because
            // InitObjectDefinition stores the same float literals.
            if ((o->Value320 != 0.0f && o->Value320 != 1.01325f) ||
                (o->Value328 != 0.0f && o->Value328 != 1.0f && o->Value328 != 1000.0f) || o->Setting316 != 0 ||
                o->Setting324 != 0) {
                source = o;
            }
        }
        if (source == nullptr) {
            // Unlike the tide settings there is no fallback to the last object: when all hold
            // defaults nothing is copied, and the 0 tells the caller so.
            return 0;
        }
    }
    const sObjDef copy = *source;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sObjDef* object = GetNextRecord(position);
        if (object != source) {
            object->Setting316 = copy.Setting316;
            object->Value320 = copy.Value320;
            object->Setting324 = copy.Setting324;
            object->Value328 = copy.Value328;
        }
    }
    return 1;
}
