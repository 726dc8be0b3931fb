// Raw data (157 -> 238), eventing (177 -> 254) and sub-bottom profiling
// (257 -> 265) records: the old ones only named a system, the new ones are a
// record per system. A system that already has a new record gets no second.
#include <set>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

struct sSystemRecordStep {
    int OldId;
    int NewId;
    std::size_t OldSystemAt;
    bool LayoutFlag;  // 238 and 254 carry a layout flag at 0, 265 does not
};

// The system ids (int at 4) of the existing new records; records with a
// layout flag that nothing recorded refers to get the new layout.
std::set<std::int32_t> CollectSystems(CHdrList& list, const sSystemRecordStep& step)
{
    std::set<std::int32_t> systems;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId != step.NewId) {
            continue;
        }
        systems.insert(I32(*entry, 4));
        if (step.LayoutFlag && I32(*entry, 0) == 0 && entry->EventIndex == -1) {
            Put<std::int32_t>(entry->Data, 0, 1);
        }
    }
    return systems;
}

void UpgradeSystemRecords(CHdrList& list, const sSystemRecordStep& step)
{
    const std::set<std::int32_t> systems = CollectSystems(list, step);
    for (const sOldRecord& old : TakeRecords(list, step.OldId)) {
        const BoundedBytes data = old.View();
        const std::int32_t system = I32(data, step.OldSystemAt);
        if (systems.count(system) != 0) {
            continue;
        }
        std::vector<std::uint8_t> block = NewBlock(step.NewId);
        Put<std::int32_t>(block, 4, system);
        if (step.LayoutFlag) {
            Put<std::int32_t>(block, 0, old.Recorded() ? 0 : 1);
        } else {
            Put<std::int32_t>(block, 0, 1);
            Put<std::int32_t>(block, 8, I32(data, 8));
            Put<std::int32_t>(block, 12, 1);
        }
        list.AddRecord(step.NewId, static_cast<int>(block.size()), block.data(), old.EventIndex);
    }
    RemoveAllRecords(list, step.OldId);
}

}  // namespace

void CHdrList::UpgradeRawDataRecords()
{
    UpgradeSystemRecords(*this, {157, 238, 0, true});
}

void CHdrList::UpgradeEventingRecords()
{
    UpgradeSystemRecords(*this, {177, 254, 0, true});
}

void CHdrList::UpgradeSubBottomRecords()
{
    UpgradeSystemRecords(*this, {257, 265, 4, false});
}
