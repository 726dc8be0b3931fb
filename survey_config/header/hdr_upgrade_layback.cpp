// Layback observations of the old type 60 to type 97 with a layback record
// 78 built from the observation's variable node. Recorded data of a type-60
// observation keep every layback observation as it is.
#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr std::int32_t kLaybackOld = 60;
constexpr std::int32_t kLayback = 97;

bool AnyRecordedLaybackOld(const CHdrList& list)
{
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        const sHdrEntry* entry = list.GetNextEntry(position);
        if (entry->RecId == 65 && I32(*entry, 0) == kLaybackOld && entry->EventIndex != -1) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CHdrList::UpgradeLaybackObservations()
{
    // One recorded observation is enough to stop the whole step, so a file never ends up with only
    // some of its type 60 observations converted.
    if (AnyRecordedLaybackOld(*this)) {
        return;
    }
    // Collected first, because the loop below appends records 78 to the list being walked here.
    std::vector<sHdrEntry*> observations;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == 65 && I32(*entry, 0) == kLaybackOld) {
            observations.push_back(entry);
        }
    }
    for (sHdrEntry* observation : observations) {
        // Without a node no record 78 is added, yet the observation and its record 68 still change
        // to type 97.
        if (const void* node = FindVariableNode(I32(*observation, 32))) {
            // The node comes as a bare pointer, so the size of record 201 gives the view its
            // bounds.
            const BoundedBytes nodeData(node, static_cast<std::size_t>(GetHdrRecordSize(201)));
            std::vector<std::uint8_t> block = NewBlock(78);
            Put<std::int32_t>(block, 4, I32(nodeData, 0));
            Put<std::int32_t>(block, 8, I32(nodeData, 4));
            Put<std::int32_t>(block, 12, I32(*observation, 44));
            // The node's text of up to 16 characters at 8 goes into a field 58 wide; the ints
            // before it come from the node at 0 and 4 and from the observation at 44.
            PutText(block, 24, 58, nodeData.ReadText(8, 16));
            AddRecord(78, static_cast<int>(block.size()), block.data(), -1);
        }
        Put<std::int32_t>(observation->Data, 0, kLayback);
        const std::int32_t number = I32(*observation, 4);
        // The record 68 repeats the observation's type at 0, so both must change together to stay
        // in agreement.
        if (sHdrEntry* detail = FindEntryWhere(68, [number](const BoundedBytes& data) { return I32(data, 4) == number; })) {
            Put<std::int32_t>(detail->Data, 0, kLayback);
        }
    }
}
