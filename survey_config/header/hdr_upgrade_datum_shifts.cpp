// Datum shift records 14 (72 bytes) to 206 (88 bytes): the old int at 8
// packed three values into one int (a flag in bit 0, a method in bits 1..7,
// a parameter count in bits 8..15); the new layout gives each its own int.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kDatumShiftMoves = {
    Copy(0, 0, 8),     // the two datum numbers
    Copy(32, 16, 48),  // the shift parameters
    Copy(80, 64, 8),   // the double at the end
};
static_assert(UpgradeMovesFit(kDatumShiftMoves, 72, 88));

// The three values packed into the old int at 8, at 8, 12 and 16 of the new record.
void UnpackDatumShiftBits(const BoundedBytes& old, std::vector<std::uint8_t>& block)
{
    const std::uint32_t packed = static_cast<std::uint32_t>(I32(old, 8));
    Put<std::int32_t>(block, 8, static_cast<std::int32_t>(packed & 0x1U));
    Put<std::int32_t>(block, 12, static_cast<std::int32_t>((packed >> 1) & 0x7FU));
    Put<std::int32_t>(block, 16, static_cast<std::int32_t>((packed >> 8) & 0xFFU));
}

}  // namespace

void CHdrList::UpgradeDatumShiftRecords()
{
    ConvertRecords(*this, 14, 206, false, [](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        RunUpgradeMoves(kDatumShiftMoves, old.View(), block);
        UnpackDatumShiftBits(old.View(), block);
    });
}
