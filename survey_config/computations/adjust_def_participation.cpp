// CAdjustDef: which objects, nodes and systems a computation observes or
// uses, its height sources, and the first observation or free node taking
// part. Nothing here changes the computation.
#include "survey_config/computations/adjust_def.h"

#include "platform/mfc/map.h"

#include "survey_config/computations/computation_type_sets.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"

namespace {

// Any negative value would switch the state filter off; the states compared in this file are 0 for
// used, 1 for set aside and 2 for not used.
constexpr int kAnyState = -1;

bool StateMatches(const sAdjustObs& usage, int state) { return state < 0 || usage.Record.State == state; }

bool OnObject(const sNodeDef* node, int objectId) { return node != nullptr && node->ObjectId == objectId; }

} // namespace

// Walks usages_ from the head and stops at the first usage the test accepts, so an empty list
// gives false. Usages without an observation are skipped here, which is why the tests can take the
// observation by reference and need no null check. The template body stands in this source file,
// so only code in this file can instantiate it with a lambda of its own.
template <class Test>
bool CAdjustDef::AnyUsage(Test test) const
{
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        if (usage->Observation != nullptr && test(*usage, *usage->Observation)) {
            return true;
        }
    }
    return false;
}

// An observation counts as a position observation by its own type, by a from node lying on a pipe
// bundle, or by a system of a bundle type. The member lists are optional: a missing one only drops
// the check that needs it.
bool CAdjustDef::IsPositionObservation(const sObsDef* observation) const
{
    if (observation == nullptr) {
        return false;
    }
    if (IsPositionObservationType(observation)) {
        return true;
    }
    if (objects_ != nullptr && nodes_ != nullptr) {
        // Only Node1 is looked up; a pipe bundle at the Node2 end does not make this a position
        // observation.
        if (const sNodeDef* from = nodes_->Find(observation->Node1); from != nullptr) {
            if (objects_->GetObjectType(from->ObjectId) == kObjTypePipeBundle) {
                return true;
            }
        }
    }
    if (systems_ != nullptr) {
        if (const sSysDef* system = systems_->Find(observation->SystemId); system != nullptr) {
            return IsBundleSystemType(system->Type);
        }
    }
    return false;
}

// Shared by the observed and used questions on objects. Node ids are resolved through the list
// passed in, while the positionOnly check goes through IsPositionObservation and so reads the
// member lists.
bool CAdjustDef::ObjectTest(int objectId, const CNodeDefList* nodes, int state, bool positionOnly) const
{
    if (nodes == nullptr || objectId < 1) {
        return false;
    }
    return AnyUsage([&](const sAdjustObs& usage, const sObsDef& observation) {
        if (!StateMatches(usage, state) || (positionOnly && !IsPositionObservation(&observation))) {
            return false;
        }
        const sNodeDef* from = nodes->Find(observation.Node1);
        const sNodeDef* to = nodes->Find(observation.Node2);
        // The two ends are judged differently: the from node counts unless it is fixed, the to
        // node counts only if it is free. An observation that touches the object solely through a
        // fixed node does not make the object observed.
        return (from != nullptr && !IsFixedNode(from) && OnObject(from, objectId)) ||
               (IsFreeNode(to) && OnObject(to, objectId));
    });
}

// Observed means that a usage exists in whatever state, so an object whose observations are all
// set aside is still observed.
bool CAdjustDef::IsObjectObserved(int objectId, const CNodeDefList* nodes) const
{
    return ObjectTest(objectId, nodes, kAnyState, false);
}

// Used narrows the observed question to usages in state 0 and, with positionOnly, to position
// observations.
bool CAdjustDef::IsObjectUsed(int objectId, const CNodeDefList* nodes, bool positionOnly) const
{
    return ObjectTest(objectId, nodes, 0, positionOnly);
}

// The answer is about the node's object, not the node: it is true when another node of the same
// object is observed. The objects list is only checked for null, but passing null still turns the
// answer into false.
bool CAdjustDef::IsNodeObjectObserved(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes) const
{
    if (objects == nullptr || nodes == nullptr) {
        return false;
    }
    const sNodeDef* node = nodes->Find(nodeId);
    return node != nullptr && IsObjectObserved(node->ObjectId, nodes);
}

bool CAdjustDef::IsNodeObjectUsed(int nodeId, const CObjDefList* objects, const CNodeDefList* nodes,
                                  bool positionOnly) const
{
    if (objects == nullptr || nodes == nullptr) {
        return false;
    }
    const sNodeDef* node = nodes->Find(nodeId);
    return node != nullptr && IsObjectUsed(node->ObjectId, nodes, positionOnly);
}

// The object itself is tested first, so the map of linked objects is built only when the direct
// answer is no.
bool CAdjustDef::IsObjectConnectedObserved(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                           const CHdrList* headers) const
{
    if (objects == nullptr || nodes == nullptr || headers == nullptr || objectId < 1) {
        return false;
    }
    if (IsObjectObserved(objectId, nodes)) {
        return true;
    }
    CObjectMarkMap map;
    GetLinkedObjects(map, objectId, objects, nodes, headers, true, true);
    // One observed object is enough, so the order in which the map yields its entries does not
    // matter. The mark is fetched only because GetNextAssoc hands out key and value together.
    for (POSITION position = map.GetStartPosition(); position != nullptr;) {
        int id = 0;
        int mark = 0;
        map.GetNextAssoc(position, id, mark);
        if (IsObjectObserved(id, nodes)) {
            return true;
        }
    }
    return false;
}

// The state 0 and positionOnly conditions apply to the linked objects just as they do to the
// object itself.
bool CAdjustDef::IsObjectConnectedUsed(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                       const CHdrList* headers, bool positionOnly) const
{
    if (objects == nullptr || nodes == nullptr || headers == nullptr || objectId < 1) {
        return false;
    }
    if (IsObjectUsed(objectId, nodes, positionOnly)) {
        return true;
    }
    CObjectMarkMap map;
    GetLinkedObjects(map, objectId, objects, nodes, headers, true, true);
    for (POSITION position = map.GetStartPosition(); position != nullptr;) {
        int id = 0;
        int mark = 0;
        map.GetNextAssoc(position, id, mark);
        if (IsObjectUsed(id, nodes, positionOnly)) {
            return true;
        }
    }
    return false;
}

// Compares node ids directly, so no node list is needed and fixed nodes count too, unlike in
// ObjectTest. Ids below 1 are refused first; otherwise asking for 0 would match an observation
// that has 0 in Node1 or Node2.
bool CAdjustDef::NodeTest(int nodeId, bool withOffsets, int state, bool positionOnly) const
{
    if (nodeId < 1) {
        return false;
    }
    return AnyUsage([&](const sAdjustObs& usage, const sObsDef& observation) {
        if (!StateMatches(usage, state) || (positionOnly && !IsPositionObservation(&observation))) {
            return false;
        }
        if (!withOffsets && IsOffsetObservationType(observation.Type)) {
            return false;
        }
        return observation.Node1 == nodeId || observation.Node2 == nodeId;
    });
}

bool CAdjustDef::IsNodeObserved(int nodeId, bool withOffsets) const
{
    return NodeTest(nodeId, withOffsets, kAnyState, false);
}

bool CAdjustDef::IsNodeUsed(int nodeId, bool withOffsets, bool positionOnly) const
{
    return NodeTest(nodeId, withOffsets, 0, positionOnly);
}

// An objectId below 1 means any object. Otherwise one end must lie on the object, taken from the
// node pointers kept in the usage, with no regard to whether that node is fixed or free.
bool CAdjustDef::SystemTest(int systemId, int objectId, int state, bool positionOnly) const
{
    if (systemId < 1) {
        return false;
    }
    return AnyUsage([&](const sAdjustObs& usage, const sObsDef& observation) {
        if (observation.SystemId != systemId || !StateMatches(usage, state) ||
            (positionOnly && !IsPositionObservation(&observation))) {
            return false;
        }
        return objectId < 1 || OnObject(usage.FromNode, objectId) || OnObject(usage.ToNode, objectId);
    });
}

bool CAdjustDef::IsSystemObserved(int systemId, int objectId) const
{
    return SystemTest(systemId, objectId, kAnyState, false);
}

bool CAdjustDef::IsSystemUsed(int systemId, int objectId, bool positionOnly) const
{
    return SystemTest(systemId, objectId, 0, positionOnly);
}

bool CAdjustDef::IsSystemDefUsed(const sSysDef* system, int objectId, bool positionOnly) const
{
    return system != nullptr && IsSystemUsed(system->Id, objectId, positionOnly);
}

// Asks for at least one usage in state 1, not for all of them. The state questions are therefore
// not opposites: a system with usages in states 0 and 1 is both used and set aside.
bool CAdjustDef::IsSystemSetAside(const sSysDef* system, bool positionOnly) const
{
    return system != nullptr && SystemTest(system->Id, 0, 1, positionOnly);
}

// Likewise true as soon as one usage is in state 2, even if others of the system are in state 0.
// To learn that nothing of a system is used, negate IsSystemDefUsed instead.
bool CAdjustDef::IsSystemNotUsed(const sSysDef* system, bool positionOnly) const
{
    return system != nullptr && SystemTest(system->Id, 0, 2, positionOnly);
}

// The state is ignored: an observation that is set aside or not used still takes part as long as
// it has a usage.
bool CAdjustDef::TakesPartId(int observationId) const
{
    return observationId >= 1 &&
           AnyUsage([&](const sAdjustObs&, const sObsDef& observation) { return observation.Id == observationId; });
}

bool CAdjustDef::IsPrimarySystem(const sSysDef* system) const
{
    return system != nullptr && system->Id == setup_.PrimarySystem;
}

// Which end gets the position depends on the type: GPS and the listed type numbers position the
// object of the from node, USBL types that of the to node. Only usages in state 0 count.
bool CAdjustDef::IsObjectPositioned(int objectId) const
{
    if (objectId < 1) {
        return false;
    }
    return AnyUsage([&](const sAdjustObs& usage, const sObsDef& observation) {
        if (usage.Record.State != 0) {
            return false;
        }
        const int type = observation.Type;
        if (IsGpsObservationType(type) || type == 30 || type == 31 || type == 32 || type == 68 || type == 69) {
            return OnObject(usage.FromNode, objectId);
        }
        return IsUsblObservationType(type) && OnObject(usage.ToNode, objectId);
    });
}

// A used height observation is enough; failing that, a used observation with a fixed node at
// either end provides the reference. The type is tested first, which saves the two node lookups.
bool CAdjustDef::HasHeightReference(const CNodeDefList* nodes) const
{
    if (nodes == nullptr) {
        return false;
    }
    return AnyUsage([&](const sAdjustObs& usage, const sObsDef& observation) {
        if (usage.Record.State != 0) {
            return false;
        }
        if (IsHeightObservationType(observation.Type)) {
            return true;
        }
        const sNodeDef* from = nodes->Find(observation.Node1);
        const sNodeDef* to = nodes->Find(observation.Node2);
        return (from != nullptr && from->Type == kNodeTypeFixed) || (to != nullptr && to->Type == kNodeTypeFixed);
    });
}

// With enabled false the answer is false at once and the usages are not walked.
bool CAdjustDef::HasHeightAidingObservation(bool enabled) const
{
    return enabled && AnyUsage([](const sAdjustObs& usage, const sObsDef& observation) {
               return usage.Record.State == 0 && IsHeightAidingObservationType(observation.Type);
           });
}

bool CAdjustDef::IsSystemHeightSource(int systemId) const
{
    return systemId >= 1 && AnyUsage([&](const sAdjustObs& usage, const sObsDef& observation) {
               return usage.Record.State == 0 && observation.SystemId == systemId &&
                      IsHeightObservationType(observation.Type);
           });
}

bool CAdjustDef::IsSystemHeightAidingSource(int systemId) const
{
    return systemId >= 1 && AnyUsage([&](const sAdjustObs& usage, const sObsDef& observation) {
               return usage.Record.State == 0 && observation.SystemId == systemId &&
                      IsHeightAidingObservationType(observation.Type);
           });
}

// Counts usages in every state. There is no lower limit on systemId here, so 0 matches
// observations whose SystemId is 0.
bool CAdjustDef::HasObservationOfType(int systemId, int type) const
{
    return AnyUsage([&](const sAdjustObs&, const sObsDef& observation) {
        return observation.SystemId == systemId && observation.Type == type;
    });
}

bool CAdjustDef::HasUsedObservationOfType(int systemId, int type) const
{
    return AnyUsage([&](const sAdjustObs& usage, const sObsDef& observation) {
        return usage.Record.State == 0 && observation.SystemId == systemId && observation.Type == type;
    });
}

// Returns 1 for a height aiding source, 0 for a plain height source and -1 for neither. Aiding is
// asked first and wins: a system with used observations of both kinds gives 1. Note that 0 is a
// real role, so test for -1 rather than for zero.
int CAdjustDef::GetSystemHeightRole(int systemId) const
{
    if (IsSystemHeightAidingSource(systemId)) {
        return 1;
    }
    return IsSystemHeightSource(systemId) ? 0 : -1;
}

// First refers to the order of the list passed in, not to the order of the usages. The usage may
// be in any state.
sObsDef* CAdjustDef::FindFirstTakingPart(const CObsDefList* observations) const
{
    if (observations == nullptr) {
        return nullptr;
    }
    for (POSITION position = observations->GetHeadPosition(); position != nullptr;) {
        sObsDef* observation = observations->GetNextRecord(position);
        if (observation->Id >= 1 && FindUsage(observation->Id) != nullptr) {
            return observation;
        }
    }
    return nullptr;
}

// Follows the order of the node list and walks the usages once per free node until one matches, so
// the cost grows with nodes times usages. Usages in every state count, and a node at either end is
// enough.
sNodeDef* CAdjustDef::FindFirstObservedFreeNode(const CNodeDefList* nodes) const
{
    if (nodes == nullptr) {
        return nullptr;
    }
    for (POSITION position = nodes->GetHeadPosition(); position != nullptr;) {
        sNodeDef* node = nodes->GetNextRecord(position);
        if (node->Id < 1 || !IsFreeNode(node)) {
            continue;
        }
        const int id = node->Id;
        if (AnyUsage([id](const sAdjustObs&, const sObsDef& o) { return o.Node1 == id || o.Node2 == id; })) {
            return node;
        }
    }
    return nullptr;
}
