// Object, streamer, gun array and towed buoy records from their 100-point
// layouts (25..28) to the 1000-point ones (166..169).
// Stored point counts are clamped to what the layouts hold before any point
// is copied, so a damaged count never reads past an old record.
#include <algorithm>
#include <array>
#include <cstring>

#include "survey_config/header/hdr_blob.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr int kOldMaxPoints = 100;
constexpr std::size_t kPointSize = sizeof(sShapePoint);

// The head (int 0, text 4 of 36 bytes, the ints up to and with the count) is
// copied as it stands; then the clamped count and its points.
void ConvertOutlineRecord(CHdrList& list, int oldId, int newId, std::size_t countOffset)
{
    const std::size_t pointsOffset = countOffset + 4;
    ConvertRecords(list, oldId, newId, false, [&](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        const BoundedBytes data = old.View();
        data.CopyPadded(0, block.data(), countOffset);
        const std::int32_t count = std::clamp<std::int32_t>(I32(data, countOffset), 0, kOldMaxPoints);
        Put<std::int32_t>(block, countOffset, count);
        const std::size_t bytes = static_cast<std::size_t>(count) * kPointSize;
        if (pointsOffset + bytes <= block.size()) {
            data.CopyPadded(pointsOffset, block.data() + pointsOffset, bytes);
        }
    });
}

}  // namespace

void CHdrList::UpgradeObjectRecords()
{
    ConvertOutlineRecord(*this, 25, 166, 76);
}

void CHdrList::UpgradeStreamerRecords()
{
    ConvertOutlineRecord(*this, 26, 167, 68);
}

void CHdrList::UpgradeGunArrayRecords()
{
    ConvertOutlineRecord(*this, 27, 168, 64);
}

void CHdrList::UpgradeTowedBuoyRecords()
{
    ConvertOutlineRecord(*this, 28, 169, 60);
}
