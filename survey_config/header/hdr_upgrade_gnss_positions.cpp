// GNSS position records of four generations (73, 164, 181, 199) to 205 with
// its vertical reference. Records 73 that recorded data refer to stay as they
// are: the next step turns them into 258 when it may.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"
#include "survey_config/units/quantity_types.h"

using namespace Zav::hdr;

namespace {

constexpr std::size_t kGnss205Reference = 16;

constexpr std::array kGnss73Moves = {
    Copy(0, 0, 16),
    Copy(592, 16, 12),
    StdDev(604, 30, kQuantitySurveyUnit),
    StdDev(608, 31, kQuantitySurveyUnit),
    StdDev(612, 32, kQuantitySurveyUnit),
    Text(616, 48, 28, 36),
};
static_assert(UpgradeMovesFit(kGnss73Moves, 72, 664));
constexpr std::array kGnss181Moves = {
    Copy(0, 0, 16),
    Copy(592, 32, 12),
    StdDev(604, 30, kQuantitySurveyUnit),
    StdDev(608, 31, kQuantitySurveyUnit),
    StdDev(612, 32, kQuantitySurveyUnit),
    Text(616, 48, 44, 36),
};
static_assert(UpgradeMovesFit(kGnss181Moves, 88, 664));
constexpr std::array kGnss199Moves = {Copy(0, 0, 16), Copy(592, 32, 24), Text(616, 48, 56, 36)};
static_assert(UpgradeMovesFit(kGnss199Moves, 104, 664));


// The oldest records name their height model by their system number alone.
void ConvertOldest(CHdrList& list, int oldId)
{
    ConvertRecords(list, oldId, 205, true, [](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        RunUpgradeMoves(kGnss73Moves, old.View(), block);
        PutVerticalReferenceFromCode(block, kGnss205Reference, GnssModelNumber(old.View()), 0, 0.0, 0.0);
    });
}

// 181 and 199 keep a number, a packed code and a value at 16, 20 and 24.
template <std::size_t N>
void ConvertCodedGnssPosition(CHdrList& list, int oldId, const std::array<sUpgradeMove, N>& moves)
{
    ConvertRecords(list, oldId, 205, true, [&moves](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        const BoundedBytes data = old.View();
        RunUpgradeMoves(moves, data, block);
        PutVerticalReferenceFromCode(block, kGnss205Reference, I32(data, 16), I32(data, 20), data.ReadOr<double>(24, 0.0), 0.0);
    });
}

}  // namespace

void CHdrList::UpgradeGnssPositionRecords()
{
    if (AnyRecorded(TakeRecords(*this, 73))) {
        return;
    }
    ConvertOldest(*this, 73);
}

void CHdrList::MergeGnssPositionRecords()
{
    ConvertOldest(*this, 164);
    ConvertCodedGnssPosition(*this, 181, kGnss181Moves);
    ConvertCodedGnssPosition(*this, 199, kGnss199Moves);
}
