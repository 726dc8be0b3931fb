// System code upgrades: the table of old codes, the widening of four-digit
// codes, the retired codes, and the default ASCII logger record.
#include "survey_config/header/sys_def_upgrades.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

namespace {

// Brings older system definitions to current codes in separate steps that share just the record or
// list they are given. A single record is upgraded according to its version, retired codes are
// replaced across a list, and a default logger is appended where none exists. The code upgrade has
// to come before the retired pass, because widening can produce a retired code: 1883 becomes
// 180083, which that pass turns into 180076.
constexpr int kKeepType = 0;

struct OldCode {
    int oldCode;
    int newCode;
    int newType;  // kKeepType: the type stays
};

// Many codes are listed in both four-digit and widened form, such as 1010 and 100010, because the
// lookup runs before widening. The new codes are all above 10000, so a replaced code is not
// widened afterwards.
constexpr OldCode kOldCodes[] = {
    {1010, 310001, 31},   {100010, 310001, 31}, {1054, 310002, 31},   {100054, 310002, 31},
    {1055, 300001, 30},   {100055, 300001, 30}, {1056, 300002, 30},   {100056, 300002, 30},
    {1057, 300003, 30},   {100057, 300003, 30}, {1058, 300004, 30},   {100058, 300004, 30},
    {1064, 310003, 31},   {100064, 310003, 31}, {1066, 310004, 31},   {100066, 310004, 31},
    {1069, 310005, 31},   {100069, 310005, 31}, {1070, 310006, 31},   {100070, 310006, 31},
    {100083, 310006, 31}, {1071, 310007, 31},   {100071, 310007, 31}, {1073, 310008, 31},
    {100073, 310008, 31}, {1081, 310009, 31},   {100081, 310009, 31}, {1082, 310010, 31},
    {100082, 310010, 31}, {1084, 310011, 31},   {100084, 310011, 31}, {1085, 310012, 31},
    {100085, 310012, 31}, {1086, 310013, 31},   {100086, 310013, 31}, {1087, 310014, 31},
    {100087, 310014, 31}, {1088, 310015, 31},   {100088, 310015, 31}, {1089, 300005, 30},
    {100089, 300005, 30}, {1090, 310016, 31},   {100090, 310016, 31}, {1091, 310017, 31},
    {100091, 310017, 31}, {1092, 310018, 31},   {100092, 310018, 31}, {1093, 310019, 31},
    {100093, 310019, 31}, {1094, 310020, 31},   {100094, 310020, 31}, {1096, 300007, 30},
    {100096, 300007, 30}, {1097, 310022, 31},   {100097, 310022, 31}, {100072, 312001, kKeepType},
};

constexpr int kFourDigitLimit = 10000;

// The retired codes and their successors.
const std::map<int, int>& RetiredCodes()
{
    // Built on the first call and then shared. No successor is itself a retired code, so a second
    // pass over a list changes nothing.
    static const std::map<int, int> codes = {
        {30181, 30169}, {50203, 50185}, {120245, 120231}, {180083, 180076}, {200188, 200057},
    };
    return codes;
}

} // namespace

bool UpgradeSystemTypeCode(sSysDef* record)
{
    if (record == nullptr) {
        return false;
    }
    // Just the low byte decides: a version of 0x0100 has low byte 0 and is still upgraded.
    const auto versionLowByte = static_cast<std::uint8_t>(static_cast<std::uint16_t>(record->Version) & 0xFF);
    if (versionLowByte >= 1) {
        return true;
    }
    for (const OldCode& row : kOldCodes) {
        if (row.oldCode == record->Code) {
            record->Code = row.newCode;
            if (row.newType != kKeepType) {
                record->Type = row.newType;
            }
            break;
        }
    }
    const int code = record->Code;
    // For example, 1123 gives 1123 + 11 × 9900 = 110023. A code from 0 to 99 stays as it is, since
    // code / 100 is 0.
    if (code < kFourDigitLimit) {
        // TTNN becomes TT00NN; the division truncates. Worked in 64 bits and
        // wrapped to 32 as the stored field is, so no code can overflow.
        const std::int64_t widened = static_cast<std::int64_t>(code) + static_cast<std::int64_t>(code / 100) * 9900;
        record->Code = static_cast<std::int32_t>(static_cast<std::uint32_t>(widened));
    }
    return false;
}

bool ReplaceRetiredSystemCodes(CSysDefList& list)
{
    const std::map<int, int>& retired = RetiredCodes();
    bool changed = false;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        sSysDef* record = list.GetNextRecord(position);
        const auto found = retired.find(record->Code);
        if (found != retired.end()) {
            record->Code = found->second;
            changed = true;
        }
    }
    return changed;
}

void AddDefaultAsciiLogger(CSysDefList& list, int& systemId)
{
    // One walk both looks for an existing logger and finds the largest id. Starting from 0 keeps
    // the new id at 1 or more even if the ids present are negative.
    int largest = 0;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sSysDef* record = list.GetNextRecord(position);
        if (record->Code == kAsciiLoggerCode) {
            // Leaves `systemId` untouched, so the caller's value stands when a logger already
            // exists.
            return;
        }
        largest = std::max(largest, record->Id);
    }
    // Ids 3, 7 and 5 give 8; gaps are not filled.
    systemId = largest + 1;
    // Zeroed first, so the fields not set below are 0.
    sSysDef logger{};
    logger.Size = kSysDefSize;
    logger.Version = kSysDefVersion;
    logger.Type = kSysTypeOutput;
    logger.Code = kAsciiLoggerCode;
    logger.Value40 = 1.0f;
    logger.Id = systemId;
    std::strcpy(logger.Name, "ASCII Logger");
    logger.Setting692 = 1;
    list.AppendCopy(logger);
}
