// USBL records 128 (36 bytes) to 260 (72 bytes), whose live data records take
// the new layout when nothing recorded refers to the old ones.
#include <array>
#include <cstring>
#include <vector>

#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kUsblMoves = {
    Copy(4, 0, 12),
    Text(16, 11, 12, 10),
    Text(27, 11, 23, 10),
};
static_assert(UpgradeMovesFit(kUsblMoves, 36, 72));

}  // namespace

void ConvertUsblRecord(const void* record, void* block)
{
    if (record == nullptr || block == nullptr) {
        return;
    }
    std::vector<std::uint8_t> out(72, 0);
    RunUpgradeMoves(kUsblMoves, BoundedBytes(record, 36), out);
    std::memcpy(block, out.data(), out.size());
}

void CHdrList::UpgradeUsblRecords()
{
    const std::vector<sOldRecord> converted =
        ConvertRecords(*this, 128, 260, true, [](const sOldRecord& old, std::vector<std::uint8_t>& block) {
            ConvertUsblRecord(old.Data.data(), block.data());
        });
    ActivateLayout(*this, 260, AnyRecorded(converted), static_cast<int>(converted.size()));
}
