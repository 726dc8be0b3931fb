// The Lambert record 19 of old files, which served both the oblique Mercator
// (projection type 13) and the tangent plane (type 12), to record 20 or 21.
// Its two angles are stored as degrees, minutes, seconds and a hemisphere.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr int kObliqueMercator = 13;
constexpr int kTangentPlane = 12;

constexpr std::array kObliqueMercatorMoves = {Copy(0, 32, 32), Copy(80, 64, 16), Copy(96, 80, 8)};
static_assert(UpgradeMovesFit(kObliqueMercatorMoves, 88, 104));
constexpr std::array kTangentPlaneMoves = {Copy(0, 32, 32), Copy(48, 64, 16), Copy(64, 80, 8)};
static_assert(UpgradeMovesFit(kTangentPlaneMoves, 88, 72));

// Degrees (int), minutes (int), seconds (float) and the letter at `offset`;
// negative in the southern (or western) hemisphere, 's' or 'S'.
double StoredAngle(const BoundedBytes& data, std::size_t offset)
{
    const double value = static_cast<double>(I32(data, offset)) + static_cast<double>(I32(data, offset + 4)) / 60.0 +
                         static_cast<double>(data.ReadOr<float>(offset + 8, 0.0F)) / 3600.0;
    const char letter = static_cast<char>(data.ReadOr<std::uint8_t>(offset + 12, 0));
    return letter == 's' || letter == 'S' ? -value : value;
}

// Replaces the first record 19 by a record of `newId` built by `build`.
template <class Build>
void ReplaceFirstLambert(CHdrList& list, int newId, Build build)
{
    const sHdrEntry* lambert = list.FindEntry(19, 1);
    if (lambert == nullptr) {
        return;
    }
    const std::vector<std::uint8_t> old = lambert->Data;
    list.RemoveRecord(19, 1);
    std::vector<std::uint8_t> block = NewBlock(newId);
    build(BoundedBytes(old.data(), old.size()), block);
    list.AddRecord(newId, static_cast<int>(block.size()), block.data(), -1);
}

}  // namespace

void CHdrList::UpgradeProjectionRecords()
{
    const sHdrEntry* projection = FindEntry(16, 1);
    if (projection == nullptr) {
        return;
    }
    const std::int32_t type = I32(*projection, 0);
    if (type == kObliqueMercator) {
        ReplaceFirstLambert(*this, 20, [](const BoundedBytes& old, std::vector<std::uint8_t>& block) {
            RunUpgradeMoves(kObliqueMercatorMoves, old, block);
            Put<double>(block, 64, StoredAngle(old, 0));
            Put<double>(block, 72, StoredAngle(old, 16));
        });
    }
    if (type == kTangentPlane) {
        ReplaceFirstLambert(*this, 21, [](const BoundedBytes& old, std::vector<std::uint8_t>& block) {
            RunUpgradeMoves(kTangentPlaneMoves, old, block);
            Put<double>(block, 32, StoredAngle(old, 0) * 1000.0);
            Put<double>(block, 40, StoredAngle(old, 16));
        });
    }
}
