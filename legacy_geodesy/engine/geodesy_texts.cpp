// Names of datums, ellipsoids, datum shifts, projections and height models,
// and the selection lists of the setup dialogs, built from a setup block and
// the string table.
#include "legacy_geodesy/engine/geodesy_texts.h"

#include <cstring>

#include "legacy_geodesy/datum_shifts/nadcon_grid.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "legacy_geodesy/geoid/geoid_info.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/geoid/height_model_lists.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"
#include "resources/strings_legacy_geodesy.h"
#include "survey_config/types/height_models.h"

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A text field of `size` bytes, up to its first NUL, trimmed at the right.
CString FieldText(const unsigned char* bytes, std::size_t size)
{
    // The field need not be NUL-terminated, so the scan is bounded by its size. A 4-byte field
    // holding A, B, a blank and NUL gives "AB".
    std::size_t length = 0;
    while (length < size && bytes[length] != 0) ++length;
    CString text(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
    text.TrimRight();
    return text;
}

// The part before the first "(" with the display name appended in `style`.
CString Annotate(const CString& name, int code, int type, bool flag, int style)
{
    // Cutting at the first bracket keeps annotations from piling up: "Name (old)" becomes "Name
    // (new)" and not "Name (old) (new)". The blank left before the bracket is trimmed by
    // FormatNameWithSuffix.
    const int open = name.Find('(');
    const CString head = open >= 0 ? name.Left(open) : name;
    return FormatNameWithSuffix(head, GetShiftDisplayName(code, type, flag), style);
}

// Shared by the datum and the ellipsoid name, which differ only in the field's offset and size. An
// empty field is returned empty, without annotation, so that callers can tell that there is no
// name and put in their own fallback text.
CString EntryName(const sDatumEntry* entry, std::size_t offset, std::size_t size, int options, bool flag)
{
    if (entry == nullptr) return CString();
    CString name = FieldText(entry->Bytes + offset, size);
    if (name.IsEmpty()) return name;
    const int type = ReadRecordField<std::int16_t>(entry->Bytes, kDatumEntryTransformationType);
    if ((options & kNameAnnotateDatum) != 0 && IsDatumBoundShiftType(type)) {
        const int code = ReadRecordField<std::int16_t>(entry->Bytes, kDatumEntryTransformationCode);
        name = Annotate(name, code, type, flag, 1);
    }
    return name;
}

CString OrText(const CString& text, UINT fallback)
{
    return text.IsEmpty() ? LoadText(fallback) : text;
}

// Turns a datum number counted from 1, as shift records store it, into an entry. Number 0 or one
// beyond the used entries gives null, which DatumShiftRecordName answers with an empty name.
const sDatumEntry* EntryOfNumber(const sGeodeticSetup& setup, int number)
{
    if (number < 1 || number > kSetupUsedDatumCount) return nullptr;
    return &setup.DatumEntries[number - 1];
}

// The order of the types in the selection list, which is not the numeric order. Types 1 to 23 each
// occur once; type 0 and types 24 to 27 have names in ProjectionTypeName but are not offered here.
constexpr int kProjectionListOrder[] = {1,  2,  3,  4,  23, 7,  13, 9,  8,  5,  20, 6,
                                        21, 22, 19, 17, 18, 10, 14, 11, 15, 16, 12};
constexpr int kProjectionListSize = static_cast<int>(sizeof kProjectionListOrder / sizeof kProjectionListOrder[0]);

void AddItem(CComboBox& box, const CString& text, int data)
{
    // The data goes to the index AddString returns, because a sorting box may place the item
    // elsewhere than at the end. A negative index means the item was not added. The cast through
    // INT_PTR keeps the sign of negative data, which ItemData restores.
    const int index = box.AddString(text);
    if (index >= 0) box.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(data)));
}

int ItemData(const CComboBox& box, int index)
{
    return static_cast<int>(static_cast<INT_PTR>(box.GetItemData(index)));
}

// The item whose data was selected before (when kept), else the one with
// data 0, is selected; returns its index.
int Reselect(CComboBox& box, bool keepSelection, bool hadSelection, int selectedData)
{
    int index = keepSelection && hadSelection ? FindComboItemByData(&box, selectedData) : -1;
    // If there is no item with data 0 either, the index stays -1; SetCurSel then clears the
    // selection and -1 is returned.
    if (index < 0) index = FindComboItemByData(&box, 0);
    box.SetCurSel(index);
    return box.GetCurSel();
}

}  // namespace

CString FormatNameWithSuffix(const CString& name, const CString& suffix, int style)
{
    CString head = name;
    head.TrimRight();
    CString tail = suffix;
    tail.TrimRight();
    // An empty suffix returns the bare name, so no empty pair of brackets appears. Otherwise "A"
    // with suffix "B" gives "A <B>" in style 2, "A [B]" in style 3 and "A (B)" in any other style.
    if (tail.IsEmpty()) return head;
    CString text;
    switch (style) {
    case 2: text.Format("%s <%s>", head.GetString(), tail.GetString()); break;
    case 3: text.Format("%s [%s]", head.GetString(), tail.GetString()); break;
    default: text.Format("%s (%s)", head.GetString(), tail.GetString()); break;
    }
    return text;
}

CString DatumEntryName(const sDatumEntry* entry, int options, bool flag)
{
    return EntryName(entry, kDatumEntryDatumName, kDatumEntryDatumNameSize, options, flag);
}

CString EllipsoidEntryName(const sDatumEntry* entry, int options, bool flag)
{
    return EntryName(entry, kDatumEntryEllipsoidName, kDatumEntryEllipsoidNameSize, options, flag);
}

CString DatumShiftRecordName(const sDatumShiftRecord* shift, const sDatumEntry* fromEntry, const sDatumEntry* toEntry,
                             int options, bool flag)
{
    if (shift == nullptr || fromEntry == nullptr || toEntry == nullptr) return CString();
    const CString from = DatumEntryName(fromEntry, options, flag);
    const CString to = DatumEntryName(toEntry, options, flag);
    // A shift is named only when both ends have names; a half-known pair gives an empty result,
    // which GetDatumShiftName turns into the "undefined" text.
    if (from.IsEmpty() || to.IsEmpty()) return CString();
    CString name;
    name.Format("%s to %s", from.GetString(), to.GetString());
    const int type = ReadRecordField<std::int32_t>(shift->Bytes, kShiftTransformationType);
    if ((options & kNameAnnotateShift) != 0 && IsDatumShiftType(type)) {
        const int code = ReadRecordField<std::int32_t>(shift->Bytes, kShiftTransformationCode);
        // The shift's own annotation uses style 2, angle brackets, to set it apart from datum
        // annotations, which use round ones.
        name = Annotate(name, code, type, flag, 2);
    }
    return name;
}

// Uses the name stored in the record, whereas ProjectionName derives one from the type code. In
// both, the datum annotation option also governs the correction-grid annotation, and only
// correction-grid types receive it.
CString ProjectionRecordName(const unsigned char* record, int options, bool flag)
{
    if (record == nullptr) return CString();
    CString name = FieldText(record + kProjectionRecordName, kProjectionRecordNameSize);
    if (name.IsEmpty()) return name;
    const int code = ReadRecordField<std::int16_t>(record, kProjectionRecordOptionCode);
    const int type = ReadRecordField<std::int16_t>(record, kProjectionRecordOptionType);
    if ((options & kNameAnnotateDatum) != 0 && IsCorrectionGridType(type)) name = Annotate(name, code, type, flag, 1);
    return name;
}

CString ProjectionTypeName(int type)
{
    // The position in this table is the projection type, so entries must not be reordered. The
    // assertion below checks only the number of entries, not their order. Type 5, for example,
    // reads the sixth entry, the Lambert projection with one standard parallel.
    static constexpr UINT kMapTypes[] = {
        IDS_LG_PROJ_NOT_APPLICABLE,       IDS_LG_PROJ_UTM_NORTH,     IDS_LG_PROJ_UTM_SOUTH,
        IDS_LG_PROJ_TM_NORTH,             IDS_LG_PROJ_TM_SOUTH,      IDS_LG_PROJ_LCC_1SP,
        IDS_LG_PROJ_LCC_2SP,              IDS_LG_PROJ_MERCATOR,      IDS_LG_PROJ_CASSINI,
        IDS_LG_PROJ_HOTINE_B,             IDS_LG_PROJ_STEREOGRAPHIC, IDS_LG_PROJ_NZMG,
        IDS_LG_PROJ_TANGENT_PLANE,        IDS_LG_PROJ_HOTINE_A,      IDS_LG_PROJ_RD_STEREOGRAPHIC,
        IDS_LG_PROJ_PLATE_CARREE,         IDS_LG_PROJ_EQUIRECTANGULAR, IDS_LG_PROJ_POLYCONIC,
        IDS_LG_PROJ_LAEA,                 IDS_LG_PROJ_ALBERS,        IDS_LG_PROJ_LCC_1SP_WEST,
        IDS_LG_PROJ_LCC_BELGIUM,          IDS_LG_PROJ_LCC_MICHIGAN,  IDS_LG_PROJ_TM_SOUTH_ORIENTATED,
        IDS_LG_PROJ_LABORDE,              IDS_LG_PROJ_KROVAK,        IDS_LG_PROJ_TUNISIA,
        IDS_LG_PROJ_VERTICAL_PERSPECTIVE,
    };
    static_assert(sizeof kMapTypes / sizeof kMapTypes[0] == 28, "types 0..27");
    if (type >= 0 && type <= 27) return LoadText(kMapTypes[type]);
    // Codes outside the table: the catch-all 999, the geographical grid 1000 and the local grids
    // 1001 to 1003. Anything else, 28 or a negative type for instance, gives an empty name, and
    // the list and name functions rely on that to skip it or to use a fallback.
    switch (type) {
    case 999: return LoadText(IDS_LG_PROJ_ANY_OTHER);
    case 1000: return LoadText(IDS_LG_PROJ_GEOGRAPHICAL_GRID);
    case 1001: return LoadText(IDS_LG_LOCAL_GRID_POINT_AZIMUTH);
    case 1002: return LoadText(IDS_LG_LOCAL_GRID_TWO_POINTS);
    case 1003: return LoadText(IDS_LG_LOCAL_GRID_BIN_GRID);
    default: return CString();
    }
}

CString ProjectionName(int type, int code, int codeType, int options, bool flag)
{
    CString name = ProjectionTypeName(type);
    if (!name.IsEmpty() && (options & kNameAnnotateDatum) != 0 && IsCorrectionGridType(codeType)) {
        name = Annotate(name, code, codeType, flag, 1);
    }
    return name;
}

// The index counts from 0. A null setup, an index out of range and an entry without a name all end
// in the survey datum text, whichever datum was asked for.
CString GetDatumName(const sGeodeticSetup* setup, int index)
{
    CString name;
    if (setup != nullptr && index >= 0 && index < kSetupUsedDatumCount) {
        name = DatumEntryName(&setup->DatumEntries[index], kNameAnnotateDatum, false);
    }
    return OrText(name, IDS_LG_SURVEY_DATUM);
}

CString GetSurveyDatumName(const sGeodeticSetup* setup) { return GetDatumName(setup, 0); }

CString GetEllipsoidName(const sGeodeticSetup* setup, int index)
{
    CString name;
    if (setup != nullptr && index >= 0 && index < kSetupUsedDatumCount) {
        name = EllipsoidEntryName(&setup->DatumEntries[index], 0, false);
    }
    return OrText(name, IDS_LG_UNDEFINED);
}

// The slot counts from 0 here, while the parameter text methods of the engine count slots from 1.
// The two datum numbers inside the record count from 1 and go through EntryOfNumber.
CString GetDatumShiftName(const sGeodeticSetup* setup, int slot)
{
    CString name;
    if (setup != nullptr && slot >= 0 && slot < kSetupShiftSlotCount) {
        const sDatumShiftRecord& record = setup->ShiftRecords[slot];
        name = DatumShiftRecordName(&record,
                                    EntryOfNumber(*setup, ReadRecordField<std::int32_t>(record.Bytes, kShiftFromDatum)),
                                    EntryOfNumber(*setup, ReadRecordField<std::int32_t>(record.Bytes, kShiftToDatum)),
                                    0, false);
    }
    return OrText(name, IDS_LG_UNDEFINED);
}

// Names the projection by its type. Options are 0, so a correction grid is not mentioned even
// though its code and type are passed on. The suffix is added only to a real name, never to the
// "undefined" fallback.
CString GetSetupProjectionName(const sGeodeticSetup* setup, const CString& suffix)
{
    CString name;
    if (setup != nullptr && setup->ProjectionType != 0) {
        name = ProjectionName(setup->ProjectionType, setup->ProjectionOptionA, setup->ProjectionOptionB, 0, false);
        if (!name.IsEmpty() && !suffix.IsEmpty()) name = FormatNameWithSuffix(name, suffix, 1);
    }
    return OrText(name, IDS_LG_UNDEFINED);
}

// The counterpart of GetSetupProjectionName that shows the name stored in the setup instead of the
// name of the type. The stored name is ignored while the projection type is 0.
CString GetSetupGridName(const sGeodeticSetup* setup, const CString& suffix)
{
    CString name;
    if (setup != nullptr && setup->ProjectionType != 0) {
        name = FieldText(reinterpret_cast<const unsigned char*>(setup->ProjectionName), kSetupNameSize);
        if (!name.IsEmpty() && !suffix.IsEmpty()) name = FormatNameWithSuffix(name, suffix, 1);
    }
    return OrText(name, IDS_LG_UNDEFINED);
}

// A level model wins over a geoid model. A VomCode of 1000 or less counts as none: 1003 with geoid
// 5 names model 1003, while 1000 with geoid 5 names model 5. With neither, the survey datum text
// is returned.
CString GetSetupHeightModelName(const sGeodeticSetup* setup)
{
    if (setup != nullptr) {
        if (setup->ChartDatum.VomCode > 1000) return GetModelDatumName(setup->ChartDatum.VomCode);
        if (setup->ChartDatum.GeoidCode > 0) return GetModelDatumName(setup->ChartDatum.GeoidCode);
    }
    return LoadText(IDS_LG_SURVEY_DATUM_MODEL);
}

CString GetSetupGeoidModelName(const sGeodeticSetup* setup)
{
    return GetModelDatumName(setup != nullptr ? setup->ChartDatum.GeoidCode : 0);
}

// Without a setup the code is 1000, which GetSetupHeightModelName treats as no level model; the
// geoid counterpart uses 0 in the same way.
CString GetSetupLevelModelName(const sGeodeticSetup* setup)
{
    return GetModelDatumName(setup != nullptr ? setup->ChartDatum.VomCode : 1000);
}

// Splits the packed code and applies the same precedence as GetSetupHeightModelName: a level code
// above 1000 first, then a geoid code of at least 1, then the survey datum text. That last text is
// the same for long and short names.
CString GetHeightModelName(int packedCode, bool longName)
{
    const int level = GetVomCode(packedCode);
    if (level > 1000) return GetModelName(level, longName);
    const int geoid = GetGeoidCode(packedCode);
    if (geoid < 1) return LoadText(IDS_LG_SURVEY_DATUM_MODEL);
    return GetModelName(geoid, longName);
}

CString GetModelDatumName(int code) { return CGeoidInfo(code).DatumName; }

CString GetModelShortName(int code) { return CGeoidInfo(code).ShortName; }

CString GetModelName(int code, bool longName) { return longName ? GetModelDatumName(code) : GetModelShortName(code); }

// ---- Selection lists -----------------------------------------------------

bool FillDatumCombo(CComboBox* box, const sGeodeticSetup* setup)
{
    if (box == nullptr) return false;
    box->ResetContent();
    if (setup == nullptr) {
        AddItem(*box, LoadText(IDS_LG_SURVEY_DATUM), 0);
        return true;
    }
    // The item data is the entry index, not the position in the box. If entries 0 and 2 are in
    // use, the second item carries 2, so callers must read the data and not the selection index.
    // Entries with number 0 or without a name are left out.
    for (int index = 0; index < kSetupUsedDatumCount; ++index) {
        const sDatumEntry& entry = setup->DatumEntries[index];
        if (ReadRecordField<std::int32_t>(entry.Bytes, kDatumEntryNumber) == 0) continue;
        const CString name = DatumEntryName(&entry, kNameAnnotateDatum, false);
        if (!name.IsEmpty()) AddItem(*box, name, index);
    }
    return box->GetCount() > 0;
}

// The item data tells the two grids apart. With a local grid, the stored name gets 1 and the
// projection below it gets 9; without one, the projection itself gets 1. So data 1 marks the
// setup's outermost grid in both cases.
bool FillGridCombo(CComboBox* box, const sGeodeticSetup* setup)
{
    if (box == nullptr) return false;
    box->ResetContent();
    if (setup == nullptr) return false;
    bool localGrid = false;
    if (setup->LocalGridKind != 0) {
        AddItem(*box, FieldText(reinterpret_cast<const unsigned char*>(setup->ProjectionName), kSetupNameSize), 1);
        localGrid = true;
    }
    if (setup->ProjectionType != 0) {
        AddItem(*box, ProjectionName(setup->ProjectionType, setup->ProjectionOptionA, setup->ProjectionOptionB, 0, false),
                localGrid ? 9 : 1);
    }
    if (box->GetCount() > 0) box->SetCurSel(0);
    return box->GetCount() > 0;
}

// Stores the type code as item data, so a selection can be read back without knowing the order. A
// type whose name is empty is left out.
bool FillProjectionTypeCombo(CComboBox* box)
{
    if (box == nullptr) return false;
    box->ResetContent();
    for (const int type : kProjectionListOrder) {
        const CString name = ProjectionTypeName(type);
        if (!name.IsEmpty()) AddItem(*box, name, type);
    }
    return box->GetCount() > 0;
}

// Positions count from 1: position 5 reads index 4 and gives type 23. The answer comes from the
// order table, not from a box, so it agrees with a box only if that box does not sort and no item
// was left out.
int ProjectionTypeAtPosition(int position)
{
    if (position < 1 || position > kProjectionListSize) return -1;
    return kProjectionListOrder[position - 1];
}

// The item data are the type codes ProjectionTypeName knows, with 0 for no local grid. The bin
// grid, 1003, has a name there but is not offered for selection here.
bool FillLocalGridCombo(CComboBox* box)
{
    if (box == nullptr) return false;
    box->ResetContent();
    AddItem(*box, LoadText(IDS_LG_PROJ_NOT_APPLICABLE), 0);
    AddItem(*box, LoadText(IDS_LG_LOCAL_GRID_POINT_AZIMUTH), 1001);
    AddItem(*box, LoadText(IDS_LG_LOCAL_GRID_TWO_POINTS), 1002);
    return true;
}

// Returns the position of the first item with this data, so duplicates further down are not found.
// The result -1 stands for a null box as well as for no match.
int FindComboItemByData(const CComboBox* box, int data)
{
    if (box == nullptr) return -1;
    const int count = box->GetCount();
    for (int i = 0; i < count; ++i) {
        if (ItemData(*box, i) == data) return i;
    }
    return -1;
}

bool FillGeoidComboWithDatum(CComboBox* box, const CString& name, int selected, int descriptive)
{
    if (box == nullptr) return false;
    const bool filled = FillGeoidModelCombo(box, 0, selected, 1, descriptive);
    ReplaceComboItem(box, name, 0, false);
    return filled;
}

// Replaces the text of one item while its place and data stay the same. Negative data are treated
// as 0. If no item has the data, nothing is inserted and only the selection is renewed. The result
// is the index selected afterwards.
int ReplaceComboItem(CComboBox* box, const CString& text, int data, bool keepSelection)
{
    if (box == nullptr) return -1;
    // The selection is remembered by its data and before the deletion, because deleting and
    // inserting shift the indices and can drop the selection.
    const int current = box->GetCurSel();
    const int selectedData = current >= 0 ? ItemData(*box, current) : 0;
    const int target = data > 0 ? data : 0;
    const int index = FindComboItemByData(box, target);
    if (index >= 0) {
        box->DeleteString(static_cast<UINT>(index));
        // InsertString puts the item exactly where the old one was, even in a sorting box, where
        // AddString would move it. An empty text becomes the survey datum text.
        const int at = box->InsertString(index, text.IsEmpty() ? LoadText(IDS_LG_SURVEY_DATUM) : text);
        if (at >= 0) box->SetItemData(at, static_cast<DWORD_PTR>(static_cast<INT_PTR>(target)));
    }
    return Reselect(*box, keepSelection, current >= 0, selectedData);
}

// Puts the second datum directly above the item with data 0, under negated data so that it cannot
// clash with positive model codes: data 1 is stored as -1. An earlier item with the same data is
// removed first, so repeated calls do not add up.
int InsertSecondDatumItem(CComboBox* box, const CString& text, int data, bool keepSelection)
{
    if (box == nullptr) return -1;
    const int current = box->GetCurSel();
    const int selectedData = current >= 0 ? ItemData(*box, current) : 0;
    const int d = data < 0 ? -1 : -data;
    const int old = FindComboItemByData(box, d);
    if (old >= 0) box->DeleteString(static_cast<UINT>(old));
    // Looked up only after the deletion, which may have moved the item with data 0 up by one.
    // Without such an item the new one goes to the top.
    int before = FindComboItemByData(box, 0);
    if (before < 0) before = 0;
    const int at = box->InsertString(before, text.IsEmpty() ? LoadText(IDS_LG_SECOND_DATUM) : text);
    if (at >= 0) box->SetItemData(at, static_cast<DWORD_PTR>(static_cast<INT_PTR>(d)));
    return Reselect(*box, keepSelection, current >= 0, selectedData);
}

bool FillHeightModelCombo(CComboBox* box, int selected, int descriptive)
{
    return FillHeightModelCombo(box, 0, selected, 1, descriptive);
}

bool FillGeoidModelCombo(CComboBox* box, int selected, int descriptive)
{
    return FillGeoidModelCombo(box, 0, selected, 1, descriptive);
}

// Passes 1000 as the code for "no model", where the geoid and the combined height lists pass 0;
// this matches the defaults of GetSetupLevelModelName and GetSetupGeoidModelName.
bool FillLevelModelCombo(CComboBox* box, int selected, int descriptive)
{
    return FillLevelModelCombo(box, 1000, selected, 1, descriptive);
}

// ---- Engine: parameter texts and setup tests --------------------------------

namespace {

// Sets the trimmed label and value; returns the value's length.
int SetRow(CString& label, CString& value, const char* labelText, const CString& valueText)
{
    label = labelText;
    label.TrimRight();
    label.TrimLeft();
    value = valueText;
    value.TrimRight();
    value.TrimLeft();
    return value.GetLength();
}

CString Formatted(const char* format, double number)
{
    CString text;
    text.Format(format, number);
    return text;
}

// Rows 0..10 shared by the shift and the epoch-rate records.
int ShiftRecordRow(const sGeodeticSetup& setup, int slot, const sDatumShiftRecord& record, int row, CString& label,
                   CString& value)
{
    // The same row layout serves two records because both keep their fields at the same offsets.
    // Any row handled here returns 0 or more, so -1 is free to tell the caller that the row is one
    // of its own.
    const unsigned char* bytes = record.Bytes;
    static constexpr const char* kAxisLabels[] = {"X shift (dX)", "Y shift (dY)", "Z shift (dZ)",
                                                  "X rotation (Rx)", "Y rotation (Ry)", "Z rotation (Rz)"};
    switch (row) {
    case 0: return SetRow(label, value, "Datumshift", "Datumshift");
    // The name is taken from the slot's shift record even when the epoch-rate record is being
    // shown.
    case 1: return SetRow(label, value, "From datum to datum", GetDatumShiftName(&setup, slot));
    case 2: case 3: case 4:
        // The three shifts are consecutive 8-byte doubles, so row 3 reads the field 8 bytes after
        // kShiftDx and takes label 1. The rotations do the same from kShiftRx, with row 5 as their
        // first and label 3.
        return SetRow(label, value, kAxisLabels[row - 2],
                      Formatted("%+.6lf", ReadRecordField<double>(bytes, kShiftDx + 8 * static_cast<std::size_t>(row - 2))));
    case 5: case 6: case 7:
        return SetRow(label, value, kAxisLabels[row - 2],
                      Formatted("%+.8lf \"", ReadRecordField<double>(bytes, kShiftRx + 8 * static_cast<std::size_t>(row - 5))));
    case 8:
        return SetRow(label, value, "Scale correction", Formatted("%+.10lf ppm", ReadRecordField<double>(bytes, kShiftScalePpm)));
    case 9: {
        // Values other than 0 and 1 leave the text empty; the row is still shown with its label.
        const int convention = ReadRecordField<std::int32_t>(bytes, kShiftRotationConvention);
        const char* text = convention == 1 ? "Coordinate frame rotation" : convention == 0 ? "Position vector rotation" : "";
        return SetRow(label, value, "Rotation convention", text);
    }
    case 10:
        return SetRow(label, value, "Datumshift option",
                      OrText(GetShiftDescription(ReadRecordField<std::int32_t>(bytes, kShiftTransformationCode)),
                             IDS_LG_NOT_USED));
    default: return -1;  // not a shared row
    }
}

// The type codes overlap on purpose of these tests: 20 is both time-dependent and seven-parameter,
// 30 both time-dependent and ten-parameter, while 0 and 10 are the forms without time.
bool IsTimeDependentSlotType(int type) { return type == 20 || type == 30; }
bool IsSevenParameterSlotType(int type) { return type == 0 || type == 20; }
bool IsTenParameterSlotType(int type) { return type == 10 || type == 30; }
bool IsPrimeMeridianSlotType(int type) { return type == 8900; }
bool IsNorthSeaSlotType(int type) { return type == 1; }
bool IsRd4(int type) { return type == 4; }
bool IsRd5(int type) { return type == 5; }
bool IsRd8(int type) { return type == 8; }
bool IsRd9(int type) { return type == 9; }
bool IsOstn02Type(int type) { return type == 6; }
bool IsOstn15Type(int type) { return type == 16; }
bool IsIrishType(int type) { return type == 7; }

// Stands in where the slot type alone decides, so that SlotTest needs no special case.
bool AnySpheroid(const CSpheroid&) { return true; }
// The spheroid tests return a grade and not a yes or no, so the thresholds matter: International
// 1924 must reach 2 here, while 1 is enough for WGS 84.
bool NorthSeaSpheroid(const CSpheroid& s) { return s.IsInternational1924() > 1 || s.IsWGS84() > 0; }
// Each of these accepts the spheroids of both ends of the shift, ETRS 89 and the national one, so
// the answer can be yes for either datum of the pair.
bool RdSpheroid(const CSpheroid& s) { return s.IsETRS89() > 1 || s.IsBessel1841() > 1; }
bool OstnSpheroid(const CSpheroid& s) { return s.IsETRS89() > 1 || s.IsAiry1830() > 1; }
bool IrishSpheroid(const CSpheroid& s) { return s.IsETRS89() > 1 || s.IsAiry1849() > 1; }

int DatumGridKind(const CSpheroid& s)
{
    // The result -1 stands for a spheroid without a grid and so matches neither kind 2 nor kind 3,
    // which the grid tests below ask for.
    const auto& grid = s.GetDatumGrid();
    return grid ? grid->GetKind() : -1;
}

}  // namespace

int CDatumTrafo::GetDatumParameterCount() const { return GetState() > 0 ? 6 : 0; }

int CDatumTrafo::GetDatumParameterText(int index, int row, CString& label, CString& value) const
{
    std::lock_guard lock(m_Mutex);
    // Both outputs are set before any test, so a refused index or row leaves the "undefined" label
    // and an empty value, with 0 returned, instead of old text from the caller.
    label = LoadText(IDS_LG_UNDEFINED);
    value.Empty();
    if (index < 0 || index >= kSetupUsedDatumCount) return 0;
    const sDatumEntry& entry = m_WorkingSetup.DatumEntries[index];
    const double a = ReadRecordField<double>(entry.Bytes, kDatumEntrySemiMajorAxis);
    const double invF = ReadRecordField<double>(entry.Bytes, kDatumEntryInverseFlattening);
    switch (row) {
    case 0:
        // Only the first two entries have a role text; a higher index gives an empty value.
        return SetRow(label, value, "Datum",
                      index == 0 ? LoadText(IDS_LG_SURVEY_DATUM) : index == 1 ? LoadText(IDS_LG_SECOND_DATUM) : CString());
    case 1: return SetRow(label, value, "Datum name", GetDatumName(&m_WorkingSetup, index));
    case 2: return SetRow(label, value, "Spheroid name", OrText(EllipsoidEntryName(&entry, 0, false), IDS_LG_UNDEFINED));
    case 3: return SetRow(label, value, "Semi-major axis (a)", Formatted("%.3lf", a));
    // The semi-minor axis is not read from the entry but derived from the semi-major axis and the
    // inverse flattening, so it follows any change of those two.
    case 4: return SetRow(label, value, "Semi-minor axis (b)", Formatted("%.3lf", SemiMinorFromInverseFlattening(a, invF)));
    case 5: return SetRow(label, value, "Inverse flattening (1/f)", Formatted("%.7lf", invF));
    case 6:
        return SetRow(label, value, "Conversion factor to meters",
                      Formatted("%.14lf", ReadRecordField<double>(entry.Bytes, kDatumEntryAxisUnitFactor)));
    // One row with two labels: a prime meridian type is stored in the same fields as the other
    // datum options. A code without a description shows the "not used" text.
    case 7: {
        const int type = ReadRecordField<std::int16_t>(entry.Bytes, kDatumEntryTransformationType);
        const int code = ReadRecordField<std::int16_t>(entry.Bytes, kDatumEntryTransformationCode);
        return SetRow(label, value, IsPrimeMeridianType(type) ? "Prime Meridian" : "Datum option",
                      OrText(GetShiftDescription(code), IDS_LG_NOT_USED));
    }
    default: return 0;
    }
}

int CDatumTrafo::GetDatumShiftParameterCount() const
{
    std::lock_guard lock(m_Mutex);
    // Shift parameters exist only in state 2. A missing shift object counts like one whose
    // coordinate form is not 1 and gives 9.
    if (GetState() != 2) return 0;
    return m_pDatumShift && m_pDatumShift->m_nCoordinateForm == 1 ? 10 : 9;
}

int CDatumTrafo::GetDatumEpochParameterCount() const { return GetDatumShiftParameterCount(); }

int CDatumTrafo::GetDatumShiftParameterText(int slotNumber, int row, CString& label, CString& value) const
{
    std::lock_guard lock(m_Mutex);
    label = LoadText(IDS_LG_UNDEFINED);
    value.Empty();
    // Slot numbers count from 1 here and are turned into an index below, so number 1 reads slot 0.
    if (GetState() != 2 || slotNumber < 1 || slotNumber > 3) return 0;
    const int slot = slotNumber - 1;
    // The shared rows are tried first. A result of 0 is a finished row with an empty value, so
    // only a negative one may go on to the rotation point rows 11 to 14.
    const int shared = ShiftRecordRow(m_WorkingSetup, slot, m_WorkingSetup.ShiftRecords[slot], row, label, value);
    if (shared >= 0) return shared;
    const unsigned char* point = m_WorkingSetup.RotationPointRecords[slot].Bytes;
    static constexpr const char* kPointLabels[] = {"X rotation point (Xp)", "Y rotation point (Yp)",
                                                   "Z rotation point (Zp)"};
    switch (row) {
    case 11: {
        const int defined = ReadRecordField<std::int32_t>(point, kRotationPointDefined);
        return SetRow(label, value, "Rotation center point",
                      defined == 0 ? LoadText(IDS_LG_NOT_DEFINED) : defined == 1 ? LoadText(IDS_LG_DEFINED) : CString());
    }
    // Row 13 takes label 1 and reads the double 8 bytes after kRotationPointX, the Y coordinate.
    case 12: case 13: case 14:
        return SetRow(label, value, kPointLabels[row - 12],
                      Formatted("%+.6lf", ReadRecordField<double>(point, kRotationPointX + 8 * static_cast<std::size_t>(row - 12))));
    default: return 0;
    }
}

int CDatumTrafo::GetDatumEpochParameterText(int slotNumber, int row, CString& label, CString& value) const
{
    std::lock_guard lock(m_Mutex);
    label = LoadText(IDS_LG_UNDEFINED);
    value.Empty();
    if (GetState() != 2 || slotNumber < 1 || slotNumber > 3) return 0;
    const int slot = slotNumber - 1;
    // Same layout as the shift rows, but filled from the slot's rate record; rows 11 to 14 then
    // come from its epoch record.
    const int shared = ShiftRecordRow(m_WorkingSetup, slot, m_WorkingSetup.EpochRateRecords[slot], row, label, value);
    if (shared >= 0) return shared;
    const unsigned char* epoch = m_WorkingSetup.EpochRecords[slot].Bytes;
    static constexpr const char* kEpochLabels[] = {"Reference Epoch (t0)", "Fixed Transformation Epoch (t)",
                                                   "Dynamic Transformation Epoch (t)"};
    switch (row) {
    case 11: {
        // The kind doubles as an index into the labels: 1 shows the fixed epoch text and 2 the
        // dynamic one. Other non-zero kinds leave the value empty, so the table is not read out of
        // range.
        const int kind = ReadRecordField<std::int32_t>(epoch, kEpochKind);
        CString text;
        if (kind == 0) text = LoadText(IDS_LG_NOT_DEFINED);
        else if (kind == 1 || kind == 2) text = kEpochLabels[kind];
        return SetRow(label, value, kEpochLabels[0], text);
    }
    // Three consecutive doubles from kEpochReference: row 12 is the reference epoch, row 13 the
    // fixed one 8 bytes on and row 14 the dynamic one 16 bytes on.
    case 12: case 13: case 14:
        return SetRow(label, value, kEpochLabels[row - 12],
                      Formatted("%.4lf", ReadRecordField<double>(epoch, kEpochReference + 8 * static_cast<std::size_t>(row - 12))));
    default: return 0;
    }
}

int CDatumTrafo::GetProjectionParameterCount() const
{
    std::lock_guard lock(m_Mutex);
    const int type = m_WorkingSetup.ProjectionType;
    switch (type) {
    case 6: case 9: case 12: case 13: case 15: case 16: case 19: case 21: case 22: return 8;
    case 5: case 20: return 7;
    // The only type whose count depends on the data: a non-zero parameter at index 5 adds a
    // seventh row.
    case 10: return m_WorkingSetup.ProjectionParameters[5] != 0.0 ? 7 : 6;
    // Types 1 to 22 without a case of their own, such as 1 to 4, have 6 parameters. Type 0,
    // negative types and everything above 22, including the geographical grid 1000, have none.
    default: return type <= 0 || type > 22 ? 0 : 6;
    }
}

// A negative slot, or a state below 2, asks for the option bound to the datum entry; otherwise the
// slot answers and the datum index is ignored. The fallbacks differ: a valid slot without a
// description reads "not used", while a slot out of range or a datum without a bound option reads
// "none".
CString CDatumTrafo::GetDatumShiftOptionName(int index, int slot) const
{
    std::lock_guard lock(m_Mutex);
    CString text;
    if (slot < 0 || GetState() < 2) {
        if (index >= 0 && index < kSetupUsedDatumCount) {
            const unsigned char* entry = m_WorkingSetup.DatumEntries[index].Bytes;
            if (IsDatumBoundShiftType(ReadRecordField<std::int16_t>(entry, kDatumEntryTransformationType))) {
                text = GetShiftDescription(ReadRecordField<std::int16_t>(entry, kDatumEntryTransformationCode));
            }
        }
    } else if (slot < kSetupShiftSlotCount) {
        text = OrText(GetShiftDescription(ReadRecordField<std::int32_t>(m_WorkingSetup.ShiftRecords[slot].Bytes,
                                                                          kShiftTransformationCode)),
                      IDS_LG_NOT_USED);
    }
    text.TrimRight();
    return OrText(text, IDS_LG_NONE);
}

// Chooses between datum entry and slot exactly as GetDatumShiftOptionName does, but names the type
// instead of describing the code.
CString CDatumTrafo::GetDatumShiftTypeName(int index, int slot) const
{
    std::lock_guard lock(m_Mutex);
    CString text;
    if (slot < 0 || GetState() < 2) {
        if (index >= 0 && index < kSetupUsedDatumCount) {
            const int type = ReadRecordField<std::int16_t>(m_WorkingSetup.DatumEntries[index].Bytes,
                                                           kDatumEntryTransformationType);
            if (IsDatumBoundShiftType(type)) text = GetShiftTypeName(type);
        }
    } else if (slot < kSetupShiftSlotCount) {
        text = OrText(GetShiftTypeName(SlotShiftType(slot)), IDS_LG_NOT_USED);
    }
    text.TrimRight();
    return OrText(text, IDS_LG_NONE);
}

// Answers only for the two selected datums; any other index gives null, and the tests built on it
// then return false. It takes no lock, so callers hold it, and the pointer stays valid only until
// the next Prepare.
const CSpheroid* CDatumTrafo::SpheroidOfDatum(int datum) const
{
    if (!m_pPrimarySpheroid) return nullptr;
    // The secondary is tested with its object because a single-datum engine has equal indices and
    // no secondary spheroid; the next line then returns the primary one.
    if (datum == m_nSecondaryDatum && m_pSecondarySpheroid) return m_pSecondarySpheroid.get();
    if (datum == m_nPrimaryDatum || datum == m_nSecondaryDatum) return m_pPrimarySpheroid.get();
    return nullptr;
}

// Reads the type stored in the working setup, not that of the prepared shift object. The -1 for a
// slot out of range matches none of the type tests.
int CDatumTrafo::SlotShiftType(int slot) const
{
    if (slot < 0 || slot >= kSetupShiftSlotCount) return -1;
    return ReadRecordField<std::int32_t>(m_WorkingSetup.ShiftRecords[slot].Bytes, kShiftTransformationType);
}

// Common core of the shift tests below: the slot's type and the datum's spheroid must both pass.
// The slot counts from 0, and nothing here requires it to be the slot that links the selected
// datums.
bool CDatumTrafo::SlotTest(int datum, int slot, bool (*typeTest)(int), bool (*spheroidTest)(const CSpheroid&)) const
{
    std::lock_guard lock(m_Mutex);
    const CSpheroid* spheroid = SpheroidOfDatum(datum);
    if (spheroid == nullptr || slot < 0 || slot >= kSetupShiftSlotCount) return false;
    return typeTest(SlotShiftType(slot)) && spheroidTest(*spheroid);
}

bool CDatumTrafo::IsTimeDependentShift(int datum, int slot) const
{
    return SlotTest(datum, slot, IsTimeDependentSlotType, AnySpheroid);
}
bool CDatumTrafo::IsSevenParameterShift(int datum, int slot) const
{
    return SlotTest(datum, slot, IsSevenParameterSlotType, AnySpheroid);
}
bool CDatumTrafo::IsTenParameterShift(int datum, int slot) const
{
    return SlotTest(datum, slot, IsTenParameterSlotType, AnySpheroid);
}
bool CDatumTrafo::IsPrimeMeridianSlot(int datum, int slot) const
{
    return SlotTest(datum, slot, IsPrimeMeridianSlotType, AnySpheroid);
}
bool CDatumTrafo::IsNorthSeaShiftDatum(int datum, int slot) const
{
    return SlotTest(datum, slot, IsNorthSeaSlotType, NorthSeaSpheroid);
}
// The four variants differ only in the slot type they accept, 4, 5, 8 or 9, so at most one of them
// is true for a given slot.
bool CDatumTrafo::IsRdnaptransShiftDatum4(int datum, int slot) const { return SlotTest(datum, slot, IsRd4, RdSpheroid); }
bool CDatumTrafo::IsRdnaptransShiftDatum5(int datum, int slot) const { return SlotTest(datum, slot, IsRd5, RdSpheroid); }
bool CDatumTrafo::IsRdnaptransShiftDatum8(int datum, int slot) const { return SlotTest(datum, slot, IsRd8, RdSpheroid); }
bool CDatumTrafo::IsRdnaptransShiftDatum9(int datum, int slot) const { return SlotTest(datum, slot, IsRd9, RdSpheroid); }
bool CDatumTrafo::IsOstn02ShiftDatum(int datum, int slot) const
{
    return SlotTest(datum, slot, IsOstn02Type, OstnSpheroid);
}
bool CDatumTrafo::IsOstn15ShiftDatum(int datum, int slot) const
{
    return SlotTest(datum, slot, IsOstn15Type, OstnSpheroid);
}
bool CDatumTrafo::IsIrishShiftDatum(int datum, int slot) const
{
    return SlotTest(datum, slot, IsIrishType, IrishSpheroid);
}

// Looks at the grid attached to the spheroid and not at a shift slot. Grid kind 3 counts only on a
// NAD 83 spheroid; HasNadconGrid asks for kind 2 and also accepts Clarke 1866.
bool CDatumTrafo::HasHarnGrid(int datum) const
{
    std::lock_guard lock(m_Mutex);
    const CSpheroid* spheroid = SpheroidOfDatum(datum);
    return spheroid != nullptr && spheroid->IsNAD83() > 0 && DatumGridKind(*spheroid) == 3;
}

bool CDatumTrafo::HasNadconGrid(int datum) const
{
    std::lock_guard lock(m_Mutex);
    const CSpheroid* spheroid = SpheroidOfDatum(datum);
    return spheroid != nullptr && (spheroid->IsClarke1866() > 1 || spheroid->IsNAD83() > 0) &&
           DatumGridKind(*spheroid) == 2;
}

// The level is the lowest grade accepted, so a higher level is a stricter test. A datum that is
// not selected gives false at any level.
bool CDatumTrafo::IsWgs84Datum(int datum, int level) const
{
    std::lock_guard lock(m_Mutex);
    const CSpheroid* spheroid = SpheroidOfDatum(datum);
    return spheroid != nullptr && spheroid->IsWGS84() >= level;
}

bool CDatumTrafo::IsGrs80Datum(int datum, int level) const
{
    std::lock_guard lock(m_Mutex);
    const CSpheroid* spheroid = SpheroidOfDatum(datum);
    return spheroid != nullptr && spheroid->IsGRS80() >= level;
}

// The result and the zone answer different questions. With a local grid the zone is still filled
// in but false is returned, so callers must not take false to mean that the zone is 0.
bool CDatumTrafo::GetUtmZone(int& zone) const
{
    std::lock_guard lock(m_Mutex);
    zone = 0;
    const int type = m_WorkingSetup.ProjectionType;
    // Types 1 and 2 are UTM north and south; for other types, or before a primary spheroid exists,
    // the zone stays 0.
    if (!m_pPrimarySpheroid || (type != 1 && type != 2)) return false;
    // With a local grid the zone is that of the projection it wraps.
    const CProjection* projection =
        m_pPrimaryPlainProjection ? m_pPrimaryPlainProjection.get() : m_pPrimaryProjection;
    if (projection == nullptr) return false;
    zone = projection->GetUtmZone();
    // Tests the owned local grid and not the active projection, so switching the grid off with
    // UsePrimaryLocalGrid does not change the result.
    return !m_pPrimaryLocalGrid;
}
