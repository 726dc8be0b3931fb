// The spheroid list file: parsing of "SPHEROID.DAT" lines and the look-ups of
// the list. Malformed lines never fail; they leave the empty values.
#include "legacy_geodesy/datums/spheroid_list.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "legacy_geodesy/datums/catalogue_file.h"
#include "legacy_geodesy/numeric/numeric_helpers.h"
#include "platform/mfc/file_exception.h"

// Reads a text list of ellipsoids into a list that owns its entries, and finds entries by id or
// code, by name or by figure. LoadFile empties the list, takes the version from the first line and
// hands each data line to Parse, where that version decides the field layout. The look-ups walk
// from the head, so file order settles which of several matches wins. The version is kept
// process-wide, whichever list object did the reading.
IMPLEMENT_DYNAMIC(CSpheroidInfo, CObject)

namespace {

constexpr double kAxisTolerance = 1e-10;
// Tight enough to part near twins: 298.257223563 and 298.257222101 differ by about 4.9e-9
// relative, so they do not match.
constexpr double kFlatteningTolerance = 3e-9;
constexpr double kSphereLimit = 1000.0;  // inverse flattenings above it are spheres

std::atomic<int> g_spheroid_file_version{-1};

// Relative figure test of one entry; a sphere (invF 0) only matches 0.
bool FigureMatches(double entry_a, double entry_inverse_flattening, double a, double inverse_flattening)
{
    // Both tests are negated so that a NaN axis is rejected. For an axis of 6378137 m the
    // tolerance is about 0.64 mm.
    if (!(entry_a > 0.0) || !(std::fabs(a - entry_a) / entry_a <= kAxisTolerance))
        return false;
    if (entry_inverse_flattening == 0.0 || inverse_flattening == 0.0)
        return entry_inverse_flattening == inverse_flattening;
    return std::fabs(inverse_flattening - entry_inverse_flattening) / std::fabs(entry_inverse_flattening) <=
           kFlatteningTolerance;
}

CString Trimmed(const char* text)
{
    CString result(text ? text : "");
    result.Trim();
    return result;
}

}  // namespace

void CSpheroidInfo::Reset()
{
    m_nId = -1;
    m_strName.Empty();
    m_dA = 0.0;
    m_dB = 0.0;
    m_dInverseFlattening = 0.0;
    m_dUnitFactor = 1.0;
    m_nCode = -1;
}

bool CSpheroidInfo::Parse(const char* line, int version, int ordinal)
{
    Reset();
    if (version < 0) {
        m_nId = ordinal;
        return true;
    }
    const std::vector<std::string> fields = Zav::legacy::SplitFields(line, '*');
    std::size_t next = 0;
    if (version >= 1)
        m_nId = std::atoi(fields[next++].c_str());
    else
        m_nId = ordinal;
    // The running index lets one sequence serve both layouts: the name is field 1 after a leading
    // id, field 0 without one.
    if (next < fields.size())
        m_strName = fields[next++].c_str();
    if (next < fields.size())
        m_dA = std::atof(fields[next++].c_str());
    if (next < fields.size())
        m_dInverseFlattening = std::atof(fields[next++].c_str());
    if (next < fields.size())
        m_nCode = std::atoi(fields[next++].c_str());

    // Must precede the next step, so that b is derived from the sphere's 0 and not from the raw
    // number.
    if (m_dInverseFlattening > kSphereLimit)
        m_dInverseFlattening = 0.0;
    m_dB = SemiMinorFromInverseFlattening(m_dA, m_dInverseFlattening);
    return true;
}

bool CSpheroidInfo::Matches(double a, double inverse_flattening, double unit_factor) const
{
    if (m_dUnitFactor == 0.0)
        return false;
    // The query is rescaled to this entry's unit: 6378.137 with factor 1000 against an entry
    // factor of 1.0 compares as 6378137.
    return FigureMatches(m_dA, m_dInverseFlattening, a * unit_factor / m_dUnitFactor, inverse_flattening);
}

void CSpheroidList::DeleteAll()
{
    while (!IsEmpty())
        delete RemoveHead();
}

bool CSpheroidList::LoadFile(const char* path)
{
    DeleteAll();
    CStdioFile file;
    if (!Zav::legacy::OpenCatalogueFile(file, path))
        return false;
    // Set only once the file is open, so a failed open keeps the earlier version; an empty file
    // loads successfully as version 0.
    g_spheroid_file_version = 0;
    try {
        CString line;
        if (!file.ReadString(line)) {
            file.Close();
            return true;
        }
        int version = 0;
        if (!line.IsEmpty() && line[0] == 'V')
            version = std::atoi(line.GetString() + 1);
        g_spheroid_file_version = version;
        int ordinal = 0;
        while (file.ReadString(line)) {
            if (line.IsEmpty() || line[0] == '#')
                continue;
            auto* entry = new CSpheroidInfo;
            // The ordinal counts entry lines only, from 1, so blank and '#' lines do not shift the
            // ids of a version 0 file.
            entry->Parse(line, version, ++ordinal);
            AddTail(entry);
        }
        file.Close();
    } catch (CFileException* error) {
        error->ReportError();
        error->Delete();
        // Abort closes the file without throwing, unlike Close, which could raise a second
        // exception here.
        file.Abort();
        return false;
    }
    return true;
}

bool CSpheroidList::Load() { return LoadFile(kSpheroidFileName); }

CSpheroidInfo* CSpheroidList::FindById(int key) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        CSpheroidInfo* entry = GetNext(position);
        // Id and code are tested in one pass, so an early entry with code 5 wins over a later one
        // with id 5.
        if (entry->m_nId == key || (entry->m_nCode > 0 && entry->m_nCode == key))
            return entry;
    }
    return nullptr;
}

CSpheroidInfo* CSpheroidList::FindByName(const char* name) const
{
    const CString wanted = Trimmed(name);
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        CSpheroidInfo* entry = GetNext(position);
        if (Trimmed(entry->m_strName).CompareNoCase(wanted) == 0)
            return entry;
    }
    return nullptr;
}

CSpheroidInfo* CSpheroidList::FindByFigure(double a_metres, double inverse_flattening) const
{
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        CSpheroidInfo* entry = GetNext(position);
        // Parse leaves the factor at 1.0, so the division changes nothing for entries read from a
        // file.
        if (entry->m_dUnitFactor != 0.0 &&
            FigureMatches(entry->m_dA, entry->m_dInverseFlattening, a_metres / entry->m_dUnitFactor,
                          inverse_flattening))
            return entry;
    }
    return nullptr;
}

int GetSpheroidFileVersion() { return g_spheroid_file_version.load(); }

CString GetSpheroidName(int key)
{
    // Every call reads the file again and so also updates the process-wide version.
    CSpheroidList list;
    if (!list.Load())
        return CString();
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        CSpheroidInfo* entry = list.GetNext(position);
        if (entry->m_nId == key || (entry->m_nCode >= 1 && entry->m_nCode == key))
            return entry->m_strName;
    }
    return CString();
}

bool SpheroidFileExists()
{
    CFileStatus status;
    return CFile::GetStatus(kSpheroidFileName, status) != FALSE;
}
