// Names of datums, ellipsoids, datum shifts, projections and height models,
// and the selection lists of the setup dialogs, built from a setup block and
// the string table.
#include "legacy_geodesy/engine/geodesy_texts.h"

#include <cstring>

#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "legacy_geodesy/geoid/geoid_info.h"
#include "legacy_geodesy/geoid/height_model_lists.h"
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
    std::size_t length = 0;
    while (length < size && bytes[length] != 0) ++length;
    CString text(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
    text.TrimRight();
    return text;
}

// The part before the first "(" with the display name appended in `style`.
CString Annotate(const CString& name, int code, int type, bool flag, int style)
{
    const int open = name.Find('(');
    const CString head = open >= 0 ? name.Left(open) : name;
    return FormatNameWithSuffix(head, GetShiftDisplayName(code, type, flag), style);
}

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

const sDatumEntry* EntryOfNumber(const sGeodeticSetup& setup, int number)
{
    if (number < 1 || number > kSetupUsedDatumCount) return nullptr;
    return &setup.DatumEntries[number - 1];
}

constexpr int kProjectionListOrder[] = {1,  2,  3,  4,  23, 7,  13, 9,  8,  5,  20, 6,
                                        21, 22, 19, 17, 18, 10, 14, 11, 15, 16, 12};
constexpr int kProjectionListSize = static_cast<int>(sizeof kProjectionListOrder / sizeof kProjectionListOrder[0]);

void AddItem(CComboBox& box, const CString& text, int data)
{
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
    if (from.IsEmpty() || to.IsEmpty()) return CString();
    CString name;
    name.Format("%s to %s", from.GetString(), to.GetString());
    const int type = ReadRecordField<std::int32_t>(shift->Bytes, kShiftTransformationType);
    if ((options & kNameAnnotateShift) != 0 && IsDatumShiftType(type)) {
        const int code = ReadRecordField<std::int32_t>(shift->Bytes, kShiftTransformationCode);
        name = Annotate(name, code, type, flag, 2);
    }
    return name;
}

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

CString GetSetupProjectionName(const sGeodeticSetup* setup, const CString& suffix)
{
    CString name;
    if (setup != nullptr && setup->ProjectionType != 0) {
        name = ProjectionName(setup->ProjectionType, setup->ProjectionOptionA, setup->ProjectionOptionB, 0, false);
        if (!name.IsEmpty() && !suffix.IsEmpty()) name = FormatNameWithSuffix(name, suffix, 1);
    }
    return OrText(name, IDS_LG_UNDEFINED);
}

CString GetSetupGridName(const sGeodeticSetup* setup, const CString& suffix)
{
    CString name;
    if (setup != nullptr && setup->ProjectionType != 0) {
        name = FieldText(reinterpret_cast<const unsigned char*>(setup->ProjectionName), kSetupNameSize);
        if (!name.IsEmpty() && !suffix.IsEmpty()) name = FormatNameWithSuffix(name, suffix, 1);
    }
    return OrText(name, IDS_LG_UNDEFINED);
}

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

CString GetSetupLevelModelName(const sGeodeticSetup* setup)
{
    return GetModelDatumName(setup != nullptr ? setup->ChartDatum.VomCode : 1000);
}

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
    for (int index = 0; index < kSetupUsedDatumCount; ++index) {
        const sDatumEntry& entry = setup->DatumEntries[index];
        if (ReadRecordField<std::int32_t>(entry.Bytes, kDatumEntryNumber) == 0) continue;
        const CString name = DatumEntryName(&entry, kNameAnnotateDatum, false);
        if (!name.IsEmpty()) AddItem(*box, name, index);
    }
    return box->GetCount() > 0;
}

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

int ProjectionTypeAtPosition(int position)
{
    if (position < 1 || position > kProjectionListSize) return -1;
    return kProjectionListOrder[position - 1];
}

bool FillLocalGridCombo(CComboBox* box)
{
    if (box == nullptr) return false;
    box->ResetContent();
    AddItem(*box, LoadText(IDS_LG_PROJ_NOT_APPLICABLE), 0);
    AddItem(*box, LoadText(IDS_LG_LOCAL_GRID_POINT_AZIMUTH), 1001);
    AddItem(*box, LoadText(IDS_LG_LOCAL_GRID_TWO_POINTS), 1002);
    return true;
}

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

int ReplaceComboItem(CComboBox* box, const CString& text, int data, bool keepSelection)
{
    if (box == nullptr) return -1;
    const int current = box->GetCurSel();
    const int selectedData = current >= 0 ? ItemData(*box, current) : 0;
    const int target = data > 0 ? data : 0;
    const int index = FindComboItemByData(box, target);
    if (index >= 0) {
        box->DeleteString(static_cast<UINT>(index));
        const int at = box->InsertString(index, text.IsEmpty() ? LoadText(IDS_LG_SURVEY_DATUM) : text);
        if (at >= 0) box->SetItemData(at, static_cast<DWORD_PTR>(static_cast<INT_PTR>(target)));
    }
    return Reselect(*box, keepSelection, current >= 0, selectedData);
}

int InsertSecondDatumItem(CComboBox* box, const CString& text, int data, bool keepSelection)
{
    if (box == nullptr) return -1;
    const int current = box->GetCurSel();
    const int selectedData = current >= 0 ? ItemData(*box, current) : 0;
    const int d = data < 0 ? -1 : -data;
    const int old = FindComboItemByData(box, d);
    if (old >= 0) box->DeleteString(static_cast<UINT>(old));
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

bool FillLevelModelCombo(CComboBox* box, int selected, int descriptive)
{
    return FillLevelModelCombo(box, 1000, selected, 1, descriptive);
}
