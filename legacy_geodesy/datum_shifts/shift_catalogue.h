// The datum-shift catalogue: one CShiftInfo per shift id (Helmert shifts,
// national grid shifts, grid files, projection correction grids and prime
// meridians), the list that finds entries in the newer geodesy library's
// shift models or in the text file "SHIFTS.DAT", the shift type table, and
// the prime-meridian object that meridian entries put on a spheroid.
#pragma once

#include <cmath>

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

namespace Zav::geo2 {
class grid_model_parameters;
class datum_ellipsoid;
}  // namespace Zav::geo2

class CSpheroid;
struct sDatumEntry;

// One catalogue entry. Copies copy every field.
class CShiftInfo : public CObject {
public:
    CShiftInfo() { Reset(); }
    CShiftInfo(const CShiftInfo& other) : CObject() { CopyFields(other); }
    CShiftInfo& operator=(const CShiftInfo& other)
    {
        if (this != &other)
            CopyFields(other);
        return *this;
    }
    ~CShiftInfo() override = default;

    // Back to the empty values (ids, type, status, spheroids, projection type
    // -1; count 0; empty texts; value 0).
    void Reset();

    // True when {from, to} is {a, b} in either order and the id equals `id`.
    bool Matches(int a, int b, int id) const;

    // Fills the entry from a shift model of the newer geodesy library: id,
    // type by the method code and file name, status 2 with a file else 1, the
    // type's parameter count, the two spheroid ids (type 3: from 24, to 0;
    // GRS 1980 within 0.0001 → 24, WGS 84 → 23, else SpheroidIdOfEllipsoid; 0
    // for an unusable ellipsoid), projection type 0, the file found through
    // the model-file search (default sub-folder), the description (the name,
    // else the file name without folder and extension + " (" + area + ")"),
    // the accuracy when set. A prime-meridian code or a built-in id copies the
    // built-in entry.
    void SetFromGridModel(const Zav::geo2::grid_model_parameters& model);

    // One line of "SHIFTS.DAT" (comma-separated id, status letter, type for
    // version >= 1, from, to or projection type for type 15, file name,
    // description, value). Missing fields keep the empty values. Ids 8901 to
    // 8920 turn their value from DDD.MMSS into degrees and get count 1; every
    // other entry gets the count of its type.
    void ParseLine(const char* line, int version);

    int m_nId;
    int m_nType;
    int m_nStatus;          // 1 parameters ("A"), 2 grid file ("F"), 0 other
    int m_nParameterCount;
    int m_nFromSpheroid;    // spheroid-list id of the source figure
    int m_nToSpheroid;      // of the target figure; 0 for type 15
    int m_nProjectionType;  // type 15 only: the projection type; else 0
    CString m_strFileName;  // grid file base name or found path
    CString m_strDescription;
    double m_dValue;        // accuracy in metres; for meridians degrees

private:
    void CopyFields(const CShiftInfo& other);
};

// The catalogue list; owns its entries.
class CShiftList : public CTypedPtrList<CObList, CShiftInfo*> {
public:
    CShiftList() : CTypedPtrList<CObList, CShiftInfo*>(10) {}
    ~CShiftList() override { RemoveAllEntries(); }

    // Source 1: starts the newer geodesy library when needed and answers
    // whether its shift-model list is not empty. Source 0: clears the list
    // and reads "SHIFTS.DAT" (false when it cannot be opened, is over 16 MiB
    // or a file error stops the reading). Other sources: false.
    bool Load();
    // Reads a catalogue text file of the "SHIFTS.DAT" form after clearing the
    // list; what Load does for source 0 with that path.
    bool LoadFile(const char* path);
    // Source 1: the shift-model list is not empty; source 0: "SHIFTS.DAT"
    // exists; else false.
    bool Exists() const;

    // The first entry with the id; when none and the source is 1, CreateEntry.
    CShiftInfo* FindById(int id);
    // A new entry for the id, appended: built-in and prime-meridian ids from
    // BuiltInShiftInfo, other ids from the newer library's shift model of that
    // id. Null, nothing added, when the library does not know the id.
    CShiftInfo* CreateEntry(int id);

    // The entry's id and type (true), or -1 in both (false).
    bool GetIdAndType(int id, int* out_id, int* out_type);
    bool GetIdAndType(int id, short* out_id, short* out_type);
    // Id, type, status and parameter count (true), or -1 in each and the
    // count of type -1 (7) (false).
    bool GetInfo(int id, int* out_id, int* out_type, int* out_status, int* out_count);
    bool GetInfo(int id, short* out_id, short* out_type, short* out_status, short* out_count);

    // Deletes every entry.
    void RemoveAllEntries();
};

// The catalogue's source: 0 "SHIFTS.DAT", 1 the newer geodesy library (the
// default). Process-wide.
int GetShiftListSource();
void SetShiftListSource(int source);

inline constexpr const char* kShiftFileName = "SHIFTS.DAT";

// Shift type texts and parameter counts ("" and 7 for an unknown type).
CString GetShiftTypeName(int type);
int GetShiftParameterCount(int type);

// Type predicates.
bool IsDatumBoundShiftType(int type);  // 3 or 8900
bool IsDatumShiftType(int type);       // 0, 1, 2, 4..14, 16, 19, 20, 30
bool IsCorrectionGridType(int type);   // 15
bool IsPrimeMeridianType(int type);    // 8900
bool IsTimeDependentType(int type);    // 20 or 30
bool IsGreenwichEntry(const CShiftInfo& info);  // type 8900 and id 8901
bool IsPrimeMeridianCode(int id);      // 8901..8920

// True for exactly the ids of the built-in entries.
bool IsBuiltInShiftId(int id);
// The built-in entry of an id, the prime-meridian entry of 8901..8920, or the
// empty entry.
CShiftInfo BuiltInShiftInfo(int id);
// The prime-meridian entry of a code 8901..8920 (type 8900, status 1, count
// 1, the newer library's meridian name, its longitude in degrees).
CShiftInfo MeridianShiftInfo(int code);
// That entry's value in degrees.
double MeridianLongitude(int code);

// The spheroid-list id of a newer-library ellipsoid: by its EPSG code, else by
// its figure; -1 when neither is in "SPHEROID.DAT".
int SpheroidIdOfEllipsoid(const Zav::geo2::datum_ellipsoid& ellipsoid);

// A datum's prime meridian: its longitude (radians) with cosine and sine.
class CPrimeMeridian {
public:
    // Greenwich, code -1.
    CPrimeMeridian() = default;
    // Longitude in degrees, stored in radians.
    CPrimeMeridian(const char* name, double longitude_degrees, int code);

    // Adds or subtracts the meridian longitude (radians, in place).
    void AddLongitude(double& longitude) const { longitude += m_dLongitude; }
    void SubtractLongitude(double& longitude) const { longitude -= m_dLongitude; }
    // x' = x cos − y sin, y' = y cos + x sin (and back with the opposite angle).
    void Rotate(double& x, double& y) const;
    void RotateBack(double& x, double& y) const;

    int m_nCode = -1;
    CString m_strName = "Greenwich";
    double m_dLongitude = 0.0;
    double m_dCos = 1.0;
    double m_dSin = 0.0;
};

// Gives the spheroid a prime meridian from the catalogue entry of the datum
// record's datum-bound shift code (signed 16 bits at byte 44) when that entry
// is a meridian (type 8900): its description, its value in degrees, code
// 8900. True when one was attached; false otherwise (nothing changes).
bool AttachPrimeMeridian(const sDatumEntry& record, CSpheroid* spheroid);
// The same from a shift id.
bool AttachPrimeMeridianByCode(int id, CSpheroid* spheroid);
// A prime meridian of that name and longitude (degrees), without the
// catalogue; false only for a null spheroid.
bool AttachPrimeMeridianByValue(const char* name, double longitude_degrees, CSpheroid* spheroid);
