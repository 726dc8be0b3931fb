// Line name records 1 (56 bytes) to 176 (120 bytes): the name and the remark
// become terminated texts, the line number moves to 84.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kLineNameMoves = {
    Text(0, 17, 0, 16),    // the name: at most 16 characters
    Copy(84, 20, 4),       // the line number
    Text(88, 32, 24, 31),  // the remark: at most 31 characters
};
static_assert(UpgradeMovesFit(kLineNameMoves, 56, 120));

}  // namespace

void CHdrList::UpgradeLineNameRecords()
{
    ConvertRecords(*this, 1, 176, false, kLineNameMoves);
}
