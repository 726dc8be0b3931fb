// Header records whose values follow from the rest of the list: the survey
// summary (24), the counters of the object (166, 267) and gun array (168)
// records, the correction records (140), and the object definitions made
// from the object-like records. Every record is edited as a sub-list copy
// and handed back whole with ReplaceRecords; fields are read through the
// bounded blocks.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/types/height_models.h"

namespace {

using Zav::BoundedBytes;
using Zav::hdr::I32;
using Zav::hdr::Put;
using Block = CHdrSubList::Block;

// Recomputes stored counters and copied values by scanning the whole header list, so they are
// right only until the records they are drawn from change again. Each update takes a sub-list copy
// of the target records, fills fields at fixed offsets while reading its sources, and ends with
// ReplaceRecords; before that call the list still shows the old values. The object definitions go
// the other way: they are built as new heap objects from several record kinds and completed with
// defaults, height model codes and a reference point.
constexpr int kSummaryId = 24;
constexpr int kSummarySize = 28;
constexpr int kObjectId = 166;
constexpr int kObjectSize = 28080;
constexpr int kObjectMId = 267;
constexpr int kObjectMSize = 76;
constexpr int kGunArrayId = 168;
constexpr int kGunArraySize = 28068;
constexpr int kCorrectionsId = 140;
constexpr int kCorrectionsSize = 40;

BoundedBytes View(const Block& block) { return BoundedBytes(block.data(), block.size()); }

// Records of `id` whose int32 at `field` equals `value`.
int CountWhere(const CHdrList& list, int id, std::size_t field, int value)
{
    int count = 0;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        // A field outside the record's data reads as 0, so such a record counts when `value` is 0.
        if (entry->RecId == id && I32(*entry, field) == value) {
            ++count;
        }
    }
    return count;
}

// Variable nodes (201) with node number `number` (field 4) on object `object`.
int CountVariableNodes(const CHdrList& list, int number, int object)
{
    int count = 0;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId == 201 && I32(*entry, 4) == number && I32(*entry, 28) == object) {
            ++count;
        }
    }
    return count;
}

// For each record 65 of observation type 20 with a node number of 1 or more,
// the variable nodes of that number on `object`: the GNSS antennas it carries.
int CountGnssObservationNodes(const CHdrList& list, int object)
{
    int count = 0;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId == 65 && I32(*entry, 0) == 20 && I32(*entry, 28) >= 1) {
            // Counts pairs, not distinct nodes: two observations naming node 3, with one variable
            // node 3 on the object, add 2.
            count += CountVariableNodes(list, I32(*entry, 28), object);
        }
    }
    return count;
}

// The GNSS positions of `object`: 73 and 205 by field 12, 258 by field 20,
// and the antennas of its GNSS observations.
int CountGnssPositions(const CHdrList& list, int object)
{
    // The object number of a 258 stands 8 bytes further on than in a 73 or 205, hence 20 instead
    // of 12.
    return CountWhere(list, 73, 12, object) + CountWhere(list, 205, 12, object) +
           CountWhere(list, 258, 20, object) + CountGnssObservationNodes(list, object);
}

// For each multibeam (220) with a node number above 0, the variable nodes of
// that number on `object`.
int CountMultibeamNodes(const CHdrList& list, int object)
{
    int count = 0;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId == 220 && I32(*entry, 32) > 0) {
            // As with the GNSS observations, a node shared by two multibeams counts twice.
            count += CountVariableNodes(list, I32(*entry, 32), object);
        }
    }
    return count;
}

void CountObjectBlock(const CHdrList& list, Block& block)
{
    // Field 40 is the record's own object number, and the records counted below refer to it.
    const int object = I32(View(block), 40);
    // The order of this array is the order of the fields in the record, so entries must not be
    // moved. The fourth counter adds up three sources: 219, multibeam nodes and 221.
    const int counters[8] = {
        CountWhere(list, 167, 44, object),
        CountWhere(list, 168, 44, object),
        CountWhere(list, 169, 44, object),
        CountWhere(list, 219, 4, object) + CountMultibeamNodes(list, object) + CountWhere(list, 221, 8, object),
        CountWhere(list, 226, 4, object),
        CountWhere(list, 202, 0, object),
        CountGnssPositions(list, object),
        CountWhere(list, 201, 28, object),
    };
    // The counters fill offsets 44 to 75. The last one ends exactly at the 76 bytes of a 267, so a
    // ninth would not fit there.
    for (std::size_t k = 0; k < 8; ++k) {
        Put<std::int32_t>(block, 44 + 4 * k, counters[k]);
    }
}

// Counting reads the list while the results go into the copy. None of the counted ids is 166 or
// 267, so the order in which the blocks are handled does not affect the result.
void CountObjects(CHdrList& list, int id, int size)
{
    CHdrSubList blocks(id, list, size);
    for (POSITION position = blocks.GetHeadPosition(); position != nullptr;) {
        CountObjectBlock(list, *blocks.GetNextBlock(position));
    }
    list.ReplaceRecords(blocks, id, size);
}

// The first block of `blocks` that `match` accepts, or null.
template <class Match>
const Block* FirstMatchingBlock(const CHdrSubList& blocks, Match match)
{
    for (POSITION position = blocks.GetHeadPosition(); position != nullptr;) {
        const Block* block = blocks.GetNextBlock(position);
        if (match(View(*block))) {
            return block;
        }
    }
    return nullptr;
}

// The object-definition defaults on a record that keeps its id and name.
void ApplyDefaultsKeepingName(sObjDef& definition)
{
    // Id and name are set aside and put back because the initialisation works on the whole
    // definition. The type default runs last, when both are in place again.
    const std::int32_t id = definition.Id;
    char name[sizeof definition.Name];
    std::memcpy(name, definition.Name, sizeof name);
    InitObjectDefinition(definition);
    definition.Id = id;
    std::memcpy(definition.Name, name, sizeof name);
    ApplyObjectTypeDefault(definition);
}

} // namespace

void CHdrList::UpdateSummary()
{
    CHdrSubList blocks(kSummaryId, *this, kSummarySize);
    // A list without a summary gets a new one with 1 in field 16. In an existing summary that
    // field keeps its value, as nothing below writes it.
    if (blocks.IsEmpty()) {
        Block* created = blocks.AppendBlock(BoundedBytes(), kSummarySize);
        Put<std::int32_t>(*created, 16, 1);
    }
    // Only the first summary is updated; any others go back as they were copied.
    Block& summary = *blocks.GetBlockAt(blocks.GetHeadPosition());

    int unitCode = 0;
    if (const sHdrEntry* unit = FindEntry(kSurveyUnitId, 1); unit != nullptr) {
        const double factor = unit->DataView().ReadOr<double>(kSurveyUnitFactorOffset, 0.0);
        // The comparison is exact, so a factor that differs in the last digit already gives 25, as
        // does a unit record too short to hold one. Code 0 also stands when there is no unit
        // record at all.
        if (factor == GetConvToMeters(1)) {
            unitCode = 0;
        } else if (factor == GetConvToMeters(2)) {
            unitCode = 1;
        } else {
            unitCode = 25;
        }
    }

    int small = 0;
    int large = 0;
    int nodes = 0;
    int datums = 0;
    // Both kinds of object record are split by object number: 9 counts as small, 10 as large.
    for (const int id : {kObjectId, kObjectMId}) {
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            const sHdrEntry* entry = GetNextEntry(position);
            if (entry->RecId == id) {
                (I32(*entry, 40) < 10 ? small : large) += 1;
            }
        }
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == 201) {
            const int object = I32(*entry, 28);
            // Variable nodes count only on objects 10 to 99, so those on object 9 or 100 are left
            // out, while each fixed node (204) counts.
            nodes += object >= 10 && object <= 99 ? 1 : 0;
        } else if (entry->RecId == 204) {
            ++nodes;
        } else if (entry->RecId == 13) {
            ++datums;
        }
    }
    Put<std::int32_t>(summary, 0, small);
    Put<std::int32_t>(summary, 4, large);
    Put<std::int32_t>(summary, 8, nodes);
    Put<std::int32_t>(summary, 12, datums);
    Put<std::int32_t>(summary, 20, unitCode);
    ReplaceRecords(blocks, kSummaryId, kSummarySize);
}

void CHdrList::UpdateObjectCounts()
{
    // One routine serves both kinds, since their object number and counters lie at the same
    // offsets despite the different sizes.
    CountObjects(*this, kObjectId, kObjectSize);
    CountObjects(*this, kObjectMId, kObjectMSize);
}

void CHdrList::UpdateGunArrayCounts()
{
    CHdrSubList blocks(kGunArrayId, *this, kGunArraySize);
    for (POSITION position = blocks.GetHeadPosition(); position != nullptr;) {
        Block& block = *blocks.GetNextBlock(position);
        // Field 40 is the gun array's own number. Field 44 holds the object it is counted under in
        // CountObjectBlock and is not written here, so the counters begin at 48.
        const int gunArray = I32(View(block), 40);
        Put<std::int32_t>(block, 48, CountWhere(*this, 169, 44, gunArray));
        Put<std::int32_t>(block, 52, CountGnssPositions(*this, gunArray));
        Put<std::int32_t>(block, 56, CountWhere(*this, 201, 28, gunArray));
        Put<std::int32_t>(block, 60, CountWhere(*this, 57, 4, gunArray));
    }
    ReplaceRecords(blocks, kGunArrayId, kGunArraySize);
}

void CHdrList::UpdateCorrections()
{
    if (CountRecords(kCorrectionsId) == 0) {
        return;
    }
    // Items and fixed nodes are not changed in the loop, so one copy of each serves all the
    // corrections.
    const CHdrSubList items(141, *this, 16);
    const CHdrSubList fixedNodes(204, *this, 688);
    CHdrSubList blocks(kCorrectionsId, *this, kCorrectionsSize);
    for (POSITION position = blocks.GetHeadPosition(); position != nullptr;) {
        Block& block = *blocks.GetNextBlock(position);
        // Cleared before any search, so a correction whose source has gone ends up with zeros
        // instead of its former values.
        Put<float>(block, 16, 0.0f);
        Put<std::int32_t>(block, 32, 0);
        Put<std::int32_t>(block, 36, 0);
        if (items.IsEmpty() && fixedNodes.IsEmpty()) {
            continue;
        }
        const int key = I32(View(block), 0);
        const CHdrSubList observations(65, *this, 104);
        // The link runs from the correction's key to an observation of type 1 with that key in
        // field 44; the observation then names the node and the item.
        const Block* observation = FirstMatchingBlock(observations, [key](const BoundedBytes& data) {
            return I32(data, 44) == key && I32(data, 0) == 1;
        });
        if (observation == nullptr) {
            continue;
        }
        const int node = I32(View(*observation), 28);
        const int itemKey = I32(View(*observation), 32);
        // The two lookups are independent: a missing fixed node leaves the float at 0 and the item
        // values can still be filled in, and the reverse. The double is narrowed to float, which
        // keeps about seven significant digits.
        if (const Block* fixed = FirstMatchingBlock(fixedNodes, [node](const BoundedBytes& data) { return I32(data, 0) == node; })) {
            Put<float>(block, 16, static_cast<float>(View(*fixed).ReadOr<double>(672, 0.0)));
        }
        // An item with 0 or less in field 0 is passed over, even if its key matches.
        if (const Block* item = FirstMatchingBlock(items, [itemKey](const BoundedBytes& data) {
                return I32(data, 4) == itemKey && I32(data, 0) > 0;
            })) {
            Put<std::int32_t>(block, 32, I32(View(*item), 8));
            Put<std::int32_t>(block, 36, I32(View(*item), 12));
        }
    }
    ReplaceRecords(blocks, kCorrectionsId, kCorrectionsSize);
}

// The list must hold only sObjDef objects made with new, because the old ones are deleted here
// through that type. The new ones belong to the list and live until the next call or until the
// caller deletes them.
void CHdrList::BuildObjectDefinitions(CPtrList& out)
{
    while (!out.IsEmpty()) {
        delete static_cast<sObjDef*>(out.RemoveHead());
    }
    static constexpr struct {
        int RecId;
        std::size_t IdField;
    } kSources[] = {{166, 40}, {267, 40}, {167, 40}, {168, 40}, {169, 40}, {229, 0}};
    // The outer loop runs over the kinds, so the definitions come out grouped in table order, and
    // in list order within a kind.
    for (const auto& source : kSources) {
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            const sHdrEntry* entry = GetNextEntry(position);
            if (entry->RecId != source.RecId) {
                continue;
            }
            auto definition = std::make_unique<sObjDef>();
            // Bytes of the name beyond the copied text stay zero because of this.
            std::memset(static_cast<void*>(definition.get()), 0, sizeof(sObjDef));
            definition->Id = I32(*entry, source.IdField);
            const BoundedBytes data = entry->DataView();
            // Limits the name to 35 characters and to what the record holds from offset 4.
            const std::size_t room = std::min<std::size_t>(data.Available(4), 35);
            if (room > 0) {
                const auto* text = reinterpret_cast<const char*>(data.Data() + 4);
                // strnlen stops at the terminator or at `room`, so text without a terminator is
                // not read past the record.
                std::memcpy(definition->Name, text, strnlen(text, room));
            }
            // Id and name must be set before this call, which keeps them and looks up the
            // reference point with the definition.
            CompleteObjectDefinition(definition.get());
            out.AddTail(definition.release());
        }
    }
}

void CHdrList::CompleteObjectDefinition(sObjDef* definition)
{
    if (definition == nullptr) {
        return;
    }
    // Defaults go in first so that the values taken from records below overwrite them.
    ApplyDefaultsKeepingName(*definition);
    if (const sHdrEntry* chartDatum = FindEntry(228, 1); chartDatum != nullptr) {
        definition->Setting224 = PackHeightModelCodes(I32(*chartDatum, 600), I32(*chartDatum, 872));
    }
    if (const void* found = FindReferencePoint(definition); found != nullptr) {
        // FindReferencePoint gives the data block of a 197, whose fixed size
        // (104 bytes) covers the fields read here.
        const BoundedBytes point(found, static_cast<std::size_t>(GetHdrRecordSize(197)));
        // A reference point also replaces the type chosen by the defaults, with the value in its
        // field 4.
        definition->Setting256 = 0;
        definition->Value232 = static_cast<double>(point.ReadOr<float>(12, 0.0f));
        definition->Value240 = 0.0;
        definition->Type = point.ReadOr<std::int32_t>(4, 0);
    }
}
