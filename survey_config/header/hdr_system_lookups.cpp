// The header record of a sensor system (singlebeam, multibeam, attitude,
// GNSS, USBL ...), the data record id its live records then carry, the model
// blocks of GNSS and chart-datum records, and the sound velocity that applies
// to a sonar system. GetSystemSoundVelocity runs for every beam value the
// display converts, so it is one walk over the list.
#include <cstring>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/header/hdr_sub_list_finders.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/lists/sys_def.h"
#include "survey_config/lists/sys_def_list.h"

using Zav::BoundedBytes;
using Zav::hdr::I32;

namespace {

constexpr int kTypeMultibeam = 20;
constexpr int kTypeMultiTransducer = 26;
constexpr int kTypeSideScan = 27;
// Size of one model block. It also gives the distance between the two blocks of a 228 record,
// which start at 16 and 592 (16 + 576).
constexpr std::size_t kModelBlockSize = 576;

// A null system counts as a wrong type, so callers may dereference the system once this test has
// passed.
bool IsType(const sSysDef* system, int type)
{
    return system != nullptr && system->Type == type;
}

// Common ending of the header finders: fills the optional outputs and returns the record's data.
// Without an entry it returns null and leaves both outputs as the caller set them, so they are
// meaningful only after a non-null result.
void* Match(sHdrEntry* entry, int* eventIndex, int* dataRecordId, int dataId)
{
    if (entry == nullptr) {
        return nullptr;
    }
    if (eventIndex != nullptr) *eventIndex = entry->EventIndex;
    if (dataRecordId != nullptr) *dataRecordId = dataId;
    return entry->pData();
}

// Keys 1, 2 (and 3) of the system at the given offsets.
bool HasKeys2(const BoundedBytes& d, const sSysDef& s, std::size_t a, std::size_t b)
{
    return I32(d, a) == s.HdrKey1 && I32(d, b) == s.HdrKey2;
}

// The offsets are parameters because the record kinds place the same keys differently: a 258 has
// them at 8, 12 and 16, a 205 at 0, 4 and 8.
bool HasKeys3(const BoundedBytes& d, const sSysDef& s, std::size_t a, std::size_t b, std::size_t c)
{
    return HasKeys2(d, s, a, b) && I32(d, c) == s.HdrKey3;
}

// Three-way choice on the first field of a 258: 1 or more gives 259, 0 gives 165, and a negative
// value such as -1 gives 98.
int GnssDataRecordId(std::int32_t flag)
{
    return flag >= 1 ? 259 : (flag == 0 ? 165 : 98);
}

// Writes the system's id into bytes 4 to 7 of the record held by the list, so a lookup that calls
// this changes the list's data. The keys of a 258 start at 8 and are not touched.
void SetSystemId(sHdrEntry& entry, const sSysDef& system)
{
    Zav::hdr::Put<std::int32_t>(entry.Data, 4, system.Id);
}

void ZeroBlock(void* out)
{
    if (out != nullptr) std::memset(out, 0, kModelBlockSize);
}

// A record that ends inside the model block yields the bytes it has and zeros for the rest, so the
// caller's 576-byte buffer is filled completely. A null buffer is allowed, which lets callers ask
// only whether a model exists.
void CopyBlock(const sHdrEntry& entry, std::size_t offset, void* out)
{
    if (out != nullptr) entry.DataView().CopyPadded(offset, out, kModelBlockSize);
}

} // namespace

// ---- Sonar, attitude and GNSS headers ------------------------------------------------------

void* CHdrList::FindSinglebeamHeader(const sSysDef* system, int* eventIndex, int* dataRecordId)
{
    // Both system types keep their header in a 219 record with the same key layout, so one search
    // serves them.
    if (!IsType(system, kSysTypeSinglebeam) && !IsType(system, kSysTypeMagnetometer)) {
        return nullptr;
    }
    sHdrEntry* entry = FindEntryWhere(219, [system](const BoundedBytes& d) { return HasKeys2(d, *system, 4, 8); });
    // The null test comes first because the argument is evaluated before Match can reject a
    // missing entry; the 85 computed in that case is never stored.
    return Match(entry, eventIndex, dataRecordId, entry != nullptr && I32(*entry, 0) >= 1 ? 222 : 85);
}

void* CHdrList::FindMultibeamHeader(const sSysDef* system, int* eventIndex, int* dataRecordId)
{
    if (!IsType(system, kTypeMultibeam)) {
        return nullptr;
    }
    // This record names its system by id at offset 4, not by the pair of header keys the
    // singlebeam search compares.
    sHdrEntry* entry = FindEntryWhere(220, [system](const BoundedBytes& d) { return I32(d, 4) == system->Id; });
    // Unlike the singlebeam flag, which must be at least 1, any non-zero value counts here: a flag
    // of -1 selects 223, while the same value in a 219 record selects 85.
    return Match(entry, eventIndex, dataRecordId, entry != nullptr && I32(*entry, 0) != 0 ? 223 : 145);
}

void* CHdrList::FindMultiTransducerHeader(const sSysDef* system, int* eventIndex, int* dataRecordId)
{
    if (!IsType(system, kTypeMultiTransducer)) {
        return nullptr;
    }
    sHdrEntry* entry = FindEntryWhere(221, [system](const BoundedBytes& d) { return I32(d, 4) == system->Id; });
    return Match(entry, eventIndex, dataRecordId, entry != nullptr && I32(*entry, 0) != 0 ? 224 : 172);
}

void* CHdrList::FindSideScanHeader(const sSysDef* system, int* eventIndex, int* dataRecordId)
{
    if (!IsType(system, kTypeSideScan)) {
        return nullptr;
    }
    sHdrEntry* entry = FindEntryWhere(173, [system](const BoundedBytes& d) { return I32(d, 0) == system->Id; });
    // A 173 record starts with the system id at offset 0, where the others hold a flag, so its
    // data record id is fixed.
    return Match(entry, eventIndex, dataRecordId, 175);
}

void* CHdrList::FindAttitudeHeader(const sSysDef* system, int* eventIndex, int* dataRecordId)
{
    if (!IsType(system, kSysTypePitchRollHeave)) {
        return nullptr;
    }
    sHdrEntry* entry = FindEntryWhere(226, [system](const BoundedBytes& d) { return HasKeys2(d, *system, 4, 8); });
    // The flag must be at least 1 to select 227; zero and negative values both give 87.
    return Match(entry, eventIndex, dataRecordId, entry != nullptr && I32(*entry, 0) >= 1 ? 227 : 87);
}

void* CHdrList::FindGnssPositionRecord(const sSysDef* system, int* eventIndex, int* dataRecordId)
{
    if (!IsType(system, kSysTypePositionNavigation)) {
        return nullptr;
    }
    sHdrEntry* entry = FindEntryWhere(258, [system](const BoundedBytes& d) { return HasKeys3(d, *system, 8, 12, 16); });
    if (entry == nullptr) {
        return nullptr;
    }
    // The entry has to be checked for null before this write. The id goes to offset 4, so the flag
    // at offset 0 that is read next is unaffected.
    SetSystemId(*entry, *system);
    return Match(entry, eventIndex, dataRecordId, GnssDataRecordId(I32(*entry, 0)));
}

int CHdrList::FindGnssPositionHeader(const sSysDef* system, void** out258, void** out205, int* eventIndex,
                                     int* dataRecordId)
{
    // Both outputs are cleared before the type test, so a return of 0 leaves them null. The event
    // index and data record id are not reset and keep the caller's values then.
    if (out258 != nullptr) *out258 = nullptr;
    if (out205 != nullptr) *out205 = nullptr;
    if (!IsType(system, kSysTypePositionNavigation)) {
        return 0;
    }
    // A single walk tests both record kinds, so list order decides: a matching 205 ahead of a
    // matching 258 is returned, and the 258 is not reached.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        const BoundedBytes d = entry->DataView();
        if (entry->RecId == 258 && HasKeys3(d, *system, 8, 12, 16)) {
            // Only the 258 form receives the system id; a matching 205 is returned unmodified.
            SetSystemId(*entry, *system);
            void* data = Match(entry, eventIndex, dataRecordId, GnssDataRecordId(I32(*entry, 0)));
            if (out258 != nullptr) *out258 = data;
            return 258;
        }
        if (entry->RecId == 205 && HasKeys3(d, *system, 0, 4, 8)) {
            // The 205 holds its first key at offset 0 and has no flag to test, so the data record
            // id is 165 in each case.
            void* data = Match(entry, eventIndex, dataRecordId, 165);
            if (out205 != nullptr) *out205 = data;
            return 205;
        }
    }
    return 0;
}

// ---- USBL ----------------------------------------------------------------------------------------

int CHdrList::FindUsblHeader(const sSysDef* system, void** out260, void** out128, int* eventIndex, int* dataRecordId)
{
    if (out260 != nullptr) *out260 = nullptr;
    if (out128 != nullptr) *out128 = nullptr;
    if (!IsType(system, kSysTypeUsbl)) {
        return 0;
    }
    // As in the GNSS search, whichever matching record comes first in the list wins, and the
    // return value tells the caller which of the two outputs was set.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        const BoundedBytes d = entry->DataView();
        if (entry->RecId == 260 && HasKeys2(d, *system, 4, 8)) {
            // A 260 starts with a flag that picks the data record id, which moves its keys to 4
            // and 8; a 128 has its keys at 0 and 4 and uses 86.
            void* data = Match(entry, eventIndex, dataRecordId, I32(d, 0) >= 1 ? 261 : 86);
            if (out260 != nullptr) *out260 = data;
            return 260;
        }
        if (entry->RecId == 128 && HasKeys2(d, *system, 0, 4)) {
            void* data = Match(entry, eventIndex, dataRecordId, 86);
            if (out128 != nullptr) *out128 = data;
            return 128;
        }
    }
    return 0;
}

namespace {

// The USBL header 260 that goes with a system record 202/195 (its fields 0
// and 4 as keys 1 and 2, any third key): data record id 261 when it exists
// with its flag set, else 86.
const HdrBlock* UsblHeaderBlockOf(const CHdrList& list, const sHdrEntry& record, CHdrSubList& headers)
{
    // The returned block lives in the caller's sub-list, so that sub-list must outlive each use of
    // the pointer. Its 72 bytes cover the fields compared here, up to offset 12, and the flag at
    // 0.
    headers.Fill(260, list, 72);
    // The record's fields 0 and 4 are compared with the header's fields 4 and 8. A record starting
    // with 3 and 7 thus finds the first 260 holding 3 at 4 and 7 at 8, whatever stands at 12.
    return FindSubListBlock3At4(I32(record, 0), I32(record, 4), -1, &headers);
}

int UsblDataRecordId(const HdrBlock* block)
{
    // A missing header and a header whose flag is below 1 lead to the same id, so the null test
    // must come before the read.
    return block != nullptr && I32(BoundedBytes(block->data(), block->size()), 0) >= 1 ? 261 : 86;
}

} // namespace

int CHdrList::FindUsblSystemHeaders(const sSysDef* system, void** out202, void** out195, int* eventIndex,
                                    int* dataRecordId)
{
    if (out202 != nullptr) *out202 = nullptr;
    if (out195 != nullptr) *out195 = nullptr;
    if (!IsType(system, kSysTypeUsbl)) {
        return 0;
    }
    sHdrEntry* found202 = nullptr;
    sHdrEntry* found195 = nullptr;
    // The record that completes the pair, in other words the later of the two in list order. It
    // ends the walk and supplies the event index.
    sHdrEntry* completing = nullptr;
    for (POSITION position = GetHeadPosition(); position != nullptr && completing == nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        // Until the pair is complete, a later record of the same kind replaces the earlier one.
        // For the matching sequence 202 (A), 202 (B), 195 the result is B with the 195, and the
        // 195 is the completing record.
        if ((entry->RecId == 202 || entry->RecId == 195) && HasKeys2(entry->DataView(), *system, 0, 4)) {
            (entry->RecId == 202 ? found202 : found195) = entry;
            if (found202 != nullptr && found195 != nullptr) {
                completing = entry;
            }
        }
    }
    // The outputs are set before the completeness test, so a return of 0 can still come with one
    // non-null pointer when only one kind was found.
    if (out202 != nullptr && found202 != nullptr) *out202 = found202->pData();
    if (out195 != nullptr && found195 != nullptr) *out195 = found195->pData();
    if (completing == nullptr) {
        return 0;
    }
    if (eventIndex != nullptr) *eventIndex = completing->EventIndex;
    CHdrSubList headers;
    // The 202 is non-null here because a completing record exists only once both were found. Both
    // matched the same two keys, so the 195 would lead to the same header.
    const HdrBlock* block = UsblHeaderBlockOf(*this, *found202, headers);
    if (dataRecordId != nullptr) *dataRecordId = UsblDataRecordId(block);
    // The result tells which kind of USBL header applies: 260 when a block was found, else 128. No
    // 128 record is searched for here.
    return block != nullptr ? 260 : 128;
}

void* CHdrList::FindUsblSystemRecord(const sSysDef* system, int* eventIndex, int* dataRecordId)
{
    if (!IsType(system, kSysTypeUsbl)) {
        return nullptr;
    }
    sHdrEntry* entry = FindEntryWhere(202, [system](const BoundedBytes& d) { return HasKeys2(d, *system, 0, 4); });
    if (entry == nullptr) {
        return nullptr;
    }
    CHdrSubList headers;
    // The sub-list is a local that stays alive until the whole call is done, so the block pointer
    // is still valid while its flag is read.
    return Match(entry, eventIndex, dataRecordId, UsblDataRecordId(UsblHeaderBlockOf(*this, *entry, headers)));
}

void* CHdrList::FindUsblSystemRecord2(const sSysDef* system, int* eventIndex, int* dataRecordId)
{
    if (!IsType(system, kSysTypeUsbl)) {
        return nullptr;
    }
    // The same search as for the 202, on a record kind with the same key offsets; the matching 260
    // again decides between 261 and 86.
    sHdrEntry* entry = FindEntryWhere(195, [system](const BoundedBytes& d) { return HasKeys2(d, *system, 0, 4); });
    if (entry == nullptr) {
        return nullptr;
    }
    CHdrSubList headers;
    return Match(entry, eventIndex, dataRecordId, UsblDataRecordId(UsblHeaderBlockOf(*this, *entry, headers)));
}

bool CHdrList::UpdateUsblRecord(const void* record)
{
    if (record == nullptr) {
        return false;
    }
    // The caller must supply at least 36 readable bytes, since the length is taken as given and
    // the same number is passed on below.
    const BoundedBytes given(record, 36);
    // All three leading fields must agree. Nothing is added when no record matches; the caller
    // learns that from the false result.
    sHdrEntry* entry = FindEntryWhere(128, [&given](const BoundedBytes& d) {
        return I32(d, 0) == I32(given, 0) && I32(d, 4) == I32(given, 4) && I32(d, 8) == I32(given, 8);
    });
    if (entry == nullptr) {
        return false;
    }
    SetRecordData(128, entry->pData(), record, 36);
    return true;
}

bool CHdrList::UpdateUsblHeader(const void* record)
{
    if (record == nullptr) {
        return false;
    }
    // Here the caller's data must be at least 72 bytes long, the size of the header passed on
    // below.
    const BoundedBytes given(record, 72);
    sHdrEntry* entry = FindEntryWhere(260, [&given](const BoundedBytes& d) {
        // Field 0 is left out of the comparison because it is the flag that selects the data
        // record id, so an update that changes the flag still finds its record.
        return I32(d, 4) == I32(given, 4) && I32(d, 8) == I32(given, 8) && I32(d, 12) == I32(given, 12);
    });
    if (entry == nullptr) {
        return false;
    }
    SetRecordData(260, entry->pData(), record, 72);
    return true;
}

// ---- Objects and PPS ----------------------------------------------------------------------------------

void* CHdrList::FindReferencePoint(const sObjDef* object)
{
    return object == nullptr ? nullptr : FindReferencePointById(object->Id);
}

void* CHdrList::FindReferencePointById(int objectId)
{
    // The first 197 whose field 0 holds the object id is taken. A record too short for that field
    // reads as 0 and would match an id of 0.
    sHdrEntry* entry = FindEntryWhere(197, [objectId](const BoundedBytes& d) { return I32(d, 0) == objectId; });
    return entry == nullptr ? nullptr : entry->pData();
}

void* CHdrList::FindSquatModel(const sObjDef* object)
{
    if (object == nullptr) {
        return nullptr;
    }
    // The id is copied so that the search captures a plain int, not the object pointer.
    const int id = object->Id;
    sHdrEntry* entry = FindEntryWhere(213, [id](const BoundedBytes& d) { return I32(d, 0) == id; });
    return entry == nullptr ? nullptr : entry->pData();
}

void* CHdrList::FindPpsRecord(int key)
{
    // The key of a 241 is at offset 4, the same place GetPpsSettings looks for it.
    sHdrEntry* entry = FindEntryWhere(241, [key](const BoundedBytes& d) { return I32(d, 4) == key; });
    return entry == nullptr ? nullptr : entry->pData();
}

void CHdrList::GetPpsSettings(int key, void* out241, void* out249, void* out251, bool* flag241, bool* flag249,
                              bool* flag251) const
{
    // The buffers are cleared first, so an absent record leaves zeros. The flags are only ever set
    // to true below, so the caller must initialise them to false to recognise an absent record.
    if (out241 != nullptr) std::memset(out241, 0, 72);
    if (out249 != nullptr) std::memset(out249, 0, 80);
    if (out251 != nullptr) std::memset(out251, 0, 80);
    // The walk runs to the end because the three kinds may stand in any order. When several
    // records of one kind carry the key, each overwrites the previous copy and the last one in the
    // list remains.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        const BoundedBytes d = entry->DataView();
        if (entry->RecId == 241 && I32(d, 4) == key) {
            if (out241 != nullptr) d.CopyPadded(0, out241, 72);
            if (flag241 != nullptr) *flag241 = true;
        } else if (entry->RecId == 249 && I32(d, 4) == key) {
            if (out249 != nullptr) d.CopyPadded(0, out249, 80);
            if (flag249 != nullptr) *flag249 = true;
        } else if (entry->RecId == 251 && I32(d, 8) == key) {
            // A 251 has its key at offset 8, not at 4 as in the 241 and the 249.
            if (out251 != nullptr) d.CopyPadded(0, out251, 80);
            if (flag251 != nullptr) *flag251 = true;
        }
    }
}

// ---- Model blocks ---------------------------------------------------------------------------------------

bool CHdrList::GetGnssModelBlock(void* out, int key2, int key3) const
{
    // Only key2 is reduced, and the stored field is compared as it is: a key2 of 10002 looks for
    // 2. The third key is used unreduced, with -1 accepting any value.
    const int second = Zav::hdr::Mod10000(key2);
    const auto keysMatch = [second, key3](const BoundedBytes& d, std::size_t at2, std::size_t at3) {
        return I32(d, at2) == second && (key3 == -1 || I32(d, at3) == key3);
    };
    // The 205s are the older form: searched only when no 258 exists at all.
    const sHdrEntry* entry = nullptr;
    // Start of the model block in a 258; the 205 form holds it at 16, so the offset has to change
    // together with the record kind.
    std::size_t offset = 32;
    // The count covers all 258s, whatever their keys. If one exists but none matches, the result
    // is false and the block is zeroed, even when a 205 would match.
    if (CountRecords(258) > 0) {
        entry = FindEntryWhere(258, [&](const BoundedBytes& d) { return keysMatch(d, 12, 16); });
    } else {
        entry = FindEntryWhere(205, [&](const BoundedBytes& d) { return keysMatch(d, 4, 8); });
        offset = 16;
    }
    if (entry == nullptr) {
        ZeroBlock(out);
        return false;
    }
    CopyBlock(*entry, offset, out);
    return true;
}

bool CHdrList::GetGnssModelBlockForSystem(void* out, const sSysDef* system) const
{
    // A wrong or null system returns before the buffer is touched, while a search without a match
    // zeroes it. The caller must therefore rely on the return value before reading the buffer.
    if (!IsType(system, kSysTypePositionNavigation)) {
        return false;
    }
    // Here list order decides between a matching 258 and a matching 205, unlike GetGnssModelBlock,
    // where the presence of a 258 rules out the 205s. All three keys must match, without reduction
    // or wildcard.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        const BoundedBytes d = entry->DataView();
        if (entry->RecId == 258 && HasKeys3(d, *system, 8, 12, 16)) {
            CopyBlock(*entry, 32, out);
            return true;
        }
        if (entry->RecId == 205 && HasKeys3(d, *system, 0, 4, 8)) {
            CopyBlock(*entry, 16, out);
            return true;
        }
    }
    ZeroBlock(out);
    return false;
}

bool CHdrList::GetChartDatumModelBlock(void* out, bool second) const
{
    const sHdrEntry* entry = FindEntry(228, 1);
    if (entry == nullptr) {
        ZeroBlock(out);
        return false;
    }
    // The two models lie back to back: the first fills bytes 16 to 591, and the second starts at
    // 592.
    CopyBlock(*entry, second ? 592 : 16, out);
    return true;
}

// ---- Sound velocity -------------------------------------------------------------------------------------

double CHdrList::GetSystemSoundVelocity(int systemId, double defaultVelocity) const
{
    // The ids are tried in the order 220, 221, 173 and the first record that
    // names the system decides. One walk keeps the best candidate so far
    // (lowest id rank, first in list order) and stops at a 220, which no
    // later record can beat.
    const sHdrEntry* best = nullptr;
    // One worse than the lowest real rank, so the first matching record of whichever kind is
    // accepted.
    int bestRank = 3;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = GetNextEntry(position);
        int rank = 3;
        std::size_t idOffset = 0;
        switch (entry->RecId) {
        case 220: rank = 0; idOffset = 4; break;
        case 221: rank = 1; idOffset = 4; break;
        case 173: rank = 2; idOffset = 0; break;
        // Inside the switch this continues the walk with the next record, so other ids never reach
        // the rank test.
        default: continue;
        }
        // Equal ranks are refused too, which keeps the first record of a kind. For a list of 173,
        // 221 (A), 221 (B) that all name the system, the 173 is taken, then replaced by A, and B
        // is skipped.
        if (rank >= bestRank || I32(*entry, idOffset) != systemId) {
            continue;
        }
        best = entry;
        bestRank = rank;
        if (rank == 0) {
            // This stands outside the switch and so leaves the walk itself.
            break;
        }
    }
    if (best == nullptr) {
        return defaultVelocity;
    }
    // The chosen record is final: if its flag is 0 the default is returned, and a lower-ranked
    // record with its flag set is not consulted.
    const BoundedBytes d = best->DataView();
    switch (bestRank) {
    // Each kind has its own flag offset and value type: float at 80 for a 220, double at 72 for a
    // 221, float at 12 for a 173. The default velocity replaces only a cleared flag; a record with
    // the flag set that ends before the value gives 0.
    case 0: return I32(d, 76) != 0 ? static_cast<double>(d.ReadOr<float>(80, 0.0F)) : defaultVelocity;
    case 1: return I32(d, 68) != 0 ? d.ReadOr<double>(72, 0.0) : defaultVelocity;
    default: return I32(d, 8) != 0 ? static_cast<double>(d.ReadOr<float>(12, 0.0F)) : defaultVelocity;
    }
}
