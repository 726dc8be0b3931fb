// Squat model records 162 and 163 to 213 and 214: the model kind of 162 takes
// the new numbering, 163 gains the flag at 40 and loses its int at 4.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kSquat162Moves = {Copy(0, 0, 32)};
static_assert(UpgradeMovesFit(kSquat162Moves, 32, 32));

constexpr std::array kSquat163Moves = {Copy(0, 0, 4), Copy(8, 8, 16), ConstInt(40, 1)};
static_assert(UpgradeMovesFit(kSquat163Moves, 24, 48));

// The old model kinds 0..4 in the new numbering; any other becomes 0.
std::int32_t MapSquatModelKind(std::int32_t kind)
{
    constexpr std::array<std::int32_t, 5> kNew = {1, 101, 2, 102, 3};
    return kind >= 0 && kind < static_cast<std::int32_t>(kNew.size()) ? kNew[static_cast<std::size_t>(kind)] : 0;
}

}  // namespace

void CHdrList::UpgradeSquatModelRecords()
{
    ConvertRecords(*this, 162, 213, false, [](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        RunUpgradeMoves(kSquat162Moves, old.View(), block);
        Put<std::int32_t>(block, 28, MapSquatModelKind(I32(old.View(), 28)));
    });
    ConvertRecords(*this, 163, 214, false, kSquat163Moves);
}
