// GNSS position records 73 and 205 to 258, whose live data records carry the
// current layout; only for files without recorded events or when forced, as
// recorded data written under the old records would no longer match.
#include <array>
#include <cstring>
#include <vector>

#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

// The vertical reference takes 576 bytes, so it fills 32..607 and the next field starts at 608.
constexpr std::size_t kGnss258Reference = 32;
constexpr std::size_t kRecordSize = 712;

// A 73 has no vertical reference to copy, so 32..607 are left to the converter. The deviations are
// passed quantity 0 here, where the conversion to 205 passes the survey unit, and this path has no
// metre conversion after it.
constexpr std::array kFrom73Moves = {
    ConstInt(0, -1),
    Copy(8, 0, 16),
    Copy(608, 16, 12),
    StdDev(620, 30, 0),
    StdDev(624, 31, 0),
    StdDev(628, 32, 0),
    Text(632, 80, 28, 36),
};
static_assert(UpgradeMovesFit(kFrom73Moves, 72, kRecordSize));

// Old bytes 604..615 are left out on purpose: they hold the three deviations, which need a unit
// conversion and not a plain copy. Offset 0 has no move either, so it stays zero, unlike the -1 a
// converted 73 gets.
constexpr std::array kFrom205Moves = {
    Copy(8, 0, 16),
    Copy(kGnss258Reference, 16, 576),
    Copy(608, 592, 12),
    Text(632, 80, 616, 36),
};
static_assert(UpgradeMovesFit(kFrom205Moves, 664, kRecordSize));

// The three survey-unit deviations of a 205 in metres.
void DeviationsToMeters(const BoundedBytes& old, std::vector<std::uint8_t>& block)
{
    for (std::size_t k = 0; k < 3; ++k) {
        // For k = 0, 1, 2 this reads old 604, 608, 612 and writes 620, 624, 628; a float that
        // cannot be read counts as 0.
        const double value = old.ReadOr<float>(604 + 4 * k, 0.0F);
        Put<float>(block, 620 + 4 * k, static_cast<float>(UnitsToMeters(value)));
    }
}

void Fill(void* block, const std::vector<std::uint8_t>& out)
{
    std::memcpy(block, out.data(), out.size());
}

}  // namespace

// Works on raw memory: the caller must provide 72 readable bytes at `record` and 712 writable
// bytes at `block`. If either pointer is null, nothing is written.
void ConvertGnssPosition73(const void* record, void* block)
{
    if (record == nullptr || block == nullptr) {
        return;
    }
    const BoundedBytes old(record, 72);
    // The record is built in a zeroed buffer and then copied whole, so offsets without a move end
    // up zero whatever `block` held before.
    std::vector<std::uint8_t> out(kRecordSize, 0);
    RunUpgradeMoves(kFrom73Moves, old, out);
    PutVerticalReferenceFromCode(out, kGnss258Reference, GnssModelNumber(old), 0, 0.0, 0.0);
    Fill(block, out);
}

// Same contract as the 73 converter, but with 664 bytes read. The reference is already in its full
// form and is copied as it stands.
void ConvertGnssPosition205(const void* record, void* block)
{
    if (record == nullptr || block == nullptr) {
        return;
    }
    const BoundedBytes old(record, 664);
    std::vector<std::uint8_t> out(kRecordSize, 0);
    RunUpgradeMoves(kFrom205Moves, old, out);
    DeviationsToMeters(old, out);
    Fill(block, out);
}

void CHdrList::ConvertGnssPositionRecords()
{
    const std::vector<sOldRecord> from73 =
        ConvertRecords(*this, 73, 258, true, [](const sOldRecord& old, std::vector<std::uint8_t>& block) {
            ConvertGnssPosition73(old.Data.data(), block.data());
        });
    const std::vector<sOldRecord> from205 =
        ConvertRecords(*this, 205, 258, true, [](const sOldRecord& old, std::vector<std::uint8_t>& block) {
            ConvertGnssPosition205(old.Data.data(), block.data());
        });
    const bool recorded = AnyRecorded(from73) || AnyRecorded(from205);
    // Both generations count towards one layout: two records 73 and three records 205 pass 5, and
    // a single recorded one among them makes the flag true.
    ActivateLayout(*this, 258, recorded, static_cast<int>(from73.size() + from205.size()));
}
