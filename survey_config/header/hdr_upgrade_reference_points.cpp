// Reference point records 29 (80 bytes) and 182 (88 bytes) to 197 (104
// bytes); the oldest form had no separate key and repeats its object id.
#include <array>

#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kReferencePoint29Moves = {
    Copy(0, 0, 4),
    Copy(4, 0, 4),
    Copy(12, 4, 4),
    Text(32, 70, 8, 72),
};
static_assert(UpgradeMovesFit(kReferencePoint29Moves, 80, 104));

constexpr std::array kReferencePoint182Moves = {
    Copy(0, 0, 8),
    Copy(12, 12, 4),
    Text(32, 70, 16, 72),
};
static_assert(UpgradeMovesFit(kReferencePoint182Moves, 88, 104));

}  // namespace

void CHdrList::UpgradeReferencePointRecords()
{
    ConvertRecords(*this, 29, 197, false, kReferencePoint29Moves);
    ConvertRecords(*this, 182, 197, false, kReferencePoint182Moves);
}
