// The spheroid list file "SPHEROID.DAT": one CSpheroidInfo per ellipsoid
// (id, name, axes, inverse flattening, optional second code) and the list read
// from the file, with the look-ups by id, name and figure that recognise the
// survey's ellipsoids and give the catalogue and grid code a spheroid id.
#pragma once

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

// One entry of the spheroid list.
class CSpheroidInfo : public CObject {
    DECLARE_DYNAMIC(CSpheroidInfo)

public:
    CSpheroidInfo() { Reset(); }
    ~CSpheroidInfo() override = default;

    // Back to the empty values: id -1, empty name, a = b = invF = 0, unit
    // factor 1.0, code -1.
    void Reset();

    // Fills the entry from one file line (fields separated by '*'):
    //   version >= 1: id*name*a*invF[*code]
    //   version 0:    name*a*invF[*code], the id is `ordinal`
    //   version < 0:  only the id (= ordinal) is set.
    // Numbers read as atof/atoi (0 without digits); missing fields keep their
    // empty values. An inverse flattening above 1000 becomes 0 (a sphere), and
    // b follows from a and the inverse flattening. Always returns true.
    bool Parse(const char* line, int version, int ordinal);

    // True when the figure (a in units of `unit_factor` metres) is this one:
    // |a·u/unit factor − this a|/this a <= 1e-10 and the relative inverse
    // flattening difference <= 3e-9. An inverse flattening of 0 (a sphere)
    // matches only 0, and a query of 0 only a sphere.
    bool Matches(double a, double inverse_flattening, double unit_factor) const;

    int m_nId;
    CString m_strName;
    double m_dA;
    double m_dB;
    double m_dInverseFlattening;
    double m_dUnitFactor;  // metres per unit of a and b (the file gives metres)
    int m_nCode;           // second identifier, looked up only when positive
};

// The list read from a spheroid list file. Owns its entries.
class CSpheroidList : public CTypedPtrList<CObList, CSpheroidInfo*> {
public:
    CSpheroidList() : CTypedPtrList<CObList, CSpheroidInfo*>(10) {}
    ~CSpheroidList() override { DeleteAll(); }

    // Removes and deletes every entry.
    void DeleteAll();

    // Reads the file (text mode, shared for reading, writers denied) after
    // deleting the old entries. The first line is the header ('V' + version,
    // any other first line is skipped with version 0), empty and '#' lines are
    // skipped, every other line is appended as an entry. Sets the process-wide
    // file version (0, then the header's number). False when the file cannot be
    // opened or is larger than 16 MiB (list empty), or when a file error stops
    // the reading (reported through the file exception; entries read stay).
    bool LoadFile(const char* path);
    // LoadFile("SPHEROID.DAT"): the bare name, looked for in the current folder.
    bool Load();

    // The first entry whose id equals the key or whose positive code does;
    // null when none.
    CSpheroidInfo* FindById(int key) const;
    // The first entry whose trimmed name equals the trimmed text, ignoring
    // case; null when none.
    CSpheroidInfo* FindByName(const char* name) const;
    // The first entry with the figure (a in metres, inverse flattening) within
    // 1e-10 in a (scaled by the entry's unit factor) and 3e-9 in the inverse
    // flattening, relative; spheres as in CSpheroidInfo::Matches.
    CSpheroidInfo* FindByFigure(double a_metres, double inverse_flattening) const;
};

// The fixed name of the spheroid list file.
inline constexpr const char* kSpheroidFileName = "SPHEROID.DAT";
// Files above this size are refused like unreadable ones.
inline constexpr unsigned long long kMaxCatalogueFileBytes = 16ull * 1024 * 1024;

// The version of the last spheroid list file read (-1 before any read).
int GetSpheroidFileVersion();

// The name of the first entry of a temporary list read from "SPHEROID.DAT"
// whose id equals the key, or whose code (>= 1) does; empty when none or when
// the file cannot be read.
CString GetSpheroidName(int key);

// True when the status of "SPHEROID.DAT" can be read.
bool SpheroidFileExists();
