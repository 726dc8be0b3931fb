// Readable names of datums, ellipsoids, datum shifts, projections and height
// models for the dialogs that show a geodetic setup, and the selection lists
// they fill (datums, grids, projection types, local grids, height models).
// Texts come from the program's string table (resources/strings_legacy_geodesy.h).
// Nothing here keeps state; every function is safe from any thread.
#pragma once

#include "legacy_geodesy/engine/geodetic_setup.h"
#include "platform/mfc/combo_box.h"
#include "platform/mfc/mfc_string.h"

// Byte offsets of the "Projection" (or "Local Grid") header record that
// ProjectionRecordName reads: the name (60 characters) and option B, the
// correction grid's code and type (int16 each). The record must hold at
// least kProjectionRecordMinSize bytes.
inline constexpr std::size_t kProjectionRecordName = 16;
inline constexpr std::size_t kProjectionRecordNameSize = 60;
inline constexpr std::size_t kProjectionRecordOptionCode = 76;
inline constexpr std::size_t kProjectionRecordOptionType = 78;
inline constexpr std::size_t kProjectionRecordMinSize = 80;

// Option bits of the name builders: bit 1 annotates a datum (or projection)
// name with the display name of its code; bit 2 annotates a datum shift.
inline constexpr int kNameAnnotateDatum = 1;
inline constexpr int kNameAnnotateShift = 2;

// Both parts trimmed at the right; an empty suffix gives the name; else
// style 2 "%s <%s>", style 3 "%s [%s]", any other style "%s (%s)".
CString FormatNameWithSuffix(const CString& name, const CString& suffix, int style);

// The datum name of a datum entry (trimmed). With option bit 1 and a
// datum-bound shift type (3, 8900) in the entry, only the part before the
// first "(" stays and GetShiftDisplayName(code, type, flag) follows in
// style 1. Empty for null or an empty name.
CString DatumEntryName(const sDatumEntry* entry, int options, bool flag);
// The same with the ellipsoid name.
CString EllipsoidEntryName(const sDatumEntry* entry, int options, bool flag);
// "<from> to <to>" of the two entries' names (each annotated as above); with
// option bit 2 and a datum shift type in the record, the part before "("
// gets the shift's display name in style 2. Empty when a name is empty or an
// argument is null.
CString DatumShiftRecordName(const sDatumShiftRecord* shift, const sDatumEntry* fromEntry, const sDatumEntry* toEntry,
                             int options, bool flag);
// The name of a "Projection" or "Local Grid" record (see the offsets above),
// trimmed; with option bit 1 and a correction-grid type (15) in option B,
// annotated with its display name. Empty for null.
CString ProjectionRecordName(const unsigned char* record, int options, bool flag);
// The name of a projection type (0..27, 999, 1000..1003); empty otherwise.
CString ProjectionTypeName(int type);
// ProjectionTypeName, annotated (option bit 1) with the display name of
// `code` when `codeType` is a correction-grid type.
CString ProjectionName(int type, int code, int codeType, int options, bool flag);

// Names from a setup block (index 0..4, slot 0..3; null or out of range gives
// the fallback text).
CString GetDatumName(const sGeodeticSetup* setup, int index);  // annotated; "Survey Datum" when empty
CString GetSurveyDatumName(const sGeodeticSetup* setup);       // GetDatumName of entry 0
CString GetEllipsoidName(const sGeodeticSetup* setup, int index);  // "Undefined" when empty
// The shift record of the slot with the entries of its from and to datum
// numbers; "Undefined" when empty.
CString GetDatumShiftName(const sGeodeticSetup* setup, int slot);
// ProjectionName of the setup's type and option, with the suffix in style 1
// when given; "Undefined" for projection type 0 or an empty name.
CString GetSetupProjectionName(const sGeodeticSetup* setup, const CString& suffix = CString());
// The setup's projection name (trimmed) with the suffix in style 1 when
// given; "Undefined" for projection type 0 or an empty name.
CString GetSetupGridName(const sGeodeticSetup* setup, const CString& suffix = CString());
// The chart datum's level model (code above 1000), else its geoid model (code
// above 0), by long name; "Survey Datum" otherwise and for null.
CString GetSetupHeightModelName(const sGeodeticSetup* setup);
// The long name of the chart datum's geoid model (0 for null) / level model
// (1000 for null).
CString GetSetupGeoidModelName(const sGeodeticSetup* setup);
CString GetSetupLevelModelName(const sGeodeticSetup* setup);
// A packed height-model code: its level part above 1000 names the level
// model; else a geoid part below 1 gives "Survey Datum"; else the geoid model
// is named; long or short name.
CString GetHeightModelName(int packedCode, bool longName);
// The long (datum) or short name of the model definition of `code`.
CString GetModelDatumName(int code);
CString GetModelShortName(int code);
CString GetModelName(int code, bool longName);

// ---- Selection lists -----------------------------------------------------
// Every filler empties the box and returns whether it holds items
// afterwards; a null box gives false and nothing else.

// Datum entries 0..4 with a datum number and a name (annotated), data = the
// index; without a setup the single item "Survey Datum" with data 0.
bool FillDatumCombo(CComboBox* box, const sGeodeticSetup* setup);
// With a local grid: the setup's name, data 1; with a projection type: its
// ProjectionName, data 9 when the local-grid item exists, else 1. The first
// item is selected.
bool FillGridCombo(CComboBox* box, const sGeodeticSetup* setup);
// The projection types in list order, data = the type.
bool FillProjectionTypeCombo(CComboBox* box);
// The type at list position 1..23 of FillProjectionTypeCombo; -1 otherwise.
int ProjectionTypeAtPosition(int position);
// "Not Applicable" 0, the point-and-azimuth grid 1001, the two-point grid 1002.
bool FillLocalGridCombo(CComboBox* box);
// The index of the first item with that data, -1 when none (or null).
int FindComboItemByData(const CComboBox* box, int data);
// The geoid models (start 0, filter on) with the item of data 0 renamed to
// `name` ("Survey Datum" when empty) and selected.
bool FillGeoidComboWithDatum(CComboBox* box, const CString& name, int selected, int descriptive);
// The item with data max(data, 0) is replaced by `text` ("Survey Datum" when
// empty) at its place with that data; then the item whose data was selected
// before (with `keepSelection`), else the item with data 0, is selected.
// Returns the selected index (-1 when none).
int ReplaceComboItem(CComboBox* box, const CString& text, int data, bool keepSelection);
// d := -data (-1 for a negative data); an item with data d is removed; `text`
// ("Second Datum" when empty) goes in before the item with data 0 (at the top
// when there is none) with data d; selection as ReplaceComboItem. Returns the
// selected index.
int InsertSecondDatumItem(CComboBox* box, const CString& text, int data, bool keepSelection);
// The engine's height-model lists: geoid and level models from start 0,
// geoid models from 0 and level models from 1000, always filtered.
bool FillHeightModelCombo(CComboBox* box, int selected, int descriptive);
bool FillGeoidModelCombo(CComboBox* box, int selected, int descriptive);
bool FillLevelModelCombo(CComboBox* box, int selected, int descriptive);
