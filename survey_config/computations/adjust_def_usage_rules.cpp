// The rules that follow a usage switched on or off: offsets of the objects
// involved, the offset counterpart of a USBL observation, the other
// observations of a system or object, the primary system, the choice of a
// system's observations and the usages a new computation starts with.
#include <memory>

#include "survey_config/computations/adj_def_list.h"
#include "survey_config/computations/computation_type_sets.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"

namespace {

// Carries a change in one observation's usage through to the observations that depend on it.
// UseObservation, SetAsideObservation and DisableObservation go through SetState, which changes
// the usage, calls Propagate and, for a usage switched on, ChoosePrimarySystem. Propagation can
// call SetState again for an offset, and that chain ends because a usage already in the requested
// state causes no further work. The bulk methods either switch observations one by one through
// SetState, or write the states directly and then refresh the derived flags and propagate once the
// walk is over.
constexpr int kStateUsed = 0;
// A usage set aside is neither used nor not used. EnableObjectOffsets looks for state 2 only, so
// it does not switch such an offset back on.
constexpr int kStateSetAside = 1;
constexpr int kStateNotUsed = 2;
// USBL dX/dY/dZ minus this is the Offset X/Y/Z of the same axis.
constexpr int kUsblToOffset = 6;
constexpr int kSystemTypeUsbl = 2;

// An unknown node gives false, so true means that both nodes were found and share an object.
bool OnOneObject(const sObsDef* observation, const CNodeDefList* nodes)
{
    const sNodeDef* from = nodes->Find(observation->Node1);
    const sNodeDef* to = nodes->Find(observation->Node2);
    return from != nullptr && to != nullptr && from->ObjectId == to->ObjectId;
}

// 0 stands for an unknown node or a missing list. EnableObjectOffsets and DisableObject reject
// object 0 before comparing, otherwise unresolved nodes would match each other.
int ObjectOfNode(const CNodeDefList* nodes, int nodeId)
{
    const sNodeDef* node = nodes != nullptr ? nodes->Find(nodeId) : nullptr;
    return node != nullptr ? node->ObjectId : 0;
}

// Observations that SelectSystemObservations may switch on.
bool IsSelectableType(const sObsDef& o)
{
    switch (o.Type) {
    case 46: case 47: case 48: case 51: case 92: case 93: case 94:
    case 50: case 54: case 62: case 73: case 74: case 76: case 80: case 113:
        return true;
    case 10: case 11: case 12: case 13: case 57:
        // With a second node these types are not selectable, and SelectSystemObservations then
        // disables them unless IsPositionObservation accepts them.
        return o.Node2 <= 0;
    default:
        return false;
    }
}

// Observations that a new computation lists (disabled) after the position ones.
bool IsListedAuxiliaryType(const sObsDef& o)
{
    switch (o.Type) {
    case 10: case 11: case 12: case 13: case 57:
        return o.Node2 <= 0;
    case 46: case 47: case 48: case 51: case 92: case 93: case 94:
        return true;
    default:
        return false;
    }
}

// Types 11 and 13 without a second node also satisfy IsListedAuxiliaryType. ApplyDefaults asks
// that function first, so the order of its tests decides how they are treated.
bool IsListedSettingType(const sObsDef& o)
{
    switch (o.Type) {
    case 8: case 11: case 13: case 56: case 67: case 77:
        return o.Node2 <= 0 && o.LinkNumber > 0;
    case kObsTypeTide: case kObsTypeDraft:
        return true;
    default:
        return false;
    }
}

// The number of observations a composite observation stands for (itself
// and the ones whose ids follow), 0 for others.
int CompositeMembers(int type)
{
    switch (type) {
    case 30: case 68:
        return 2;
    case 37: case 43: case 46:
        // A composite of type 46 with id 120 stands for 120, 121 and 122, so this relies on the
        // members having consecutive ids.
        return 3;
    default:
        return 0;
    }
}

} // namespace

// ---- States ----------------------------------------------------------------------

void CAdjustDef::SetState(sObsDef* observation, int state)
{
    if (observation == nullptr || observation->Id < 1) {
        return;
    }
    sAdjustObs* usage = FindUsage(observation->Id);
    if (usage == nullptr) {
        // An observation that has no usage yet gets one here, even when the request is to disable
        // it. The usage is looked up again because creating it may not have produced one.
        CreateUsage(observation, nullptr);
        usage = FindUsage(observation->Id);
    }
    // Stopping on an unchanged state is what ends the recursion through Propagate. It also means
    // that repeating a request does not propagate a second time.
    if (usage == nullptr || !usage->SetState(state)) {
        return;
    }
    UpdateObservationFlags();
    if (state == kStateUsed) {
        RaiseTimeout(usage, 0.0f);
    }
    // The new state must be in place before this call, because the rules read it back through
    // IsUsed and IsNotUsed.
    Propagate(observation);
    if (state == kStateUsed) {
        ChoosePrimarySystem();
    }
}

void CAdjustDef::UseObservation(sObsDef* observation) { SetState(observation, kStateUsed); }

void CAdjustDef::SetAsideObservation(sObsDef* observation) { SetState(observation, kStateSetAside); }

void CAdjustDef::DisableObservation(sObsDef* observation) { SetState(observation, kStateNotUsed); }

// ---- Propagation ---------------------------------------------------------------

void CAdjustDef::Propagate(sObsDef* observation)
{
    // The loop follows the chain of affected observations: a USBL may set its offset aside, and
    // that offset then goes through the same rules. It ends at the first observation that is not a
    // USBL or has no affected offset.
    while (observation != nullptr) {
        if (objects_ != nullptr && nodes_ != nullptr) {
            EnableOffsetsOfObservation(observation, objects_, nodes_);
        }
        if (observations_ == nullptr || nodes_ == nullptr || !IsUsblObservationType(observation->Type)) {
            return;
        }
        observation = ApplyUsblOffsetRule(observation, observations_, nodes_);
    }
}

// Keeps a USBL observation within one object and the offset of the same axis from being both used
// or both not used. If neither is used, the offset is switched on; if both are used, the offset is
// set aside. Only in the second case is the offset returned, for Propagate to continue with.
sObsDef* CAdjustDef::ApplyUsblOffsetRule(sObsDef* usbl, const CObsDefList* observations, const CNodeDefList* nodes)
{
    if (usbl == nullptr || observations == nullptr || nodes == nullptr || !IsUsblObservationType(usbl->Type) ||
        !OnOneObject(usbl, nodes)) {
        return nullptr;
    }
    sObsDef* offset = observations->FindByTypeAndNodes(usbl->Type - kUsblToOffset, 0, usbl->Node2);
    if (offset == nullptr) {
        return nullptr;
    }
    // A USBL counts as not used only with a usage in state 2 (one that
    // takes no part is left alone); an offset without a usage is not used.
    const bool usblUsed = IsUsed(usbl);
    const bool usblNotUsed = IsNotUsed(usbl);
    const bool offsetUsed = IsUsed(offset);
    const bool offsetNotUsed = FindUsage(offset->Id) == nullptr || IsNotUsed(offset);
    if (usblNotUsed && offsetNotUsed) {
        // UseObservation already propagates the offset through SetState, so null is returned to
        // keep Propagate from doing it again.
        UseObservation(offset);
        return nullptr;
    }
    // With exactly one of the two in use there is nothing to settle. A set-aside usage on either
    // side also ends here.
    if (!usblUsed || !offsetUsed) {
        return nullptr;
    }
    sAdjustObs* usage = FindUsage(offset->Id);
    if (usage == nullptr) {
        CreateUsage(offset, nullptr);
        usage = FindUsage(offset->Id);
    }
    // The state is written directly rather than through SetAsideObservation, so the flags are
    // refreshed below and the propagation is left to the caller's loop.
    if (!SetUsageState(usage, kStateSetAside)) {
        return nullptr;
    }
    UpdateObservationFlags();
    return offset;
}

// Switches on the offsets whose first node lies on the object, provided that they have a usage in
// state 2. Offsets without a usage, or set aside, stay as they are.
void CAdjustDef::EnableObjectOffsets(int objectId, const CObsDefList* observations, const CNodeDefList* nodes)
{
    if (observations == nullptr || nodes == nullptr || objectId == 0) {
        return;
    }
    for (POSITION position = observations->GetHeadPosition(); position != nullptr;) {
        sObsDef* observation = observations->GetNextRecord(position);
        if (!IsOffsetObservationType(observation->Type) || ObjectOfNode(nodes, observation->Node1) != objectId) {
            continue;
        }
        const sAdjustObs* usage = FindUsage(observation->Id);
        if (usage != nullptr && usage->Record.State == kStateNotUsed) {
            // This may re-enter SetState and change usages, which does not disturb the loop
            // because it walks the observation list and not the usages.
            UseObservation(observation);
        }
    }
}

void CAdjustDef::EnableOffsetsOfObservation(const sObsDef* observation, const CObjDefList* objects,
                                            const CNodeDefList* nodes)
{
    // Offsets are excluded so that switching one on does not in turn switch on the other offsets
    // of its object. An observation that is not in use requires no offsets.
    if (observation == nullptr || objects == nullptr || nodes == nullptr ||
        IsOffsetObservationType(observation->Type) || !IsUsed(observation)) {
        return;
    }
    const int from = ObjectOfNode(nodes, observation->Node1);
    const int to = ObjectOfNode(nodes, observation->Node2);
    EnableObjectOffsets(from, observations_, nodes);
    // When both nodes lie on the same object, the first call has already switched its offsets on
    // and this one finds none left in state 2.
    EnableObjectOffsets(to, observations_, nodes);
}

void CAdjustDef::EnableOffsetsOfUsedObjects(const CObjDefList* objects, const CObsDefList* observations,
                                            const CNodeDefList* nodes)
{
    if (objects == nullptr || observations == nullptr || nodes == nullptr) {
        return;
    }
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = objects->GetNextRecord(position);
        if (IsObjectUsed(object->Id, nodes, true)) {
            EnableObjectOffsets(object->Id, observations, nodes);
        }
    }
}

// Observations that are not in use are visited as well, because the USBL rule also acts on a USBL
// that is switched off.
void CAdjustDef::PropagateAll()
{
    if (observations_ == nullptr) {
        return;
    }
    for (POSITION position = observations_->GetHeadPosition(); position != nullptr;) {
        Propagate(observations_->GetNextRecord(position));
    }
}

// ---- Primary system ----------------------------------------------------------------

bool CAdjustDef::HasUsedPositionObservation(int systemId) const
{
    // A primary system of -1 means none, so it fails here and ChoosePrimarySystem goes on to look
    // for one.
    if (systemId < 1) {
        return false;
    }
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        // Set-aside usages do not count: a system whose position observations are all in state 1
        // or 2 cannot stay or become primary.
        if (usage->Record.State == kStateUsed && usage->Observation != nullptr &&
            usage->Observation->SystemId == systemId && IsPositionObservation(usage->Observation)) {
            return true;
        }
    }
    return false;
}

// Keeps the current primary system as long as it has a used position observation. Otherwise the
// first positioning system in list order that has one takes over; if none has, the old id stays in
// the setup.
void CAdjustDef::ChoosePrimarySystem()
{
    if (systems_ == nullptr || HasUsedPositionObservation(setup_.PrimarySystem)) {
        return;
    }
    for (POSITION position = systems_->GetHeadPosition(); position != nullptr;) {
        const sSysDef* system = systems_->GetNextRecord(position);
        if (IsPositioningSystemType(system->Type) && HasUsedPositionObservation(system->Id)) {
            setup_.PrimarySystem = system->Id;
            return;
        }
    }
}

bool CAdjustDef::EnsurePrimarySystem(bool choose)
{
    if (systems_ == nullptr) {
        return false;
    }
    if (HasUsedPositionObservation(setup_.PrimarySystem)) {
        return true;
    }
    if (!choose) {
        return false;
    }
    const int before = setup_.PrimarySystem;
    ChoosePrimarySystem();
    // The old system has just failed the test, so a successful choice always gives a different id.
    // An unchanged id therefore means that no system qualified.
    return setup_.PrimarySystem != before;
}

// ---- Systems and objects --------------------------------------------------------------

void CAdjustDef::DisableSystem(const sSysDef* system)
{
    if (system == nullptr || IsAuxiliarySystemType(system->Type)) {
        return;
    }
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        auto* usage = static_cast<sAdjustObs*>(usages_.GetNext(position));
        if (usage->Observation != nullptr && usage->Observation->SystemId == system->Id) {
            // Writing the state directly avoids propagating inside the walk, which could add
            // usages to the list being walked.
            usage->SetState(kStateNotUsed);
        }
    }
    UpdateObservationFlags();
    UpdateHeightFlags(objects_, nodes_);
    // Switching off USBL observations can leave an offset pair with neither side in use, and
    // propagation then switches the offset on.
    if (system->Type == kSystemTypeUsbl) {
        PropagateAll();
    }
}

// Treats the two ends of a position observation differently. With the first node on the object,
// the observation's whole system is switched off unless it is auxiliary; with only the second node
// there, just that observation is.
void CAdjustDef::DisableObject(int objectId)
{
    if (systems_ == nullptr || nodes_ == nullptr || objectId == 0) {
        return;
    }
    auto disableSystemUsages = [this](int systemId) {
        for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
            auto* usage = static_cast<sAdjustObs*>(usages_.GetNext(position));
            if (usage->Observation != nullptr && usage->Observation->SystemId == systemId) {
                usage->SetState(kStateNotUsed);
            }
        }
    };
    // Propagating may add usages: it runs after the walk over them.
    bool propagate = false;
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        auto* usage = static_cast<sAdjustObs*>(usages_.GetNext(position));
        const sObsDef* observation = usage->Observation;
        if (observation == nullptr || !IsPositionObservation(observation)) {
            continue;
        }
        const sSysDef* system = systems_->Find(observation->SystemId);
        if (system == nullptr) {
            continue;
        }
        if (ObjectOfNode(nodes_, observation->Node1) == objectId) {
            usage->SetState(kStateNotUsed);
            if (!IsAuxiliarySystemType(system->Type)) {
                // The inner walk only changes states and neither adds nor removes usages, so the
                // outer position stays valid.
                disableSystemUsages(system->Id);
                UpdateObservationFlags();
                UpdateHeightFlags(objects_, nodes_);
                propagate = propagate || system->Type == kSystemTypeUsbl;
            }
        } else if (ObjectOfNode(nodes_, observation->Node2) == objectId) {
            usage->SetState(kStateNotUsed);
        }
    }
    // Needed after the loop too, since usages switched off singly have not refreshed the flags.
    UpdateObservationFlags();
    UpdateHeightFlags(objects_, nodes_);
    if (propagate) {
        PropagateAll();
    }
}

// Switches each observation of the system on or off, creating usages where there are none. The
// system's height role picks between height (role 0) and height aiding (any other role). With
// checkHeights, a height found by HasHeight or CountHeights keeps the system's own height
// observations off.
void CAdjustDef::SelectSystemObservations(const sSysDef* system, const CHdrList* headers, bool checkHeights)
{
    if (system == nullptr || observations_ == nullptr || nodes_ == nullptr) {
        return;
    }
    const int role = GetSystemHeightRole(system->Id);
    auto heightOn = [&](const sObsDef* observation) {
        // Without checkHeights this is false, so the role alone decides: role 0 uses the height
        // and disables height aiding.
        return checkHeights && HasHeight(ObjectOfNode(nodes_, observation->Node1), objects_, nodes_, headers,
                                         system->Id, 0, nullptr, nullptr);
    };
    for (POSITION position = observations_->GetHeadPosition(); position != nullptr;) {
        sObsDef* observation = observations_->GetNextRecord(position);
        if (observation->SystemId != system->Id) {
            continue;
        }
        if (!IsPositionObservation(observation) && !IsSelectableType(*observation)) {
            DisableObservation(observation);
            continue;
        }
        bool use = true;
        switch (observation->Type) {
        case kObsTypeHeight:
            use = !heightOn(observation) && role == 0;
            break;
        case kObsTypeHeightAiding:
            use = !heightOn(observation) && role != 0;
            break;
        case kObsTypeUsblZ:
            // A USBL Z within one object stays selected whatever the role. Between two objects it
            // is treated as a height source for the object of its second node.
            if (!OnOneObject(observation, nodes_)) {
                const bool counted = checkHeights && CountHeights(ObjectOfNode(nodes_, observation->Node2), nodes_,
                                                                  system->Id, nullptr, nullptr);
                use = !counted && role == 0;
            }
            break;
        default:
            break;
        }
        if (use) {
            UseObservation(observation);
        } else {
            DisableObservation(observation);
        }
    }
}

void CAdjustDef::SelectSystemObservations(const sSysDef* system, bool checkHeights)
{
    SelectSystemObservations(system, nullptr, checkHeights);
}

void CAdjustDef::SelectSystemObservations(const sSysDef* system) { SelectSystemObservations(system, nullptr, false); }

// Choice 0 uses the height and disables height aiding, choice 1 does the reverse, and any other
// value disables both. Computations in which the system has no used position observation are left
// unchanged.
void CAdjustDef::SelectHeightSource(int systemId, int choice)
{
    if (observations_ == nullptr || !HasUsedPositionObservation(systemId)) {
        return;
    }
    for (POSITION position = observations_->GetHeadPosition(); position != nullptr;) {
        sObsDef* observation = observations_->GetNextRecord(position);
        if (observation->SystemId != systemId) {
            continue;
        }
        if (observation->Type == kObsTypeHeight) {
            choice == 0 ? UseObservation(observation) : DisableObservation(observation);
        } else if (observation->Type == kObsTypeHeightAiding) {
            choice == 1 ? UseObservation(observation) : DisableObservation(observation);
        }
    }
}

// ---- A new computation's usages -------------------------------------------------------

void CAdjustDef::ApplyDefaults(const CAdjDefList* templates)
{
    if (observations_ == nullptr) {
        return;
    }
    for (POSITION position = observations_->GetHeadPosition(); position != nullptr;) {
        sObsDef* observation = observations_->GetNextRecord(position);
        if (IsPositionObservation(observation)) {
            CreateUsage(observation, nullptr);
        } else if (IsListedAuxiliaryType(*observation)) {
            const sAdjustObs* model = templates != nullptr ? templates->FindUsageAll(observation->Id, -1) : nullptr;
            CreateUsage(observation, model);
            // The ROV depth stays as created only if its system already has a used position
            // observation. Usages are created in list order, so position observations later in the
            // list are not seen yet.
            const bool keep = observation->Type == kObsTypeRovDepth && HasUsedPositionObservation(observation->SystemId);
            if (!keep) {
                DisableObservation(observation);
            }
        } else if (IsListedSettingType(*observation)) {
            CreateUsage(observation, nullptr);
        }
        const int members = CompositeMembers(observation->Type);
        const sAdjustObs* composite = FindUsage(observation->Id);
        // Members follow only a composite that has a usage in state 2; a used or set-aside
        // composite leaves them alone.
        if (members == 0 || composite == nullptr || composite->Record.State != kStateNotUsed) {
            continue;
        }
        for (int k = 1; k < members; ++k) {
            // The composite itself is k = 0. For type 30 with id 50 the loop visits only 51.
            sObsDef* member = observations_->Find(observation->Id + k);
            if (member == nullptr) {
                continue;
            }
            if (FindUsage(member->Id) == nullptr) {
                CreateUsage(member, nullptr);
            }
            sAdjustObs* usage = FindUsage(member->Id);
            if (usage != nullptr && usage->SetState(kStateNotUsed)) {
                Propagate(member);
            }
        }
    }
}

// ---- Over every computation -------------------------------------------------------------

void CAdjDefList::EnableOffsetsOfUsedObjects(const CObjDefList* objects, const CObsDefList* observations,
                                             const CNodeDefList* nodes)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        // GetNextDef also advances the position, so it must be called exactly once per pass.
        GetNextDef(position)->EnableOffsetsOfUsedObjects(objects, observations, nodes);
    }
}

void CAdjDefList::PropagateAll()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        GetNextDef(position)->PropagateAll();
    }
}

void CAdjDefList::SelectHeightSource(int systemId, int choice)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        // Each computation applies its own guard, so one call for a system changes only the
        // computations that position with it.
        GetNextDef(position)->SelectHeightSource(systemId, choice);
    }
}
