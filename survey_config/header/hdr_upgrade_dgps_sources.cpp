// DGPS source records 76 (104 bytes) to 200 (112 bytes): the texts gain their
// terminators and the record its default standard deviation.
#include <array>

#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kDgpsSourceMoves = {
    Copy(0, 0, 8),
    Text(8, 9, 8, 8),
    Copy(20, 20, 4),
    Copy(24, 24, 32),
    Copy(56, 56, 8),
    Text(64, 18, 64, 17),
    StdDev(84, 33, 0),
    Text(88, 11, 82, 10),
    Text(99, 11, 93, 10),
};
static_assert(UpgradeMovesFit(kDgpsSourceMoves, 104, 112));

}  // namespace

void CHdrList::UpgradeDgpsSourceRecords()
{
    ConvertRecords(*this, 76, 200, true, kDgpsSourceMoves);
}
