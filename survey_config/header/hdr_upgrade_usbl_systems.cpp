// USBL system records 37 and 38 to 202 and 195: positions that the old
// records held as offsets on the object become references to its variable
// nodes, and the old quantity type of two values turns into metres.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"
#include "survey_config/units/quantity_types.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kUsblSystem37Moves = {Copy(0, 0, 16), ConstInt(16, 1), Copy(28, 16, 20)};
static_assert(UpgradeMovesFit(kUsblSystem37Moves, 40, 52));

constexpr std::array kUsblSystem38Moves = {Copy(0, 0, 8), Copy(28, 24, 12), Copy(52, 36, 8), DoubleToFloat(64, 48)};
static_assert(UpgradeMovesFit(kUsblSystem38Moves, 56, 72));

// The factor of the old quantity type at 44 to the base unit; 1 when the
// type is 0 or gives no factor.
double QuantityScale(const BoundedBytes& old)
{
    const std::int32_t type = I32(old, 44);
    if (type == 0) {
        return 1.0;
    }
    const double base = GetQuantityFactor(0);
    const double factor = base == 0.0 ? 0.0 : GetQuantityFactor(type) / base;
    return factor == 0.0 ? 1.0 : factor;
}

}  // namespace

void CHdrList::UpgradeUsblSystemRecords()
{
    ConvertRecords(*this, 37, 202, true, [this](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        const BoundedBytes data = old.View();
        RunUpgradeMoves(kUsblSystem37Moves, data, block);
        const int node = I32(data, 36) == 1 ? VariableNodeNumberAt(*this, I32(data, 0), 0.0F, 0.0F, 0.0F) : 0;
        Put<std::int32_t>(block, 48, node);
    });
    ConvertRecords(*this, 38, 195, true, [this](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        const BoundedBytes data = old.View();
        RunUpgradeMoves(kUsblSystem38Moves, data, block);
        Put<std::int32_t>(block, 8,
                          VariableNodeNumberAt(*this, I32(data, 0), data.ReadOr<float>(12, 0.0F),
                                               data.ReadOr<float>(16, 0.0F), data.ReadOr<float>(20, 0.0F)));
        const double scale = QuantityScale(data);
        Put<float>(block, 52, static_cast<float>(data.ReadOr<float>(36, 0.0F) * scale));
        Put<float>(block, 56, static_cast<float>(data.ReadOr<float>(40, 0.0F) * scale));
    });
}
