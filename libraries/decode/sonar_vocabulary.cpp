// The fixed sonar vocabulary tables and their lookups.
#include "libraries/decode/sonar_vocabulary.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// One row of a name table. The three tables below share this form so that NameOf can search them
// all; a row's position carries no meaning, only its id does.
struct sNamedId {
    int id;
    const char* name;
};

constexpr sNamedId kManufacturers[] = {
    {0, "Unknown"}, {1, "Reson"},   {2, "Kongsberg"}, {3, "L-3 Communications"}, {4, "Odom"},
    {5, "R2Sonic"}, {6, "ENL"},     {11, "EdgeTech"}, {21, "Innomar"},           {22, "Norbit"},
    {23, "Teledyne RDI"}, {24, "Innovatum"},
};

constexpr sNamedId kModels[] = {
    {0, "Unknown"}, {20, "T20"}, {22, "IDH T20-R"}, {30, "F30"}, {50, "T50"}, {52, "IDH T50-R"},
    {122, "EM122"}, {127, "Workhorse"}, {302, "EM302"}, {440, "EA440"}, {710, "EM710"},
    {1000, "Reson Generic"}, {1001, "9000 Series"}, {1002, "8000 Series"}, {1003, "7000 Series"},
    {1500, "SMARTRAK"}, {2000, "Kongsberg Generic"}, {2040, "EM2040"}, {2045, "EM2040C"},
    {3000, "EM3000"}, {3020, "EM3002"}, {4000, "Odom Generic"}, {4001, "EchoScan"},
    {4002, "Teledyne Odom MB1"}, {5000, "R2Sonic"}, {7101, "7101"}, {7111, "7111"}, {7125, "7125"},
    {7128, "7128"}, {7150, "7150"}, {8125, "8125H"}, {9001, "WASSP"}, {10000, "SES 2000"},
    {13002, "NORBIT WBMS FLS 400kHz"}, {13003, "NORBIT WBMS Bathy 400kHz"}, {13004, "NORBIT iWBMS"},
    {13005, "NORBIT Bathy 400kHz Compact"}, {13007, "NORBIT WBMS Bathy 200kHz"},
    {13008, "NORBIT Bathy 400kHz"}, {13009, "NORBIT FLS DeepSea 400k"},
    {13010, "NORBIT Bathy DeepSea 400k"}, {13011, "NORBIT Bathy DeepSea 200k"},
    {13012, "NORBIT iLIDAR"}, {13016, "NORBIT Bathy STX 400kHz"}, {13017, "NORBIT Bathy STX 200kHz"},
    {13018, "NORBIT iWBMSe"}, {30000, "L3 Generic"}, {204077, "EM2040M"}, {204080, "EM2040P"},
};
// Adding or removing a model row stops the build until this count is changed with it, so a row
// cannot get lost unnoticed.
static_assert(std::size(kModels) == 49);

constexpr sNamedId kDecoderTypes[] = {
    {0, "Unknown"}, {10000, "8xxx Snippets"}, {10001, "7xxx Snippets Old"}, {10002, "7xxx Bathymetry"},
    {10003, "Echoscan Rho-Theta"}, {10004, "7xxx Snippets"}, {10005, "7xxx Ping Header"},
    {10006, "7004 Old Beam Geometry"}, {10007, "7006 Old Bathymetry"}, {10008, "7008 Old Snippets"},
    {10009, "7018 WCD"}, {10010, "7027 Bathymetry"}, {10011, "7028 Snippets"},
    {10012, "7041 Reduced WCD"}, {10013, "7042 Compressed WCD"}, {10014, "7048 Calibrated WCD"},
    {10015, "7058 Calibrated Snippets"}, {10100, "9000-01"}, {10101, "9000-02"}, {10102, "9000-04"},
    {10103, "8000-11"}, {10104, "8000-12"}, {10105, "8000-13"}, {10106, "8000-14"}, {10107, "8000-17"},
    {10108, "8000-18"}, {10109, "8000 Sidescan"}, {10200, "SM2000 MPB"}, {10201, "SM2000 MAB"},
    {10202, "EM Attitude"}, {10203, "EM Clock"}, {10204, "EM Depth"}, {10205, "EM Rho-Theta old (F)"},
    {10206, "EM Position (P)"}, {10207, "EM Rho-Theta (f)"}, {10208, "EM Seabed Image (S)"},
    {10209, "EM Rho-Theta (N)"}, {10210, "EM Seabed Image (Y)"}, {10211, "EM Watercolumn (k)"},
    {10212, "EM Runtime (R)"}, {10213, "EA440 Sub Bottom Profile"}, {10214, "KMALL MRZ"},
    {10215, "KMALL MWC"}, {10300, "R2Sonic BTH0 Bathymetry"}, {10301, "R2Sonic SNI0 Snippets"},
    {10302, "R2Sonic TPX0 Truepix"}, {10303, "R2Sonic WCD0 Water Column"}, {10400, "MB1 TDY Bathymetry"},
    {10401, "MB1 TDY Snippets"}, {10402, "MB1 TDY Sidescan"}, {10500, "ENL WASSP Bathymetry"},
    {10501, "ENL WASSP Water Column"}, {10600, "Edgetech Sub Bottom Profiling"},
    {10700, "Innomar SES 2000 Sub Bottom Profiling"}, {10800, "Teledyne RDI ADCP PD0"},
    {10900, "Innovatum SMARTRAK Data Output"},
};
static_assert(std::size(kDecoderTypes) == 56);

// The model ids listed for one manufacturer. The list's backing array lives as long as the table,
// because the braces initialize the member directly; a list assigned later from a temporary would
// dangle.
struct sManufacturerModels {
    int manufacturer;
    std::initializer_list<int> models;
};

// The order inside a row is the order callers receive, and it is not ascending: manufacturer 1
// starts with 1000, then 30, and ends with 52. Sorting a row would change what GetModelIds
// returns.
const sManufacturerModels kManufacturerModels[] = {
    {0, {0}},
    {1, {1000, 30, 7101, 7111, 7125, 7128, 7150, 8125, 20, 22, 50, 52}},
    {2, {2000, 122, 302, 710, 3000, 3020, 2040, 2045, 204077, 204080}},
    {3, {30000}},
    {4, {4000, 4001, 4002}},
    {5, {5000}},
    {6, {9001}},
    {21, {10000}},
    {22, {13002, 13003, 13004, 13005, 13007, 13008, 13009, 13010, 13011, 13012, 13016, 13017, 13018}},
    {23, {127}},
    {24, {1500}},
};

// A class number with the decoder type codes that belong to it; the lookup runs from code to
// class, so it searches the lists.
struct sTypeClass {
    int typeClass;
    std::initializer_list<int> codes;
};

// No code stands in two rows, so the order of the rows does not affect the result. Keep it so when
// adding a code, since the first row that matches wins.
const sTypeClass kTypeClasses[] = {
    {1, {10002, 10003, 10006, 10007, 10010, 10100, 10101, 10102, 10103, 10104, 10105, 10106, 10107, 10108,
         10200, 10201, 10204, 10205, 10207, 10209, 10300, 10400, 10500}},
    {2, {10000, 10001, 10004, 10008, 10011, 10015, 10208, 10210, 10214, 10301, 10401}},
    {3, {10009, 10012, 10013, 10014, 10211, 10215, 10303, 10501}},
    {4, {10016, 10109, 10302, 10402}},
    {5, {10005, 10203, 10212}},
    {6, {10202}},
    {7, {10206}},
    {8, {10213, 10600, 10700}},
    {9, {10800}},
    {10, {10900}},
};

// Takes the table by reference so that its length is deduced and the loop covers exactly its rows.
// The search is linear and the first match wins.
template <size_t N>
std::string NameOf(const sNamedId (&table)[N], int id)
{
    for (const sNamedId& entry : table)
        if (entry.id == id)
            return entry.name;
    // Differs from the name of id 0: manufacturer 0 gives "Unknown", while 7, which has no row,
    // ends here.
    return "??";
}

bool Contains(std::initializer_list<int> codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

std::string GetManufacturerName(int id) { return NameOf(kManufacturers, id); }
std::string GetModelName(int id) { return NameOf(kModels, id); }
std::string GetDecoderTypeName(int code) { return NameOf(kDecoderTypes, code); }

std::vector<int> GetManufacturerIds()
{
    // The 25 here and in the loop is the highest manufacturer id, 24, plus one. A manufacturer
    // with a higher id needs both raised, or it will be missing from the list.
    std::vector<int> ids(25);
    for (int i = 0; i < 25; ++i)
        ids[static_cast<size_t>(i)] = i;
    return ids;
}

// Returns a copy, so a caller may sort or change it without touching the table.
std::vector<int> GetModelIds(int manufacturer)
{
    for (const sManufacturerModels& entry : kManufacturerModels)
        if (entry.manufacturer == manufacturer)
            return std::vector<int>(entry.models);
    // Reached for an id without a row, which includes a named one: 11 has a name but no model
    // list.
    return {};
}

// Walks the class rows until one contains the code. Code 0 has a name but no class and gives 0,
// the same as an unlisted code.
int DecoderTypeClass(int code)
{
    for (const sTypeClass& entry : kTypeClasses)
        if (Contains(entry.codes, code))
            return entry.typeClass;
    return 0;
}

// Splits up part of class 3 only: 10009, for example, has class 3 in DecoderTypeClass but group 0
// here, so a 0 does not mean that the code is no water column type.
int GetWaterColumnTypeGroup(int code)
{
    if (code == 10211)
        return 2;
    if (code == 10215 || code == 10303)
        return 1;
    return 0;
}

// The codes handled here are exactly those of class 2 in kTypeClasses, so flag1 is true just when
// DecoderTypeClass gives 2. A code added to that class needs a branch here to keep the two in
// step.
void GetSnippetTypeFlags(int code, bool& flag1, bool& flag2, bool& flag3, bool& flag4)
{
    // Cleared first because the branches only ever set flags; a code that matches none leaves all
    // four false.
    flag1 = flag2 = flag3 = flag4 = false;
    if (Contains({10000, 10301, 10401}, code)) {
        // The only group with flag4, which therefore never appears without flag3.
        flag1 = flag3 = flag4 = true;
    } else if (Contains({10001, 10004, 10008, 10011, 10015}, code)) {
        flag1 = flag3 = true;
    } else if (Contains({10208, 10210}, code)) {
        // The only group with flag2; flag2 and flag3 are never set together.
        flag1 = flag2 = true;
    } else if (code == 10214) {
        flag1 = true;
    }
}
