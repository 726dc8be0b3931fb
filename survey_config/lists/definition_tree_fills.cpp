// The tree fills of the node and observation lists: the nodes of an object,
// the observations made at a node, and the observations of a system (with
// the reference stations of its differential corrections). The items come
// from the tree-item operations of the types area and carry the records.
#include <unordered_set>

#include "platform/mfc/tree_ctrl.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/types/tree_items.h"

void CNodeDefList::FillTreeOfObject(CTreeCtrl& tree, HTREEITEM parent, int objectId, int itemKind) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sNodeDef* node = GetNextRecord(position);
        if (node->ObjectId == objectId) {
            InsertNodeItem(tree, parent, node, itemKind);
        }
    }
}

void CObsDefList::FillTreeOfNode(CTreeCtrl& tree, HTREEITEM parent, int nodeId, int itemKind) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = GetNextRecord(position);
        if (obs->Node1 == nodeId && obs->Type != kObsTypeDifferential) {
            InsertObservationItem(tree, parent, obs, itemKind);
        }
    }
}

void CObsDefList::FillTreeOfSystem(CTreeCtrl& tree, HTREEITEM parent, int systemId, int itemKind,
                                   const CNodeDefList* nodes, int nodeItemKind) const
{
    std::unordered_set<const sNodeDef*> stations;
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = GetNextRecord(position);
        if (obs->SystemId != systemId) {
            continue;
        }
        if (obs->Type != kObsTypeDifferential) {
            InsertObservationItem(tree, parent, obs, itemKind);
            continue;
        }
        const sNodeDef* station = nodes != nullptr ? nodes->Find(obs->Node1) : nullptr;
        if (station != nullptr && stations.insert(station).second) {
            InsertNodeItem(tree, parent, station, nodeItemKind);
        }
    }
}

void CObsDefList::FillTreeAllOfSystem(CTreeCtrl& tree, HTREEITEM parent, int systemId, int itemKind) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        const sObsDef* obs = GetNextRecord(position);
        if (obs->SystemId == systemId) {
            InsertObservationItem(tree, parent, obs, itemKind);
        }
    }
}
