// The type tests on definition records: which observations, systems, nodes
// and objects belong to which group, and which header-record ids make up the
// geodetic setup. Each reads one or two fields of one record and answers 1 or
// 0; a null record answers 0. The object tests also come in a code form that
// takes the object type itself. Groups named only by a letter are fixed by
// their sets alone.
#pragma once

#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/sys_def.h"

class CNodeDefList;
class CObjDefList;
class CSysDefList;

// ---- Observations (type at 84, second node at 80, link number at 4) ------------
int IsHorizontalAngleObservation(const sObsDef* obs);        // 8..13, 57
int IsVerticalOrRotationAngleObservation(const sObsDef* obs); // 49, 92..94
int IsBearingObservation(const sObsDef* obs);                // 10..12
int IsGridBearingOrCourseObservation(const sObsDef* obs);    // 13, 57
int IsAngularObservation(const sObsDef* obs);                // 8..13, 49, 57, 92..94
int IsPairedObservation(const sObsDef* obs);                 // link number < 0
int IsGpsObservation(const sObsDef* obs);                    // 20..23
int IsDifferentialCorrectionObservation(const sObsDef* obs); // 33
int IsPositionComponentObservation(const sObsDef* obs);      // 30..32, 68, 69
int IsOffsetObservation(const sObsDef* obs);                 // 37..39
int IsUsblObservation(const sObsDef* obs);                   // 43..45
int IsPitchRollHeaveObservation(const sObsDef* obs);         // 46..48
int IsHeaveObservation(const sObsDef* obs);                  // 48
int IsHeaveOrRovDepthObservation(const sObsDef* obs);        // 48, 51
int IsRotationObservation(const sObsDef* obs);               // 92..94
int IsRangeOrLaybackObservation(const sObsDef* obs);         // 1, 97
int IsGenericObservation(const sObsDef* obs);                // 61
int IsTargetObservation(const sObsDef* obs);                 // 78, 79
int IsSidescanObservation(const sObsDef* obs);               // 62, 74
int IsEchosounderOrSidescanObservation(const sObsDef* obs);  // 50, 54, 62, 73, 74, 113
int IsPpsObservation(const sObsDef* obs);                    // 110, 111
int IsAdcpObservation(const sObsDef* obs);                   // 113
int IsTideObservation(const sObsDef* obs);                   // 59
int IsTideOrDraftObservation(const sObsDef* obs);            // 59, 88
int IsBearingToNode(const sObsDef* obs);                     // 10..13 with a second node > 0
int IsHeadingObservation(const sObsDef* obs);                // 10..13, 57 with no second node
int IsHeadingOrRotationZObservation(const sObsDef* obs);     // heading, or 94
int IsAttitudeObservation(const sObsDef* obs);               // heading, 46..48, 51, 92..94
// 10..13, 46..48, 51, 57, 88, 91..94, and a link number < 0.
int IsPairedAttitudeObservation(const sObsDef* obs);
// 1, 20, 30..33, 37..40, 43..45, 60, 68, 69, 97; or 8, 10..13, 49 with a
// second node > 0.
int IsPositionObservation(const sObsDef* obs);
int IsObsTypeGroupA(const sObsDef* obs);
int IsObsTypeGroupB(const sObsDef* obs);
int IsObsTypeGroupC(const sObsDef* obs);
int IsObsTypeGroupD(const sObsDef* obs);
int IsObsTypeGroupE(const sObsDef* obs);
int IsObsTypeGroupF(const sObsDef* obs);
int IsObsTypeGroupG(const sObsDef* obs);
int IsObsTypeGroupH(const sObsDef* obs);
int IsObsTypeGroupI(const sObsDef* obs);
int IsObsTypeGroupJ(const sObsDef* obs);
int IsObsTypeGroupK(const sObsDef* obs);
// Code form: 1, 8, 9, 46..48, 51, 56, 61, 77, 81..83, 85..88, 91..94, 97,
// 99..109; 10..13 only when excludeBearings is 0.
int IsObsTypeGroupL(int type, int excludeBearings);
// The object of the first node is a pipe bundle (13), or else the system is
// of type 37..39.
int IsBundleObservation(const sObsDef* obs, const CNodeDefList* nodes, const CObjDefList* objects,
                        const CSysDefList* systems);

// ---- Systems (system type at 28) ---------------------------------------------------
int IsSinglebeamSystem(const sSysDef* sys);
int IsMultibeamSystem(const sSysDef* sys);
int IsSidescanSystem(const sSysDef* sys);
int IsEchosounderOrSidescanSystem(const sSysDef* sys);
int IsMagnetometerSystem(const sSysDef* sys);
int IsDredgingSystem(const sSysDef* sys);
int IsAdcpSystem(const sSysDef* sys);
int IsTimeSyncSystem(const sSysDef* sys);
int IsOutputSystem(const sSysDef* sys);
int IsComputedAttitudeSystem(const sSysDef* sys);
int IsComputedHeightSystem(const sSysDef* sys);
int IsBundleSystem(const sSysDef* sys);
int IsSystemTypeGroupA(const sSysDef* sys);
int IsSystemTypeGroupB(const sSysDef* sys);
int IsSystemTypeGroupC(const sSysDef* sys);
int IsSystemTypeGroupD(const sSysDef* sys);
int IsSystemTypeGroupE(const sSysDef* sys);
int IsSystemTypeGroupF(const sSysDef* sys);
int IsSystemTypeGroupG(const sSysDef* sys);
int IsSystemTypeGroupH(const sSysDef* sys);

// ---- Nodes (type at 76, X, Y, Z at 88, 96, 104) ---------------------------------------
int IsFixedPositionNode(const sNodeDef* node);              // 1, 2, 5
int IsConstrainedOrVariableNode(const sNodeDef* node);      // 3, 4
int IsFixedConstrainedOrVariableNode(const sNodeDef* node); // 2, 3, 4
int IsNodePositionZero(const sNodeDef* node);
int IsNodePositionSet(const sNodeDef* node);

// ---- Objects (type at 308), record and code forms --------------------------------------
int IsVesselObject(const sObjDef* obj);  // 0, 10
int IsVesselObject(int type);
int IsEarthOrSpaceObject(const sObjDef* obj);  // 101, 102
int IsEarthOrSpaceObject(int type);
int IsNotEarthOrSpaceObject(const sObjDef* obj);
int IsPipeBundleObject(const sObjDef* obj);  // 13
int IsPipeBundleObject(int type);
int IsStreamerOrPipeBundleObject(const sObjDef* obj);  // 1, 13
int IsStreamerOrPipeBundleObject(int type);
int IsNotStreamerOrPipeBundleObject(const sObjDef* obj);
int IsNotStreamerOrPipeBundleObject(int type);
int IsObjectTypeGroupA(const sObjDef* obj);  // 0, 3, 10
int IsObjectTypeGroupA(int type);
int IsObjectTypeGroupB(const sObjDef* obj);  // 1, 2, 11, 13, 14, 20, 21
int IsObjectTypeGroupB(int type);
int IsObjectTypeGroupC(const sObjDef* obj);  // 0..3, 10..15
int IsObjectTypeGroupC(int type);
int IsObjectTypeGroupD(const sObjDef* obj);  // 0..3, 10..14
int IsObjectTypeGroupD(int type);
int IsObjectTypeGroupE(const sObjDef* obj);  // 0, 2, 3, 10..12, 14, 15, 20
int IsObjectTypeGroupE(int type);
int HasObjectSetting312(const sObjDef* obj);  // the int32 at 312 > 0

// ---- Plain codes and header-record ids ---------------------------------------------------
int IsCodeGroupM(int code);  // 11, 12, 14
int IsCodeGroupN(int code);  // 20, 22, 23
int IsCodeGroupO(int code);  // 2, 3, 21
int IsCode51(int code);
int IsCodeGroupNone(int code);  // always 0
// 11..13, 15..23, 139, 153, 188, 206, 228, 236, 237, 246, 247, 272.
int IsGeodeticHeaderRecord(int id);
