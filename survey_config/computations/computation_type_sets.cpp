// The type sets of the computation rules, each written once.
#include "survey_config/computations/computation_type_sets.h"

#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obs_def.h"

// Sorts observations, nodes and systems into sets by their integer type codes. The functions share
// no state and can be called in any order; those taking a pointer test it before reading the type,
// so a null node is neither fixed nor free. Sets may overlap: type 45 is a position, a link and a
// USBL type at once.
bool IsPositionObservationType(const sObsDef* observation)
{
    if (observation == nullptr) {
        return false;
    }
    switch (const int type = observation->Type) {
    case 1: case 20: case 30: case 31: case 32: case 33: case 37: case 38: case 39: case 40:
    case 43: case 44: case 45: case 60: case 68: case 69: case 97:
        return true;
    // These count only by their to-node: type 49 with Node2 = 0 gives false here, though
    // IsLinkObservationType(49) is true.
    case 8: case 10: case 11: case 12: case 13: case 49:
        return observation->Node2 > 0;
    default:
        (void)type;
        return false;
    }
}

bool IsOffsetObservationType(int type) { return type >= 37 && type <= 39; }
// Of these four only 20 is also a position type.
bool IsGpsObservationType(int type) { return type >= 20 && type <= 23; }
bool IsHeightObservationType(int type) { return type == 20 || type == 32 || type == 40; }
bool IsHeightAidingObservationType(int type) { return type == 40 || type == 71 || type == 72; }
bool IsLinkObservationType(int type) { return type == 45 || type == 49 || type == 60; }
bool IsUsblObservationType(int type) { return type >= 43 && type <= 45; }
// Not the opposite of IsFreeNodeType: type 0 is in neither set.
bool IsFixedNodeType(int type) { return type == 1 || type == 2 || type == 5; }
bool IsFreeNodeType(int type) { return type == 3 || type == 4; }
bool IsPositioningSystemType(int type) { return type == 2 || (type >= 10 && type <= 12); }
bool IsAuxiliarySystemType(int type) { return type == 0 || type == 16 || type == 41 || type == 46; }
bool IsBundleSystemType(int type) { return type >= 37 && type <= 39; }
bool IsFixedNode(const sNodeDef* node) { return node != nullptr && IsFixedNodeType(node->Type); }
bool IsFreeNode(const sNodeDef* node) { return node != nullptr && IsFreeNodeType(node->Type); }

#include "survey_config/lists/sys_def.h"

bool IsPositioningSystem(const sSysDef* system) { return system != nullptr && IsPositioningSystemType(system->Type); }
