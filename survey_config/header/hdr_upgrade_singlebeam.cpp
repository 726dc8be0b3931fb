// Singlebeam echo-sounder records of three generations (34, 183, 190) to 219.
// The two oldest held the transducer position as offsets on the object; the
// new record names the variable node at that position instead.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kSinglebeam34Moves = {
    Copy(4, 0, 8), Copy(16, 20, 8), Copy(24, 28, 8), Text(32, 32, 40, 32), Copy(92, 36, 4),
};
static_assert(UpgradeMovesFit(kSinglebeam34Moves, 72, 352));

constexpr std::array kSinglebeam183Moves = {
    Copy(4, 0, 8),  Copy(16, 20, 8), Copy(24, 28, 8), Text(32, 32, 40, 32), Text(64, 11, 72, 11),
    Copy(76, 88, 16), Copy(92, 36, 4), Copy(96, 84, 4), Copy(100, 104, 4),
};
static_assert(UpgradeMovesFit(kSinglebeam183Moves, 108, 352));

constexpr std::array kSinglebeam190Moves = {
    Copy(4, 0, 8),   Copy(12, 8, 4),  Copy(16, 12, 8),  Copy(24, 20, 8),   Text(32, 32, 28, 32), Text(64, 11, 60, 11),
    Copy(76, 72, 16), Copy(92, 88, 4), Copy(96, 92, 8), Copy(104, 100, 4), Copy(108, 104, 80),
};
static_assert(UpgradeMovesFit(kSinglebeam190Moves, 184, 352));

// The records that kept offsets: the node number at 12 from the variable
// node of the object (old int 0) at old floats 8, 12, 16.
template <std::size_t N>
std::vector<sOldRecord> ConvertWithNode(CHdrList& list, int oldId, const std::array<sUpgradeMove, N>& moves)
{
    return ConvertRecords(list, oldId, 219, true, [&list, &moves](const sOldRecord& old, std::vector<std::uint8_t>& block) {
        const BoundedBytes data = old.View();
        RunUpgradeMoves(moves, data, block);
        Put<std::int32_t>(block, 12,
                          VariableNodeNumberAt(list, I32(data, 0), data.ReadOr<float>(8, 0.0F),
                                               data.ReadOr<float>(12, 0.0F), data.ReadOr<float>(16, 0.0F)));
    });
}

}  // namespace

void CHdrList::UpgradeSinglebeamRecords()
{
    bool recorded = AnyRecorded(ConvertWithNode(*this, 34, kSinglebeam34Moves));
    recorded = AnyRecorded(ConvertWithNode(*this, 183, kSinglebeam183Moves)) || recorded;
    recorded = AnyRecorded(ConvertRecords(*this, 190, 219, true, kSinglebeam190Moves)) || recorded;
    ActivateLayout(*this, 219, recorded);
}
