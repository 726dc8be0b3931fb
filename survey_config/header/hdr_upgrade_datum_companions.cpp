// The companions of each datum shift record 206: its quality record 188, its
// epoch record 246 and the epoch's quality record 247, added where missing so
// every shift has all four. Without any 206 the companions are removed.
#include <array>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

struct sCompanion {
    int Id;
    int Size;
};
constexpr std::array<sCompanion, 3> kCompanions = {{{188, 40}, {246, 88}, {247, 40}}};

// Whether a block links datums a and b, in either order.
bool LinksDatums(const CHdrSubList& blocks, std::int32_t a, std::int32_t b)
{
    for (POSITION position = blocks.GetHeadPosition(); position != nullptr;) {
        const CHdrSubList::Block* block = blocks.GetNextBlock(position);
        const BoundedBytes data(block->data(), block->size());
        const std::int32_t first = I32(data, 0);
        const std::int32_t second = I32(data, 4);
        if ((first == a && second == b) || (first == b && second == a)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CHdrList::CompleteDatumShiftRecords()
{
    if (CountRecords(206) == 0) {
        for (const sCompanion& companion : kCompanions) {
            RemoveAllRecords(*this, companion.Id);
        }
        return;
    }
    const CHdrSubList shifts(206, *this, 88);
    for (const sCompanion& companion : kCompanions) {
        CHdrSubList blocks(companion.Id, *this, companion.Size);
        bool added = false;
        for (POSITION position = shifts.GetHeadPosition(); position != nullptr;) {
            const CHdrSubList::Block* shift = shifts.GetNextBlock(position);
            const BoundedBytes data(shift->data(), shift->size());
            const std::int32_t a = I32(data, 0);
            const std::int32_t b = I32(data, 4);
            if (LinksDatums(blocks, a, b)) {
                continue;
            }
            std::vector<std::uint8_t> block(static_cast<std::size_t>(companion.Size), 0);
            if (companion.Id == 246) {
                data.CopyPadded(0, block.data(), 32);
            } else {
                Put<std::int32_t>(block, 0, a);
                Put<std::int32_t>(block, 4, b);
            }
            blocks.AppendBlock(BoundedBytes(block.data(), block.size()), block.size());
            added = true;
        }
        if (added) {
            ReplaceRecords(blocks, companion.Id, companion.Size);
        }
    }
}
