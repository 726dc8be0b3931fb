// The field-map runner and the conversion pattern shared by the header record
// upgrade steps. Reads go through bounded views of the old records and writes
// through checked puts, so a wrong row fails harmlessly instead of corrupting.
#include "survey_config/header/hdr_upgrade_moves.h"

#include <algorithm>
#include <cstring>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/types/definition_helpers.h"
#include "survey_config/types/height_models.h"
#include "survey_config/types/observation_type_properties.h"

namespace Zav::hdr {

// Turns old header records into new ones by copying them out of the list, filling a zeroed block
// for each, appending the blocks and then deleting the originals. A field map or a caller's build
// function fills the block, and the map form is the build form with the row runner as its builder.
// The copies handed back let a step ask whether any old record was recorded before it activates
// the new layout, so activation comes after conversion.
void PutText(std::vector<std::uint8_t>& block, std::size_t offset, std::size_t width, const std::string& text)
{
    // Testing the offset first keeps the unsigned subtraction from wrapping; a zero width must
    // leave here because width - 1 below would wrap too.
    if (width == 0 || offset > block.size() || width > block.size() - offset) {
        return;
    }
    // With width 32, a 40-character text gives 31 bytes, and byte 31 stays zero as the terminator.
    const std::size_t length = std::min(text.size(), width - 1);
    std::memset(block.data() + offset, 0, width);
    std::memcpy(block.data() + offset, text.data(), length);
}

// Rows run in table order, so where two rows overlap the later one wins.
void RunUpgradeMoves(std::span<const sUpgradeMove> moves, const BoundedBytes& oldRecord, std::vector<std::uint8_t>& block)
{
    for (const sUpgradeMove& move : moves) {
        switch (move.Kind) {
        case eUpgradeMove::Copy:
            // CopyPadded gets a bare destination pointer and can't know where the block ends, so
            // the room is checked here.
            if (move.To <= block.size() && move.Width <= block.size() - move.To) {
                oldRecord.CopyPadded(move.From, block.data() + move.To, move.Width);
            }
            break;
        case eUpgradeMove::FloatToDouble:
            Put<double>(block, move.To, static_cast<double>(oldRecord.ReadOr<float>(move.From, 0.0F)));
            break;
        case eUpgradeMove::DoubleToFloat:
            Put<float>(block, move.To, static_cast<float>(oldRecord.ReadOr<double>(move.From, 0.0)));
            break;
        case eUpgradeMove::IntToDouble:
            Put<double>(block, move.To, static_cast<double>(oldRecord.ReadOr<std::int32_t>(move.From, 0)));
            break;
        case eUpgradeMove::Text:
            PutText(block, move.To, move.Width, oldRecord.ReadText(move.From, move.SourceWidth));
            break;
        case eUpgradeMove::ConstInt: Put<std::int32_t>(block, move.To, move.Value); break;
        case eUpgradeMove::ConstFloat: Put<float>(block, move.To, static_cast<float>(move.Constant)); break;
        case eUpgradeMove::ConstDouble: Put<double>(block, move.To, move.Constant); break;
        case eUpgradeMove::StdDev:
            Put<float>(block, move.To, GetDefaultStdDevInUnit(move.Value, move.Quantity, 0.0F));
            break;
        }
    }
}

// Full copies rather than entry pointers, so callers can append to and remove from the list while
// they work through the result.
std::vector<sOldRecord> TakeRecords(const CHdrList& list, int id)
{
    std::vector<sOldRecord> records;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId == id) {
            records.push_back({entry->Data, entry->EventIndex});
        }
    }
    return records;
}

void RemoveAllRecords(CHdrList& list, int id)
{
    while (list.RemoveRecord(id, 1)) {
    }
}

bool AnyRecorded(const std::vector<sOldRecord>& records)
{
    return std::any_of(records.begin(), records.end(), [](const sOldRecord& record) { return record.Recorded(); });
}

void PutVerticalReferenceFromCode(std::vector<std::uint8_t>& block, std::size_t offset, int number, int packedCode,
                                  double value1, double value2)
{
    if (offset > block.size() || sizeof(sVerticalReference) > block.size() - offset) {
        return;
    }
    // Goes through a local struct because the offset in the byte block need not be aligned for it;
    // loading the current bytes first keeps whatever the setter leaves alone.
    sVerticalReference reference{};
    std::memcpy(&reference, block.data() + offset, sizeof reference);
    SetVerticalReferenceFromCode(&reference, number, packedCode, value1, value2);
    std::memcpy(block.data() + offset, &reference, sizeof reference);
}

// For example, 5 gives 1 and 7 gives 3, while 4 gives 0.
int GnssModelNumber(const BoundedBytes& old)
{
    const std::int32_t system = I32(old, 0);
    return system >= 5 ? system - 4 : 0;
}

int VariableNodeNumberAt(CHdrList& list, int objectId, float x, float y, float z)
{
    const void* node = list.FindVariableNodeAt(objectId, x, y, z);
    return node == nullptr ? 0 : BoundedBytes(node, 8).ReadOr<std::int32_t>(4, 0);
}

// A negative size would become a huge one in the cast, so it is raised to 0 and gives an empty
// block.
std::vector<std::uint8_t> NewBlock(int id)
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(GetHdrRecordSize(id), 0)), 0);
}

// The two ids must differ, or the final removal would delete the new records as well. The old
// records are still in the list while `build` runs.
std::vector<sOldRecord> ConvertRecords(CHdrList& list, int oldId, int newId, bool carryEvent, const BuildRecord& build)
{
    std::vector<sOldRecord> records = TakeRecords(list, oldId);
    for (const sOldRecord& old : records) {
        std::vector<std::uint8_t> block = NewBlock(newId);
        build(old, block);
        list.AddRecord(newId, static_cast<int>(block.size()), block.data(), carryEvent ? old.EventIndex : -1);
    }
    RemoveAllRecords(list, oldId);
    return records;
}

std::vector<sOldRecord> ConvertRecords(CHdrList& list, int oldId, int newId, bool carryEvent,
                                       std::span<const sUpgradeMove> moves)
{
    return ConvertRecords(list, oldId, newId, carryEvent,
                          [moves](const sOldRecord& old, std::vector<std::uint8_t>& block) {
                              RunUpgradeMoves(moves, old.View(), block);
                          });
}

// One recorded old record keeps the flags of all new records as they were built.
void ActivateLayout(CHdrList& list, int newId, bool anyRecorded, int limit)
{
    if (anyRecorded) {
        return;
    }
    int walked = 0;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId != newId) {
            continue;
        }
        // Records with an event index count towards the limit too. With limit 2, the counter lets
        // records 0 and 1 through and the third ends the walk.
        if (limit > 0 && walked++ >= limit) {
            break;
        }
        // Recorded entries can still turn up here, since the list may have held records of the new
        // id before the conversion; their flag is left alone.
        if (entry->EventIndex == -1) {
            Put<std::int32_t>(entry->Data, 0, 1);
        }
    }
}

}  // namespace Zav::hdr
