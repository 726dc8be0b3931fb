// CSysDefList: the survey's system definitions, a member of the definition
// list family on sSysDef (id at byte 64, block 43). It reads block 43 or,
// from older files, block 27 (512-byte records) or block 2 (148-byte
// records), upgrading every record's system code as it reads and replacing
// retired codes afterwards; and it finds systems by type, name and by the
// keys through which header records name them.
#pragma once

#include <cstdint>

#include "survey_config/lists/definition_list.h"
#include "survey_config/lists/sys_def.h"

struct sHdrEntry;

// System types the finders name.
inline constexpr int kSysTypeSinglebeam = 1;
inline constexpr int kSysTypeUsbl = 2;
inline constexpr int kSysTypePitchRollHeave = 3;
inline constexpr int kSysTypeSatelliteNavigation = 11;
inline constexpr int kSysTypePositionNavigation = 12;
inline constexpr int kSysTypeOutput = 15;
inline constexpr int kSysTypeOffset = 16;
inline constexpr int kSysTypeMagnetometer = 35;
inline constexpr int kSysTypeComputedAttitude = 41;
inline constexpr int kSysTypeAdcp = 45;
inline constexpr int kSysTypeComputedHeight = 46;

class CSysDefList : public CDefinitionList<CSysDefList, sSysDef, kSysDefIdOffset, eBlockSystem> {
public:
    // The largest id GetFreeId hands out.
    static constexpr int kMaxSystemId = 999999;

    CSysDefList() = default;
    explicit CSysDefList(const CSysDefList* other) : CDefinitionList(other) {}

    // ---- Block file ----------------------------------------------------------
    // Finds its own block, the file at any position: block 43 (776-byte
    // records), else 27 (512-byte records), else 2 (148-byte records); each
    // record is converted to the current layout and upgraded
    // (UpgradeSystemTypeCode) as it is appended. Then, block or not,
    // ReplaceRetiredSystemCodes runs over the whole list. 1 when no block
    // exists or the block was read; 0 when its head could not be read or the
    // file ended inside a record (the records before stay, and still pass
    // through the replacement).
    int ReadBlock(CFile& file);
    // WriteBlock (the family's) gives every record size 776 and version 2.
    void PrepareForBlock(sSysDef& record);
    eStoredRecord ReadStoredRecord(CFile& file, int blockId, ULONGLONG dataEnd, sSysDef& record);

    // ---- Own operations -------------------------------------------------------
    // Makes this list as long as `other` (surplus records removed from the
    // head and freed, missing ones appended) and copies other's records over
    // this list's in order, keeping this list's record storage. Returns 1.
    int AssignValues(const CSysDefList& other);
    // The type of system `id`; 0 for id <= 0 or none.
    int GetSystemType(int id) const;
    // The first system of `type`; null for type <= 0 or none.
    sSysDef* FindFirstOfType(int type) const;
    int HasSystemType(int type) const;
    // 1 when any system is a satellite navigation system (type 11).
    int HasSatelliteNavigation() const;
    // The id of the first system of `type`; -1 when none.
    int FindIdOfType(int type) const;
    // The id of the first system whose name equals `name` exactly
    // (case-sensitive); -1 when none or null.
    int FindIdByName(const char* name) const;
    // The smallest id 1..999999 no system uses; 0 when all are taken.
    int GetFreeId() const;
    // The first system of type 16 / 41 / 46 whose header key 1 is `value`;
    // null for value <= 0.
    sSysDef* FindOffsetSystem(int value) const;
    sSysDef* FindComputedAttitudeSystem(int value) const;
    sSysDef* FindComputedHeightSystem(int value) const;
    // Every system of type 12 with header key 1 = oldValue gets newValue.
    void RenumberPositionKey(int oldValue, int newValue);
    // The id of the system a header record refers to (by its record id: an
    // id field of its data, or the header keys of a system of a given type);
    // -1 for null, for record kinds that name no system and when nothing
    // matches. Data are read through a bounded view of the entry's block.
    int GetSystemIdOfHeaderRecord(const sHdrEntry* entry) const;

private:
    sSysDef* FindByTypeAndKey1(int type, int value) const;
    // The id of the first system of a type (`typeB` too when not 0) whose
    // first `keys` header keys equal `k1`, `k2`, `k3`; -1 when none.
    int FindIdByKeys(int typeA, int typeB, int keys, std::int32_t k1, std::int32_t k2, std::int32_t k3) const;
};

// Change bits of CompareSystemDefinitions.
inline constexpr unsigned kSysChangeIdentity = 0x1;   // type, id, header keys
inline constexpr unsigned kSysChangeCode = 0x2;
inline constexpr unsigned kSysChangeSetting24 = 0x4;
inline constexpr unsigned kSysChangeSettings = 0x8;   // 8, 12, 16, 20 (both set), 24
inline constexpr unsigned kSysChangeSettings684 = 0x10;
inline constexpr unsigned kSysChangeValue44 = 0x20;
inline constexpr unsigned kSysChangeValue40 = 0x40;
inline constexpr unsigned kSysChangeName = 0x80;
inline constexpr unsigned kSysChangeSetting692 = 0x100;
inline constexpr unsigned kSysChangeSetting696 = 0x200;

// Which groups of fields differ between a and b (0: none). The setting at 20
// counts only when neither side is -1; floats that compare unordered (NaN)
// count as different.
unsigned CompareSystemDefinitions(const sSysDef& a, const sSysDef& b);
// Copies the groups named by `bits` from source to destination; the name as
// at most 75 characters, always terminated.
void ApplySystemDefinitionChanges(sSysDef& destination, const sSysDef& source, unsigned bits);
