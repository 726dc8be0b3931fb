// Attitude sensor records 40 (with their name records 41 and their sensor
// number records 154), 196 and 218 to 226. The oldest layouts kept the name
// and the number apart; the new record holds them itself.
#include <array>
#include <string>
#include <span>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr double kDefaultRate = 20.0;

constexpr std::array kAttitude40Moves = {
    Copy(4, 0, 8),  Copy(16, 8, 8),  Copy(32, 20, 8),   Copy(40, 32, 16), ConstFloat(56, kDefaultRate),
    Copy(64, 48, 8), Text(72, 22, 68, 22), Copy(196, 56, 12),
};
static_assert(UpgradeMovesFit(kAttitude40Moves, 96, 312));

constexpr std::array kAttitude196Moves = {
    Copy(4, 0, 8),  Copy(16, 12, 8), Copy(32, 24, 8),   Copy(40, 32, 16), ConstFloat(56, kDefaultRate),
    Copy(64, 48, 8), Text(72, 22, 96, 22), Copy(180, 56, 40),
};
static_assert(UpgradeMovesFit(kAttitude196Moves, 120, 312));

constexpr std::array kAttitude218Moves = {
    Copy(4, 0, 8),    Copy(12, 8, 4),        Copy(16, 12, 8),        Copy(32, 24, 8),  Copy(40, 32, 16),
    ConstFloat(56, kDefaultRate), Copy(64, 56, 8), Text(72, 22, 152, 22), Text(105, 73, 174, 73), Copy(180, 64, 40),
};
static_assert(UpgradeMovesFit(kAttitude218Moves, 248, 312));

// Whether a record's keys at 0 and 4 are those of the old record.
auto SameKeys(const BoundedBytes& old)
{
    return [first = I32(old, 0), second = I32(old, 4)](const BoundedBytes& data) {
        return I32(data, 0) == first && I32(data, 4) == second;
    };
}

// The sensor number (int at 8) of the first record 154 of the keys, or `fallback`.
std::int32_t SensorNumber(const CHdrList& list, const BoundedBytes& old, std::int32_t fallback)
{
    const sHdrEntry* number = list.FindEntryWhere(154, SameKeys(old));
    return number == nullptr ? fallback : I32(*number, 8);
}

// The name (text at 8) of the last record 41 of the keys.
std::string SensorName(const CHdrList& list, const BoundedBytes& old)
{
    std::string name;
    const auto same = SameKeys(old);
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId == 41 && same(entry->DataView())) {
            name = entry->DataView().ReadText(8, 76);
        }
    }
    return name;
}

// Appends a record 226 per old record: the field map, then the sensor
// number (old int 8 as the fallback when `numberFromOld`) and the name from
// the separate records 154 and 41, which stay in the list meanwhile.
void AppendWithSensorRecords(CHdrList& list, const std::vector<sOldRecord>& records,
                             std::span<const sUpgradeMove> moves, bool numberFromOld)
{
    for (const sOldRecord& old : records) {
        std::vector<std::uint8_t> block = NewBlock(226);
        const BoundedBytes data = old.View();
        RunUpgradeMoves(moves, data, block);
        Put<std::int32_t>(block, 12, SensorNumber(list, data, numberFromOld ? I32(data, 8) : 0));
        PutText(block, 105, 73, SensorName(list, data));
        list.AddRecord(226, static_cast<int>(block.size()), block.data(), old.EventIndex);
    }
}

}  // namespace

void CHdrList::UpgradeAttitudeSensorRecords()
{
    const std::vector<sOldRecord> from40 = TakeRecords(*this, 40);
    const std::vector<sOldRecord> from196 = TakeRecords(*this, 196);
    AppendWithSensorRecords(*this, from40, kAttitude40Moves, false);
    AppendWithSensorRecords(*this, from196, kAttitude196Moves, true);
    for (const int id : {154, 41, 196, 40}) {
        RemoveAllRecords(*this, id);
    }
    const std::vector<sOldRecord> from218 = ConvertRecords(*this, 218, 226, true, kAttitude218Moves);
    ActivateLayout(*this, 226, AnyRecorded(from40) || AnyRecorded(from196) || AnyRecorded(from218));
}
