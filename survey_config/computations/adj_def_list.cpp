// CAdjDefList: ownership, finders, list-wide tests and the results lookup by
// priority, by id list and by id.
#include "survey_config/computations/adj_def_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "survey_config/lists/obs_def.h"

// Keeps an owned, ordered list of computations and answers questions about it by walking from the
// head. Lookups by priority combine two tests, the class limit in Admits and the absolute priority
// in RankOf, while the list-wide tests hand a condition to AnyComputation. A search for a node's
// result first settles which computation to ask, by rank, by a list of ids or by one id, and then
// calls ReadNodeResult with that computation's id. Pointers returned by the finders still belong
// to the list and are no longer valid after DeleteAll or Copy.
CAdjDefList::~CAdjDefList() { DeleteAll(); }

void CAdjDefList::DeleteAll()
{
    while (!IsEmpty()) {
        // RemoveHead unlinks the entry first, so the list holds no pointer to a deleted
        // computation.
        delete static_cast<CAdjustDef*>(RemoveHead());
    }
}

void CAdjDefList::Copy(const CAdjDefList& other)
{
    // Without this test, copying a list onto itself would delete the source before anything was
    // copied.
    if (&other == this) {
        return;
    }
    DeleteAll();
    for (POSITION position = other.GetHeadPosition(); position != nullptr;) {
        auto* copy = new CAdjustDef;
        *copy = *other.GetNextDef(position);
        AddTail(copy);
    }
}

void CAdjDefList::UpdateObservationFlags()
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        GetNextDef(position)->UpdateObservationFlags();
    }
}

void CAdjDefList::UpdateHeightFlags(const CObjDefList* objects, const CNodeDefList* nodes)
{
    if (objects == nullptr || nodes == nullptr) {
        return;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        GetNextDef(position)->UpdateHeightFlags(objects, nodes);
    }
}

int CAdjDefList::Compare(const CAdjDefList& other) const
{
    if (GetCount() != other.GetCount()) {
        // The sign follows the counts: 3 computations against 5 give -2, and no computation is
        // compared.
        return static_cast<int>(GetCount() - other.GetCount());
    }
    POSITION theirs = other.GetHeadPosition();
    // Computations are paired by place in the list, not by id, so the order of the entries matters
    // to the result.
    for (POSITION mine = GetHeadPosition(); mine != nullptr && theirs != nullptr;) {
        if (const int result = GetNextDef(mine)->Compare(*other.GetNextDef(theirs)); result != 0) {
            return result;
        }
    }
    return 0;
}

CAdjustDef* CAdjDefList::FindById(int id) const
{
    if (id < 1) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        CAdjustDef* definition = GetNextDef(position);
        if (definition->GetId() == id) {
            return definition;
        }
    }
    return nullptr;
}

POSITION CAdjDefList::FindPosById(int id) const
{
    if (id < 1) {
        return nullptr;
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        // GetNextDef moves the position on to the next entry, so the entry's own position has to
        // be kept before the call.
        const POSITION current = position;
        if (GetNextDef(position)->GetId() == id) {
            return current;
        }
    }
    return nullptr;
}

// With ids 7, 3, 9 in the list, id 9 gives 2, id 4 gives -1 and id 0 gives 0. A result of 0
// therefore means either the first entry or an id below 1, and callers that care must check the id
// themselves.
int CAdjDefList::IndexOfId(int id) const
{
    if (id < 1) {
        return 0;
    }
    int index = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr; ++index) {
        if (GetNextDef(position)->GetId() == id) {
            return index;
        }
    }
    return -1;
}

CAdjustDef* CAdjDefList::GetAt(int index) const
{
    // The range check keeps a null position from FindIndex away from the base class's GetAt, which
    // needs a valid one. That call is qualified because this overload by index hides the one by
    // position.
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return static_cast<CAdjustDef*>(CObList::GetAt(FindIndex(index)));
}

CString CAdjDefList::GetNameById(int id) const
{
    const CAdjustDef* definition = FindById(id);
    return definition != nullptr ? definition->GetName() : CString();
}

int CAdjDefList::NextFreeId() const
{
    // Collecting the ids first makes duplicates and list order irrelevant. Ids 1, 2 and 4 give 3,
    // and an empty list gives 1.
    std::set<int> used;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        used.insert(GetNextDef(position)->GetId());
    }
    int id = 1;
    while (used.count(id) != 0) {
        ++id;
    }
    return id;
}

// Because the comparison is unsigned, a limit of -1 becomes 4294967295 and admits every class,
// while a limit of 0 admits class 0 alone.
bool CAdjDefList::Admits(const CAdjustDef& definition, int limit)
{
    return static_cast<unsigned int>(definition.GetPriorityClass()) <= static_cast<unsigned int>(limit);
}

namespace {
// Priorities 3 and -3 share rank 3. The value is widened before it is negated, because -2147483648
// has no positive counterpart in 32 bits; it becomes 2147483648 and is capped at 2147483647.
int RankOf(const CAdjustDef& definition)
{
    const long long priority = definition.GetPriority();
    return static_cast<int>(priority < 0 ? std::min(-priority, 0x7FFFFFFFLL) : priority);
}
} // namespace

int CAdjDefList::CountUpToClass(int limit) const
{
    int count = 0;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        count += Admits(*GetNextDef(position), limit) ? 1 : 0;
    }
    return count;
}

// Several computations can share a rank, for example with priorities 2 and -2. The one nearer the
// head wins, and the later one cannot be reached through this lookup while the first is admitted.
CAdjustDef* CAdjDefList::FindByPriority(int rank, int limit) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        CAdjustDef* definition = GetNextDef(position);
        if (Admits(*definition, limit) && RankOf(*definition) == rank) {
            return definition;
        }
    }
    return nullptr;
}

CString CAdjDefList::GetNameByPriority(int rank, int limit) const
{
    const CAdjustDef* definition = FindByPriority(rank, limit);
    return definition != nullptr ? definition->GetName() : CString();
}

int CAdjDefList::GetIdByPriority(int rank, int limit) const
{
    const CAdjustDef* definition = FindByPriority(rank, limit);
    return definition != nullptr ? definition->GetId() : -1;
}

int CAdjDefList::GetMaxPriority(int limit) const
{
    // Ranks start at 0, so -1 cannot be mistaken for a real one and any admitted computation
    // replaces it.
    int best = -1;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* definition = GetNextDef(position);
        if (Admits(*definition, limit)) {
            best = std::max(best, RankOf(*definition));
        }
    }
    return best;
}

bool CAdjDefList::HasHeightFlag(int limit) const
{
    // Tests a flag bit held in the setup and walks no usages, unlike HasHeightSystemAny. The -1
    // leaves no computation excluded.
    return AnyComputation(-1, limit, [](const CAdjustDef& d) { return (d.Setup().ObsFlags & 0x10u) != 0; });
}

bool CAdjDefList::HasHeightAidingFlag(int limit) const
{
    return AnyComputation(-1, limit, [](const CAdjustDef& d) { return (d.Setup().ObsFlags & 0x20u) != 0; });
}

sAdjustObs* CAdjDefList::FindUsageAll(int observationId, int state) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* definition = GetNextDef(position);
        if (definition->GetUsageCount() == 0) {
            continue;
        }
        sAdjustObs* usage = definition->FindUsage(observationId);
        // A usage in another state does not end the search; the next computation may hold the
        // observation in the wanted state.
        if (usage != nullptr && (state < 0 || usage->Record.State == state)) {
            return usage;
        }
    }
    return nullptr;
}

sAdjustObs* CAdjDefList::FindUsageIn(int observationId, int computationId) const
{
    const CAdjustDef* definition = nullptr;
    // An id below 1 names no computation, so the first one of class 0 and rank 0 stands in for it.
    // The loop condition stops the walk as soon as it is found.
    if (computationId < 1) {
        for (POSITION position = GetHeadPosition(); position != nullptr && definition == nullptr;) {
            const CAdjustDef* candidate = GetNextDef(position);
            if (candidate->GetPriorityClass() == 0 && RankOf(*candidate) == 0) {
                definition = candidate;
            }
        }
    } else {
        definition = FindById(computationId);
    }
    return definition != nullptr ? definition->FindUsage(observationId) : nullptr;
}

// Applies the excluded id, then the limit, then the test, and stops at the first computation that
// passes; an empty list gives false. With excluded 4 and limit 1, the test is not run on id 4 or
// on a computation of class 2. The template is defined in this source file, so its callers have to
// be here too.
template <class Test>
bool CAdjDefList::AnyComputation(int excluded, int limit, Test test) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* definition = GetNextDef(position);
        if (excluded != -1 && definition->GetId() == excluded) {
            continue;
        }
        if (limit != -1 && !Admits(*definition, limit)) {
            continue;
        }
        if (test(*definition)) {
            return true;
        }
    }
    return false;
}

bool CAdjDefList::TakesPartAny(const sObsDef* observation, int excluded, int limit) const
{
    return AnyComputation(excluded, limit, [observation](const CAdjustDef& d) { return d.TakesPart(observation); });
}

bool CAdjDefList::IsUsedAny(const sObsDef* observation, int excluded, int limit) const
{
    return AnyComputation(excluded, limit, [observation](const CAdjustDef& d) { return d.IsUsed(observation); });
}

bool CAdjDefList::IsSetAsideAny(const sObsDef* observation, int excluded, int limit) const
{
    return AnyComputation(excluded, limit, [observation](const CAdjustDef& d) { return d.IsSetAside(observation); });
}

// This is not the opposite of IsUsedAny: each looks for one computation that passes its own test,
// and for an empty list both return false.
bool CAdjDefList::IsNotUsedAny(const sObsDef* observation, int excluded, int limit) const
{
    return AnyComputation(excluded, limit, [observation](const CAdjustDef& d) { return d.IsNotUsed(observation); });
}

namespace {
// Some used usage of an observation of the system has one of the types.
template <std::size_t N>
bool UsesSystemType(const CAdjustDef& definition, int systemId, const int (&types)[N])
{
    for (POSITION position = definition.GetFirstUsagePosition(); position != nullptr;) {
        const sAdjustObs* usage = definition.GetNextUsage(position);
        // The observation is dereferenced only after IsUsed has accepted the usage, so the order
        // of the two conditions matters. A used usage must have its observation pointer set.
        if (!CAdjustDef::IsUsed(usage) || usage->Observation->SystemId != systemId) {
            continue;
        }
        for (int type : types) {
            if (usage->Observation->Type == type) {
                return true;
            }
        }
    }
    return false;
}
constexpr int kHeightTypes[] = {20, 32, 40};
// Type 40 is in both lists, so one used observation of that type satisfies the height test and the
// height aiding test alike.
constexpr int kHeightAidingTypes[] = {40, 71, 72};
} // namespace

bool CAdjDefList::HasHeightSystemAny(int systemId, int excluded, int limit) const
{
    return AnyComputation(excluded, limit,
                          [systemId](const CAdjustDef& d) { return UsesSystemType(d, systemId, kHeightTypes); });
}

bool CAdjDefList::HasHeightAidingSystemAny(int systemId, int excluded, int limit) const
{
    return AnyComputation(excluded, limit,
                          [systemId](const CAdjustDef& d) { return UsesSystemType(d, systemId, kHeightAidingTypes); });
}

int CAdjDefList::GetSystemHeightRole(int systemId, int excluded, int limit) const
{
    if (systemId < 1) {
        return -1;
    }
    // Height aiding is asked first and wins when both tests hold. A system with a used observation
    // of type 40 gives 1, one with only type 20 gives 0, and one with neither kind gives -1.
    if (HasHeightAidingSystemAny(systemId, excluded, limit)) {
        return 1;
    }
    return HasHeightSystemAny(systemId, excluded, limit) ? 0 : -1;
}

CAdjustDef* CAdjDefList::FindNodeResultByPriority(CIpcBuffer* buffer, int nodeId, sAdjustResultHead* headOut,
                                                  sAdjustNodeResult* resultOut, int level) const
{
    // Ranks 0 .. GetMaxPriority(0) in order, a rank without a computation
    // skipped: only the ranks present are visited, so a corrupt priority
    // near 2^31 costs nothing.
    std::set<int> ranks;
    // The set sorts the ranks and drops duplicates: admitted priorities 3, 1 and -1 leave ranks 1
    // and 3, tried in that order.
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* candidate = GetNextDef(position);
        if (Admits(*candidate, 0)) {
            ranks.insert(RankOf(*candidate));
        }
    }
    for (const int rank : ranks) {
        // Only the first computation of a rank is asked. If it has no result for the node, the
        // search goes on to the next rank and not to another computation of the same rank.
        CAdjustDef* definition = FindByPriority(rank, 0);
        if (definition != nullptr && ReadNodeResult(buffer, definition->GetId(), nodeId, headOut, resultOut, level)) {
            return definition;
        }
    }
    return nullptr;
}

CAdjustDef* CAdjDefList::FindNodeResultInIdList(CIpcBuffer* buffer, const CDWordArray& ids, int nodeId,
                                                sAdjustResultHead* headOut, sAdjustNodeResult* resultOut,
                                                int level) const
{
    // The order of the array decides which result is returned; neither priority nor class plays a
    // part.
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        // The stored values are unsigned, so 0xFFFFFFFF turns into -1 here, and FindById then
        // rejects it like any id below 1.
        const int id = static_cast<int>(ids.GetAt(i));
        CAdjustDef* definition = FindById(id);
        if (definition != nullptr && ReadNodeResult(buffer, id, nodeId, headOut, resultOut, level)) {
            return definition;
        }
    }
    return nullptr;
}

bool CAdjDefList::FindAnyNodeResult(CIpcBuffer* buffer, int nodeId, sAdjustNodeResult* resultOut, int level) const
{
    // The output is prepared before the search because the search writes it only on success. After
    // a failed search the caller therefore holds a zeroed result with status 2 instead of old
    // contents.
    if (resultOut != nullptr) {
        std::memset(static_cast<void*>(resultOut), 0, sizeof *resultOut);
        resultOut->Status = 2;
    }
    return FindNodeResultByPriority(buffer, nodeId, nullptr, resultOut, level) != nullptr;
}

CAdjustDef* CAdjDefList::FindNodeResult(CIpcBuffer* buffer, int computation, int nodeId, sAdjustResultHead* headOut,
                                        sAdjustNodeResult* resultOut, int level) const
{
    if (computation == -1) {
        return FindNodeResultByPriority(buffer, nodeId, headOut, resultOut, level);
    }
    CAdjustDef* definition = nullptr;
    if (computation == 0) {
        for (POSITION position = GetHeadPosition(); position != nullptr && definition == nullptr;) {
            CAdjustDef* candidate = GetNextDef(position);
            if (candidate->GetPriorityClass() == 0 && RankOf(*candidate) == 0) {
                definition = candidate;
            }
        }
    } else {
        // Values below -1 also arrive here, and since FindById rejects every id below 1 they end
        // as null.
        definition = FindById(computation);
    }
    if (definition == nullptr) {
        return nullptr;
    }
    // Once a single computation has been chosen, no other is tried: without a result for the node
    // the answer is null, even if another computation has one.
    return ReadNodeResult(buffer, definition->GetId(), nodeId, headOut, resultOut, level) ? definition : nullptr;
}
