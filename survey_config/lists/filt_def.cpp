// Position filter record operations: defaults, the normalisation that every
// read applies, component clears, texts and level names, type/mode tests.
#include "survey_config/lists/filt_def.h"

#include <algorithm>
#include <cstring>

#include "platform/suite/jres_strings.h"
#include "platform/suite/unit_library.h"

namespace {

// Fills, repairs and classifies position filter records. SetFiltDefDefaults keeps the two ids,
// sets the other fields and ends in NormalizeFiltDef, whose numbered steps change the record in
// place and partly rely on earlier steps. Lengths are held in survey units, so defaults and limits
// given in metres are converted here at the moment of use, while the level functions convert a
// length back to metres before comparing. The type and mode tests depend on their arguments alone.
double M(double meters) { return MetersToUnits(meters); }

// Level lengths and the bounds between them, in metres.
constexpr double kLengthA[5] = {0.025, 0.075, 0.2, 0.5, 1.5};
// Each bound is the midpoint of two neighbouring lengths, such as (0.075 + 0.2) / 2 = 0.1375, so a
// changed length needs its bounds changed too. The B scale follows the same rule.
constexpr double kBoundA[4] = {0.05, 0.1375, 0.35, 1.0};
constexpr double kLengthB[5] = {0.005, 0.02, 0.1, 0.5, 2.5};
constexpr double kBoundB[4] = {0.0125, 0.06, 0.3, 1.5};

// Returns the first level whose bound is not exceeded, so the bounds must rise. A length of 0.04 m
// is level 0 on scale A but level 1 on scale B. A length that is zero or negative gets the middle
// level.
int LevelOf(double length, const double (&bounds)[4])
{
    if (length <= 0.0) {
        return 2;
    }
    const double meters = UnitsToMeters(length);
    for (int level = 0; level < 4; ++level) {
        if (meters <= bounds[level]) {
            return level;
        }
    }
    return 4;
}

// The version 259 is 0x0103: the low byte gives major 3 and the high byte minor 1.
void SetVersionField(sFiltDef& r)
{
    r.Size = kFiltDefSize;
    r.Major = static_cast<std::uint8_t>(kFiltDefVersion & 0xFF);
    r.Minor = static_cast<std::uint8_t>(kFiltDefVersion >> 8);
}

} // namespace

void SetFiltDefDefaults(sFiltDef* r)
{
    if (r == nullptr) {
        return;
    }
    // Saved because the fill below wipes the whole record, ids included.
    const std::int32_t computation = r->ComputationId;
    const std::int32_t object = r->ObjectId;
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    r->ComputationId = computation;
    r->ObjectId = object;
    SetVersionField(*r);
    r->Flags = 0x1100;
    r->Length24 = M(0.2);
    r->Value32 = -1.0;
    r->Count44 = 3;
    r->Value48 = 0.5;
    r->Value56 = 0.05;
    r->Length64 = M(0.05);
    r->Length72 = M(0.05);
    r->Length80 = M(0.5);
    r->Factor88 = 1.0;
    r->Length96 = M(1.0);
    r->Factor104 = 1.0;
    r->Length112 = M(1.0);
    r->Ref2 = r->Ref4 = r->Ref8 = -2;
    r->Length136 = M(0.1);
    r->Length144 = M(5.0);
    r->Length152 = M(5.0);
    r->Count196 = 10;
    r->Length200 = M(0.05);
    r->Value208 = 0.1;
    r->Count216 = 5;
    r->TimeOut = 5.0;
    r->LongTimeOut = 30.0;
    r->Value240 = 1.0;
    // Must be set before the normalisation. With 0 here, step 3 would take the record for an old
    // one and replace the 0.1 m in Length136 by the 0.5 m of Length80.
    r->Marker260 = 10;
    NormalizeFiltDef(r);
}

void NormalizeFiltDef(sFiltDef* r)
{
    if (r == nullptr) {
        return;
    }
    // 1. size and version
    SetVersionField(*r);
    // 2. a component-0x10 filter without a mode runs in mode 11
    if ((r->Flags & 0x10u) != 0 && r->Mode == 0 && r->Length136 == 0.0 && r->FilterType > 1) {
        // This has to run before step 3, which can give Length136 a value and so hide the zero
        // tested here. Step 13 also sees the new mode.
        r->Mode = 11;
    }
    // 3. records older than the marker kept the length at 136 in 80
    if (r->Marker260 == 0) {
        // Length136 must take its value before Length80 is scaled. With 0.1 m in Length80,
        // Length136 becomes 0.1 m and Length80 1.0 m; with 0.3 m, which is above the 0.25 m limit,
        // both end at 0.3 m.
        r->Length136 = r->Length80 > 0.0 ? r->Length80 : M(0.1);
        if (r->Length80 <= M(0.5) * 0.5) {
            r->Length80 *= 10.0;
        }
        // Makes the conversion happen once; without it, a small Length80 could be multiplied by
        // ten again at the next call.
        r->Marker260 = 10;
    }
    // 4.
    if (r->Length24 <= 0.0) {
        r->Length24 = M(0.2);
    }
    if (r->Length136 <= 0.0) {
        r->Length136 = M(0.1);
    }
    if (r->Count44 < 1) {
        r->Count44 = 3;
    }
    // 5.
    if ((r->Flags & 0x2u) != 0 && r->FilterType > 1) {
        // For types above 1, bit 0x2 excludes bit 0x1.
        r->Flags &= ~0x1u;
    }
    // 6.
    if (r->Value48 <= 0.0) {
        // Zero or less counts as not set and takes the default, while a small positive value is
        // only raised to the floor: 0 gives 0.5, but 0.01 gives 0.05.
        r->Value48 = 0.5;
    } else if (r->Value48 < 0.05) {
        r->Value48 = 0.05;
    }
    if (r->Value56 < 0.05) {
        r->Value56 = 0.05;
    }
    // 7.
    for (double* length : {&r->Length64, &r->Length72}) {
        if (*length <= 0.0) {
            *length = M(0.05);
        } else if (*length < M(0.005)) {
            *length = M(0.005);
        }
    }
    if (r->Length80 <= 0.0) {
        r->Length80 = M(0.5);
    } else if (r->Length80 < M(0.05)) {
        r->Length80 = M(0.05);
    }
    // 8.
    if (r->Angle2 < 0.0 || r->Angle2 >= 360.0) {
        // An angle out of range is reset, not wrapped: 370 becomes 0, not 10.
        r->Angle2 = 0.0;
    }
    if (r->Value4 < 0.0) {
        r->Value4 = 0.0;
    }
    if (r->Value8 < 0.0) {
        r->Value8 = 0.0;
    }
    // 9.
    const double lengthFloor = M(5.0) * 0.1;
    // The floor is a tenth of the 5 m default, so 0.5 m.
    r->Length144 = std::max(r->Length144, lengthFloor);
    r->Length152 = std::max(r->Length152, lengthFloor);
    // 10.
    r->Factor88 = std::max(r->Factor88, 1.0);
    r->Factor104 = std::max(r->Factor104, 1.0);
    if (r->Length96 < M(0.1)) {
        r->Length96 = M(0.1);
    }
    if (r->Length112 < M(0.05)) {
        r->Length112 = M(0.05);
    }
    // 11. code pairs
    if ((r->Flags & 0xF000u) == 0) {
        // Only the upper half of the pair is tested, but both halves are replaced: 0x0203 becomes
        // 0x1103.
        r->Flags = (r->Flags & ~0xFF00u) | 0x1100u;
    }
    if ((r->Flags2 & 0xFF00u) == 0) {
        r->Flags2 |= 0x1100u;
    }
    // 12.
    if (r->FilterType <= 1 || r->FilterType > 15) {
        for (std::int32_t* value : {&r->Int2, &r->Int4, &r->Count216}) {
            if (*value == -1) {
                *value = 0;
            }
        }
        // Relies on step 11 having filled the pair. For a default record, Flags2 goes from 0 to
        // 0x1100 there, to 0x1200 here and to 0x2200 in step 13.
        if ((r->Flags2 & 0x0F00u) == 0x0100u) {
            r->Flags2 = (r->Flags2 & ~0x0F00u) | 0x0200u;
        }
    }
    // 13.
    const bool highType = r->FilterType >= 13 && r->FilterType <= 15;
    const bool modeSet = r->Mode >= 2 && r->Mode <= 15;
    if (!highType && !modeSet) {
        if (r->Int8 == -1) {
            r->Int8 = 0;
        }
        if ((r->Flags2 & 0xF000u) == 0x1000u) {
            r->Flags2 = (r->Flags2 & ~0xF000u) | 0x2000u;
        }
    }
    // 14.
    r->Length200 = std::clamp(r->Length200, 0.0, M(10.0));
    r->Count196 = std::clamp(r->Count196, 2, 3600);
    if (r->Value208 < 0.1) {
        r->Value208 = 0.1;
    }
    // A -1 that step 12 turned into 0 becomes 5 here. For types 2 to 15 step 12 does not apply,
    // and a -1 stays.
    if (r->Count216 == 1) {
        r->Count216 = 2;
    } else if (r->Count216 == 0) {
        r->Count216 = 5;
    }
    // 15.
    r->TimeOut = std::max(r->TimeOut, 1.0);
    r->LongTimeOut = std::max(r->LongTimeOut, 1.0);
    if (r->TimeOut > r->LongTimeOut) {
        // Keeps the 30 to 5 ratio of the defaults: time-outs of 10 and 8 become 10 and 60.
        r->LongTimeOut = r->TimeOut * 30.0 / 5.0;
    }
    // 16.
    if (r->Value240 < 0.1) {
        r->Value240 = 0.1;
    }
    if (r->Int256 > 0) {
        r->Int252 = r->Int256;
    }
}

bool IsValidFiltDef(const sFiltDef* r)
{
    // The minor version is not checked. After NormalizeFiltDef the size and major always match, so
    // only the ids decide.
    return r != nullptr && r->Size == kFiltDefSize && r->Major == 3 && r->ComputationId > 0 && r->ObjectId > 0;
}

void ClearFiltDefComponent(sFiltDef* r, int component)
{
    if (r == nullptr) {
        return;
    }
    const bool all = component == 14;
    if (component == 2 || component == 4 || all) {
        // The link bits of components 2 and 4 are cleared together, while the reference and value
        // below are reset only for the component named.
        r->Flags &= ~0x6u;
    }
    if (component == 8 || all) {
        r->Flags &= ~0x8u;
    }
    if (component == 2 || all) {
        r->Ref2 = -2;
        r->Angle2 = 0.0;
    }
    if (component == 4 || all) {
        r->Ref4 = -2;
        r->Value4 = 0.0;
    }
    if (component == 8 || all) {
        r->Ref8 = -2;
        r->Value8 = 0.0;
    }
}

// Resets only the integers; links, references and the other component values stay.
void ClearFiltDefComponentValue(sFiltDef* r, int component)
{
    if (r == nullptr) {
        return;
    }
    if (component == 2 || component == 14) {
        r->Int2 = 0;
    }
    if (component == 4 || component == 14) {
        r->Int4 = 0;
    }
    if (component == 8 || component == 14) {
        r->Int8 = 0;
    }
}

CString GetFiltTypeText(unsigned int filterType)
{
    if (filterType <= 14) {
        return CString(JRES_GetString(20000 + static_cast<int>(filterType)));
    }
    if (filterType == 15) {
        return CString(JRES_GetString(20016));
    }
    return CString();
}

CString GetFiltLevelText(double length)
{
    static constexpr int kTexts[5] = {20066, 20065, 20063, 20061, 20060};
    return CString(JRES_GetString(kTexts[GetFiltLevelA(length)]));
}

CString GetFiltDescription(unsigned int filterType, double length)
{
    CString text;
    text.Format("%s - %s", GetFiltTypeText(filterType), GetFiltLevelText(length));
    return text;
}

// Fed with the result of GetFiltLevelA, this snaps a length to its level: 0.3 m is level 2 and
// gives 0.2 m.
double GetFiltLevelLengthA(int level) { return level >= 0 && level <= 4 ? M(kLengthA[level]) : M(0.0); }
double GetFiltLevelLengthB(int level) { return level >= 0 && level <= 4 ? M(kLengthB[level]) : M(0.0); }
int GetFiltLevelA(double length) { return LevelOf(length, kBoundA); }
int GetFiltLevelB(double length) { return LevelOf(length, kBoundB); }

bool IsFiltTypeSet(unsigned int t) { return t >= 1 && t <= 15; }
bool IsFiltTypeAtLeast2(unsigned int t) { return t >= 2 && t <= 15; }
bool IsFiltTypeBit4(unsigned int t) { return (t >= 4 && t <= 7) || (t >= 12 && t <= 15); }
// Types 2 to 15 without bit 0x4. Type 1, this group and the types of IsFiltTypeBit4 together cover
// 1 to 15 without overlap.
bool IsFiltTypeGroup2(unsigned int t) { return t == 2 || t == 3 || (t >= 8 && t <= 11); }
bool IsFiltModeSet(unsigned int m) { return m >= 1 && m <= 15; }

bool HasFiltModeOrHighType(unsigned int t, unsigned int m)
{
    if (t == 0 && m == 0) {
        return false;
    }
    return (t >= 13 && t <= 15) || (m >= 2 && m <= 15);
}

bool HasFiltModeOrType(unsigned int t, unsigned int m)
{
    if (t == 0 && m == 0) {
        return false;
    }
    // Type 1 and mode 1 do not count, so the pair 1, 1 gives false.
    return (t >= 2 && t <= 15) || (m >= 2 && m <= 15);
}

bool IsFiltCountPairValid(unsigned int type, unsigned int a, unsigned int b)
{
    if (type == 1) {
        return a == 0;
    }
    // From here on each group has one limit, 1, 2 or 3, that a may not exceed and b must reach.
    // For type 9 the pair 1, 1 passes and 2, 2 fails; for type 5 the pair 2, 2 passes.
    if (IsFiltTypeGroup2(type)) {
        return a <= 1 && b >= 1;
    }
    if ((type >= 4 && type <= 7) || type == 12) {
        return a <= 2 && b >= 2;
    }
    if (type >= 13 && type <= 15) {
        return a <= 3 && b >= 3;
    }
    return false;
}
