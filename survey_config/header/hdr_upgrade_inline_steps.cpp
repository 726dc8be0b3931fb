// The small steps of the upgrade pass that work on one or two ids in place:
// line names (1 -> 176), the fix record (125 -> 215), the observation links
// of records 65 and 68, the datum ellipsoids, the chart datum and the quality
// records. The pass calls these same operations, so each exists once.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/header/hdr_upgrade_moves.h"
#include "survey_config/types/ellipsoid_tests.h"
#include "survey_config/types/height_models.h"

using namespace Zav::hdr;

namespace {

constexpr std::array kLineNameMoves = {
    Text(0, 17, 0, 16),    // the name: at most 16 characters
    Copy(84, 20, 4),       // the line number
    Text(88, 32, 24, 31),  // the remark: at most 31 characters
};
static_assert(UpgradeMovesFit(kLineNameMoves, 56, 120));

constexpr int kQualityId = 129;
constexpr int kQualityMoved = 33;

}  // namespace

void CHdrList::UpgradeLineNameRecords()
{
    ConvertRecords(*this, 1, 176, false, kLineNameMoves);
}

void CHdrList::UpgradeFixRecord()
{
    const sHdrEntry* fix = FindEntry(125, 1);
    if (fix != nullptr && fix->EventIndex == -1) {
        AddRecord(215, 4, nullptr, -1);
    }
    // Runs whether or not a 215 was added, and has to come last because `fix` points to a record
    // 125.
    RemoveAllRecords(*this, 125);
}

// Copies the type of each observation 65 into the record 68 with the same number (int at 4), then
// replaces placeholder values there. Observations without such a record are skipped.
void CHdrList::RepairObservationLinks()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* observation = GetNextEntry(position);
        if (observation->RecId != 65) {
            continue;
        }
        const std::int32_t type = I32(*observation, 0);
        const std::int32_t number = I32(*observation, 4);
        // Observations that share a number reach the same record 68, so the type of the last one
        // in list order is what remains.
        sHdrEntry* detail = FindEntryWhere(68, [number](const BoundedBytes& data) { return I32(data, 4) == number; });
        if (detail == nullptr) {
            continue;
        }
        std::vector<std::uint8_t>& data = detail->Data;
        Put<std::int32_t>(data, 0, type);
        if (I32(*detail, 24) == -1) {
            Put<std::int32_t>(data, 24, 25);
        }
        // This must precede the type 51 test: a 51 holding 255 goes to 0 and then to 1, while
        // other types stop at 0. In reverse order the 51 would end at 0.
        if (data[62] == 255) {
            data[62] = 0;
        }
        if (type == 51 && data[62] == 0) {
            data[62] = 1;
        }
    }
}

void CHdrList::NormalizeDatumEllipsoids()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == 13) {
            NormalizeDatumAxisUnit(entry->pData());
        }
    }
}

void CHdrList::NormalizeChartDatum()
{
    sHdrEntry* entry = FindEntry(228, 1);
    // The size is checked before the cast because the structure is accessed as a whole; a shorter
    // record is left unchanged.
    if (entry != nullptr && entry->Data.size() >= sizeof(sChartDatumRecord)) {
        NormalizeChartDatumRecord(reinterpret_cast<sChartDatumRecord*>(entry->pData()));
    }
}

// Looks for the first 8-byte block whose second int is 33 and moves it to the end of the list with
// that int set to 1: (7, 33) becomes a last block (7, 1). At most one block changes per call, and
// without a match the records are not rewritten.
void CHdrList::UpgradeQualityRecords()
{
    CHdrSubList blocks(kQualityId, *this, 8);
    for (POSITION position = blocks.GetHeadPosition(); position != nullptr;) {
        // GetNextBlock advances `position`, so the block's own position is kept for RemoveAt.
        const POSITION at = position;
        CHdrSubList::Block* block = blocks.GetNextBlock(position);
        if (I32(BoundedBytes(block->data(), block->size()), 4) != kQualityMoved) {
            continue;
        }
        // The key is read before the block is deleted, since the replacement needs it.
        const std::int32_t key = I32(BoundedBytes(block->data(), block->size()), 0);
        blocks.RemoveAt(at);
        delete block;
        std::vector<std::uint8_t> moved(8, 0);
        Put<std::int32_t>(moved, 0, key);
        Put<std::int32_t>(moved, 4, 1);
        blocks.AppendBlock(BoundedBytes(moved.data(), moved.size()), 8);
        // The edits so far are only in the sub-list; this writes them back to the records 129.
        ReplaceRecords(blocks, kQualityId, 8);
        return;
    }
}
