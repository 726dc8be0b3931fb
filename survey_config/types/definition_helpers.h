// Helpers over the definition records: the unit factor of an observation, the
// setters of observation and node records that convert to a new quantity
// type, node positions in a unit, the component count and vertical sense of
// an observation, grouping of header records by id, the object of a system,
// vertical references from packed height-model codes and a few small record
// tests.
#pragma once

#include <map>
#include <vector>

#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/sys_def.h"
#include "survey_config/types/height_models.h"

class CHdrList;
class CNodeDefList;
class CObsDefList;

// The factor that turns the observation's values into base units: the
// quantity type's factor (times the ratio numerator for type 1 with quantity
// type 8 or 9); with toMetres and a length or speed type (0, 1, 19..25, 31)
// times one survey unit in metres; with toRadians and an angle type (3..7)
// times π/180. 0 for null.
double GetObsUnitFactor(const sObsDef* record, int toMetres, int toRadians);
// Stores the 60 words as the record; unless the observation type is 89 or
// 110 or the quantity type is already `quantityType`, converts the
// calibration (scale × k, quadratic × k², offsets × k) and the standard
// deviation (× k) to it, k = ConvertQuantityValue(1, old, new). Returns the
// record (null: nothing).
sObsDef* SetObservationDefinition(sObsDef* record, const std::int32_t* words, int quantityType);
// Stores the 32 words as the node; unless byte 74 is already `unit`, sets it
// and scales Z, the three floats and (when the coordinate kind is not 0) X
// and Y by k. Returns the node (null: nothing).
sNodeDef* SetNodeDefinition(sNodeDef* record, const std::int32_t* words, int unit);
// X, Y, Z of the node, in survey units (ConvertPointInPlace from the node's
// quantity type when it is not 25). Null node: zeros.
void GetNodePositionInSurveyUnits(double (&position)[3], const sNodeDef* node);
// X, Y, Z of the node; when `unit` differs from the node's quantity type,
// converted by ConvertPositionInPlace with all = coordinate kind not 0, the
// node's quantity type, `unit`, angle type `option`, no rounding.
void GetNodePositionInUnit(double (&position)[3], const sNodeDef* node, int unit, int option);
// 2 for types 30 and 68, 3 for 37, 43 and 46, else 0 (null: 0).
int GetCombinedComponentCount(const sObsDef* record);
// +1 for 32, 40, 46, 47, 48, 52, 59; -1 for 50, 51, 73; else 0 (null: 0).
int GetVerticalSense(const sObsDef* record);

// Record id → the data blocks of that id, in list order (null list: empty).
using HdrRecordGroups = std::map<int, std::vector<const void*>>;
HdrRecordGroups GroupHeaderRecordsById(const CHdrList* header);
// The same for the geodetic ids only (IsGeodeticHeaderRecord).
HdrRecordGroups GroupGeodeticHeaderRecords(const CHdrList* header);

// -1 when any argument is null; the object id of the first node of the
// system's first observation whose node exists; 0 when none. Fixed nodes
// count too.
int GetObjectIdOfSystem(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes);

// Sets a vertical reference from a packed height-model code (see the
// algorithm in the source). Null: nothing.
void SetVerticalReferenceFromCode(sVerticalReference* reference, int number, int packedCode, double value1,
                                  double value2);
// 5/2 with a first value or a predefined offset model; else 0/1 with a
// predefined geoid; else 4/0 (the first of each pair for recordId 204).
// -1 for null.
int ClassifyVerticalReference(const sVerticalReference* reference, int recordId);

// 1 when the sTimeValues at 0, 32 and 56 of the record are set (day not 0)
// and the one at 56 lies after the one at 0 and before the one at 32. Null: 0.
int IsTimeBetween(const void* record);
// The int32 pointed at, or 0 when it is -1 (null: 0).
int ValueOrZero(const std::int32_t* value);
// Whether the float32 values at 32, 36 and 40 are all 0 / not all 0 (null: 0).
int AreThreeFloatsZero(const void* record);
int AreThreeFloatsSet(const void* record);
