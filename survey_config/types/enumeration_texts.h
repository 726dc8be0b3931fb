// The texts by which the survey configuration names the codes of its
// definitions (system, object, node, observation, coordinate, datum and
// height reference, filter, vessel-object choice, tide strategy kind) and the
// names of the definition records. English and fixed, except the two tables
// taken from the suite's string-resource library by number. Every function
// returns a new text and none fails.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "survey_config/lists/node_def.h"
#include "survey_config/lists/obj_def.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/lists/sys_def.h"

// "Undefined" for codes outside each table.
CString GetSystemTypeName(int code);
CString GetObjectTypeName(int code);
CString GetNodeTypeName(int code);
// The observation type's text; where a type has two, `combined` non-zero
// gives the text of the three components together. Code 52 is "Hopper Level"
// for system type 36 (dredging sensor), "ROV Altitude" otherwise.
CString GetObservationTypeName(int code, int combined, int systemType);
CString GetFilterTypeName(int code);
CString GetVesselChoiceName(int code);

// With `upper` non-zero the text is in capitals.
CString GetCoordinateTypeName(int code, int upper);  // "Undefined" for others
CString GetCoordinateTypeTag(int code, int upper);   // "???" for others
CString GetDatumRefName(int code, int upper);        // "Datum%d" with code + 1 for others
CString GetHeightRefName(int code, int upper);       // "Height%d" with code for others

// The string-resource library's texts of a tide strategy kind and of a
// resource code.
CString GetTideStrategyText(int code);
CString GetResourceCodeText(int code);

// The text of a vessel-object choice resolved against an object definition
// (384 bytes: id at byte 8, 36-byte name at 12): "???" for a null object; the
// object's name for choice 0 or the object's id; "Vessel Object %d" for other
// choices from 1; GetVesselChoiceName below 0.
CString GetVesselObjectText(int choice, const void* objectDefinition);

// A system definition's name (byte 80, at most 76 bytes): empty, or
// `defaultText`, for a null record.
CString GetDefinitionName(const sSysDef* record);
CString GetDefinitionName(const sSysDef* record, const CString& defaultText);
// The name of an observation, node or object definition (byte 12: 61, 61
// and 36 bytes; a name that fills its field stays inside it); empty, or
// `defaultText`, for a null record.
CString GetDefinitionName(const sObsDef* record);
CString GetDefinitionName(const sObsDef* record, const CString& defaultText);
CString GetDefinitionName(const sNodeDef* record);
CString GetDefinitionName(const sNodeDef* record, const CString& defaultText);
CString GetDefinitionName(const sObjDef* record);
CString GetDefinitionName(const sObjDef* record, const CString& defaultText);
