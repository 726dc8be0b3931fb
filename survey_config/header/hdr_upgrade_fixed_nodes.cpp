// Fixed node records 63 (with their height record 142) and 180 to the fixed
// node record 204 with its vertical reference. The oldest form kept the
// height above the reference apart, in the first record 142 of the node.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::size_t kFixedNodeReference = 32;

constexpr std::array kFixedNode63Moves = {
    Copy(0, 0, 4),
    Text(4, 17, 4, 16),
    Copy(24, 24, 4),
    Copy(608, 28, 32),
    Copy(640, 64, 16),
    FloatToDouble(656, 80),
    Copy(680, 84, 4),
};
static_assert(UpgradeMovesFit(kFixedNode63Moves, 96, 688));

constexpr std::array kFixedNode180Moves = {
    Copy(0, 0, 4),
    Text(4, 17, 4, 16),
    Copy(24, 24, 4),
    Copy(608, 32, 32),
    Copy(640, 64, 24),   // doubles 640, 648, 656
    Copy(664, 96, 16),   // doubles 664, 672
    Copy(680, 120, 4),
};
static_assert(UpgradeMovesFit(kFixedNode180Moves, 128, 688));

// The height (float at 4) of the first record 142 of the node; 0 without one.
float NodeHeight(const CHdrList& list, std::int32_t node)
{
    const sHdrEntry* height = list.FindEntryWhere(142, [node](const BoundedBytes& data) { return I32(data, 0) == node; });
    return height == nullptr ? 0.0F : height->DataView().ReadOr<float>(4, 0.0F);
}

}  // namespace

void CHdrList::UpgradeFixedNodeRecords()
{
    ConvertRecords(*this, 63, 204, false, [this](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        const BoundedBytes data = old.View();
        RunUpgradeMoves(kFixedNode63Moves, data, block);
        PutVerticalReferenceFromCode(block, kFixedNodeReference, 0, 0, 0.0, 0.0);
        const float height = NodeHeight(*this, I32(data, 0));
        Put<double>(block, 664, static_cast<double>(data.ReadOr<float>(80, 0.0F) - height));
        Put<double>(block, 672, static_cast<double>(height));
    });
    RemoveAllRecords(*this, 142);
    ConvertRecords(*this, 180, 204, false, [](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        const BoundedBytes data = old.View();
        RunUpgradeMoves(kFixedNode180Moves, data, block);
        PutVerticalReferenceFromCode(block, kFixedNodeReference, I32(data, 28), I32(data, 88), data.ReadOr<double>(112, 0.0), 0.0);
    });
}
