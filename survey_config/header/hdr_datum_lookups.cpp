// Datum-ellipsoid records (13) and the records that refer to datums: the
// WGS 84 / GRS 80 / ITRF datum among them, shifts and epochs between two
// datums in either direction, the GNSS system of a positioning system, the
// projection set-up, renumbering, default shifts, epochs and the repair of
// datum indices that point past the last datum.
#include <cstring>

#include "foundation/time/time_queries.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/lists/sys_def.h"
#include "survey_config/lists/sys_def_list.h"
#include "survey_config/types/ellipsoid_tests.h"

using Zav::BoundedBytes;
using Zav::hdr::DataOf;
using Zav::hdr::I32;

namespace {

// Answers questions about datums, GNSS systems and the projection from the bytes of the header
// records, and edits the datum references those records hold. Lookups scan the list's entries or a
// sub-list copy and compare int32 fields at fixed offsets. Datum numbers start at 1 and datum
// indices at 0, so code that crosses between the two adds or subtracts 1. Renumbering and repairs
// write into the entries in place, while the epoch update edits a copy and hands it back with
// ReplaceRecords.
constexpr int kDatumEllipsoid = 13;
constexpr int kDatumEllipsoidSize = 72;
// Serves twice in SetDatumEpochs: as the lowest epoch a caller may set, and as the limit below
// which a stored epoch counts as not set.
constexpr double kEarliestEpoch = 1900.0;

// The smaller of a candidate and a datum number, 0 counting as unset.
void KeepSmaller(int& candidate, int number)
{
    // The order of the records does not matter: datums 5, 2 and 3 leave 2 in the candidate.
    if (candidate == 0 || number < candidate) {
        candidate = number;
    }
}

// The pair is captured by value, so the predicate stays valid after this call returns. A record
// holding (5, 2) matches both (2, 5) and (5, 2), so a caller who cares about the direction has to
// look at field 0 of the record found.
auto EitherDirection(int a, int b)
{
    return [a, b](const BoundedBytes& d) {
        return (I32(d, 0) == a && I32(d, 4) == b) || (I32(d, 0) == b && I32(d, 4) == a);
    };
}

// Calls visit(block data) for each datum-ellipsoid record, as a sub-list copy.
template <class Visit>
void ForEachDatum(const CHdrList& list, Visit visit)
{
    // The blocks belong to this local copy, so the pointer given to visit must not be kept after
    // the call.
    CHdrSubList datums(kDatumEllipsoid, list, kDatumEllipsoidSize);
    for (POSITION position = datums.GetHeadPosition(); position != nullptr;) {
        const CHdrSubList::Block* block = datums.GetNextBlock(position);
        visit(block->data(), I32(BoundedBytes(block->data(), block->size()), 0));
    }
}

} // namespace

// ---- Survey datum and the WGS 84 / GRS 80 datums ------------------------------------------

bool CHdrList::HasSurveyDatumEllipsoid() const
{
    // The survey datum is the record with datum number 1, wherever it stands in the list.
    return FindEntryWhere(kDatumEllipsoid, [](const BoundedBytes& d) { return I32(d, 0) == 1; }) != nullptr;
}

int CHdrList::GetSurveyDatumIndex() const
{
    return HasSurveyDatumEllipsoid() ? 0 : -1;
}

// The pointer leads into the entry's own data block, not into a copy, so writing through it
// changes the list.
void* CHdrList::FindDatumEllipsoid(int datumNumber)
{
    return DataOf(FindEntryWhere(kDatumEllipsoid, [datumNumber](const BoundedBytes& d) { return I32(d, 0) == datumNumber; }));
}

// A record that passes the WGS 84 test wins over any fallback, then an ITRF test result of 2, then
// a result of 1; the smallest number counts only within one rank. With fallback on, datum 1
// testing 1 and datum 3 testing 2 give 3, unless some datum passes the WGS 84 test.
bool CHdrList::FindWgs84DatumNumber(int* number, bool fallback) const
{
    int found = 0;
    int grs80 = 0;
    int itrf = 0;
    ForEachDatum(*this, [&](const std::uint8_t* record, int datum) {
        if (TestWgs84Datum(record) == 2) {
            KeepSmaller(found, datum);
        } else if (fallback && found == 0) {
            // Fallback candidates are gathered only until a direct match turns up. Those gathered
            // before it do no harm, because they are used only when found is still 0 after the
            // walk.
            const int test = TestItrfDatum(record);
            if (test == 2) {
                KeepSmaller(itrf, datum);
            } else if (test == 1) {
                KeepSmaller(grs80, datum);
            }
        }
    });
    if (found == 0 && itrf > 0) {
        found = itrf;
    } else if (found == 0 && grs80 > 0) {
        found = grs80;
    }
    // The output is written on failure too, and then holds 0.
    if (number != nullptr) *number = found;
    return found > 0;
}

int CHdrList::FindWgs84DatumIndex(bool fallback) const
{
    int number = 0;
    return FindWgs84DatumNumber(&number, fallback) ? number - 1 : -1;
}

// Works like the WGS 84 search but has a single fallback rank: an ITRF test result of 1 is not
// accepted here.
bool CHdrList::FindGrs80DatumNumber(int* number, bool fallback) const
{
    int found = 0;
    int itrf = 0;
    ForEachDatum(*this, [&](const std::uint8_t* record, int datum) {
        if (TestGrs80Datum(record) == 2) {
            KeepSmaller(found, datum);
        } else if (fallback && found == 0 && TestItrfDatum(record) == 2) {
            KeepSmaller(itrf, datum);
        }
    });
    if (found == 0 && itrf > 0) {
        found = itrf;
    }
    if (number != nullptr) *number = found;
    return found > 0;
}

bool CHdrList::FindItrfRealisationDatumNumber(int* number, const char* text) const
{
    // Building a std::string from a null pointer is undefined, so null is turned into an empty
    // string first.
    const std::string realisation = text == nullptr ? std::string() : std::string(text);
    int found = 0;
    ForEachDatum(*this, [&](const std::uint8_t* record, int datum) {
        if (TestItrfRealisation(record, realisation) == 2) {
            KeepSmaller(found, datum);
        }
    });
    if (number != nullptr) *number = found;
    return found > 0;
}

// ---- Shifts and epochs ------------------------------------------------------------------------

bool CHdrList::HasDatumShift(int a, int b) const
{
    CHdrSubList shifts(206, *this, 88);
    for (POSITION position = shifts.GetHeadPosition(); position != nullptr;) {
        const CHdrSubList::Block* block = shifts.GetNextBlock(position);
        // Either stored direction counts, so a pair needs only one record to be reported as having
        // a shift.
        if (EitherDirection(a, b)(BoundedBytes(block->data(), block->size()))) return true;
    }
    return false;
}

bool CHdrList::HasDatumShiftQ(int a, int b) const
{
    CHdrSubList shifts(188, *this, 40);
    for (POSITION position = shifts.GetHeadPosition(); position != nullptr;) {
        const CHdrSubList::Block* block = shifts.GetNextBlock(position);
        if (EitherDirection(a, b)(BoundedBytes(block->data(), block->size()))) return true;
    }
    return false;
}

// These four differ only in the record id they search. The record may be stored the other way
// round from the arguments: asking for (1, 2) can return one holding 2 at offset 0 and 1 at offset
// 4.
void* CHdrList::FindDatumShiftRecord(int a, int b) { return DataOf(FindEntryWhere(206, EitherDirection(a, b))); }
void* CHdrList::FindDatumShiftQRecord(int a, int b) { return DataOf(FindEntryWhere(188, EitherDirection(a, b))); }
void* CHdrList::FindDatumEpochRecord(int a, int b) { return DataOf(FindEntryWhere(246, EitherDirection(a, b))); }
void* CHdrList::FindDatumEpochQRecord(int a, int b) { return DataOf(FindEntryWhere(247, EitherDirection(a, b))); }

// ---- GNSS systems ------------------------------------------------------------------------------

int CHdrList::GetGnssSystemNumber(const sSysDef* system) const
{
    if (system == nullptr || system->Type != kSysTypePositionNavigation) {
        return -1;
    }
    // Compares three consecutive int32 fields starting at `at` with the system's keys; all three
    // must agree.
    const auto keys = [system](const BoundedBytes& d, std::size_t at) {
        return I32(d, at) == system->HdrKey1 && I32(d, at + 4) == system->HdrKey2 && I32(d, at + 8) == system->HdrKey3;
    };
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        const BoundedBytes d = entry->DataView();
        // In 73 and 205 the keys start at offset 0, in 258 at offset 8. The first key is also the
        // GNSS system number, so the result equals HdrKey1, but it is given only when a record
        // carries all three keys.
        if ((entry->RecId == 73 || entry->RecId == 205) && keys(d, 0)) {
            return I32(d, 0);
        }
        if (entry->RecId == 258 && keys(d, 8)) {
            return I32(d, 8);
        }
    }
    return -1;
}

int CHdrList::GetGnssDatumNumber(const sSysDef* system) const
{
    const int gnss = GetGnssSystemNumber(system);
    if (gnss < 0) {
        return -1;
    }
    // Record 71 links a GNSS system (field 0) to its datum number (field 16).
    const sHdrEntry* entry = FindEntryWhere(71, [gnss](const BoundedBytes& d) { return I32(d, 0) == gnss; });
    return entry == nullptr ? -1 : I32(*entry, 16);
}

// Unlike the number lookup this never reports a miss: datum 3 gives index 2, while -1 or 0 gives
// index 0, the survey datum. Call GetGnssDatumNumber where the difference matters.
int CHdrList::GetGnssDatumIndex(const sSysDef* system) const
{
    const int datum = GetGnssDatumNumber(system);
    return datum > 0 ? datum - 1 : 0;
}

void* CHdrList::FindGnssDatumEllipsoid(const sSysDef* system)
{
    const int datum = GetGnssDatumNumber(system);
    return datum < 0 ? nullptr : FindDatumEllipsoid(datum);
}

void CHdrList::GetDatumName(CString& out, int /*datumNumber*/)
{
    // Every datum is shown under this one name.
    out = "Survey Datum";
}

void CHdrList::GetDatumNameByIndex(CString& out, int datumIndex)
{
    // Negative indices pass through unchanged, so that -1 does not turn into number 0.
    GetDatumName(out, datumIndex < 0 ? datumIndex : datumIndex + 1);
}

// ---- Projection ------------------------------------------------------------------------------------

int CHdrList::GetProjectionCode() const
{
    const sHdrEntry* entry = FindEntry(16, 1);
    // A missing record gives -1, which keeps it apart from a stored code of 0.
    return entry == nullptr ? -1 : I32(*entry, 0);
}

int CHdrList::GetLocalGridCode() const
{
    const sHdrEntry* entry = FindEntry(236, 1);
    return entry == nullptr ? -1 : I32(*entry, 0);
}

namespace {

// One byte range moved from a source record to the output. CopyPadded is given a bare target
// pointer, so `to` plus `length` must stay within the 64 bytes of the parameter buffer.
struct sRangeCopy {
    std::size_t from;
    std::size_t to;
    std::size_t length;
};

// Where a projection record's parameters go in the 64-byte layout of a 17.
struct sParameterMap {
    int id;
    sRangeCopy copies[4];
};

// The source holds its values without gaps, while the target leaves bytes 0 to 3 and 36 to 39
// alone. The value at source offset 32 therefore lands at 40, and the last one ends exactly at
// byte 64.
constexpr sParameterMap kMercatorLike(int id)
{
    return {id, {{0, 4, 32}, {32, 40, 8}, {40, 48, 8}, {48, 56, 8}}};
}

// The order is the search order: when several of these records exist, the first id listed here
// supplies the parameters.
constexpr sParameterMap kParameterMaps[] = {
    kMercatorLike(18),
    {19, {{32, 4, 32}, {64, 40, 8}, {72, 48, 8}, {80, 56, 8}}},
    {20, {{0, 4, 32}, {80, 40, 8}, {88, 48, 8}, {96, 56, 8}}},
    {21, {{0, 4, 32}, {48, 40, 8}, {56, 48, 8}, {64, 56, 8}}},
    kMercatorLike(22),
    kMercatorLike(237),
};

} // namespace

// Each output may be null; the others must have room for 80, 176 and 64 bytes. True means that
// both a 16 and a parameter record were found. On false the grid, and also the projection, may
// already be filled.
bool CHdrList::GetProjectionSetup(void* projection, void* grid, void* parameters) const
{
    // Clearing comes first so that every early return leaves zeros instead of the caller's old
    // bytes.
    if (projection != nullptr) std::memset(projection, 0, 80);
    if (grid != nullptr) std::memset(grid, 0, 176);
    if (parameters != nullptr) std::memset(parameters, 0, 64);
    const sHdrEntry* projectionRecord = FindEntry(16, 1);
    // The grid does not depend on the projection, so it is copied before the test for a missing
    // 16.
    if (const sHdrEntry* gridRecord = FindEntry(236, 1); gridRecord != nullptr && grid != nullptr) {
        gridRecord->DataView().CopyPadded(0, grid, 176);
    }
    if (projectionRecord == nullptr) {
        return false;
    }
    if (projection != nullptr) projectionRecord->DataView().CopyPadded(0, projection, 80);
    auto* out = static_cast<std::uint8_t*>(parameters);
    // A 17 already has the target layout, so it is copied whole and takes precedence over the
    // mapped records.
    if (const sHdrEntry* tm = FindEntry(17, 1)) {
        if (out != nullptr) tm->DataView().CopyPadded(0, out, 64);
        return true;
    }
    for (const sParameterMap& map : kParameterMaps) {
        const sHdrEntry* record = FindEntry(map.id, 1);
        if (record == nullptr) {
            continue;
        }
        if (out != nullptr) {
            for (const sRangeCopy& copy : map.copies) {
                record->DataView().CopyPadded(copy.from, out + copy.to, copy.length);
            }
        }
        return true;
    }
    return false;
}

// ---- Renumbering ----------------------------------------------------------------------------------

void CHdrList::RenumberDatum(int from, int to)
{
    // Each field is tested once and changed only if it holds the old value. If `to` is already in
    // use, the two datums become indistinguishable, so a swap needs a spare number: 1 to 2
    // followed by 2 to 1 would leave both as 1.
    const auto renumber = [](sHdrEntry& entry, std::size_t offset, int oldValue, int newValue) {
        if (I32(entry, offset) == oldValue) Zav::hdr::Put<std::int32_t>(entry.Data, offset, newValue);
    };
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry& entry = *GetNextEntry(position);
        switch (entry.RecId) {
        case 13: renumber(entry, 0, from, to); break;
        case 71: renumber(entry, 16, from, to); break;
        case 188: case 206: case 246: case 247:
            renumber(entry, 0, from, to);
            renumber(entry, 4, from, to);
            break;
        case 200: renumber(entry, 20, from, to); break;
        case 204: case 258:
            // These records hold indices, not numbers, so both values are lowered by 1:
            // renumbering datum 3 to 2 changes index 2 to 1.
            for (std::size_t offset : {32u, 36u, 308u}) renumber(entry, offset, from - 1, to - 1);
            break;
        case 205:
            for (std::size_t offset : {16u, 20u, 292u}) renumber(entry, offset, from - 1, to - 1);
            break;
        default: break;
        }
    }
}

void CHdrList::RenumberGnssSystem(int from, int to)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry& entry = *GetNextEntry(position);
        std::size_t offset = 0;
        switch (entry.RecId) {
        case 71: case 72: case 73: case 130: case 205: offset = 0; break;
        case 258: offset = 8; break;
        // This continue belongs to the for loop, so other records skip the write below.
        default: continue;
        }
        if (I32(entry, offset) == from) Zav::hdr::Put<std::int32_t>(entry.Data, offset, to);
    }
}

// ---- Epochs and default shifts ------------------------------------------------------------------

bool CHdrList::SetDatumEpochsToNow(bool all)
{
    return SetDatumEpochs(GetCurrentDecimalYearUtc(), all);
}

bool CHdrList::SetDatumEpochs(double epoch, bool all)
{
    // Written as a negated comparison so that NaN is refused along with epochs before 1900.
    if (!(epoch >= kEarliestEpoch)) {
        return false;
    }
    CHdrSubList epochs(247, *this, 40);
    bool changed = false;
    for (POSITION position = epochs.GetHeadPosition(); position != nullptr;) {
        CHdrSubList::Block& block = *epochs.GetNextBlock(position);
        const BoundedBytes d(block.data(), block.size());
        // Only records with 2 in field 8 are touched. Without `all`, a stored 2005.5 stays and a
        // 0.0 is replaced.
        if (I32(d, 8) == 2 && (all || d.ReadOr<double>(32, 0.0) < kEarliestEpoch)) {
            Zav::hdr::Put<double>(block, 32, epoch);
            changed = true;
        }
    }
    // Until this call the new epochs exist only in the copy.
    if (changed) {
        ReplaceRecords(epochs, 247, 40);
    }
    return changed;
}

void CHdrList::AddDefaultDatumShifts()
{
    // Any existing 206 stops the whole step, so defaults are not laid over shifts already present.
    if (CountRecords(206) > 0) {
        return;
    }
    const sHdrEntry* first = FindEntry(kDatumEllipsoid, 1);
    const sHdrEntry* second = FindEntry(kDatumEllipsoid, 2);
    if (first == nullptr || second == nullptr) {
        return;
    }
    // The numbers are read from the records, because the first two datums need not be numbered 1
    // and 2.
    const std::int32_t a = I32(*first, 0);
    const std::int32_t b = I32(*second, 0);
    for (const auto& [id, size] : {std::pair{206, 88}, std::pair{188, 40}, std::pair{246, 88}, std::pair{247, 40}}) {
        // Everything but the datum pair stays zero. Field 8 of the new 247 is therefore not 2, and
        // SetDatumEpochs passes over it until that field is set.
        std::vector<std::uint8_t> record(static_cast<std::size_t>(size), 0);
        Zav::hdr::Put<std::int32_t>(record, 0, a);
        Zav::hdr::Put<std::int32_t>(record, 4, b);
        AddRecord(id, size, record.data(), -1);
    }
}

// ---- Repairs -----------------------------------------------------------------------------------------

namespace {

// The first entry of `indices` is special: resetting it also moves the record to another GNSS
// system when gnssOffset is not negative.
struct sIndexRepair {
    int id;
    int size;
    std::size_t indices[3];
    int gnssOffset;  // -1: the record names no GNSS system
};

bool RepairDatumIndices(CHdrList& list, const sIndexRepair& repair)
{
    const int datums = list.CountRecords(kDatumEllipsoid);
    // Without datums the limit below would be -1 and even index 0 would be reset, so nothing is
    // done.
    if (datums == 0) {
        return false;
    }
    bool changed = false;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        sHdrEntry& entry = *list.GetNextEntry(position);
        // The offsets hold for one layout only, so a record of the same id but another size is
        // left as it is.
        if (entry.RecId != repair.id || entry.Size != repair.size) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // With 3 datums, indices 0 to 2 stay and 3 becomes 0. Negative values pass this test
            // and are kept.
            if (I32(entry, repair.indices[k]) <= datums - 1) {
                continue;
            }
            Zav::hdr::Put<std::int32_t>(entry.Data, repair.indices[k], 0);
            changed = true;
            // Index 0 means datum number 1, so the record is also given a GNSS system that sits on
            // that datum.
            if (k == 0 && repair.gnssOffset >= 0) {
                // Without a GNSS system on datum 1 the record keeps its own.
                if (const void* gnss = list.FindGnssSystemByDatum(1)) {
                    const std::int32_t number = I32(BoundedBytes(gnss, 84), 0);
                    Zav::hdr::Put<std::int32_t>(entry.Data, static_cast<std::size_t>(repair.gnssOffset), number);
                }
            }
        }
    }
    return changed;
}

} // namespace

// The offsets here must agree with those in RenumberDatum and RenumberGnssSystem, which edit the
// same fields.
bool CHdrList::RepairGnssDatumIndices() { return RepairDatumIndices(*this, {258, 712, {32, 36, 308}, 8}); }
bool CHdrList::RepairGnssDatumIndicesOld() { return RepairDatumIndices(*this, {205, 664, {16, 20, 292}, 0}); }
bool CHdrList::RepairFixedNodeDatumIndices() { return RepairDatumIndices(*this, {204, 688, {32, 36, 308}, -1}); }
