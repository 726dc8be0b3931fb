// The rule table of the observation header lookup and its walk. Each rule
// names the record ids of an observation type and how a record of them is
// matched; the table is data so that a type's rule can be read in one line.
#include "survey_config/header/observation_header_lookup.h"

#include <array>
#include <cstdint>
#include <vector>

#include "survey_config/header/hdr_fields.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/sys_def_list.h"

namespace {

using Zav::BoundedBytes;
using Zav::hdr::I32;

enum class eMatch {
    LinkAt,              // int32 at `field` equals the link number
    LinkAndSatellite,    // int32 at 0 the link number, at 4 the satellite value of node 2
    Node1AndSatellite,   // int32 at 0 the node number of node 1, at 8 the satellite value of node 2
    KeysAndNode,         // system by keys equals the system id, int32 at `field` the node number of node `node`
    KeysSet,             // system by keys is not -1 and equals the system id
    SystemAt,            // int32 at `field` equals the system id
    SystemSetAt,         // int32 at `field` is not -1 and equals the system id
    SystemAtForLink173,  // only for link number 173: int32 at `field` equals the system id
};

struct sRecordRule {
    int RecId = 0;
    eMatch Match = eMatch::SystemAt;
    int Field = 0;                      // LinkAt, KeysAndNode, SystemAt...
    std::array<int, 2> SystemTypes{};   // system by keys: one or two types (0: none)
    std::array<int, 3> KeyOffsets{};    // system by keys: offsets of keys 1..3
    int KeyCount = 0;
    int Node = 0;                       // KeysAndNode: 1 or 2
};

struct sTypeRange {
    int First;
    int Last;
};

struct sObservationRule {
    std::vector<sTypeRange> Types;
    std::vector<sRecordRule> Records;
};

constexpr sRecordRule Link(int id, int field) { return {id, eMatch::LinkAt, field, {}, {}, 0, 0}; }
constexpr sRecordRule System(int id, int field) { return {id, eMatch::SystemAt, field, {}, {}, 0, 0}; }
constexpr sRecordRule SystemSet(int id, int field) { return {id, eMatch::SystemSetAt, field, {}, {}, 0, 0}; }
constexpr sRecordRule KeysNode(int id, int type, std::array<int, 3> keys, int count, int field, int node)
{
    return {id, eMatch::KeysAndNode, field, {type, 0}, keys, count, node};
}
constexpr sRecordRule Keys(int id, int typeA, int typeB, int keyA, int keyB)
{
    return {id, eMatch::KeysSet, 0, {typeA, typeB}, {keyA, keyB, 0}, 2, 0};
}

const sObservationRule kRules[] = {
    {{{1, 12}, {49, 49}, {51, 52}, {56, 56}, {59, 61}, {70, 70}, {77, 77}, {81, 88}, {91, 95}, {97, 97}, {99, 109}},
     {Link(65, 4)}},
    {{{20, 23}}, {{129, eMatch::LinkAndSatellite, 0, {}, {}, 0, 0}}},
    {{{33, 33}}, {{134, eMatch::Node1AndSatellite, 0, {}, {}, 0, 0}}},
    {{{30, 32}, {68, 69}}, {KeysNode(258, 12, {8, 12, 16}, 3, 12, 1), KeysNode(205, 12, {0, 4, 8}, 3, 4, 1)}},
    {{{43, 45}}, {KeysNode(260, 2, {4, 8, 0}, 2, 12, 2), KeysNode(128, 2, {0, 4, 0}, 2, 8, 2)}},
    {{{46, 48}}, {Keys(226, 3, 0, 4, 8)}},
    {{{50, 50}}, {Keys(219, 1, 35, 4, 8)}},
    {{{53, 53}}, {SystemSet(143, 0)}},
    {{{54, 54}}, {SystemSet(220, 4)}},
    {{{55, 55}}, {System(147, 0)}},
    {{{62, 62}}, {System(155, 0)}},
    {{{63, 63}}, {System(238, 4)}},
    {{{73, 73}}, {SystemSet(221, 4)}},
    {{{74, 74}}, {{173, eMatch::SystemAtForLink173, 0, {}, {}, 0, 0}}},
    {{{75, 75}}, {System(254, 4)}},
    {{{76, 76}}, {System(207, 0)}},
    {{{78, 79}}, {System(185, 0)}},
    {{{90, 90}}, {Keys(234, 1, 0, 4, 8)}},
    {{{96, 96}}, {System(240, 4)}},
    {{{98, 98}}, {System(243, 4)}},
    {{{110, 110}}, {System(249, 4)}},
    {{{111, 111}}, {System(251, 4)}},
    {{{112, 112}}, {System(257, 4)}},
    {{{113, 113}}, {System(262, 4)}},
};

const sObservationRule* RuleOfType(int type)
{
    for (const sObservationRule& rule : kRules) {
        for (const sTypeRange& range : rule.Types) {
            if (type >= range.First && type <= range.Last) {
                return &rule;
            }
        }
    }
    return nullptr;
}

// What a rule compares, worked out once per lookup.
class cMatcher {
public:
    cMatcher(const sObsDef& observation, const CSysDefList* systems, const CNodeDefList* nodes)
        : observation_(observation), systems_(systems), nodes_(nodes)
    {
    }

    bool Matches(const sRecordRule& rule, const BoundedBytes& data) const
    {
        const int system = observation_.SystemId;
        switch (rule.Match) {
        case eMatch::LinkAt:
            return I32(data, rule.Field) == observation_.LinkNumber;
        case eMatch::LinkAndSatellite:
            return I32(data, 0) == observation_.LinkNumber && I32(data, 4) == SatelliteValue();
        case eMatch::Node1AndSatellite: {
            int number = 0;
            return NodeNumber(observation_.Node1, number) && I32(data, 0) == number &&
                   I32(data, 8) == SatelliteValue();
        }
        case eMatch::KeysAndNode: {
            int number = 0;
            const int node = rule.Node == 1 ? observation_.Node1 : observation_.Node2;
            return SystemByKeys(rule, data) == system && NodeNumber(node, number) &&
                   I32(data, rule.Field) == number;
        }
        case eMatch::KeysSet: {
            const int found = SystemByKeys(rule, data);
            return found != -1 && found == system;
        }
        case eMatch::SystemAt:
            return I32(data, rule.Field) == system;
        case eMatch::SystemSetAt:
            return I32(data, rule.Field) != -1 && I32(data, rule.Field) == system;
        case eMatch::SystemAtForLink173:
            return observation_.LinkNumber == 173 && I32(data, rule.Field) == system;
        }
        return false;
    }

private:
    // The node number of the node with this id; false when there is none.
    bool NodeNumber(int nodeId, int& number) const
    {
        const sNodeDef* node = nodes_ != nullptr ? nodes_->Find(nodeId) : nullptr;
        if (node == nullptr) {
            return false;
        }
        number = node->Number;
        return true;
    }

    // 0 without a node 2; else the satellite key of the first satellite-vehicle
    // node with node 2's id; -1 when there is none.
    int SatelliteValue() const
    {
        if (observation_.Node2 < 1) {
            return 0;
        }
        if (nodes_ != nullptr) {
            for (POSITION position = nodes_->GetHeadPosition(); position != nullptr;) {
                const sNodeDef* node = nodes_->GetNextRecord(position);
                if (node->Id == observation_.Node2 && node->Type == 5) {
                    return node->SatelliteKey;
                }
            }
        }
        return -1;
    }

    // The id of the first system of the rule's types whose header keys equal
    // the record's keys; -1 when there is none.
    int SystemByKeys(const sRecordRule& rule, const BoundedBytes& data) const
    {
        if (systems_ == nullptr) {
            return -1;
        }
        for (POSITION position = systems_->GetHeadPosition(); position != nullptr;) {
            const sSysDef* system = systems_->GetNextRecord(position);
            if (system->Type == 0 || (system->Type != rule.SystemTypes[0] && system->Type != rule.SystemTypes[1])) {
                continue;
            }
            const std::int32_t keys[3] = {system->HdrKey1, system->HdrKey2, system->HdrKey3};
            bool same = true;
            for (int k = 0; k < rule.KeyCount && same; ++k) {
                same = keys[k] == I32(data, static_cast<std::size_t>(rule.KeyOffsets[static_cast<std::size_t>(k)]));
            }
            if (same) {
                return system->Id;
            }
        }
        return -1;
    }

    const sObsDef& observation_;
    const CSysDefList* systems_;
    const CNodeDefList* nodes_;
};

} // namespace

sHdrEntry* FindObservationHeader(const sObsDef* observation, const CHdrList* header,
                                 const CSysDefList* systems, const CNodeDefList* nodes)
{
    if (observation == nullptr || header == nullptr || observation->Type == 0 || observation->LinkNumber < 0) {
        return nullptr;
    }
    const sObservationRule* rule = RuleOfType(observation->Type);
    if (rule == nullptr) {
        return nullptr;
    }
    const cMatcher matcher(*observation, systems, nodes);
    for (POSITION position = header->GetHeadPosition(); position != nullptr;) {
        sHdrEntry* entry = header->GetNextEntry(position);
        for (const sRecordRule& record : rule->Records) {
            if (entry->RecId == record.RecId && matcher.Matches(record, entry->DataView())) {
                return entry;
            }
        }
    }
    return nullptr;
}
