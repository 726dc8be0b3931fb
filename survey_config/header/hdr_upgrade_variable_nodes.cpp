// Variable node records 64 (44 bytes) to 201 (56 bytes), which add the
// default standard deviations of the node's offsets in the survey unit.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"
#include "survey_config/types/observation_type_properties.h"
#include "survey_config/units/quantity_types.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kVariableNodeMoves = {
    Copy(0, 0, 8),
    Text(8, 17, 8, 16),
    Copy(28, 28, 16),
    StdDev(44, 37, kQuantitySurveyUnit),  // offset X
    StdDev(48, 38, kQuantitySurveyUnit),  // offset Y
    StdDev(52, 39, kQuantitySurveyUnit),  // offset Z
};
static_assert(UpgradeMovesFit(kVariableNodeMoves, 44, 56));

// A survey whose summary (first record 24) holds 0 at 16 takes the second
// offset's deviation from observation type 8 in quantity type 3.
bool SummaryAsksForType8(const CHdrList& list)
{
    const sHdrEntry* summary = list.FindEntry(24, 1);
    return summary != nullptr && I32(*summary, 16) == 0;
}

}  // namespace

void CHdrList::UpgradeVariableNodeRecords()
{
    const bool type8 = SummaryAsksForType8(*this);
    ConvertRecords(*this, 64, 201, false, [type8](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        RunUpgradeMoves(kVariableNodeMoves, old.View(), block);
        if (type8) {
            Put<float>(block, 48, GetDefaultStdDevInUnit(8, 3, 0.0F));
        }
    });
}
