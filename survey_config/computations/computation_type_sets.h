// The type sets by which computations judge observations, nodes and systems:
// which observations fix a position, which are offsets, heights or links,
// which nodes are fixed or free and which systems position or assist.
#pragma once

struct sObsDef;
struct sNodeDef;

// Observation types the rules name.
inline constexpr int kObsTypeGpsPseudoRange = 20;
inline constexpr int kObsTypeHeight = 32;
inline constexpr int kObsTypeOffsetX = 37;
inline constexpr int kObsTypeUsblX = 43;
inline constexpr int kObsTypeUsblZ = 45;
inline constexpr int kObsTypeTide = 59;

// Types 1, 20, 30..33, 37..40, 43..45, 60, 68, 69, 97 always; 8, 10..13 and
// 49 only with a to-node (id above 0). False for null.
bool IsPositionObservationType(const sObsDef* observation);
bool IsOffsetObservationType(int type);         // 37..39
bool IsGpsObservationType(int type);            // 20..23
bool IsHeightObservationType(int type);         // 20, 32, 40
bool IsHeightAidingObservationType(int type);   // 40, 71, 72
bool IsLinkObservationType(int type);           // 45, 49, 60
bool IsUsblObservationType(int type);           // 43..45
bool IsFixedNodeType(int type);                 // 1, 2, 5
bool IsFreeNodeType(int type);                  // 3, 4
bool IsPositioningSystemType(int type);         // 2, 10, 11, 12
bool IsAuxiliarySystemType(int type);           // 0, 16, 41, 46
bool IsBundleSystemType(int type);              // 37, 38, 39
bool IsFixedNode(const sNodeDef* node);
bool IsFreeNode(const sNodeDef* node);
struct sSysDef;
// The system's type is a positioning system type; false for null.
bool IsPositioningSystem(const sSysDef* system);
