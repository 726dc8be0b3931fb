// Quality records 129: the first one of kind 33 is replaced by one of kind 1
// at the end of the records, as the current files keep it.
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"
#include "survey_config/header/hdr_sub_list.h"

using namespace Zav::hdr;

namespace {

constexpr int kQualityId = 129;
constexpr int kQualityMoved = 33;

}  // namespace

void CHdrList::UpgradeQualityRecords()
{
    CHdrSubList blocks(kQualityId, *this, 8);
    for (POSITION position = blocks.GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        CHdrSubList::Block* block = blocks.GetNextBlock(position);
        if (I32(BoundedBytes(block->data(), block->size()), 4) != kQualityMoved) {
            continue;
        }
        const std::int32_t key = I32(BoundedBytes(block->data(), block->size()), 0);
        blocks.RemoveAt(at);
        delete block;
        std::vector<std::uint8_t> moved(8, 0);
        Put<std::int32_t>(moved, 0, key);
        Put<std::int32_t>(moved, 4, 1);
        blocks.AppendBlock(BoundedBytes(moved.data(), moved.size()), 8);
        ReplaceRecords(blocks, kQualityId, 8);
        return;
    }
}
