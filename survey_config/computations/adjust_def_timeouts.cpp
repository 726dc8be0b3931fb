// Time-outs of computations: the floor raised on usages and position
// filters, spreading an object's time-outs over every computation, the
// filter definitions kept in step with the objects taking part, the time-out
// questions by observation type, and the list's setters.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "survey_config/computations/adj_def_list.h"
#include "survey_config/computations/computation_type_sets.h"
#include "survey_config/lists/filt_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def.h"
#include "survey_config/tides/tide_model.h"
#include "survey_config/types/observation_type_properties.h"

namespace {

// Time-outs in seconds a computation accepts.
constexpr float kMinTimeout = 5.0f;
constexpr float kMaxTimeout = 60.0f;
// The filter time-out a computation answers without a smaller one.
constexpr double kDefaultFilterTimeout = 5.0;
// A raised filter time-out above the second limit lifts it to this many
// time-outs (30 / 5).
constexpr double kLongTimeoutFactor = 30.0 / 5.0;

// Both limits are included: 5 and 60 pass, 4.9 and 60.5 do not. Zero always fails, which is how a
// missing floor ends up changing nothing.
bool InRange(float t) { return t >= kMinTimeout && t <= kMaxTimeout; }

} // namespace

// A t of exactly 0 asks for the computation's own floor; other values pass through unchanged. With
// a floor of 8, 0 becomes 8 and 12 stays 12; without a positive floor, 0 stays 0. Resolving a
// value twice gives the same result, so callers may resolve it before calling another method that
// does so again.
float CAdjustDef::EffectiveTimeout(float t) const
{
    if (t != 0.0f) {
        return t;
    }
    return setup_.TimeOutFloor > 0.0f ? setup_.TimeOutFloor : 0.0f;
}

// Only ever lifts TimeOut. A usage whose TimeOut is 0 or less is left alone, and so is one already
// at t or above; null usages are ignored so that callers can pass the result of FindUsage
// directly.
void CAdjustDef::RaiseTimeout(sAdjustObs* usage, float t) const
{
    t = EffectiveTimeout(t);
    if (usage == nullptr || !InRange(t)) {
        return;
    }
    sAdjustObsRecord& r = usage->Record;
    if (r.TimeOut > 0.0f && t > r.TimeOut) {
        r.TimeOut = t;
        // A second time-out that is switched off with 0 stays off; one in use takes the same value
        // as the first.
        if (r.TimeOut2 > 0.0f) {
            r.TimeOut2 = t;
        }
    }
}

void CAdjustDef::RaiseFilterTimeout(sFiltDef* filter, float t) const
{
    t = EffectiveTimeout(t);
    if (filter == nullptr || !InRange(t)) {
        return;
    }
    if (t > filter->TimeOut) {
        filter->TimeOut = t;
    }
    // Checked even if TimeOut was not raised just now. With TimeOut 5, LongTimeOut 10 and t 12,
    // TimeOut becomes 12, which exceeds 10, so LongTimeOut becomes 72. With LongTimeOut 30 it
    // would stay 30.
    if (filter->TimeOut > filter->LongTimeOut) {
        filter->LongTimeOut = filter->TimeOut * kLongTimeoutFactor;
    }
}

// The 0 selects the computation's floor, so nothing changes unless that floor lies within the
// accepted range.
void CAdjustDef::RaiseUsageTimeout(const sObsDef* observation)
{
    if (observation != nullptr) {
        RaiseTimeout(FindUsage(observation->Id), 0.0f);
    }
}

// Raises existing time-outs to at least t; setup_.TimeOutFloor is read when t is 0 but is not
// written here.
void CAdjustDef::SetTimeoutFloor(float t)
{
    t = EffectiveTimeout(t);
    if (!InRange(t)) {
        return;
    }
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        auto* usage = static_cast<sAdjustObs*>(usages_.GetNext(position));
        // Only position observations in state 0 are raised; those set aside or not used keep their
        // time-outs.
        if (usage->Record.State == 0 && IsPositionObservation(usage->Observation)) {
            RaiseTimeout(usage, t);
        }
    }
    // The usages have already been raised at this point, so a missing list skips only the filters.
    if (filters_ == nullptr || objects_ == nullptr || nodes_ == nullptr) {
        return;
    }
    for (POSITION position = objects_->GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = objects_->GetNextRecord(position);
        if (IsObjectUsed(object->Id, nodes_, true)) {
            RaiseFilterTimeout(filters_->Find(GetId(), object->Id), t);
        }
    }
}

// Picks the objects this computation observes, in any state, and has every computation in the list
// raise the time-outs of their observations. A t of 0 is resolved here with this computation's
// floor: if it is 8, the others receive 8 and do not fall back on their own floors.
void CAdjustDef::ApplyObjectTimeouts(CAdjDefList* computations, float t)
{
    t = EffectiveTimeout(t);
    if (computations == nullptr || objects_ == nullptr || nodes_ == nullptr || !InRange(t)) {
        return;
    }
    for (POSITION position = objects_->GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = objects_->GetNextRecord(position);
        if (!IsObjectObserved(object->Id, nodes_)) {
            continue;
        }
        for (POSITION c = computations->GetHeadPosition(); c != nullptr;) {
            computations->GetNextDef(c)->ApplyObjectTimeoutsTo(object, t);
        }
    }
}

// Collects the observation ids that the object refers to, in its four groups and through tide
// sources, and raises those this computation has a usage for. An id that occurs twice changes
// nothing the second time, since TimeOut has already reached t.
void CAdjustDef::ApplyObjectTimeoutsTo(const sObjDef* object, float t)
{
    t = EffectiveTimeout(t);
    if (object == nullptr || !InRange(t)) {
        return;
    }
    // Ids below 1 name no observation.
    auto raise = [&](std::int64_t id) {
        // The ids arrive as 64-bit values while FindUsage takes an int. Without the upper limit,
        // the cast could turn a large id into that of a different observation.
        if (id >= 1 && id <= std::numeric_limits<int>::max()) {
            RaiseTimeout(FindUsage(static_cast<int>(id)), t);
        }
    };
    for (int i = 0; i < 10; ++i) {
        raise(object->Group52[i]);
        raise(object->Group92[i]);
        raise(object->Group132[i]);
    }
    if (tides_ != nullptr) {
        for (const auto& source : tides_->Sources().GetItems()) {
            // The kind must be checked before the static_cast, which does no check of its own;
            // only sources of this kind carry an observation id.
            if (source->kind() == Zav::Tides::kTideSourceObservation) {
                raise(static_cast<const Zav::Tides::CTideSourceObservation*>(source.get())->get_observation_id());
            }
        }
    }
    for (int i = 0; i < 10; ++i) {
        raise(object->Group268[i]);
    }
}

// If no object is found for the system, the null pointer goes on to ApplyObjectTimeoutsTo, which
// then does nothing.
void CAdjustDef::ApplySystemTimeouts(const sSysDef* system, float t)
{
    if (system == nullptr || objects_ == nullptr) {
        return;
    }
    ApplyObjectTimeoutsTo(objects_->FindObjectOfSystem(system->Id, observations_, nodes_), t);
}

// Keeps a filter for each listed object that this computation observes and removes it for those it
// does not. A filter is found by computation id and object id together. One that already exists
// for an observed object is left as it is, so its settings survive repeated calls.
void CAdjustDef::UpdateFilterDefinitions(CFiltDefList* filters, const CObjDefList* objects, const CNodeDefList* nodes)
{
    if (filters == nullptr || objects == nullptr || nodes == nullptr) {
        return;
    }
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = objects->GetNextRecord(position);
        sFiltDef* filter = filters->Find(GetId(), object->Id);
        const bool takesPart = IsObjectObserved(object->Id, nodes);
        if (filter != nullptr && !takesPart) {
            // Removing inside the loop does not disturb the walk, because the position belongs to
            // the object list and not to the filter list.
            filters->Remove(filter);
        } else if (filter == nullptr && takesPart) {
            // The defaults come first, then the two ids, then the floor, so the defaults cannot
            // overwrite what is specific to this computation. All of it must be done before the
            // record is appended.
            sFiltDef record{};
            SetFiltDefDefaults(&record);
            record.ComputationId = GetId();
            record.ObjectId = object->Id;
            RaiseFilterTimeout(&record, 0.0f);
            filters->AppendCopy(record);
        }
    }
}

// Takes over the source's filters for objects that this computation observes itself. Objects for
// which the source has no filter are skipped, so a filter already present here for such an object
// stays untouched.
void CAdjustDef::CopyFilterDefinitions(const CAdjustDef* source, CFiltDefList* filters, const CObjDefList* objects,
                                       const CNodeDefList* nodes)
{
    if (source == nullptr || filters == nullptr || objects == nullptr || nodes == nullptr) {
        return;
    }
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = objects->GetNextRecord(position);
        const sFiltDef* theirs = filters->Find(source->GetId(), object->Id);
        if (theirs == nullptr) {
            continue;
        }
        // Works on a local copy, so changing the ids and raising the time-out leaves the source's
        // own filter as it was.
        sFiltDef copy = *theirs;
        copy.ComputationId = GetId();
        copy.ObjectId = object->Id;
        // The floor applied is that of this computation, not the source's, so the copied time-out
        // may end up higher than the original.
        RaiseFilterTimeout(&copy, 0.0f);
        sFiltDef* mine = filters->Find(GetId(), object->Id);
        const bool takesPart = IsObjectObserved(object->Id, nodes);
        if (mine != nullptr) {
            if (takesPart) {
                *mine = copy;
            } else {
                filters->Remove(mine);
            }
        } else if (takesPart) {
            filters->AppendCopy(copy);
        }
    }
}

// A positive FilterTimeOut in the setup overrides everything and is returned without looking at
// the filters. Otherwise the result is the smallest time-out among the filters of observed
// objects, capped at the default of 5: filters of 3 and 8 give 3, filters of 8 and 12 give 5.
double CAdjustDef::GetFilterTimeout(const CFiltDefList* filters, const CObjDefList* objects,
                                    const CNodeDefList* nodes) const
{
    if (filters == nullptr || objects == nullptr || nodes == nullptr) {
        return kDefaultFilterTimeout;
    }
    if (setup_.FilterTimeOut > 0.0f) {
        return setup_.FilterTimeOut;
    }
    double smallest = kDefaultFilterTimeout;
    for (POSITION position = objects->GetHeadPosition(); position != nullptr;) {
        const sObjDef* object = objects->GetNextRecord(position);
        if (!IsObjectObserved(object->Id, nodes)) {
            continue;
        }
        if (const sFiltDef* filter = filters->Find(GetId(), object->Id); filter != nullptr) {
            smallest = std::min(smallest, filter->TimeOut);
        }
    }
    return smallest;
}

// With zeroMeansNone, a single matching usage without a positive time-out makes the whole answer
// 0. Time-outs of 10, 0 and 20 then give 0, and 20 without the flag.
float CAdjustDef::GetMaxTimeoutOfType(int type, bool zeroMeansNone, bool usedOnly) const
{
    bool any = false;
    float largest = 0.0f;
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        if (usage->Observation == nullptr || usage->Observation->Type != type ||
            (usedOnly && usage->Record.State != 0)) {
            continue;
        }
        any = true;
        const float t = usage->Record.TimeOut;
        if (zeroMeansNone && t <= 0.0f) {
            return 0.0f;
        }
        largest = std::max(largest, t);
    }
    // The type's default is used only when no usage matched. If usages matched but all have 0, the
    // answer is 0, which is why a separate flag is kept instead of testing largest.
    return any ? largest : GetDefaultTimeout(type);
}

// Zero in smallest stands for nothing found yet. Time-outs of 10, 0 and 20 give 0 with
// zeroMeansNone and 10 without it. Unlike the largest, matching usages that all have 0 lead to the
// type's default when the flag is off.
float CAdjustDef::GetMinTimeoutOfType(int type, bool zeroMeansNone, bool usedOnly) const
{
    float smallest = 0.0f;
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        if (usage->Observation == nullptr || usage->Observation->Type != type ||
            (usedOnly && usage->Record.State != 0)) {
            continue;
        }
        const float t = usage->Record.TimeOut;
        if (t <= 0.0f) {
            if (zeroMeansNone) {
                return 0.0f;
            }
            continue;
        }
        if (smallest == 0.0f || t < smallest) {
            smallest = t;
        }
    }
    return smallest > 0.0f ? smallest : GetDefaultTimeout(type);
}

// ---- The list -------------------------------------------------------------------

float CAdjDefList::GetMaxTimeoutOfType(int type, bool zeroMeansNone, bool usedOnly) const
{
    // Without this check an empty list would answer 0 instead of the type's default.
    if (IsEmpty()) {
        return GetDefaultTimeout(type);
    }
    float largest = 0.0f;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        // A computation with no matching usage answers the type's default, and that value competes
        // with the rest: answers of 8 and a default of 12 give 12.
        const float t = GetNextDef(position)->GetMaxTimeoutOfType(type, zeroMeansNone, usedOnly);
        if (zeroMeansNone && t <= 0.0f) {
            return 0.0f;
        }
        largest = std::max(largest, t);
    }
    return largest;
}

// Takes the smallest of the computations' answers, including the defaults given by computations
// with no matching usage. Answers of 0 or less are passed over unless zeroMeansNone is set, in
// which case the first one ends the search.
float CAdjDefList::GetMinTimeoutOfType(int type, bool zeroMeansNone, bool usedOnly) const
{
    if (IsEmpty()) {
        return GetDefaultTimeout(type);
    }
    float smallest = 0.0f;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const float t = GetNextDef(position)->GetMinTimeoutOfType(type, zeroMeansNone, usedOnly);
        if (t <= 0.0f) {
            if (zeroMeansNone) {
                return 0.0f;
            }
            continue;
        }
        if (smallest == 0.0f || t < smallest) {
            smallest = t;
        }
    }
    return smallest;
}

namespace {

// Writes t into the observation's usage in each computation that has one, without a range check
// and whether it is higher or lower than before. The caller's apply then settles the second
// time-out, running after TimeOut has been set.
template <class Apply>
sAdjustObs* SetInEvery(CAdjDefList& list, int observationId, float t, Apply apply)
{
    sAdjustObs* last = nullptr;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        CAdjustDef* definition = list.GetNextDef(position);
        last = definition->FindUsage(observationId);
        if (last == nullptr) {
            continue;
        }
        last->Record.TimeOut = t;
        apply(last->Record);
        float& floor = definition->Setup().TimeOutFloor;
        // Lowers the floor along with the time-out; otherwise a later raise to the floor would
        // undo the smaller value. With a floor of 10, a t of 7 makes it 7, while 20 leaves it at
        // 10 and so does 3, being out of range.
        if (InRange(t) && t < floor) {
            floor = t;
        }
    }
    return last;
}

} // namespace

// The second time-out is always rewritten as factor times t: factor 3 with t 10 gives 30. Factor 0
// switches it off, and RaiseTimeout then leaves it off.
sAdjustObs* CAdjDefList::SetObservationTimeout(int observationId, float t, std::uint8_t factor)
{
    return SetInEvery(*this, observationId, t,
                      [&](sAdjustObsRecord& r) { r.TimeOut2 = static_cast<float>(factor) * t; });
}

// Keeps the second time-out's on or off condition, not its ratio to the first: with t 12, a
// TimeOut2 of 30 becomes 12 and one of 0 stays 0.
sAdjustObs* CAdjDefList::SetObservationTimeoutKeep(int observationId, float t)
{
    return SetInEvery(*this, observationId, t, [&](sAdjustObsRecord& r) {
        if (r.TimeOut2 > 0.0f) {
            r.TimeOut2 = t;
        }
    });
}

// Goes through the observation list to find the ids of the type, then sets each one in every
// computation that uses it; observations without a usage cause no change.
void CAdjDefList::SetTypeTimeout(const CObsDefList* observations, int type, float t)
{
    if (observations == nullptr) {
        return;
    }
    for (POSITION position = observations->GetHeadPosition(); position != nullptr;) {
        const sObsDef* observation = observations->GetNextRecord(position);
        if (observation->Type == type) {
            SetObservationTimeoutKeep(observation->Id, t);
        }
    }
}

// The lists are not checked here because each computation's own method returns at once if one of
// them is null.
void CAdjDefList::UpdateFilterDefinitions(CFiltDefList* filters, const CObjDefList* objects,
                                          const CNodeDefList* nodes)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        GetNextDef(position)->UpdateFilterDefinitions(filters, objects, nodes);
    }
}
