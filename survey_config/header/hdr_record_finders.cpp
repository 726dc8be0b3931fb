// The finders of CHdrList that pick one record of an id by one or two key
// fields, the node-link questions and the dredging items. Fields are read
// through the bounded view of each record's data block.
#include <algorithm>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/lists/sys_def.h"

using Zav::BoundedBytes;
using Zav::hdr::DataOf;
using Zav::hdr::I32;
using Zav::hdr::Mod10000;

namespace {

// Field `offset` equals `key`, or any record when key is below 0.
auto KeyOrFirst(int key, std::size_t offset)
{
    // The sign test comes first, so a negative key accepts the first record offered without
    // looking at its field.
    return [key, offset](const BoundedBytes& data) { return key < 0 || I32(data, offset) == key; };
}

// Strict counterpart of KeyOrFirst: a negative key is compared like any other number, so -1 finds
// a record only if -1 is stored at `offset`.
auto KeyAt(int key, std::size_t offset)
{
    return [key, offset](const BoundedBytes& data) { return I32(data, offset) == key; };
}

// Field `at` equals `key`, and field `at2` equals `key2` or key2 is -1.
auto KeyPair(int key, std::size_t at, int key2, std::size_t at2)
{
    // The wildcard belongs to key2 alone. With key 5 and key2 -1, the first record holding 5 at
    // `at` matches whatever stands at `at2`; a key of -1 is still compared literally.
    return [=](const BoundedBytes& data) { return I32(data, at) == key && (key2 == -1 || I32(data, at2) == key2); };
}

// Fields 4 and 8 of a caller's record of at least 12 bytes.
std::pair<std::int32_t, std::int32_t> KeysAt4And8(const void* record)
{
    // The length is taken on the caller's word, since a bare pointer carries none. It covers bytes
    // 4 to 11, which the two int32 reads below need.
    const BoundedBytes view(record, 12);
    return {I32(view, 4), I32(view, 8)};
}

constexpr int kObject = 166;
constexpr int kObjectM = 267;
constexpr int kStreamer = 167;
constexpr int kGunArray = 168;
constexpr int kTowedBuoy = 169;
constexpr int kPipeBundle = 229;
constexpr int kShape = 268;
constexpr int kVariableNode = 201;
constexpr int kNodeLink = 230;
constexpr int kDredging = 207;
constexpr int kDredgingItem = 210;
constexpr int kDredgingItemSize = 64;

} // namespace

// The object finders for 166, 267, 167, 168 and 169 read the object id at offset 40, where
// kKeyRules also places key1 of these ids. The pointer returned leads to the entry's data;
// SetVesselShape gets back from it to the entry with OwnerOf.
void* CHdrList::FindObjectRecord(int objectId) { return DataOf(FindEntryWhere(kObject, KeyOrFirst(objectId, 40))); }
void* CHdrList::FindObjectRecordM(int objectId) { return DataOf(FindEntryWhere(kObjectM, KeyOrFirst(objectId, 40))); }
void* CHdrList::FindStreamerRecord(int objectId) { return DataOf(FindEntryWhere(kStreamer, KeyOrFirst(objectId, 40))); }
void* CHdrList::FindGunArrayRecord(int objectId) { return DataOf(FindEntryWhere(kGunArray, KeyOrFirst(objectId, 40))); }
void* CHdrList::FindTowedBuoyRecord(int objectId) { return DataOf(FindEntryWhere(kTowedBuoy, KeyOrFirst(objectId, 40))); }
// Unlike the object records above, id 229 keeps its key at offset 0.
void* CHdrList::FindPipeBundleRecord(int objectId) { return DataOf(FindEntryWhere(kPipeBundle, KeyOrFirst(objectId, 0))); }

void* CHdrList::FindShapeRecord(int objectId, int kind)
{
    return DataOf(FindEntryWhere(kShape, [objectId, kind](const BoundedBytes& data) {
        // A negative objectId switches off both tests, so `kind` is ignored as well and the first
        // shape record is returned.
        return objectId < 0 || (I32(data, 0) == objectId && I32(data, 4) == kind);
    }));
}

void* CHdrList::FindBlobHead(int blobId) { return DataOf(FindEntryWhere(269, KeyAt(blobId, 0))); }

void* CHdrList::FindVariableNodeAt(int objectId, float x, float y, float z)
{
    return DataOf(FindEntryWhere(kVariableNode, [=](const BoundedBytes& data) {
        // The coordinates are compared for exact float equality. A value that was recomputed or
        // rounded on the way finds nothing, so pass the coordinates as they were read from the
        // record. A field missing from a short record compares as 0.0.
        return I32(data, 28) == objectId && data.ReadOr<float>(32, 0.0F) == x && data.ReadOr<float>(36, 0.0F) == y &&
               data.ReadOr<float>(40, 0.0F) == z;
    }));
}

// Mod10000 is applied to the argument but not to the stored field, so the record has to hold the
// number in its reduced form to be found.
void* CHdrList::FindVariableNode(int number) { return DataOf(FindEntryWhere(kVariableNode, KeyAt(Mod10000(number), 4))); }
void* CHdrList::FindObservationRecord(int number) { return DataOf(FindEntryWhere(65, KeyAt(number, 4))); }
void* CHdrList::FindObservationDetail(int number) { return DataOf(FindEntryWhere(68, KeyAt(number, 4))); }
void* CHdrList::FindSimplifiedAttitudeRecord(int key, int key2) { return DataOf(FindEntryWhere(244, KeyPair(key, 12, key2, 8))); }
void* CHdrList::FindHarmonicsAttitudeRecord(int key, int key2) { return DataOf(FindEntryWhere(245, KeyPair(key, 12, key2, 8))); }
// For ids 73, 205 and 258 the two fields compared are the second and third keys that
// GetHdrRecordKeys reports: offsets 4 and 8, or 12 and 16 for 258. Only the first argument goes
// through Mod10000.
void* CHdrList::FindGnssPosition73(int key, int key2) { return DataOf(FindEntryWhere(73, KeyPair(Mod10000(key), 4, key2, 8))); }
void* CHdrList::FindGnssPosition205(int key, int key2) { return DataOf(FindEntryWhere(205, KeyPair(Mod10000(key), 4, key2, 8))); }
void* CHdrList::FindGnssPosition258(int key, int key2) { return DataOf(FindEntryWhere(258, KeyPair(Mod10000(key), 12, key2, 16))); }

void* CHdrList::FindNodeLink(int node, int n)
{
    // Links are counted from 1 and -1 stands for the first. Zero and the other negative numbers
    // are turned away below, as the counter could never equal them.
    const int wanted = n == -1 ? 1 : n;
    if (wanted < 1) {
        return nullptr;
    }
    const int key = Mod10000(node);
    int seen = 0;
    return DataOf(FindEntryWhere(kNodeLink, [&](const BoundedBytes& data) {
        // The counter moves only when an end matches, because && skips the increment otherwise.
        // For node 7 and n 2 over the links (5,7), (8,9), (7,5), it becomes 1 at the first link,
        // stays 1 at the second and reaches 2 at the third, which is returned. A link with the
        // node at both ends counts once.
        return (I32(data, 0) == key || I32(data, 4) == key) && ++seen == wanted;
    }));
}

void* CHdrList::FindGnssSystemByDatum(int datum) { return DataOf(FindEntryWhere(71, KeyAt(datum, 16))); }

void* CHdrList::FindDredgingRecord(int key)
{
    // Only -1 means any record here; other negative keys are compared, unlike in KeyOrFirst.
    return DataOf(FindEntryWhere(kDredging, [key](const BoundedBytes& data) { return key == -1 || I32(data, 0) == key; }));
}

namespace {

void* FindWithEventIndex(sHdrEntry* entry, int* eventIndex)
{
    // When no record is found, *eventIndex keeps its old value, so a caller should test the
    // returned pointer before using the index.
    if (entry != nullptr && eventIndex != nullptr) {
        *eventIndex = entry->EventIndex;
    }
    return DataOf(entry);
}

} // namespace

// This finder and the three after it look for their key at offset 4 and hand back the entry's
// EventIndex too; callers that don't want it pass null.
void* CHdrList::FindWaterColumnRecord(int key, int* eventIndex) { return FindWithEventIndex(FindEntryWhere(240, KeyAt(key, 4)), eventIndex); }
void* CHdrList::FindSnippetsRecord(int key, int* eventIndex) { return FindWithEventIndex(FindEntryWhere(243, KeyAt(key, 4)), eventIndex); }
void* CHdrList::FindMultibeamRecordById(int key, int* eventIndex) { return FindWithEventIndex(FindEntryWhere(220, KeyAt(key, 4)), eventIndex); }
void* CHdrList::FindAdcpRecord(int key, int* eventIndex) { return FindWithEventIndex(FindEntryWhere(262, KeyAt(key, 4)), eventIndex); }
// The 9510, 9511 and 9512 in these names are not the record ids searched for, which are 208, 209
// and 225.
void* CHdrList::FindDredgingRecord9510(int key) { return DataOf(FindEntryWhere(208, KeyAt(key, 4))); }
void* CHdrList::FindDredgingRecord9511(int key) { return DataOf(FindEntryWhere(209, KeyAt(key, 4))); }
void* CHdrList::FindDredgingRecord9512(int key) { return DataOf(FindEntryWhere(225, KeyAt(key, 4))); }
void* CHdrList::FindDumpingRecord(int key) { return DataOf(FindEntryWhere(264, KeyAt(key, 4))); }
void* CHdrList::FindControlRecord(int key) { return DataOf(FindEntryWhere(231, KeyAt(key, 4))); }

void* CHdrList::FindRawDataHeader(const sSysDef* system)
{
    if (system == nullptr) {
        return nullptr;
    }
    // The system's two header keys are matched against offsets 4 and 8, the same fields
    // GetHdrRecordKeys reads as key1 and key2 of id 234.
    return DataOf(FindEntryWhere(234, [system](const BoundedBytes& data) {
        return I32(data, 4) == system->HdrKey1 && I32(data, 8) == system->HdrKey2;
    }));
}

void* CHdrList::FindRawDataHeaderLike(const void* record)
{
    if (record == nullptr) {
        return nullptr;
    }
    // Both keys are copied out before the search, so the predicate holds plain numbers and no
    // longer needs the caller's record.
    const auto keys = KeysAt4And8(record);
    return DataOf(FindEntryWhere(234, [keys](const BoundedBytes& data) {
        return I32(data, 4) == keys.first && I32(data, 8) == keys.second;
    }));
}

void* CHdrList::FindSinglebeamHeaderLike(const void* record)
{
    if (record == nullptr) {
        return nullptr;
    }
    const auto keys = KeysAt4And8(record);
    // Same key pair as for id 234, but searched among the 219 records; the id of the caller's own
    // record is not checked.
    return DataOf(FindEntryWhere(219, [keys](const BoundedBytes& data) {
        return I32(data, 4) == keys.first && I32(data, 8) == keys.second;
    }));
}

void* CHdrList::FindDredgingRecord9501(int key, int key2)
{
    // The arguments run against the field order: key is compared at offset 8 and key2 at offset 4.
    // Neither has a wildcard.
    return DataOf(FindEntryWhere(217, [=](const BoundedBytes& data) { return I32(data, 8) == key && I32(data, 4) == key2; }));
}

void* CHdrList::GetFirstDredgingRecord() { return DataOf(FindEntry(kDredging, 1)); }

void* CHdrList::GetLatestDredgingRecord()
{
    sHdrEntry* latest = nullptr;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        // The strict comparison keeps the earlier record on a tie: with 10, 30, 30 at offset 44
        // the second record wins. The null test lets the first 207 record in even if its value is
        // negative.
        if (entry->RecId == kDredging && (latest == nullptr || I32(*entry, 44) > I32(*latest, 44))) {
            latest = entry;
        }
    }
    return DataOf(latest);
}

// ---- Node links and dredging items ------------------------------------------------------

bool CHdrList::HasNodeLink(int node, int which, const CHdrSubList* links) const
{
    const int key = Mod10000(node);
    // `which` is a bit mask: 1 tests the link's field 0, 2 tests field 4, 3 accepts either end,
    // and a value with neither bit set matches nothing.
    const auto matches = [key, which](const BoundedBytes& data) {
        return ((which & 1) != 0 && I32(data, 0) == key) || ((which & 2) != 0 && I32(data, 4) == key);
    };
    // A given sub-list replaces the search of this list. If it is empty or has no match, the
    // answer is false even when this list holds such a link.
    if (links != nullptr) {
        for (POSITION position = links->GetHeadPosition(); position != nullptr;) {
            const CHdrSubList::Block* block = links->GetNextBlock(position);
            if (block != nullptr && matches(BoundedBytes(block->data(), block->size()))) {
                return true;
            }
        }
        return false;
    }
    return FindEntryWhere(kNodeLink, matches) != nullptr;
}

// Chooses the link by the same counting as FindNodeLink, then returns the node at its other end,
// or -1 if there is no such link.
int CHdrList::GetLinkedNode(int node, int n) const
{
    const int key = Mod10000(node);
    const int wanted = n == -1 ? 1 : n;
    if (wanted < 1) {
        return -1;
    }
    int seen = 0;
    const sHdrEntry* link = FindEntryWhere(kNodeLink, [&](const BoundedBytes& data) {
        return (I32(data, 0) == key || I32(data, 4) == key) && ++seen == wanted;
    });
    if (link == nullptr) {
        return -1;
    }
    // For node 40 and the link (12, 40), field 0 is not the key, so 12 is returned. For (40, 12)
    // it is, so field 4 gives 12 again. A link from a node to itself returns that node.
    return I32(*link, 0) == key ? I32(*link, 4) : I32(*link, 0);
}

void CHdrList::GetDredgingItems(int key, CHdrSubList& out) const
{
    // Takes over the 210 records first, whatever their key; the loop then strips those whose field
    // 4 differs from `key`.
    out.Fill(kDredgingItem, *this, kDredgingItemSize);
    for (POSITION position = out.GetHeadPosition(); position != nullptr;) {
        // GetNextBlock moves `position` on, so the block's own position is saved for RemoveAt. As
        // `position` already points past the removed node, the loop can go on.
        const POSITION at = position;
        CHdrSubList::Block* block = out.GetNextBlock(position);
        if (I32(BoundedBytes(block->data(), block->size()), 4) != key) {
            out.RemoveAt(at);
            // RemoveAt drops just the list node holding the pointer, so the block itself has to be
            // deleted here.
            delete block;
        }
    }
}
