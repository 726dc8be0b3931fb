// Object records 166 to object records 267 without an outline: the outline
// moves into a vessel shape BLOB with its shape record 268, under the object
// id. The stored count is clamped to the 1000 points the record holds.
#include <algorithm>
#include <array>

#include "survey_config/header/hdr_blob.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr int kMaxPoints = 1000;

constexpr std::array kObjectMMoves = {Copy(0, 0, 76)};
static_assert(UpgradeMovesFit(kObjectMMoves, 28080, 76));

}  // namespace

void CHdrList::MoveObjectShapesToBlobs()
{
    const std::vector<sOldRecord> objects = TakeRecords(*this, 166);
    RemoveAllRecords(*this, 166);
    for (const sOldRecord& object : objects) {
        std::vector<std::uint8_t> block = NewBlock(267);
        RunUpgradeMoves(kObjectMMoves, object.View(), block);
        AddRecord(267, static_cast<int>(block.size()), block.data(), -1);

        const BoundedBytes data = object.View();
        const std::int32_t count = std::clamp<std::int32_t>(I32(data, 76), 0, kMaxPoints);
        std::vector<sShapePoint> points(static_cast<std::size_t>(count));
        if (count > 0) {
            data.CopyPadded(80, points.data(), points.size() * sizeof(sShapePoint));
        }
        // Records 267 and 268 are keyed by the object id (int at 40), so
        // the outline goes under it, whatever the int at 0 holds.
        SetVesselShape(I32(data, 40), points);
    }
}
