// The code tables of the definitions' kinds and their texts.
#include "survey_config/types/enumeration_texts.h"

#include <cstdint>

#include "platform/suite/jres_strings.h"
#include "survey_config/lists/bounded_bytes.h"

namespace {

constexpr const char* kUndefined = "Undefined";

// One row of a sparse table. The code is stored beside the text, so rows may stand in any order
// and codes may be negative or have gaps.
struct CodeText {
    int code;
    const char* text;
};

// Takes the table by reference to an array, so N is deduced and no separate length can get out of
// step. The first matching row wins, so a repeated code further down would never be reached. The
// fallback is handed back untouched and may be null, which lets a caller tell a missing code from
// a known one.
template <std::size_t N>
const char* Lookup(const CodeText (&table)[N], int code, const char* fallback)
{
    for (const CodeText& row : table) {
        if (row.code == code) {
            return row.text;
        }
    }
    return fallback;
}

// Takes the text by value, so MakeUpper changes this copy and not the caller's string. Any nonzero
// value of upper selects capitals.
CString Cased(CString text, int upper)
{
    if (upper != 0) {
        text.MakeUpper();
    }
    return text;
}

// The position in the array is the code, so a new entry belongs at the end: one inserted in the
// middle would rename all the later types. Slot 0 is null to make the first text code 1, and the
// last one, "Computed Height", is 46.
constexpr const char* kSystemTypes[] = {
    nullptr,
    "Singlebeam Echosounder",
    "USBL System",
    "Pitch Roll Heave Sensor",
    "Streamer Compass",
    "Gyro Compass",
    "Auxiliary Seismic Channel",
    "Streamer Depth Sensor",
    "Gun Array Depth Sensor",
    "Gun Array Pressure Sensor",
    "Surface Navigation System",
    "Satellite Navigation System",
    "Position Navigation System",
    "Differential Corrections System",
    "External Header System",
    "Output System",
    "Offset System",
    "Closure Output System",
    "Time Synchronization System",
    "P5/94 Generator",
    "Multibeam Echosounder",
    "Gun Controller",
    "Tide Gauge",
    "Miscellaneous System",
    "Layback System",
    "Sidescan Sonar (old)",
    "Multi-Transducer Echosounder",
    "Sidescan Sonar",
    "Eventing System",
    "Dredging System",
    "Speed Log",
    "Underwater Sensor",
    "AIS System",
    "ARPA System",
    "Sound Velocity Profile System",
    "Magnetometer",
    "Dredging Sensor",
    "Bundle Gyro Compass",
    "Bundle Depth Sensor",
    "Bundle Auxiliary Sensor",
    "Rotation Angle Sensor",
    "Computed Attitude",
    "Acceleration Velocity Sensor",
    "PPS Pulse System",
    "Sub Bottom Profiling",
    "Acoustic Doppler Current Profiler",
    "Computed Height",
};

// Kept as pairs because the codes jump, from 3 to 10, 15 to 20 and 21 to 101. A code in a gap,
// such as 5, finds no row and becomes "Undefined".
constexpr CodeText kObjectTypes[] = {
    {0, "Vessel"},          {1, "Streamer"},          {2, "Gun Array"},     {3, "Towed Object"},
    {10, "Survey Vessel"},  {11, "ROV, AUV, Towhead"}, {12, "Dredging Tool"}, {13, "Pipe Bundle"},
    {14, "Towed Fish"},     {15, "Link Tool"},        {20, "Benchmark"},    {21, "Anchor"},
    {101, "Earth"},         {102, "Space"},
};

// Indexed by code, 0 to 5. Unlike the system types, code 0 has a real entry here, so the lookup
// starts at 0.
constexpr const char* kNodeTypes[] = {
    "Undefined", "DCS Station", "Fixed Node", "Constrained Node", "Variable Node", "Satellite Vehicle",
};

// Observation types 0..113: the separate text, and the combined one where a
// type has two (null: the same text).
struct ObservationText {
    const char* text;
    const char* combined;
};

// Indexed by observation type, so unused codes such as 14 to 19 need filler rows to keep the later
// ones in place. Types that belong together repeat one combined text: 46 reads "Pitch" on its own
// and "Pitch, Roll and Heave" when combined, as do 47 and 48 in their combined form.
constexpr ObservationText kObservationTypes[] = {
    {"Undefined", nullptr},                              // 0
    {"Range", nullptr},                                  // 1
    {"Hyperbolic (Phase Difference)", nullptr},          // 2
    {"Hyperbolic (Time Difference)", nullptr},           // 3
    {"Pseudo-Range (Common Clock Bias)", nullptr},       // 4
    {"Pseudo-Range (Clock Bias per Range)", nullptr},    // 5
    {"Differential Observation", nullptr},               // 6
    {"Composite Observation", nullptr},                  // 7
    {"Angle", nullptr},                                  // 8
    {"Direction", nullptr},                              // 9
    {"Bearing (Magnetic)", nullptr},                     // 10
    {"Bearing (True)", nullptr},                         // 11
    {"Differential Bearing (True)", nullptr},            // 12
    {"Bearing (Grid)", nullptr},                         // 13
    {"Undefined", nullptr},                              // 14
    {"Undefined", nullptr},                              // 15
    {"Undefined", nullptr},                              // 16
    {"Undefined", nullptr},                              // 17
    {"Undefined", nullptr},                              // 18
    {"Undefined", nullptr},                              // 19
    {"GPS Pseudo-Range", nullptr},                       // 20
    {"GPS Code Phase", nullptr},                         // 21
    {"GPS Carrier Phase", nullptr},                      // 22
    {"GPS Doppler Frequency", nullptr},                  // 23
    {"Undefined", nullptr},                              // 24
    {"Undefined", nullptr},                              // 25
    {"Undefined", nullptr},                              // 26
    {"Undefined", nullptr},                              // 27
    {"Undefined", nullptr},                              // 28
    {"Undefined", nullptr},                              // 29
    {"Latitude", "Position"},                            // 30
    {"Longitude", "Position"},                           // 31
    {"Height", "Position"},                              // 32
    {"Differential Correction", nullptr},                // 33
    {"Fix Number", nullptr},                             // 34
    {"Ephemerides", nullptr},                            // 35
    {"Cycle Time", nullptr},                             // 36
    {"Offset (X)", "Offset (X, Y, Z)"},                  // 37
    {"Offset (Y)", "Offset (X, Y, Z)"},                  // 38
    {"Offset (Z)", "Offset (X, Y, Z)"},                  // 39
    {"Height Aiding", nullptr},                          // 40
    {"Ionospheric Data", nullptr},                       // 41
    {"Meteo Data", nullptr},                             // 42
    {"USBL (dX)", "USBL (dX, dY, dZ)"},                  // 43
    {"USBL (dY)", "USBL (dX, dY, dZ)"},                  // 44
    {"USBL (dZ)", "USBL (dX, dY, dZ)"},                  // 45
    {"Pitch", "Pitch, Roll and Heave"},                  // 46
    {"Roll", "Pitch, Roll and Heave"},                   // 47
    {"Heave", "Pitch, Roll and Heave"},                  // 48
    {"Vertical Angle", nullptr},                         // 49
    {"Singlebeam", nullptr},                             // 50
    {"ROV Depth", nullptr},                              // 51
    {"ROV Altitude", nullptr},                           // 52: "Hopper Level" on a dredging sensor
    {"P5/94 Code", nullptr},                             // 53
    {"Multibeam", nullptr},                              // 54
    {"Gun Control", nullptr},                            // 55
    {"Speed", nullptr},                                  // 56
    {"Course", nullptr},                                 // 57
    {"Heartbeat Time", nullptr},                         // 58
    {"Tide", nullptr},                                   // 59
    {"Layback Old", nullptr},                            // 60
    {"Generic", nullptr},                                // 61
    {"Sidescan Old", nullptr},                           // 62
    {"Raw Data", nullptr},                               // 63
    {"Multibeam (dX)", nullptr},                         // 64
    {"Multibeam (dZ)", nullptr},                         // 65
    {"Delta Position", nullptr},                         // 66
    {"Position Speed", nullptr},                         // 67
    {"Easting", "Position"},                             // 68
    {"Northing", "Position"},                            // 69
    {"Revolution", nullptr},                             // 70
    {"Squat", nullptr},                                  // 71
    {"Froude", nullptr},                                 // 72
    {"Multi-Transducer", nullptr},                       // 73
    {"Sidescan", nullptr},                               // 74
    {"Generic Event", nullptr},                          // 75
    {"Dredging", nullptr},                               // 76
    {"Vertical Speed", nullptr},                         // 77
    {"AIS Target", nullptr},                             // 78
    {"ARPA Target", nullptr},                            // 79
    {"Magnetic Field", nullptr},                         // 80
    {"Sound Velocity", nullptr},                         // 81
    {"Density", nullptr},                                // 82
    {"Mixture Velocity", nullptr},                       // 83
    {"Status", nullptr},                                 // 84
    {"Flag", nullptr},                                   // 85
    {"Weight", nullptr},                                 // 86
    {"Volume", nullptr},                                 // 87
    {"Draft", nullptr},                                  // 88
    {"Device Control", nullptr},                         // 89
    {"Echosounder Raw Samples", nullptr},                // 90
    {"Pressure", nullptr},                               // 91
    {"Rotation (X)", "Rotation (X, Y, Z)"},              // 92
    {"Rotation (Y)", "Rotation (X, Y, Z)"},              // 93
    {"Rotation (Z)", "Rotation (X, Y, Z)"},              // 94
    {"Rate-of-Turn", nullptr},                           // 95
    {"Water Column Data", nullptr},                      // 96
    {"Layback", nullptr},                                // 97
    {"Multibeam Snippets", nullptr},                     // 98
    {"Acceleration (X)", nullptr},                       // 99
    {"Acceleration (Y)", nullptr},                       // 100
    {"Acceleration (Z)", nullptr},                       // 101
    {"Velocity (X)", nullptr},                           // 102
    {"Velocity (Y)", nullptr},                           // 103
    {"Velocity (Z)", nullptr},                           // 104
    {"Rate-of-Turn (X)", nullptr},                       // 105
    {"Rate-of-Turn (Y)", nullptr},                       // 106
    {"Rate-of-Turn (Z)", nullptr},                       // 107
    {"Easting Speed", nullptr},                          // 108
    {"Northing Speed", nullptr},                         // 109
    {"PPS Timetag", nullptr},                            // 110
    {"PPS Pulse", nullptr},                              // 111
    {"SBP Data", nullptr},                               // 112
    {"ADCP Speed", nullptr},                             // 113
};
// Catches a row added or dropped by mistake at compile time. It checks the count alone, so two
// swapped rows would still pass.
static_assert(sizeof(kObservationTypes) / sizeof(kObservationTypes[0]) == 114, "observation types 0..113");

// Type 52 is the one observation whose text depends on the system it belongs to. The system code
// below must stay equal to the index of "Dredging Sensor" in the system table.
constexpr int kObsHopperOrAltitude = 52;
constexpr int kSystemDredgingSensor = 36;

constexpr CodeText kCoordinateNames[] = {
    {0, "Geographic"}, {1, "Local Grid"}, {2, "ECEF X,Y,Z"}, {9, "Projection"},
};
constexpr CodeText kCoordinateTags[] = {
    {0, "Geo"}, {1, "Grid"}, {2, "ECEF"}, {9, "Proj"},
};
// Zero and the three negative codes have fixed names. Codes missing here are not errors: the
// lookup builds a numbered name for them.
constexpr CodeText kDatumRefs[] = {
    {0, "Survey"}, {-1, "Auto"}, {-2, "WGS84"}, {-3, "GRS80"},
};
constexpr CodeText kHeightRefs[] = {
    {0, "Datum"}, {1, "Geoid"}, {2, "Level"}, {9, "Setup"},
};
constexpr CodeText kFilterTypes[] = {
    {0, "Mean Filter"}, {1, "Median Filter"}, {2, "Gate Filter"},
};
// Covers the special choices, not object ids: 1 gives the general label "Vessel Object Id", while
// the text for a particular object is built in GetVesselObjectText.
constexpr CodeText kVesselChoices[] = {
    {0, "Own Vessel Object"}, {1, "Vessel Object Id"}, {-1, "Master Vessel Object"}, {-2, "Mean of All Objects"},
};

// Resource numbers by code: the tide strategy kinds and the resource codes.
constexpr int kOtherText = 20154;
// One row serves two functions, each reading its own column, so the same code can lead to
// different texts.
struct ResourceRow {
    int code;
    int tideStrategy;
    int resourceCode;
};
// Where a code has no text of its own in one column, that column holds 20154, the same number as
// kOtherText. Codes 3 to 10 are left out, so as a tide strategy they also end at 20154, while as a
// resource code they are computed.
constexpr ResourceRow kResourceRows[] = {
    {-9, 20115, 20154}, {-3, 20465, 20154}, {-2, 20101, 20154}, {-1, 20082, 20157}, {0, 20461, 20151},
    {1, 20100, 20082},  {2, 20464, 20466},  {11, 20154, 20484}, {12, 20154, 20482},
};
constexpr int kFirstNumberedCode = 3;   // codes 3..10 → 20467..20474
constexpr int kLastNumberedCode = 10;
constexpr int kFirstNumberedText = 20467;

// Returns a pointer into the constant table, which stays valid for the whole run, or null when the
// code has no row. Both callers test for null before reading a column.
const ResourceRow* ResourceRowOf(int code)
{
    for (const ResourceRow& row : kResourceRows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// The view is told this size because a void pointer carries none. A caller must therefore pass a
// full record of 384 bytes; the name occupies bytes 12 to 47 of it.
constexpr std::size_t kObjectDefinitionSize = 384;
constexpr std::size_t kObjectIdOffset = 8;
constexpr std::size_t kObjectNameOffset = 12;
constexpr std::size_t kObjectNameWidth = 36;

} // namespace

CString GetSystemTypeName(int code)
{
    constexpr int count = static_cast<int>(sizeof(kSystemTypes) / sizeof(kSystemTypes[0]));
    // The lower limit is 1 and not 0, which keeps the null entry in slot 0 from being used as a
    // text. Code 0, negative codes and 47 upwards give "Undefined".
    return code >= 1 && code < count ? CString(kSystemTypes[code]) : CString(kUndefined);
}

CString GetObjectTypeName(int code) { return CString(Lookup(kObjectTypes, code, kUndefined)); }

CString GetNodeTypeName(int code)
{
    constexpr int count = static_cast<int>(sizeof(kNodeTypes) / sizeof(kNodeTypes[0]));
    return code >= 0 && code < count ? CString(kNodeTypes[code]) : CString(kUndefined);
}

// The combined text is used when combined is nonzero and the row has one; otherwise the separate
// text stands. So type 30 gives "Latitude" or "Position", while type 1 gives "Range" either way.
CString GetObservationTypeName(int code, int combined, int systemType)
{
    constexpr int count = static_cast<int>(sizeof(kObservationTypes) / sizeof(kObservationTypes[0]));
    // Must come before the table is indexed, since the code is used below as an array position
    // without further checks.
    if (code < 0 || code >= count) {
        return CString(kUndefined);
    }
    // Decided before the table is read, because row 52 holds the text for the other systems, "ROV
    // Altitude". The combined flag plays no part here.
    if (code == kObsHopperOrAltitude && systemType == kSystemDredgingSensor) {
        return CString("Hopper Level");
    }
    const ObservationText& row = kObservationTypes[code];
    return CString(combined != 0 && row.combined != nullptr ? row.combined : row.text);
}

CString GetFilterTypeName(int code) { return CString(Lookup(kFilterTypes, code, kUndefined)); }

CString GetVesselChoiceName(int code) { return CString(Lookup(kVesselChoices, code, kUndefined)); }

CString GetCoordinateTypeName(int code, int upper)
{
    // The fallback goes through the same case change, so an unknown code with upper set gives
    // "UNDEFINED".
    return Cased(CString(Lookup(kCoordinateNames, code, kUndefined)), upper);
}

CString GetCoordinateTypeTag(int code, int upper) { return Cased(CString(Lookup(kCoordinateTags, code, "???")), upper); }

// Codes outside the table are numbered from one above the code, because 0 is already taken by
// "Survey": code 1 gives "Datum2", or "DATUM2" with upper set.
CString GetDatumRefName(int code, int upper)
{
    CString text;
    // A null fallback marks an unlisted code here, so the numbered name is built just when no
    // fixed one exists.
    if (const char* known = Lookup(kDatumRefs, code, nullptr)) {
        text = known;
    } else {
        // Done in 64 bits: code + 1 of the largest int must not overflow.
        text.Format("Datum%lld", static_cast<long long>(code) + 1);
    }
    return Cased(text, upper);
}

CString GetHeightRefName(int code, int upper)
{
    CString text;
    if (const char* known = Lookup(kHeightRefs, code, nullptr)) {
        text = known;
    } else {
        // The code is printed as it is, without the shift used for datums: code 3 gives "Height3".
        text.Format("Height%d", code);
    }
    return Cased(text, upper);
}

CString GetTideStrategyText(int code)
{
    const ResourceRow* row = ResourceRowOf(code);
    return CString(JRES_GetString(row != nullptr ? row->tideStrategy : kOtherText));
}

CString GetResourceCodeText(int code)
{
    // Codes 3 to 10 have consecutive resource numbers and are computed before the table is
    // searched. A row added for one of them would change the tide strategy text but not this one.
    if (code >= kFirstNumberedCode && code <= kLastNumberedCode) {
        // Code 5 gives 20467 + 5 - 3 = 20469.
        return CString(JRES_GetString(kFirstNumberedText + code - kFirstNumberedCode));
    }
    const ResourceRow* row = ResourceRowOf(code);
    return CString(JRES_GetString(row != nullptr ? row->resourceCode : kOtherText));
}

CString GetVesselObjectText(int choice, const void* objectDefinition)
{
    if (objectDefinition == nullptr) {
        return CString("???");
    }
    const Zav::BoundedBytes object(objectDefinition, kObjectDefinitionSize);
    const std::int32_t id = object.ReadOr<std::int32_t>(kObjectIdOffset, 0);
    // Choice 0 stands for the object itself, and its own id means the same, so both give the
    // stored name. This has to precede the test for positive choices, or an object's own id would
    // read as "Vessel Object" and a number.
    if (choice == 0 || choice == id) {
        return CString(object.ReadText(kObjectNameOffset, kObjectNameWidth).c_str());
    }
    if (choice >= 1) {
        CString text;
        text.Format("Vessel Object %d", choice);
        return text;
    }
    // Zero and positive choices have returned by now, so what arrives is negative: -1 and -2 have
    // texts and anything lower becomes "Undefined".
    return GetVesselChoiceName(choice);
}

CString GetDefinitionName(const sSysDef* record)
{
    return GetDefinitionName(record, CString());
}

// The default replaces a missing record, not a blank name: a record whose name field is empty does
// not fall back to it.
CString GetDefinitionName(const sSysDef* record, const CString& defaultText)
{
    if (record == nullptr) {
        return defaultText;
    }
    // System records use their own name offset and width constants, which is why they do not share
    // the template that serves the other three record kinds.
    const Zav::BoundedBytes view(record, sizeof *record);
    return CString(view.ReadText(kSysDefNameOffset, kSysDefNameWidth).c_str());
}

namespace {

// The name field at byte 12 of a record, read through a bounded view.
template <class Record>
CString NameAtTwelve(const Record* record, const CString& defaultText)
{
    if (record == nullptr) {
        return defaultText;
    }
    const Zav::BoundedBytes view(record, sizeof *record);
    // The width comes from the record's own Name member, so it follows the type if that field is
    // resized. The offset 12 is fixed, so a record type used here must keep its name at that byte.
    return CString(view.ReadText(12, sizeof record->Name).c_str());
}

} // namespace

// Passing an empty default makes a null record give an empty string, and the same holds for the
// node and object forms below.
CString GetDefinitionName(const sObsDef* record) { return NameAtTwelve(record, CString()); }
CString GetDefinitionName(const sObsDef* record, const CString& defaultText)
{
    return NameAtTwelve(record, defaultText);
}
CString GetDefinitionName(const sNodeDef* record) { return NameAtTwelve(record, CString()); }
CString GetDefinitionName(const sNodeDef* record, const CString& defaultText)
{
    return NameAtTwelve(record, defaultText);
}
CString GetDefinitionName(const sObjDef* record) { return NameAtTwelve(record, CString()); }
CString GetDefinitionName(const sObjDef* record, const CString& defaultText)
{
    return NameAtTwelve(record, defaultText);
}
