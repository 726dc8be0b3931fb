// Multibeam records 144 and 191 to 220, and multi-transducer records 170 and
// 192 to 221: the same fields moved to the new offsets, the older form of
// each given the defaults the newer one stored.
#include <array>

#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

// Moves read new offset, old offset, length: Copy(28, 8, 12) takes old bytes 8..19 to 28..39. Old
// bytes 64..79 have no move and are dropped, while 92 gets the constant 180.0 because a 144 holds
// no value for it.
constexpr std::array kMultibeam144Moves = {
    Copy(4, 0, 4),   Copy(8, 4, 2),   Copy(28, 8, 12),        Copy(40, 20, 16), Copy(56, 36, 8),
    Copy(64, 44, 16), Copy(80, 60, 4), ConstFloat(92, 180.0), Copy(100, 80, 16),
};
static_assert(UpgradeMovesFit(kMultibeam144Moves, 96, 360));

// A 191 stores its own value for 92: Copy(80, 60, 16) fills 80..95, so 92 comes from old 72 and
// needs no constant.
constexpr std::array kMultibeam191Moves = {
    Copy(4, 0, 4),   Copy(8, 4, 2),    Copy(28, 8, 12),  Copy(40, 20, 16), Copy(56, 36, 8),
    Copy(64, 44, 16), Copy(80, 60, 16), Copy(96, 76, 24), Copy(120, 100, 80),
};
static_assert(UpgradeMovesFit(kMultibeam191Moves, 180, 360));

// The last move ends at old byte 68, so the rest of a 170 is not carried over; the 192 table goes
// on from there with 84, 88 and 96.
constexpr std::array kMultiTransducer170Moves = {
    Copy(4, 0, 12), Copy(32, 16, 16), Copy(48, 32, 8), Copy(56, 40, 16), Copy(72, 56, 8), Copy(80, 64, 4),
};
static_assert(UpgradeMovesFit(kMultiTransducer170Moves, 104, 336));

constexpr std::array kMultiTransducer192Moves = {
    Copy(4, 0, 12), Copy(32, 16, 16), Copy(48, 32, 8),  Copy(56, 40, 16), Copy(72, 56, 8),
    Copy(80, 64, 4), Copy(84, 68, 4),  Copy(88, 72, 8), Copy(96, 80, 80),
};
static_assert(UpgradeMovesFit(kMultiTransducer192Moves, 160, 336));

}  // namespace

void CHdrList::UpgradeMultibeamRecords()
{
    bool recorded = AnyRecorded(ConvertRecords(*this, 144, 220, true, kMultibeam144Moves));
    // The conversion stands left of the ||, so it runs even when the 144 pass already gave true;
    // with the operands swapped, short-circuiting would leave the 191 records unconverted.
    recorded = AnyRecorded(ConvertRecords(*this, 191, 220, true, kMultibeam191Moves)) || recorded;
    ActivateLayout(*this, 220, recorded);
}

void CHdrList::UpgradeMultiTransducerRecords()
{
    bool recorded = AnyRecorded(ConvertRecords(*this, 170, 221, true, kMultiTransducer170Moves));
    // Same operand order as for the multibeam records: the 192 conversion has to run whatever the
    // 170 pass returned.
    recorded = AnyRecorded(ConvertRecords(*this, 192, 221, true, kMultiTransducer192Moves)) || recorded;
    ActivateLayout(*this, 221, recorded);
}
