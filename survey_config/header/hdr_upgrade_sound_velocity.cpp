// Sound-velocity header records 35 and 36 to the profile's head and item
// records 193 and 194. The old int at 76 named either a profile (0 or less)
// or a system (1 or more); the new head keeps the two apart at 76 and 80.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kProfileHeadMoves = {
    Copy(0, 0, 76),
    ConstInt(84, -1),
    ConstInt(88, -1),
    ConstInt(92, 0),
    ConstInt(96, 0),
    Text(100, 29, 80, 32),
};
static_assert(UpgradeMovesFit(kProfileHeadMoves, 112, 136));

constexpr std::array kProfileItemMoves = {
    Copy(0, 0, 20),   // int 0, floats 4..16
    Copy(20, 16, 4),  // the last float once more
};
static_assert(UpgradeMovesFit(kProfileItemMoves, 20, 32));

// The old int at 76 split into the new ints at 76 and 80.
void SplitProfileKey(const BoundedBytes& old, std::vector<std::uint8_t>& block)
{
    const std::int32_t key = I32(old, 76);
    Put<std::int32_t>(block, 76, key <= 0 ? key : -1);
    Put<std::int32_t>(block, 80, key >= 1 ? key : -1);
}

}  // namespace

void CHdrList::UpgradeSoundVelocityRecords()
{
    ConvertRecords(*this, 35, 193, false, [](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        RunUpgradeMoves(kProfileHeadMoves, old.View(), block);
        SplitProfileKey(old.View(), block);
    });
    ConvertRecords(*this, 36, 194, false, kProfileItemMoves);
}
