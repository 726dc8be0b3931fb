// The datum-shift catalogue: the built-in entries and type table, the
// "SHIFTS.DAT" reader, entries made from the newer geodesy library's shift
// models, and the prime-meridian object.
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"

#include <array>
#include <atomic>
#include <cstdlib>

#include "foundation/math/math_constants.h"
#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/meridian_catalogue.h"
#include "geo2/base/legacy_shift_kind.h"
#include "geo2/engine/models/grid_model_parameters.h"
#include "geo2/catalogues/model_id.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "legacy_geodesy/datums/catalogue_file.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/datums/spheroid_list.h"
#include "legacy_geodesy/engine/setup_records.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "legacy_geodesy/engine/geo2_guards.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"
#include "platform/mfc/file_exception.h"

namespace {

constexpr double kCatalogueEllipsoidTolerance = 0.0001;
constexpr int kGrs80SpheroidId = 24;
constexpr int kWgs84SpheroidId = 23;

// Process-wide choice of catalogue: 1 takes entries from the newer geodesy library, 0 reads the
// shift file. With any other value Load and Exists return false.
std::atomic<int> g_shift_source{1};

// The rows of kBuiltIns fill these fields by position, so inserting or reordering a field means
// editing every row.
struct BuiltInEntry {
    int id;
    int type;
    int count;
    int from;
    int to;
    const char* description;
    double value;
    int status;
    int projection_type;
    const char* file_name;
};

// The size has to equal the number of rows, as a spare element would be zero-filled, with id 0 and
// null strings. The count column agrees with GetShiftParameterCount for each type used here;
// change both together. Ids 1, 101 and 201 share type 1 and are told apart by id alone.
constexpr std::array<BuiltInEntry, 17> kBuiltIns{{
        {0, 0, 7, 0, 0, "Helmert 7-Parameter Transformation", 0.0, 1, 0, ""},
        {1, 1, 7, 7, 23, "WGS84 to ED50 via ED87 (Interpolation)", 1.28, 1, 0, ""},
        {51, 4, 10, 2, 24, "ETRS89 to RD (RDNAPTRANS 2000)", 0.01, 1, 0, ""},
        {52, 5, 10, 2, 24, "ETRS89 to RD (RDNAPTRANS 2004)", 0.01, 1, 0, ""},
        {53, 6, 7, 1, 24, "ETRS89 to OSGB36 Grid (OSTN02)", 0.1, 1, 0, ""},
        {54, 7, 7, 30, 24, "ETRS89 to Irish Grid (OSi/OSNI)", 0.4, 1, 0, ""},
        {55, 16, 7, 1, 24, "ETRS89 to OSGB36 Grid (OSTN15)", 0.1, 1, 0, ""},
        {58, 8, 10, 2, 24, "ETRS89 to RD (RDNAPTRANS 2008)", 0.01, 1, 0, ""},
        {59, 9, 7, 2, 24, "ETRS89 to RD (RDNAPTRANS 2018)", 0.01, 1, 0, ""},
        {60, 20, 7, 0, 0, "Time-dependent Helmert Transformation", 0.0, 1, 0, ""},
        {61, 11, 3, 0, 0, "Abridged Molodensky Transformation", 0.0, 1, 0, ""},
        {100, 10, 10, 0, 0, "Molodensky 10-Parameter Transformation", 0.0, 1, 0, ""},
        {101, 1, 7, 7, 23, "WGS84 to ED50 via ED87 (South of 62N)", 1.28, 1, 0, ""},
        {157, 15, 0, 7, 0, "BD72/LB72 correctiegrid (Belgium)", 0.01, 2, 6, "BD72LB72"},
        {158, 15, 0, 2, 0, "RDNAPTRANS correctiegrid", 0.01, 2, 14, "RDNAPTRANS"},
        {159, 19, 7, 2, 24, "ETRS89 to Pseudo-RD (2018)", 0.01, 1, 0, ""},
        {201, 1, 7, 7, 23, "WGS84 to ED50 via ED87 (OGP S&P 10)", 4.6, 1, 0, ""},
}};

const BuiltInEntry* FindBuiltIn(int id)
{
    for (const BuiltInEntry& entry : kBuiltIns)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Spheroid id of a model ellipsoid for SetFromGridModel; 0 when unusable.
int ModelSpheroidId(const Zav::geo2::datum_ellipsoid& ellipsoid, int type, bool is_target)
{
    // Written as negated comparisons so that NaN is rejected too. A flattening of exactly 0, a
    // sphere, is accepted.
    if (!(ellipsoid.semi_major_axis() > 0.0) || !(ellipsoid.flattening() >= 0.0))
        return 0;
    // Type 3 has fixed ids, source 24 and target 0, whatever figure the model states.
    if (type == 3)
        return is_target ? 0 : kGrs80SpheroidId;
    // GRS 1980 and WGS 84 share the semi-major axis and differ by only about 0.1 mm in the
    // semi-minor one, so for a figure close to both the order of these tests decides.
    if (ellipsoid.is_grs80(3, kCatalogueEllipsoidTolerance))
        return kGrs80SpheroidId;
    if (ellipsoid.is_wgs84(3, kCatalogueEllipsoidTolerance))
        return kWgs84SpheroidId;
    // Gives -1 for a valid figure that the spheroid list does not hold, as distinct from the 0 for
    // an unusable one.
    return SpheroidIdOfEllipsoid(ellipsoid);
}

// File name without folder and extension.
CString BareTitle(const CString& path)
{
    CString name = path;
    // ReverseFind returns -1 when nothing is found, so the larger result is the last separator of
    // either kind.
    const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
    if (slash >= 0)
        name = name.Mid(slash + 1);
    // Searched only after the folder is cut off, so a dot in a folder name does no harm:
    // "a.b\grid" gives "grid".
    const int dot = name.ReverseFind('.');
    if (dot >= 0)
        name = name.Left(dot);
    return name;
}

}  // namespace

// --- CShiftInfo --------------------------------------------------------------

void CShiftInfo::Reset()
{
    // -1 stands for unset because 0 is a real id and a real type.
    m_nId = -1;
    m_nType = -1;
    m_nStatus = -1;
    m_nParameterCount = 0;
    m_nFromSpheroid = -1;
    m_nToSpheroid = -1;
    m_nProjectionType = -1;
    m_strFileName.Empty();
    m_strDescription.Empty();
    m_dValue = 0.0;
}

// A field added to the class has to be added here, in Reset and in BuiltInShiftInfo as well.
void CShiftInfo::CopyFields(const CShiftInfo& other)
{
    m_nId = other.m_nId;
    m_nType = other.m_nType;
    m_nStatus = other.m_nStatus;
    m_nParameterCount = other.m_nParameterCount;
    m_nFromSpheroid = other.m_nFromSpheroid;
    m_nToSpheroid = other.m_nToSpheroid;
    m_nProjectionType = other.m_nProjectionType;
    m_strFileName = other.m_strFileName;
    m_strDescription = other.m_strDescription;
    m_dValue = other.m_dValue;
}

// The spheroid pair matches in either order, but the id has to agree too.
bool CShiftInfo::Matches(int a, int b, int id) const
{
    const bool same_pair = (m_nFromSpheroid == a && m_nToSpheroid == b) || (m_nFromSpheroid == b && m_nToSpheroid == a);
    return same_pair && m_nId == id;
}

// Reads the columns strictly in order; a line that ends early leaves the remaining fields at their
// Reset values. With version 1, "157,F,15,7,6,BD72LB72,Grid,0.01" gives id 157, status 2, type 15,
// from 7, projection type 6 and to 0.
void CShiftInfo::ParseLine(const char* line, int version)
{
    Reset();
    const std::vector<std::string> fields = Zav::legacy::SplitFields(line, ',');
    std::size_t next = 0;
    auto has = [&fields, &next] { return next < fields.size(); };
    m_nId = std::atoi(fields[next++].c_str());
    if (has()) {
        const std::string& status = fields[next++];
        // Only the first letter counts: A gives 1, F gives 2, and anything else or an empty field
        // gives 0.
        m_nStatus = status.empty() ? 0 : status[0] == 'A' ? 1 : status[0] == 'F' ? 2 : 0;
    }
    // Version 0 lines have no type column. Reading one there would move every later field by one
    // place, so the type stays -1.
    if (version >= 1 && has())
        m_nType = std::atoi(fields[next++].c_str());
    if (has())
        m_nFromSpheroid = std::atoi(fields[next++].c_str());
    if (has()) {
        const int value = std::atoi(fields[next++].c_str());
        // This column has two meanings: a projection type for correction grids (type 15), the
        // target spheroid for all others. The type therefore has to be read before it.
        if (m_nType == 15) {
            m_nProjectionType = value;
            m_nToSpheroid = 0;
        } else {
            m_nProjectionType = 0;
            m_nToSpheroid = value;
        }
    }
    if (has())
        m_strFileName = fields[next++].c_str();
    if (has())
        m_strDescription = fields[next++].c_str();
    if (has())
        m_dValue = std::atof(fields[next++].c_str());

    // Decided by id, since a version 0 line carries no type. The angle is converted to degrees,
    // the unit CPrimeMeridian expects.
    if (IsPrimeMeridianCode(m_nId)) {
        m_dValue = DddMmSsToDegrees(m_dValue);
        m_nParameterCount = 1;
    } else {
        m_nParameterCount = GetShiftParameterCount(m_nType);
    }
}

void CShiftInfo::SetFromGridModel(const Zav::geo2::grid_model_parameters& model)
{
    Reset();
    const int id = model.model_id();
    // Built-in and meridian ids take their fixed record, so a library model with the same id never
    // replaces it.
    if (IsPrimeMeridianCode(id) || IsBuiltInShiftId(id)) {
        *this = BuiltInShiftInfo(id);
        return;
    }
    m_nId = id;
    const std::string file = model.file_name();
    // Comes before the count and both spheroid ids, which all depend on the type.
    m_nType = Zav::geo2::legacy_shift_kind(model.method().authority_code(), file, true);
    // The same coding as in the shift file: 1 for a shift without a grid file, 2 for one with.
    m_nStatus = file.empty() ? 1 : 2;
    m_nParameterCount = GetShiftParameterCount(m_nType);
    m_nFromSpheroid = ModelSpheroidId(model.source_ellipsoid(), m_nType, false);
    m_nToSpheroid = ModelSpheroidId(model.target_ellipsoid(), m_nType, true);
    m_nProjectionType = 0;
    if (!file.empty())
        m_strFileName = FindShiftFile(CString(file.c_str()), CString());
    // An unnamed model is described by its file title and area, for example "abc (Spain)" for
    // abc.gsb. With neither name nor file the description stays empty.
    if (!model.name().empty()) {
        m_strDescription = model.name().c_str();
    } else if (!file.empty()) {
        m_strDescription = BareTitle(CString(file.c_str()));
        const std::string area = model.area().name();
        if (!area.empty())
            m_strDescription += CString(" (") + area.c_str() + ")";
    }
    // Without a stated accuracy the value stays at the 0.0 set by Reset.
    if (model.is_parameter_set(Zav::geo2::grid_model_parameter_id_t::accuracy))
        m_dValue = model.accuracy();
}

// --- CShiftList --------------------------------------------------------------

int GetShiftListSource() { return g_shift_source.load(); }
void SetShiftListSource(int source) { g_shift_source = source; }

// The list owns its entries, so pointers obtained from FindById are invalid after this call, and
// likewise after LoadFile.
void CShiftList::RemoveAllEntries()
{
    while (!IsEmpty())
        delete RemoveHead();
}

bool CShiftList::Load()
{
    switch (GetShiftListSource()) {
        case 1:
            // Nothing is read into the list here; under this source FindById makes each entry when
            // it is first asked for.
            StartGeo2Library();
            return HasGeo2ShiftModels();
        case 0:
            return LoadFile(kShiftFileName);
        default:
            return false;
    }
}

bool CShiftList::LoadFile(const char* path)
{
    // Happens before the file is opened, so a failed open leaves an empty list, not the old one.
    // After a read error the entries parsed so far remain, although the result is false.
    RemoveAllEntries();
    CStdioFile file;
    if (!Zav::legacy::OpenCatalogueFile(file, path))
        return false;
    try {
        CString line;
        bool have_line = file.ReadString(line) != FALSE;
        while (have_line && !line.IsEmpty() && line[0] == '#')
            have_line = file.ReadString(line) != FALSE;
        // The first line that is not a comment is taken as the header and never becomes an entry.
        // "V1" gives version 1; without the V the version is 0.
        int version = 0;
        if (have_line && !line.IsEmpty() && line[0] == 'V')
            version = std::atoi(line.GetString() + 1);
        while (have_line && file.ReadString(line)) {
            if (line.IsEmpty() || line[0] == '#')
                continue;
            auto* entry = new CShiftInfo;
            entry->ParseLine(line, version);
            AddTail(entry);
        }
        file.Close();
    } catch (CFileException* error) {
        // MFC throws exceptions by pointer, and the catcher has to call Delete. Abort closes the
        // file without throwing, which Close might do.
        error->ReportError();
        error->Delete();
        file.Abort();
        return false;
    }
    return true;
}

bool CShiftList::Exists() const
{
    switch (GetShiftListSource()) {
        case 1:
            // Only asks about the models; unlike Load, it does not start the library first.
            return HasGeo2ShiftModels();
        case 0: {
            CFileStatus status;
            return CFile::GetStatus(kShiftFileName, status) != FALSE;
        }
        default:
            return false;
    }
}

// The first entry with the id wins. Under source 1 a miss creates and stores the entry, so the
// list acts as a cache and a repeated lookup returns the same pointer. The list keeps ownership;
// callers must not delete the result.
CShiftInfo* CShiftList::FindById(int id)
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        CShiftInfo* entry = GetNext(position);
        if (entry->m_nId == id)
            return entry;
    }
    return GetShiftListSource() == 1 ? CreateEntry(id) : nullptr;
}

CShiftInfo* CShiftList::CreateEntry(int id)
{
    // Answered from the fixed tables without searching the library's models.
    if (IsPrimeMeridianCode(id) || IsBuiltInShiftId(id)) {
        auto* entry = new CShiftInfo(BuiltInShiftInfo(id));
        AddTail(entry);
        return entry;
    }
    EnsureGeo2Library();
    auto* finder = Zav::geo2::wkt::shift_model_finder::instance();
    std::shared_ptr<Zav::geo2::wkt::shift_model_info> model;
    try {
        finder->load();
        model = finder->find_by_id(Zav::geo2::int_to_id(id));
    } catch (const std::exception&) {
        // A catalogue that fails to load looks the same to the caller as an unknown id: null, with
        // nothing added to the list.
        return nullptr;
    }
    if (!model)
        return nullptr;
    auto* entry = new CShiftInfo;
    entry->SetFromGridModel(model->to_grid_model_parameters());
    AddTail(entry);
    return entry;
}

// Both outputs are always written, with -1 for an unknown id, so they have to be valid pointers.
bool CShiftList::GetIdAndType(int id, int* out_id, int* out_type)
{
    const CShiftInfo* entry = FindById(id);
    *out_id = entry ? entry->m_nId : -1;
    *out_type = entry ? entry->m_nType : -1;
    return entry != nullptr;
}

// The search uses the full int id; only the outputs are narrowed, and a short holds ids up to
// 32767.
bool CShiftList::GetIdAndType(int id, short* out_id, short* out_type)
{
    int full_id = 0;
    int full_type = 0;
    const bool found = GetIdAndType(id, &full_id, &full_type);
    *out_id = static_cast<short>(full_id);
    *out_type = static_cast<short>(full_type);
    return found;
}

// For an unknown id the first three outputs are -1 but the count is 7, the default of
// GetShiftParameterCount.
bool CShiftList::GetInfo(int id, int* out_id, int* out_type, int* out_status, int* out_count)
{
    const CShiftInfo* entry = FindById(id);
    *out_id = entry ? entry->m_nId : -1;
    *out_type = entry ? entry->m_nType : -1;
    *out_status = entry ? entry->m_nStatus : -1;
    *out_count = entry ? entry->m_nParameterCount : GetShiftParameterCount(-1);
    return entry != nullptr;
}

bool CShiftList::GetInfo(int id, short* out_id, short* out_type, short* out_status, short* out_count)
{
    int values[4] = {};
    const bool found = GetInfo(id, &values[0], &values[1], &values[2], &values[3]);
    *out_id = static_cast<short>(values[0]);
    *out_type = static_cast<short>(values[1]);
    *out_status = static_cast<short>(values[2]);
    *out_count = static_cast<short>(values[3]);
    return found;
}

// --- Types and built-in entries ----------------------------------------------

CString GetShiftTypeName(int type)
{
    switch (type) {
        case 0: case 20: return "7-Parameter";
        case 1: return "North Sea";
        case 2: return "NADCON";
        case 3: return "HARN";
        case 4: case 5: case 8: case 9: case 19: return "RDNAPTRANS";
        case 6: return "OSTN02";
        case 7: return "OSI/OSNI";
        case 10: case 30: return "10-Parameter";
        case 11: return "Molodensky";
        case 12: return "NTv2 Shift";
        case 13: case 15: return "Grid Shift";
        case 14: return "GR3D Shift";
        case 16: return "OSTN15";
        case 8900: return "Meridian";
        default: return "";
    }
}

// Types not listed, including the unset -1, count as 7, so a new type with another number of
// parameters needs its own case.
int GetShiftParameterCount(int type)
{
    switch (type) {
        case 2: case 3: case 12: case 13: case 14: case 15: return 0;
        case 4: case 5: case 8: case 10: case 30: return 10;
        case 11: return 3;
        case 8900: return 1;
        default: return 7;
    }
}

bool IsDatumBoundShiftType(int type) { return type == 3 || type == 8900; }
// Leaves out 3 and 8900, which IsDatumBoundShiftType covers, and 15, which IsCorrectionGridType
// covers.
bool IsDatumShiftType(int type)
{
    return type == 0 || type == 1 || type == 2 || (type >= 4 && type <= 14) || type == 16 || type == 19 ||
                  type == 20 || type == 30;
}
bool IsCorrectionGridType(int type) { return type == 15; }
bool IsPrimeMeridianType(int type) { return type == 8900; }
bool IsTimeDependentType(int type) { return type == 20 || type == 30; }
bool IsGreenwichEntry(const CShiftInfo& info) { return info.m_nType == 8900 && info.m_nId == 8901; }
bool IsPrimeMeridianCode(int id) { return id >= 8901 && id <= 8920; }

bool IsBuiltInShiftId(int id) { return FindBuiltIn(id) != nullptr; }

CShiftInfo BuiltInShiftInfo(int id)
{
    // Meridian codes are not in kBuiltIns, so they are sent on before the table search.
    if (IsPrimeMeridianCode(id))
        return MeridianShiftInfo(id);
    CShiftInfo info;
    const BuiltInEntry* entry = FindBuiltIn(id);
    if (entry == nullptr)
        return info;
    info.m_nId = entry->id;
    info.m_nType = entry->type;
    info.m_nStatus = entry->status;
    info.m_nParameterCount = entry->count;
    info.m_nFromSpheroid = entry->from;
    info.m_nToSpheroid = entry->to;
    info.m_nProjectionType = entry->projection_type;
    info.m_strFileName = entry->file_name;
    info.m_strDescription = entry->description;
    info.m_dValue = entry->value;
    return info;
}

CShiftInfo MeridianShiftInfo(int code)
{
    CShiftInfo info;
    if (!IsPrimeMeridianCode(code))
        return info;
    const Zav::geo2::datum_meridian meridian = Zav::geo2::find_datum_meridian(code);
    info.m_nId = code;
    info.m_nType = 8900;
    info.m_nStatus = 1;
    info.m_nParameterCount = 1;
    info.m_nFromSpheroid = 0;
    info.m_nToSpheroid = 0;
    info.m_nProjectionType = 0;
    info.m_strDescription = meridian.name().c_str();
    // The library gives radians while catalogue values are in degrees; CPrimeMeridian turns them
    // back into radians.
    info.m_dValue = meridian.longitude() * kRadToDeg;
    return info;
}

double MeridianLongitude(int code) { return MeridianShiftInfo(code).m_dValue; }

int SpheroidIdOfEllipsoid(const Zav::geo2::datum_ellipsoid& ellipsoid)
{
    CSpheroidList list;
    list.Load();
    // The authority code is tried first, as it names the spheroid directly; the figure is compared
    // only when there is no code or the list lacks it.
    const int code = ellipsoid.authority_code();
    if (const CSpheroidInfo* entry = code > 0 ? list.FindById(code) : nullptr)
        return entry->m_nId;
    const double f = ellipsoid.flattening();
    // A sphere has no finite inverse flattening, so 0 stands for it and the division by zero is
    // avoided.
    const double inverse_flattening = f == 0.0 ? 0.0 : 1.0 / f;
    if (const CSpheroidInfo* entry = list.FindByFigure(ellipsoid.semi_major_axis(), inverse_flattening))
        return entry->m_nId;
    return -1;
}

// --- CPrimeMeridian ----------------------------------------------------------

CPrimeMeridian::CPrimeMeridian(const char* name, double longitude_degrees, int code)
        : m_nCode(code),
            m_strName(name ? name : ""),
            m_dLongitude(longitude_degrees / kRadToDeg),
            m_dCos(std::cos(m_dLongitude)),
            m_dSin(std::sin(m_dLongitude))
{
}

// Turns geocentric x and y counter-clockwise by the meridian's longitude, from axes based on this
// meridian to axes based on Greenwich. With a meridian at 90°, (1, 0) becomes (0, 1). The copies
// are needed because y is computed after x has been overwritten.
void CPrimeMeridian::Rotate(double& x, double& y) const
{
    const double x0 = x;
    const double y0 = y;
    x = x0 * m_dCos - y0 * m_dSin;
    y = y0 * m_dCos + x0 * m_dSin;
}

// The same turn with the sine's sign reversed, which undoes Rotate: at 90°, (0, 1) returns to (1,
// 0).
void CPrimeMeridian::RotateBack(double& x, double& y) const
{
    const double x0 = x;
    const double y0 = y;
    x = x0 * m_dCos + y0 * m_dSin;
    y = y0 * m_dCos - x0 * m_dSin;
}

// --- Prime meridians on spheroids ----------------------------------------------

bool AttachPrimeMeridianByCode(int id, CSpheroid* spheroid)
{
    if (spheroid == nullptr)
        return false;
    CShiftList catalogue;
    catalogue.Load();
    const CShiftInfo* entry = catalogue.FindById(id);
    // The type test keeps the id of an ordinary shift from being attached as a meridian, where its
    // value would be taken for a longitude.
    if (entry == nullptr || entry->m_nType != 8900)
        return false;
    // The code stored is the type 8900, not the entry's own id, so it does not tell which meridian
    // was attached.
    spheroid->SetPrimeMeridian(std::make_shared<CPrimeMeridian>(entry->m_strDescription, entry->m_dValue, 8900));
    return true;
}

bool AttachPrimeMeridian(const sDatumEntry& record, CSpheroid* spheroid)
{
    // The record holds the code in 16 bits, enough for the meridian codes 8901 to 8920.
    return AttachPrimeMeridianByCode(ReadRecordField<std::int16_t>(record.Bytes, kDatumEntryTransformationCode),
                                     spheroid);
}

// Skips the catalogue, so a meridian without a code can be attached. The longitude is in degrees,
// and a null name becomes an empty one in CPrimeMeridian.
bool AttachPrimeMeridianByValue(const char* name, double longitude_degrees, CSpheroid* spheroid)
{
    if (spheroid == nullptr)
        return false;
    spheroid->SetPrimeMeridian(std::make_shared<CPrimeMeridian>(name, longitude_degrees, 8900));
    return true;
}
