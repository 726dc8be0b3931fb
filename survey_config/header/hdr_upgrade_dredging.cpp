// Dredging systems (207) of files that kept one set of dredging records
// (208, 210) per system: the records are tied to the system's first
// reference point, and a second reference point gets copies of its own. A
// handled system is marked (int at 4 becomes 1) so it is split only once.
#include <string>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_upgrade_moves.h"

using namespace Zav::hdr;

namespace {

constexpr int kDredgingSystem = 207;
constexpr int kDredgingRecord = 208;
constexpr int kDredgingItemRecord = 210;
constexpr std::int32_t kReferencePointNodeType = 12;
constexpr std::size_t kNameOffset = 28;
constexpr std::size_t kNameWidth = 32;

// The reference point (197) of the object of the variable node `number`;
// it is marked as a reference point node. Null without node or point.
sHdrEntry* MarkedReferencePoint(CHdrList& list, std::int32_t number)
{
    const void* node = list.FindVariableNode(number);
    if (node == nullptr) {
        return nullptr;
    }
    const std::int32_t object = BoundedBytes(node, 4).ReadOr<std::int32_t>(0, 0);
    sHdrEntry* point = list.FindEntryWhere(197, [object](const BoundedBytes& data) { return I32(data, 0) == object; });
    if (point != nullptr) {
        Put<std::int32_t>(point->Data, 4, kReferencePointNodeType);
    }
    return point;
}

struct sNoted {
    int Id;
    std::vector<std::uint8_t> Data;
};

void SplitDredgingSystem(CHdrList& list, sHdrEntry& system)
{
    Put<std::int32_t>(system.Data, 4, 1);
    const std::int32_t key = I32(system, 0);
    const std::int32_t firstNode = I32(system, 8);
    const std::int32_t secondNode = I32(system, 12);
    if (list.FindVariableNode(firstNode) == nullptr) {
        return;
    }
    const sHdrEntry* first = MarkedReferencePoint(list, firstNode);
    const sHdrEntry* second = MarkedReferencePoint(list, secondNode);
    CString name;
    name.Format("Upgraded System %d", key);
    if (first == nullptr) {
        return;
    }
    const std::int32_t firstPoint = I32(*first, 0);
    std::vector<sNoted> noted;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = list.GetNextEntry(position);
        if ((entry->RecId != kDredgingRecord && entry->RecId != kDredgingItemRecord) || I32(*entry, 4) != key) {
            continue;
        }
        Put<std::int32_t>(entry->Data, 4, firstPoint);
        if (entry->RecId == kDredgingRecord) {
            PutText(entry->Data, kNameOffset, kNameWidth, static_cast<LPCSTR>(name));
        }
        if (second != nullptr) {
            noted.push_back({entry->RecId, entry->Data});
        }
    }
    if (second == nullptr) {
        return;
    }
    const std::int32_t secondPoint = I32(*second, 0);
    const std::string secondName = std::string(static_cast<LPCSTR>(name)) + "(2)";
    for (sNoted& copy : noted) {
        Put<std::int32_t>(copy.Data, 4, secondPoint);
        if (copy.Id == kDredgingRecord) {
            PutText(copy.Data, kNameOffset, kNameWidth, secondName);
        }
        list.AddRecord(copy.Id, static_cast<int>(copy.Data.size()), copy.Data.data(), -1);
    }
}

}  // namespace

void CHdrList::UpgradeDredgingSystems()
{
    // Collected first: the split appends records to the list it walks.
    std::vector<sHdrEntry*> systems;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = GetNextEntry(position);
        if (entry->RecId == kDredgingSystem && I32(*entry, 4) == 0) {
            systems.push_back(entry);
        }
    }
    for (sHdrEntry* system : systems) {
        SplitDredgingSystem(*this, *system);
    }
}
