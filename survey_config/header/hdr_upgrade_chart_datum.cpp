// Chart datum records of five generations (160, 179, 184, 198, 203) to the
// chart datum record 228 with its two vertical references: the older ones
// give a packed height-model code and values, the newest its references whole.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::size_t kFirstReference = 16;
constexpr std::size_t kSecondReference = 592;
constexpr std::uint16_t kTail = 1168;

// Where an old layout keeps a reference's code and values (-1: zero).
struct sReferenceSource {
    int Code;
    int Value1;
    int Value2;
};

// One old generation: its keys (or constants), its two references and its tail int.
struct sChartDatumLayout {
    int Id;
    bool KeysStored;  // 4, 8 <- old 0, 4; otherwise 0 and -999
    sReferenceSource First;
    sReferenceSource Second;
    int Tail;         // old offset of the int at 1168; -1: zero
};

constexpr std::array<sChartDatumLayout, 4> kCodedLayouts = {{
    {160, false, {0, 8, -1}, {0, 8, -1}, -1},
    {179, true, {8, 16, -1}, {24, 16, -1}, 28},
    {184, true, {8, 16, -1}, {24, 32, -1}, 40},
    {198, true, {8, 16, -1}, {28, 32, 40}, 48},
}};

double ValueAt(const BoundedBytes& old, int offset)
{
    return offset < 0 ? 0.0 : old.ReadOr<double>(static_cast<std::size_t>(offset), 0.0);
}

void PutReference(const BoundedBytes& old, std::vector<std::uint8_t>& block, std::size_t at, const sReferenceSource& source)
{
    PutVerticalReferenceFromCode(block, at, 0, I32(old, static_cast<std::size_t>(source.Code)), ValueAt(old, source.Value1),
                                 ValueAt(old, source.Value2));
}

void ConvertCodedChartDatum(CHdrList& list, const sChartDatumLayout& layout)
{
    ConvertRecords(list, layout.Id, 228, false, [&layout](const sOldRecord& record, std::vector<std::uint8_t>& block) {
        const BoundedBytes old = record.View();
        if (layout.KeysStored) {
            Put<std::int32_t>(block, 4, I32(old, 0));
            Put<std::int32_t>(block, 8, I32(old, 4));
        } else {
            Put<std::int32_t>(block, 8, -999);
        }
        PutReference(old, block, kFirstReference, layout.First);
        PutReference(old, block, kSecondReference, layout.Second);
        if (layout.Tail >= 0) {
            Put<std::int32_t>(block, kTail, I32(old, static_cast<std::size_t>(layout.Tail)));
        }
    });
}

constexpr std::array kChartDatum203Moves = {
    Copy(4, 0, 8),
    Copy(kFirstReference, 8, 576),
    Copy(kSecondReference, 584, 576),
    Copy(kTail, 1160, 4),
};
static_assert(UpgradeMovesFit(kChartDatum203Moves, 1184, 1192));

}  // namespace

void CHdrList::UpgradeChartDatumRecords()
{
    for (const sChartDatumLayout& layout : kCodedLayouts) {
        ConvertCodedChartDatum(*this, layout);
    }
    ConvertRecords(*this, 203, 228, false, kChartDatum203Moves);
}
