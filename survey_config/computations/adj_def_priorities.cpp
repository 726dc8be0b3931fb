// CAdjDefList: the priority list (normalising ranks, the ordered array,
// ranks from the objects' position indices, the primary computation), the
// combo and tree fills, and the "[Fixed Nodes]" computation.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/mfc/combo_box.h"
#include "survey_config/computations/adj_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/types/tree_items.h"

namespace {

constexpr int kPriorityClasses = 3;
// The layout version below which NormalisePriorities always renumbers.
constexpr std::uint8_t kPriorityListVersion = 5;
// Stored priorities may be anything: ranks and the ranks handed out stay
// within an int32 (the largest rank is kept by every further one).
constexpr long long kMaxRank = 0x7FFFFFFF;

// Strips the sign, so -3 and 3 both give 3. The value is widened first because negating the
// smallest int would overflow; that one input is capped at kMaxRank.
int Rank(int priority)
{
    const long long p = priority;
    return static_cast<int>(p < 0 ? std::min(-p, kMaxRank) : p);
}

// The parameter is a long long so that adding 1 cannot overflow. At kMaxRank the result stays
// there, and from -1 the next rank is 0.
int NextRank(long long highest) { return static_cast<int>(std::min(highest + 1, kMaxRank)); }

} // namespace

// Returns the last rank handed out, or the highest one found when no computation needed a new one.
// An empty list gives back the negative value it started from.
int CAdjDefList::NormalisePriorities()
{
    long long m = GetMaxPriority(0);
    if (m < 0) {
        // With no rank found, the head of the list becomes the starting point at rank 0 in class
        // 0, and the ranks handed out below count on from it.
        if (!IsEmpty()) {
            sAdjustSetup& first = static_cast<CAdjustDef*>(GetHead())->Setup();
            first.Priority = 0;
            first.PriorityClass = 0;
            m = 0;
        }
    } else if (version_ > 4 && m + 1 == GetCount()) {
        // From version 5 on, a highest rank one below the count, such as 2 for three computations,
        // is taken to mean that the list is numbered already, and nothing is changed.
        return static_cast<int>(m);
    }
    // Class 1 is served completely before class 2, each in list order. With m = 1, a class 1
    // computation of priority -7 gets -2 and the next one -3: the old negative value only marks it
    // as needing a rank. Priorities of 0 and above are not touched.
    for (int priorityClass = 1; priorityClass < kPriorityClasses; ++priorityClass) {
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            sAdjustSetup& setup = GetNextDef(position)->Setup();
            if (setup.PriorityClass == priorityClass && setup.Priority < 0) {
                setup.Priority = -NextRank(m);
                m = NextRank(m);
            }
        }
    }
    // Version 5 allows the early return on a later call, yet stays below the current version 6, so
    // that ConvertPositionUnits still does its work afterwards.
    if (version_ <= 4) {
        version_ = kPriorityListVersion;
    }
    return static_cast<int>(m);
}

// Sorts by slot instead of by comparison: each class puts its computations at the index of their
// rank, then the gaps are closed and the ranks rewritten to match the index. With four
// computations of priorities 0, 2 (class 0), -3 and -5 (class 1), the result is 0, 1, -2, -3. The
// array only borrows the computations; the list keeps them.
void CAdjDefList::BuildPriorityOrder(CObArray& order)
{
    order.RemoveAll();
    if (IsEmpty()) {
        return;
    }
    const INT_PTR n = GetCount();
    order.SetSize(n);
    // Slots 0 to last are final. A later class can only be placed behind them, which keeps class 0
    // ahead of class 1 and class 1 ahead of class 2.
    int last = -1;
    for (int priorityClass = 0; priorityClass < kPriorityClasses; ++priorityClass) {
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            CAdjustDef* definition = GetNextDef(position);
            if (definition->GetPriorityClass() != priorityClass) {
                continue;
            }
            const int rank = Rank(definition->GetPriority());
            if (last < rank && rank <= n - 1) {
                order.SetAt(rank, definition);  // a later one of the same rank takes the place
            } else {
                // A rank that is too large, or that falls among the slots already settled, has no
                // place of its own. Such a computation goes behind slot n - 1 and moves forward
                // when the gaps are closed.
                order.Add(definition);
            }
        }
        for (INT_PTR i = last + 1; i < order.GetSize();) {
            auto* definition = static_cast<CAdjustDef*>(order.GetAt(i));
            if (definition == nullptr) {
                // The index must stay put after a removal, since the next element has moved into
                // this slot.
                order.RemoveAt(i);
                continue;
            }
            ++last;
            sAdjustSetup& setup = definition->Setup();
            // The sign carries the class: positive for class 0, negative for the others. Rank 0
            // has no negative form, so a class 1 computation that lands in slot 0 gets priority 0
            // and is moved to class 0 below.
            setup.Priority = setup.PriorityClass == 0 ? last : -last;
            if (setup.Priority >= 0) {
                setup.PriorityClass = 0;
            } else if (setup.PriorityClass == 0) {
                setup.PriorityClass = 1;
            }
            ++i;
        }
        // Closing the gaps shortened the array; growing it back to n gives the next class empty
        // slots to place its ranks in.
        order.SetSize(n);
    }
}

void CAdjDefList::PrioritiseObjectComputations(const CObjDefList* objects, const CObsDefList* observations,
                                               const CNodeDefList* nodes)
{
    if (objects == nullptr || nodes == nullptr) {
        return;
    }
    int highest = GetMaxPriority(0);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        CAdjustDef* definition = GetNextDef(position);
        // A computation with a priority of 0 or above already has its rank and keeps it.
        if (definition->GetPriority() >= 0) {
            continue;
        }
        for (POSITION o = objects->GetHeadPosition(); o != nullptr;) {
            const sObjDef* object = objects->GetNextRecord(o);
            if (object->Index == -1 || !definition->IsObjectObserved(object->Id, nodes)) {
                continue;
            }
            sAdjustSetup& setup = definition->Setup();
            highest = NextRank(highest);
            setup.Priority = highest;
            if (setup.Priority >= 0) {
                setup.PriorityClass = 0;
            }
        }
    }
    // A version below 5 keeps NormalisePriorities from taking its early return, so the
    // computations still negative here are renumbered.
    version_ = 1;
    NormalisePriorities();
    ConvertPositionUnits(observations);
}

// Takes the first object with Index 0 and looks for the computation of lowest non-negative
// priority that observes it: of 3, 1 and -2, the one with 1 wins. Both outputs are written even on
// failure, with -1 for what was not found.
bool CAdjDefList::FindPrimaryComputation(const CObjDefList* objects, const CNodeDefList* nodes,
                                         int* computationIdOut, int* valueOut) const
{
    int id = -1;
    int value = -1;
    const sObjDef* primary = nullptr;
    if (objects != nullptr) {
        for (POSITION o = objects->GetHeadPosition(); o != nullptr && primary == nullptr;) {
            const sObjDef* object = objects->GetNextRecord(o);
            if (object->Index == 0) {
                primary = object;
            }
        }
    }
    if (primary != nullptr) {
        value = primary->Setting252;
        int lowest = -1;
        for (POSITION position = GetHeadPosition(); position != nullptr;) {
            const CAdjustDef* definition = GetNextDef(position);
            const int priority = definition->GetPriority();
            if (priority < 0 || !definition->IsObjectObserved(primary->Id, nodes)) {
                continue;
            }
            // The strict comparison lets the earlier computation in the list win a tie.
            if (lowest < 0 || priority < lowest) {
                lowest = priority;
                id = definition->GetId();
            }
        }
    }
    if (computationIdOut != nullptr) {
        *computationIdOut = id;
    }
    if (valueOut != nullptr) {
        *valueOut = value;
    }
    return id != -1 && value != -1;
}

int CAdjDefList::FillPriorityCombo(CComboBox& combo, int selectedId, bool withListEntry) const
{
    combo.ResetContent();
    combo.SetRedraw(FALSE);
    // This entry carries item data 0 where the others carry a computation pointer, so whoever
    // reads the item data must test for null first.
    if (withListEntry && !IsEmpty()) {
        const int index = combo.AddString("From Priority List");
        combo.SetItemData(index, 0);
        if (selectedId == 0) {
            combo.SetCurSel(index);
        }
    }
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        CAdjustDef* definition = GetNextDef(position);
        const int index = combo.AddString(definition->GetName());
        // The pointer is borrowed: the combo has to be refilled before the computation is deleted.
        // AddString's index is used because a sorted combo need not append.
        combo.SetItemDataPtr(index, definition);
        if (definition->GetId() == selectedId) {
            combo.SetCurSel(index);
        }
    }
    combo.SetRedraw(TRUE);
    return combo.GetCount();
}

// The two arrays run in parallel, so the id at an index belongs to the text at the same index and
// both must be filled together.
void CAdjDefList::FillPriorityChoices(CStringArray& texts, CDWordArray& ids) const
{
    texts.RemoveAll();
    ids.RemoveAll();
    texts.Add("Priority (Computation Setup)");
    ids.Add(static_cast<DWORD>(-1));
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* definition = GetNextDef(position);
        texts.Add(definition->GetName());
        ids.Add(static_cast<DWORD>(definition->GetId()));
    }
}

HTREEITEM InsertComputationTreeItem(CTreeCtrl& tree, HTREEITEM parent, CAdjustDef* computation, int image)
{
    if (computation == nullptr) {
        return nullptr;
    }
    HTREEITEM item = tree.InsertItem(computation->GetName(), image, image, parent, TVI_LAST);
    if (item != nullptr) {
        // The item data is a borrowed pointer and must not outlive the computation.
        tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(computation));
    }
    return item;
}

void CAdjDefList::InsertSystemObservationItems(CTreeCtrl& tree, HTREEITEM parent, int systemId,
                                               int imageOffset) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const CAdjustDef* definition = GetNextDef(position);
        for (POSITION u = definition->GetFirstUsagePosition(); u != nullptr;) {
            const sAdjustObs* usage = definition->GetNextUsage(u);
            // Nothing here filters repeats: an observation used by two computations is passed on
            // twice.
            if (usage->Observation != nullptr && usage->Observation->SystemId == systemId) {
                InsertObservationItem(tree, parent, usage->Observation, imageOffset);
            }
        }
    }
}

// Builds a computation with one made-up observation per fixed node. These observations are
// appended to the caller's list, so that list changes too.
void CAdjDefList::AddFixedNodesComputation(const CNodeDefList* nodes, CObsDefList* observations)
{
    if (nodes == nullptr || observations == nullptr) {
        return;
    }
    auto fixed = std::make_unique<CAdjustDef>(-1, "[Fixed Nodes]");
    bool any = false;
    for (POSITION position = nodes->GetHeadPosition(); position != nullptr;) {
        sNodeDef* node = nodes->GetNextRecord(position);
        if (node->Type != kNodeTypeFixed) {
            continue;
        }
        any = true;
        sObsDef record{};
        record.Id = node->Id;
        record.Node1 = node->Id;
        auto usage = std::make_unique<sAdjustObs>();  // every field 0: in use
        usage->Observation = observations->AppendCopy(record);
        usage->FromNode = node;
        // Ownership passes to the computation only on acceptance; a refused usage is freed at the
        // end of the loop body.
        if (fixed->AddObservation(usage.get())) {
            usage.release();
        }
    }
    // Without a fixed node nothing is added, and the unique_ptr deletes the unused computation.
    if (any) {
        AddHead(fixed.release());
    }
}
