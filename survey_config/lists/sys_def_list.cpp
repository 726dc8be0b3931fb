// The system definitions list: its block reading over three generations of
// record layouts, its finders, and the header-record lookup of a system.
#include "survey_config/lists/sys_def_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "survey_config/blockfile/block_file.h"
#include "survey_config/header/hdr_entry.h"
#include "survey_config/header/sys_def_upgrades.h"
#include "survey_config/types/record_converters.h"

// Loads the survey's system definitions from a block file, searches them, and compares and merges
// single records. ReadBlock settles which block to use, and ReadStoredRecord turns a stored record
// of that block's layout into the 776-byte form before its code is upgraded. The searches written
// here walk from the head, so list order decides which of several matching systems is found.
// GetSystemIdOfHeaderRecord lets the record id choose between an id held in the data and a search
// by header keys. CompareSystemDefinitions yields a bit mask that ApplySystemDefinitionChanges
// takes to copy whole groups of fields.
int CSysDefList::ReadBlock(CFile& file)
{
    int result = 1;
    // The order is newest layout first and the loop stops at the first block found, so a file
    // holding both 43 and 27 is read from 43 alone.
    for (int id : {eBlockSystem, eBlockSystemOld27, eBlockSystemOld2}) {
        if (FindBlock(file, id) == 1) {
            result = CDefinitionList::ReadBlock(file);
            break;
        }
    }
    // Works on the list as a whole, not on one record, so it has to wait until the loop has
    // appended everything.
    ReplaceRetiredSystemCodes(*this);
    return result;
}

// Both fields are stamped whatever the record held, since a value-initialized sSysDef carries size
// 0 and version 0.
void CSysDefList::PrepareForBlock(sSysDef& record)
{
    record.Size = kSysDefSize;
    record.Version = kSysDefVersion;
}

eStoredRecord CSysDefList::ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sSysDef& record)
{
    eStoredRecord read = eStoredRecord::UnknownLayout;
    switch (blockId) {
    case eBlockSystem:
        read = ReadStoredBytes(file, dataEnd, &record, kRecordSize);
        break;
    case eBlockSystemOld27: {
        // Zero-filled because the conversion below runs before the read result is looked at; it
        // then works on defined bytes even after a failed read.
        unsigned char old[kSysDefSize512] = {};
        read = ReadStoredBytes(file, dataEnd, old, sizeof old);
        ConvertSysDef512To776(old, &record);
        break;
    }
    case eBlockSystemOld2: {
        unsigned char old[kSysDefSize148] = {};
        read = ReadStoredBytes(file, dataEnd, old, sizeof old);
        ConvertSysDef148To776(old, &record);
        break;
    }
    default:
        return eStoredRecord::UnknownLayout;
    }
    // Only a completely read record is upgraded; any other outcome goes back to the caller
    // unchanged.
    if (read == eStoredRecord::Read) {
        UpgradeSystemTypeCode(&record);
    }
    return read;
}

// Reuses the records already in the list, so a pointer obtained earlier may describe a different
// system afterwards, or be dangling if its record was among those removed. With 5 records here and
// 3 in the other list, the first two are freed and the remaining three take the other's values in
// order.
int CSysDefList::AssignValues(const CSysDefList& other)
{
    if (&other == this) {
        return 1;
    }
    while (GetCount() > other.GetCount()) {
        // RemoveHead only unlinks the record; the list owns it, so it is freed here.
        delete static_cast<sSysDef*>(RemoveHead());
    }
    while (GetCount() < other.GetCount()) {
        // The blank record is a placeholder that the copy loop below overwrites.
        AppendCopy(sSysDef{});
    }
    POSITION mine = GetHeadPosition();
    for (POSITION theirs = other.GetHeadPosition(); theirs != nullptr && mine != nullptr;) {
        *GetNextRecord(mine) = *other.GetNextRecord(theirs);
    }
    return 1;
}

// A result of 0 does not tell a missing system from one whose stored type is 0.
int CSysDefList::GetSystemType(int id) const
{
    const sSysDef* record = Find(id);
    return record != nullptr ? record->Type : 0;
}

// Returns the list's own record, not a copy: changes through the pointer change the list, and it
// is valid only while the record stays in it.
sSysDef* CSysDefList::FindFirstOfType(int type) const
{
    if (type <= 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sSysDef* record = GetNextRecord(position);
        if (record->Type == type) {
            return record;
        }
    }
    return nullptr;
}

// Unlike FindFirstOfType this has no lower limit on the type, so asking for type 0 matches a
// record whose type is 0.
int CSysDefList::HasSystemType(int type) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        if (GetNextRecord(position)->Type == type) {
            return 1;
        }
    }
    return 0;
}

int CSysDefList::HasSatelliteNavigation() const { return HasSystemType(kSysTypeSatelliteNavigation); }

int CSysDefList::FindIdOfType(int type) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sSysDef* record = GetNextRecord(position);
        if (record->Type == type) {
            return record->Id;
        }
    }
    return -1;
}

int CSysDefList::FindIdByName(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sSysDef* record = GetNextRecord(position);
        // The stored name may fill its field without a terminator.
        const std::size_t length = strnlen(record->Name, sizeof record->Name);
        // Lengths are compared first, so "GPS" does not match "GPS 2" and memcmp stays inside the
        // name field. An empty name matches the first system with an empty name.
        if (std::strlen(name) == length && std::memcmp(record->Name, name, length) == 0) {
            return record->Id;
        }
    }
    return -1;
}

// Sorts a copy of the ids and moves the candidate up past each id equal to it. Ids 4, 2, 1, 2 sort
// to 1, 2, 2, 4: the candidate goes to 2, then 3, the second 2 is passed over, and 4 ends the
// search with 3. An empty list gives 1.
int CSysDefList::GetFreeId() const
{
    std::vector<int> used;
    used.reserve(static_cast<std::size_t>(GetCount()));
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        used.push_back(GetNextRecord(position)->Id);
    }
    std::sort(used.begin(), used.end());
    int candidate = 1;
    for (int id : used) {
        if (id == candidate) {
            // Ids below the candidate fall through both branches, which is how duplicates and ids
            // of 0 or less are ignored.
            ++candidate;
        } else if (id > candidate) {
            break;
        }
    }
    return candidate <= kMaxSystemId ? candidate : 0;
}

// Keys of 0 or less are refused up front, so a record whose HdrKey1 is 0 cannot be found by that
// key.
sSysDef* CSysDefList::FindByTypeAndKey1(int type, int value) const
{
    if (value <= 0) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sSysDef* record = GetNextRecord(position);
        if (record->Type == type && record->HdrKey1 == value) {
            return record;
        }
    }
    return nullptr;
}

sSysDef* CSysDefList::FindOffsetSystem(int value) const { return FindByTypeAndKey1(kSysTypeOffset, value); }

sSysDef* CSysDefList::FindComputedAttitudeSystem(int value) const
{
    return FindByTypeAndKey1(kSysTypeComputedAttitude, value);
}

sSysDef* CSysDefList::FindComputedHeightSystem(int value) const
{
    return FindByTypeAndKey1(kSysTypeComputedHeight, value);
}

// Does not stop at the first match, because several position systems may share the key.
void CSysDefList::RenumberPositionKey(int oldValue, int newValue)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sSysDef* record = GetNextRecord(position);
        if (record->Type == kSysTypePositionNavigation && record->HdrKey1 == oldValue) {
            record->HdrKey1 = newValue;
        }
    }
}

int CSysDefList::FindIdByKeys(int typeA, int typeB, int keys, std::int32_t k1, std::int32_t k2,
                              std::int32_t k3) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sSysDef* record = GetNextRecord(position);
        // With typeB 0 only typeA counts; the explicit test keeps a record of type 0 from matching
        // through typeB.
        if (record->Type != typeA && (typeB == 0 || record->Type != typeB)) {
            continue;
        }
        // With two keys the third is left out of the comparison, so k3 may hold anything.
        if (record->HdrKey1 == k1 && record->HdrKey2 == k2 && (keys < 3 || record->HdrKey3 == k3)) {
            return record->Id;
        }
    }
    return -1;
}

namespace {

// Header record ids whose data name the system id at a fixed offset.
constexpr int kIdAt0[] = {69,  77,  126, 138, 140, 141, 143, 147, 155, 157, 171,
                          173, 177, 185, 187, 189, 200, 207, 248, 253, 256};
constexpr int kIdAt4[] = {174, 208, 209, 210, 212, 220, 221, 225, 231, 238,
                          240, 241, 243, 249, 251, 254, 257, 265, 266};
constexpr int kIdAt8[] = {70, 217, 244, 245};

// N is deduced from the array, so an id table can grow without a separate count; the linear search
// needs no sorted order.
template <std::size_t N>
bool IsOneOf(const int (&ids)[N], int id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

} // namespace

// Tries the fixed-offset tables first, then the switch for the remaining kinds. Ids taken from a
// fixed offset are returned as stored, without checking that the list has such a system; the key
// searches and record 262 return only ids found in the list.
int CSysDefList::GetSystemIdOfHeaderRecord(const sHdrEntry* entry) const
{
    if (entry == nullptr) {
        return -1;
    }
    const Zav::BoundedBytes data = entry->DataView();
    // The int32 at byte n of the data; a field the data do not hold reads as
    // no system.
    bool inside = true;
    const auto at = [&data, &inside](std::size_t n) {
        std::int32_t value = -1;
        // Read stands before the && so that it runs each time, while one failed read keeps inside
        // false for the reads that follow.
        inside = data.Read(n, value) && inside;
        return value;
    };
    const auto fixed = [&](std::size_t n) {
        const std::int32_t id = at(n);
        return inside ? id : -1;
    };
    // Reads two or three consecutive int32 keys starting at byte first, and searches only when all
    // of them lay inside the data. For record 258 these are bytes 8, 12 and 16.
    const auto keyed = [&](int typeA, int typeB, int keys, std::size_t first) {
        const std::int32_t k1 = at(first);
        const std::int32_t k2 = at(first + 4);
        const std::int32_t k3 = keys == 3 ? at(first + 8) : 0;
        return inside ? FindIdByKeys(typeA, typeB, keys, k1, k2, k3) : -1;
    };

    const int rec = entry->RecId;
    if (rec == 65) {
        return fixed(44);
    }
    if (IsOneOf(kIdAt0, rec)) {
        return fixed(0);
    }
    if (IsOneOf(kIdAt4, rec)) {
        return fixed(4);
    }
    if (IsOneOf(kIdAt8, rec)) {
        return fixed(8);
    }
    switch (rec) {
    case 78: return fixed(12);
    case 73:
    case 205: return keyed(kSysTypePositionNavigation, 0, 3, 0);
    case 258: return keyed(kSysTypePositionNavigation, 0, 3, 8);
    case 128:
    case 195:
    case 202: return keyed(kSysTypeUsbl, 0, 2, 0);
    case 260: return keyed(kSysTypeUsbl, 0, 2, 4);
    // Accepts two system types; whichever matching system comes first in the list supplies the id.
    case 219: return keyed(kSysTypeSinglebeam, kSysTypeMagnetometer, 2, 4);
    case 226: return keyed(kSysTypePitchRollHeave, 0, 2, 4);
    case 234: return keyed(kSysTypeSinglebeam, 0, 2, 4);
    case 262: {
        const std::int32_t id = at(4);
        if (!inside) {
            return -1;
        }
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            const sSysDef* record = GetNextRecord(position);
            // The id in the data counts only if it belongs to an ADCP system of this list.
            if (record->Type == kSysTypeAdcp && record->Id == id) {
                return record->Id;
            }
        }
        return -1;
    }
    default: return -1;
    }
}

// Size, Version, Text156, Text417, Setting680 and the carried bytes belong to no group, so a
// result of 0 does not mean that the records are identical byte for byte.
unsigned CompareSystemDefinitions(const sSysDef& a, const sSysDef& b)
{
    unsigned bits = 0;
    if (a.Type != b.Type || a.Id != b.Id || a.HdrKey1 != b.HdrKey1 || a.HdrKey2 != b.HdrKey2 ||
        a.HdrKey3 != b.HdrKey3) {
        bits |= kSysChangeIdentity;
    }
    if (a.Code != b.Code) {
        bits |= kSysChangeCode;
    }
    if (a.Setting24 != b.Setting24) {
        bits |= kSysChangeSetting24;
    }
    const bool setting20Differs = a.Setting20 != b.Setting20 && a.Setting20 != -1 && b.Setting20 != -1;
    // Setting24 raises this bit as well as its own, so a change in it alone gives 0x4 and 0x8
    // together. For Setting20, 5 against 7 counts, but 5 against -1 does not.
    if (a.Setting24 != b.Setting24 || a.Setting8 != b.Setting8 || a.Setting12 != b.Setting12 ||
        a.Setting16 != b.Setting16 || setting20Differs) {
        bits |= kSysChangeSettings;
    }
    if (a.Setting684 != b.Setting684 || a.Setting688 != b.Setting688) {
        bits |= kSysChangeSettings684;
    }
    // Written as "not equal" so that an unordered comparison (NaN) counts.
    if (!(a.Value44 == b.Value44)) {
        bits |= kSysChangeValue44;
    }
    if (!(a.Value40 == b.Value40)) {
        bits |= kSysChangeValue40;
    }
    // Stops at the terminator, so leftover bytes behind a shorter name make no difference.
    if (strncmp(a.Name, b.Name, sizeof a.Name) != 0) {
        bits |= kSysChangeName;
    }
    if (a.Setting692 != b.Setting692) {
        bits |= kSysChangeSetting692;
    }
    if (a.Setting696 != b.Setting696) {
        bits |= kSysChangeSetting696;
    }
    return bits;
}

// Groups are copied independently, so the caller may clear bits from a comparison to keep some of
// the destination's values.
void ApplySystemDefinitionChanges(sSysDef& destination, const sSysDef& source, unsigned bits)
{
    if (bits & kSysChangeIdentity) {
        destination.Id = source.Id;
        destination.HdrKey1 = source.HdrKey1;
        destination.HdrKey2 = source.HdrKey2;
        destination.HdrKey3 = source.HdrKey3;
        destination.Type = source.Type;
    }
    if (bits & kSysChangeCode) {
        destination.Code = source.Code;
    }
    if (bits & kSysChangeSetting24) {
        destination.Setting24 = source.Setting24;
    }
    if (bits & kSysChangeSetting696) {
        destination.Setting696 = source.Setting696;
    }
    if (bits & kSysChangeSettings) {
        destination.Setting8 = source.Setting8;
        destination.Setting12 = source.Setting12;
        destination.Setting16 = source.Setting16;
        // The group is copied whole: if Setting8 alone raised the bit, Setting20 is still taken
        // over, even when it is -1.
        destination.Setting20 = source.Setting20;
        destination.Setting24 = source.Setting24;
    }
    if (bits & kSysChangeValue44) {
        destination.Value44 = source.Value44;
    }
    if (bits & kSysChangeValue40) {
        destination.Value40 = source.Value40;
    }
    if (bits & kSysChangeName) {
        const std::size_t length = strnlen(source.Name, sizeof source.Name - 1);
        std::memmove(destination.Name, source.Name, length);
        // Clears the rest of the field, at least one byte because the length is capped at 75. A
        // three-character name is followed by 73 zeros.
        std::memset(destination.Name + length, 0, sizeof destination.Name - length);
    }
    if (bits & kSysChangeSettings684) {
        destination.Setting684 = source.Setting684;
        destination.Setting688 = source.Setting688;
    }
    if (bits & kSysChangeSetting692) {
        destination.Setting692 = source.Setting692;
    }
}
