// CAdjustDef: the heights an object has or reaches, and the search for the
// objects tied to one by node links ("Node Link" header records) or by used
// observations between free nodes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/mfc/map.h"
#include "survey_config/computations/adjust_def.h"
#include "survey_config/computations/computation_type_sets.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def.h"

namespace {

// The "Node Link" header record: the numbers of its two nodes open it.
constexpr int kNodeLinkRecordId = 230;
// The size is handed to CHdrSubList with the record id. Only the first eight bytes of a record are
// read here: two 32-bit node numbers at offsets 0 and 4.
constexpr int kNodeLinkRecordSize = 112;

// Bits of sObjectSearchOptions::Follow. They combine, so 0x5 means links and recursion. Search
// tests each one on its own.
constexpr std::uint32_t kFollowLinks = 0x1;
constexpr std::uint32_t kFollowObservations = 0x2;
constexpr std::uint32_t kFollowRecursively = 0x4;
// Bits of sObjectSearchOptions::Sides: which end of a link or observation the start object must
// hold for the connection to count. With neither bit set, no connection is taken.
constexpr std::uint32_t kFromFirstNode = 0x1;
constexpr std::uint32_t kFromSecondNode = 0x2;
constexpr std::uint32_t kAllObjectTypes = 0x2;

// Marks of the search: expanded, and found through a link / an observation.
constexpr int kMarkLinkStart = 1;
// A negative mark means "still to expand", and its size is kept when the sign is turned. Search
// relies on this, so the start marks must stay positive and the found marks negative.
constexpr int kMarkObservationStart = 2;
constexpr int kMarkLink = -1;
constexpr int kMarkObservation = -2;

// Copies the bytes out, so the block needs no alignment. A block too short for the value yields 0
// instead of reading past its end.
std::int32_t BlockInt(const CHdrSubList::Block& block, std::size_t offset)
{
    std::int32_t value = 0;
    if (block.size() >= offset + sizeof value) {
        std::memcpy(&value, block.data() + offset, sizeof value);
    }
    return value;
}

// Builds the options of the forms that take plain flags. Both sides are set, so a connection
// counts whichever end the start object holds.
sObjectSearchOptions PlainOptions(bool links, bool observations, bool recursive, bool allTypes)
{
    sObjectSearchOptions options{};
    options.Follow = (links ? kFollowLinks : 0) | (observations ? kFollowObservations : 0) |
                     (recursive ? kFollowRecursively : 0);
    options.Sides = kFromFirstNode | kFromSecondNode;
    options.Types = allTypes ? kAllObjectTypes : 0;
    return options;
}

} // namespace

// One routine behind all four object searches. It collects the direct neighbours of `start`, first
// through links and then through observations. With the recursive bit it then expands every
// neighbour by calling itself for a single level, until no unexpanded object is left. `optionForm`
// only changes what those further levels follow.
bool CAdjustDef::Search(CObjectMarkMap& map, int start, const CObjDefList* objects, const CNodeDefList* nodes,
                        const CHdrList* headers, const sObjectSearchOptions& options, bool optionForm) const
{
    // These refusals, like the type refusal below, return before the map is emptied, so whatever
    // the caller had in it stays there. Read the map only after a true answer, or pass in a fresh
    // one.
    if (start == -1 || start == -2 || objects == nullptr || nodes == nullptr || objects->Find(start) == nullptr) {
        return false;
    }
    const bool allTypes = (options.Types & kAllObjectTypes) != 0;
    // Unless all types are asked for, streamers and pipe bundles are neither a valid start nor a
    // valid neighbour. The search therefore does not pass through them to objects beyond.
    auto admitted = [&](int objectId) {
        if (allTypes) {
            return true;
        }
        const int type = objects->GetObjectType(objectId);
        return type != kObjTypeStreamer && type != kObjTypePipeBundle;
    };
    if (!admitted(start)) {
        return false;
    }
    map.RemoveAll();

    const bool fromFirst = (options.Sides & kFromFirstNode) != 0;
    const bool fromSecond = (options.Sides & kFromSecondNode) != 0;
    if ((options.Follow & kFollowLinks) != 0 && headers != nullptr) {
        // A link by itself says nothing about use in this computation, so both ends are tested
        // separately here. A start without a used position observation is not entered, but its
        // used neighbour still is.
        auto markUsed = [&](int objectId, int mark) {
            if (objectId > 0 && IsObjectUsed(objectId, nodes, true)) {
                map.SetAt(objectId, mark);
            }
        };
        CHdrSubList links(kNodeLinkRecordId, *headers, kNodeLinkRecordSize);
        for (POSITION position = links.GetHeadPosition(); position != nullptr;) {
            const CHdrSubList::Block& link = *links.GetNextBlock(position);
            const sNodeDef* first = nodes->FindByNumber(BlockInt(link, 0));
            const sNodeDef* second = nodes->FindByNumber(BlockInt(link, 4));
            // Skips links whose node numbers are not in the list and links between two nodes of
            // one object, which connect nothing.
            if (first == nullptr || second == nullptr || first->ObjectId == second->ObjectId) {
                continue;
            }
            const int a = first->ObjectId;
            const int b = second->ObjectId;
            // The type test is applied to the far object only, as the start has passed it already.
            if (a == start && fromFirst && admitted(b)) {
                markUsed(a, kMarkLinkStart);
                markUsed(b, kMarkLink);
            } else if (b == start && fromSecond && admitted(a)) {
                markUsed(a, kMarkLink);
                markUsed(b, kMarkLinkStart);
            }
        }
    }
    if ((options.Follow & kFollowObservations) != 0) {
        for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
            const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
            const sObsDef* observation = usage->Observation;
            // State 0 is the used state. Usages in another state, and observations without a
            // second node, tie no objects together.
            if (observation == nullptr || usage->Record.State != 0 || observation->Node2 <= 0) {
                continue;
            }
            const sNodeDef* from = nodes->Find(observation->Node1);
            const sNodeDef* to = nodes->Find(observation->Node2);
            if (!IsFreeNode(from) || !IsFreeNode(to) || from->ObjectId == to->ObjectId) {
                continue;
            }
            // Runs after the links and overwrites their marks: an object tied to the start both
            // ways ends with -2, not -1. Unlike the link branch, this one does not ask for a used
            // position observation.
            if (from->ObjectId == start && fromFirst && admitted(to->ObjectId)) {
                map.SetAt(start, kMarkObservationStart);
                map.SetAt(to->ObjectId, kMarkObservation);
            } else if (to->ObjectId == start && fromSecond && admitted(from->ObjectId)) {
                map.SetAt(from->ObjectId, kMarkObservation);
                map.SetAt(start, kMarkObservationStart);
            }
        }
    }

    if ((options.Follow & kFollowRecursively) != 0) {
        // The option forms go on through observations only.
        sObjectSearchOptions next = options;
        // Clearing the recursive bit keeps each nested call to one level; the loop below does the
        // recursion. In the option form, Follow 0x5 takes links from the start object and only
        // observations from there on, while a plain search keeps its kinds at every level.
        next.Follow = optionForm ? kFollowObservations : (options.Follow & ~kFollowRecursively);
        bool rescan = true;
        while (rescan) {
            rescan = false;
            // The scan stops once an expansion has added objects and begins again from the start
            // of the map, because a new key may land in a part already passed. It ends when a full
            // scan adds nothing.
            for (POSITION position = map.GetStartPosition(); position != nullptr && !rescan;) {
                int objectId = 0;
                int mark = 0;
                map.GetNextAssoc(position, objectId, mark);
                // A positive mark means already expanded, which includes the start object if it
                // was entered.
                if (mark >= 1) {
                    continue;
                }
                // The sign is turned before the neighbours are collected, so each object is
                // expanded once and cycles come to an end.
                const int c = std::abs(mark);
                map.SetAt(objectId, c);
                CObjectMarkMap neighbours;
                Search(neighbours, objectId, objects, nodes, headers, next, optionForm);
                for (POSITION n = neighbours.GetStartPosition(); n != nullptr;) {
                    int neighbour = 0;
                    int found = 0;
                    neighbours.GetNextAssoc(n, neighbour, found);
                    int known = 0;
                    // The first mark an object gets from an expansion stays; a later route to it
                    // changes nothing. Only new objects ask for another scan.
                    if (map.Lookup(neighbour, known)) {
                        continue;
                    }
                    // A link hands on the size of the mark and an observation adds one. With
                    // object 7 linked to the start (-1) and 9 observed from 7, c is 1 and 9 gets
                    // -2. An object observed from 9 then gets -3.
                    if (found == kMarkLink) {
                        map.SetAt(neighbour, -c);
                    } else if (found == kMarkObservation) {
                        map.SetAt(neighbour, -(c + 1));
                    }
                    rescan = true;
                }
            }
        }
    }
    // The start was in the map only so that it would not be found and expanded again. In a nested
    // call this also keeps the expanded object out of its own neighbours.
    map.RemoveKey(start);
    return !map.IsEmpty();
}

// Follows links alone, at every level when recursive. Without headers there are no links to read
// and the answer is false.
bool CAdjustDef::GetLinkedObjects(CObjectMarkMap& map, int objectId, const CObjDefList* objects,
                                  const CNodeDefList* nodes, const CHdrList* headers, bool recursive,
                                  bool allTypes) const
{
    return Search(map, objectId, objects, nodes, headers, PlainOptions(true, false, recursive, allTypes), false);
}

// Follows links and observations alike. Null headers only drop the links; the observations are
// still searched.
bool CAdjustDef::GetConnectedObjects(CObjectMarkMap& map, int objectId, const CObjDefList* objects,
                                     const CNodeDefList* nodes, const CHdrList* headers, bool recursive,
                                     bool allTypes) const
{
    return Search(map, objectId, objects, nodes, headers, PlainOptions(true, true, recursive, allTypes), false);
}

// Follow is passed on as given, so the observation bit works here as well; only Sides is replaced.
bool CAdjustDef::GetLinkedObjectsEx(CObjectMarkMap& map, int objectId, const CObjDefList* objects,
                                    const CNodeDefList* nodes, const CHdrList* headers,
                                    const sObjectSearchOptions& options) const
{
    // Only the connected form looks at which side a connection starts from.
    sObjectSearchOptions bothSides = options;
    bothSides.Sides = kFromFirstNode | kFromSecondNode;
    return Search(map, objectId, objects, nodes, headers, bothSides, true);
}

// Sides holds at every level, because the nested options are a copy. With observations from object
// 5 to 7 and from 7 to 9, a recursive search with Sides 0x1 finds 7 and 9 from 5, but nothing from
// 9.
bool CAdjustDef::GetConnectedObjectsEx(CObjectMarkMap& map, int objectId, const CObjDefList* objects,
                                       const CNodeDefList* nodes, const CHdrList* headers,
                                       const sObjectSearchOptions& options) const
{
    return Search(map, objectId, objects, nodes, headers, options, true);
}

namespace {

// Whether some Node Link between two objects has `objectId` at the given end
// and, at the other, an object that passes `otherTest`.
template <class Test>
bool LinkedWith(int objectId, const CNodeDefList* nodes, const CHdrList* headers, bool atSecond, Test otherTest)
{
    if (nodes == nullptr || headers == nullptr || objectId < 1) {
        return false;
    }
    CHdrSubList links(kNodeLinkRecordId, *headers, kNodeLinkRecordSize);
    for (POSITION position = links.GetHeadPosition(); position != nullptr;) {
        const CHdrSubList::Block& link = *links.GetNextBlock(position);
        const sNodeDef* first = nodes->FindByNumber(BlockInt(link, 0));
        const sNodeDef* second = nodes->FindByNumber(BlockInt(link, 4));
        if (first == nullptr || second == nullptr || first->ObjectId == second->ObjectId) {
            continue;
        }
        // `atSecond` picks the end that must lie on the object; the object at the other end goes
        // to the test. Only direct links are looked at.
        const sNodeDef* mine = atSecond ? second : first;
        const sNodeDef* other = atSecond ? first : second;
        if (mine->ObjectId == objectId && otherTest(other->ObjectId)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The object must hold the second node and the used object the first. For a link from object 5 to
// 7, asking about 7 tests whether 5 is used.
bool CAdjustDef::IsLinkedFromUsedObject(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                        const CHdrList* headers) const
{
    return objects != nullptr &&
           LinkedWith(objectId, nodes, headers, true, [&](int other) { return IsObjectUsed(other, nodes, true); });
}

// The mirror case: the object holds the first node. For the same link from 5 to 7, asking about 5
// tests whether 7 is used.
bool CAdjustDef::IsLinkedToUsedObject(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                      const CHdrList* headers) const
{
    return objects != nullptr &&
           LinkedWith(objectId, nodes, headers, false, [&](int other) { return IsObjectUsed(other, nodes, true); });
}

// ---- Heights ---------------------------------------------------------------------

bool CAdjustDef::CountHeightAiding(int objectId, const CNodeDefList* nodes, int excludedSystem, int* countOut,
                                   int* firstOut) const
{
    // This return leaves both outputs as they were, so callers should initialise them or look at
    // the answer first.
    if (nodes == nullptr || objectId < 1) {
        return false;
    }
    int count = 0;
    int first = 0;
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        const sObsDef* observation = usage->Observation;
        // `excludedSystem` lets a caller ask what remains without one system's observations.
        if (observation == nullptr || usage->Record.State != 0 || observation->SystemId == excludedSystem) {
            continue;
        }
        const sNodeDef* from = nodes->Find(observation->Node1);
        // Only the from-node places an observation on the object; one that merely ends there is
        // not counted.
        if (from == nullptr || from->ObjectId != objectId || observation->Type != kObsTypeHeightAiding) {
            continue;
        }
        if (count++ == 0) {
            first = observation->Id;
        }
    }
    // Past the guard above, the outputs are written even when nothing was found, as 0 and 0.
    if (countOut != nullptr) {
        *countOut = count;
    }
    if (firstOut != nullptr) {
        *firstOut = first;
    }
    return count > 0;
}

bool CAdjustDef::CountHeights(int objectId, const CNodeDefList* nodes, int excludedSystem, int* countOut,
                              int* firstOut) const
{
    if (nodes == nullptr || objectId < 1) {
        return false;
    }
    // More than this many pseudo-ranges give a height of their own.
    constexpr int kPseudoRangesForHeight = 3;
    int count = 0;
    int first = 0;
    int pseudoRanges = 0;
    int firstPseudoRange = 0;
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        const sObsDef* observation = usage->Observation;
        if (observation == nullptr || usage->Record.State != 0 || observation->SystemId == excludedSystem) {
            continue;
        }
        const sNodeDef* from = nodes->Find(observation->Node1);
        if (from == nullptr || from->ObjectId != objectId) {
            continue;
        }
        // Counted per used observation, not per node, and in addition to the type test below. A
        // single height observation from a Fixed node thus adds two. A Fixed node alone leaves
        // `first` at 0.
        if (from->Type == kNodeTypeFixed) {
            ++count;
        }
        const int type = observation->Type;
        if (type == kObsTypeHeight || type == kObsTypeHeightAiding) {
            if (first == 0) {
                first = observation->Id;
            }
            ++count;
        } else if (type == kObsTypeGpsPseudoRange && GetSystemHeightRole(observation->SystemId) != 1) {
            // Pseudo-ranges are summed over all systems that do not aid heights, and judged only
            // after the loop, when the total is known.
            if (pseudoRanges++ == 0) {
                firstPseudoRange = observation->Id;
            }
        }
    }
    // Four pseudo-ranges add one height, and so do ten; three add none.
    if (pseudoRanges > kPseudoRangesForHeight) {
        ++count;
    }
    // The fallback does not depend on the limit above. With two pseudo-ranges and no other height
    // the answer is false, yet `first` holds the id of the first one, so test the answer before
    // using it.
    if (first == 0) {
        first = firstPseudoRange;
    }
    if (countOut != nullptr) {
        *countOut = count;
    }
    if (firstOut != nullptr) {
        *firstOut = first;
    }
    return count > 0;
}

// Depth-first walk over used link observations, in usage order, to the first object with a height.
// `comingFrom` is the caller's excluded object on the first call and the preceding object further
// down. `path` holds the current branch only and not every object visited, so an object left
// without a result may be entered again by another route.
bool CAdjustDef::HeightPath(int objectId, int comingFrom, const CNodeDefList* nodes, int excludedSystem,
                            bool aiding, std::vector<int>& path, int* countOut, int* firstOut) const
{
    path.push_back(objectId);
    for (POSITION position = usages_.GetHeadPosition(); position != nullptr;) {
        const auto* usage = static_cast<const sAdjustObs*>(usages_.GetNext(position));
        const sObsDef* observation = usage->Observation;
        if (observation == nullptr || usage->Record.State != 0 || !IsLinkObservationType(observation->Type)) {
            continue;
        }
        const sNodeDef* from = nodes->Find(observation->Node1);
        const sNodeDef* to = nodes->Find(observation->Node2);
        // Skips link observations touching the object the walk came from, at either end, so that
        // it does not turn straight back.
        if (from == nullptr || to == nullptr || from->ObjectId == comingFrom || to->ObjectId == comingFrom) {
            continue;
        }
        const bool fromHere = from->ObjectId == objectId;
        // Both sides are equal when the observation lies within this object or does not touch it
        // at all; neither leads anywhere. Exactly one end must be here.
        if (fromHere == (to->ObjectId == objectId)) {
            continue;
        }
        const sNodeDef* far = fromHere ? to : from;
        bool found = false;
        // A Fixed node at the far end is a height in itself, so its object's observations are not
        // counted and the count is 1. Height aiding needs an actual aiding observation, so a Fixed
        // node does not settle that search.
        if (!aiding && far->Type == kNodeTypeFixed) {
            found = true;
            if (countOut != nullptr) {
                *countOut = 1;
            }
        } else if (std::find(path.begin(), path.end(), far->ObjectId) == path.end()) {
            // An object already on the path is not entered again: link
            // observations in a cycle would otherwise never end.
            found = aiding ? CountHeightAiding(far->ObjectId, nodes, excludedSystem, countOut, nullptr)
                           : CountHeights(far->ObjectId, nodes, excludedSystem, countOut, nullptr);
            // The deeper call gets no `firstOut`, so only the outermost level reports an id, while
            // `countOut` is filled by the object where the height was found.
            found = found ||
                    HeightPath(far->ObjectId, objectId, nodes, excludedSystem, aiding, path, countOut, nullptr);
        }
        if (found) {
            // Reports the step leaving the start object. If observation 12 leads from A to B and
            // 15 from B to C, which has the height, the caller gets 12.
            if (firstOut != nullptr) {
                *firstOut = observation->Id;
            }
            path.pop_back();
            return true;
        }
    }
    // Each exit removes the entry pushed at the top, so the caller's path is unchanged on return.
    path.pop_back();
    return false;
}

// Both height searches: the object's own observations, then a path of link
// observations, then the objects linked to it through the header records.
bool CAdjustDef::HasHeightOfKind(bool aiding, int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                 const CHdrList* headers, int excludedSystem, int excludedObject, int* countOut,
                                 int* firstOut) const
{
    if (objects == nullptr || nodes == nullptr || objectId < 1) {
        return false;
    }
    // Every call overwrites `countOut`, so on success it belongs to the object that had the height
    // and is not a sum over the objects tried.
    const auto count = [&](int object, int* first) {
        return aiding ? CountHeightAiding(object, nodes, excludedSystem, countOut, first)
                      : CountHeights(object, nodes, excludedSystem, countOut, first);
    };
    // The order matters to callers: the object's own heights win over a path, and a path over a
    // link, and `firstOut` differs accordingly.
    if (count(objectId, firstOut)) {
        return true;
    }
    std::vector<int> path;
    if (HeightPath(objectId, excludedObject, nodes, excludedSystem, aiding, path, countOut, firstOut)) {
        return true;
    }
    if (headers == nullptr) {
        return false;
    }
    CObjectMarkMap linked;
    // Links only, at any depth and for every object type. The result is not needed, as a failed
    // search leaves this fresh map empty and the loop does nothing.
    GetLinkedObjects(linked, objectId, objects, nodes, headers, true, true);
    for (POSITION position = linked.GetStartPosition(); position != nullptr;) {
        int other = 0;
        int mark = 0;
        linked.GetNextAssoc(position, other, mark);
        // The excluded object is passed over itself, but the link search does not know of it, so
        // objects linked beyond it can still supply the height.
        if (other != excludedObject && IsObjectUsed(other, nodes, true) && count(other, nullptr)) {
            if (firstOut != nullptr) {
                *firstOut = -1;
            }
            return true;
        }
    }
    return false;
}

// Counts Fixed nodes, height and height-aiding observations, and sufficient pseudo-ranges as
// heights.
bool CAdjustDef::HasHeight(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                           const CHdrList* headers, int excludedSystem, int excludedObject, int* countOut,
                           int* firstOut) const
{
    return HasHeightOfKind(false, objectId, objects, nodes, headers, excludedSystem, excludedObject, countOut,
                           firstOut);
}

// The same search order, but only height-aiding observations count, on the object itself and on
// each object reached.
bool CAdjustDef::HasHeightAiding(int objectId, const CObjDefList* objects, const CNodeDefList* nodes,
                                 const CHdrList* headers, int excludedSystem, int excludedObject, int* countOut,
                                 int* firstOut) const
{
    return HasHeightOfKind(true, objectId, objects, nodes, headers, excludedSystem, excludedObject, countOut,
                           firstOut);
}
