// The one table of the quantity types and the one of the decimal prefixes,
// shared by the factor and the text functions of this area. Texts are UTF-8
// here and become the narrow code page when returned.
#pragma once

namespace Zav::units {

struct QuantityRow {
    const char* name;          // UTF-8
    const char* abbreviation;  // UTF-8
    // The code does not tell the dimension: metres and degrees both have 1, feet and grads both 2.
    // Use it together with the type. 14 is the value of kNoLibraryUnit.
    int libraryCode;           // unit-library code; 0 marks "the current unit"
};

inline constexpr QuantityRow kQuantityRows[] = {
    {"Meters", "m", 1},                       // 0
    {"Feet", "ft", 2},                        // 1
    {"Lanes", "ln", 14},                      // 2
    {"Degrees", "\u00B0", 1},                 // 3
    {"Grads", "gon", 2},                      // 4
    {"Radians", "rad", 4},                    // 5
    {"Arc Minutes", "'", 5},                  // 6
    {"Arc Seconds", "\"", 6},                 // 7
    {"Seconds", "s", 14},                     // 8
    {"Milliseconds", "ms", 14},               // 9
    {"Cycles", " ", 14},                      // 10
    {"Hertz", "Hz", 14},                      // 11
    {"RPM", "rpm", 14},                       // 12
    {"Tons / Meter^3", "t/m\u00B3", 14},      // 13
    {"Tons", "ton", 14},                      // 14
    {"Meters^3", "m\u00B3", 14},              // 15
    {"Tesla", "T", 14},                       // 16
    {"Degrees / Year", "\u00B0/y", 14},       // 17
    {"Degrees / Second", "\u00B0/s", 1},      // 18
    {"Units / Second", "su/s", 0},            // 19
    {"Meters / Second", "m/s", 1},            // 20
    {"Feet / Second", "ft/s", 2},             // 21
    {"Kilometers / Hour", "km/h", 14},        // 22
    {"Miles / Hour", "mi/h", 11},             // 23
    {"Knots", "kn", 13},                      // 24
    {"Survey Unit", "su", 0},                 // 25
    {"Other", " ", 14},                       // 26
    {"Bar", "bar", 14},                       // 27
    {"Atm", "atm", 14},                       // 28
    {"Psi", "psi", 14},                       // 29
    {"Pascal", "Pa", 14},                     // 30
    {"Meters / Second^2", "m/s\u00B2", 1},    // 31
    {"Microradians", "\u00B5rad", 14},        // 32
    {"Percent", "%", 14},                     // 33
    {"Parts-Per-Million", "ppm", 14},         // 34
    {"Parts-Per-Billion", "ppb", 14},         // 35
};
// Catches a missing or extra row, but not two rows in the wrong order. A new type also needs the
// bound in QuantityRowOf, kQuantityTypeCount and a case in GetQuantityFactor.
static_assert(sizeof(kQuantityRows) / sizeof(kQuantityRows[0]) == 36, "one row per quantity type");

// Null for a code outside the table, negative ones included, so callers test the result before
// they read it.
inline const QuantityRow* QuantityRowOf(int type)
{
    return type >= 0 && type < 36 ? &kQuantityRows[type] : nullptr;
}

struct PrefixRow {
    const char* name;
    const char* abbreviation;  // UTF-8
    // PrefixOfFactor compares with these literals for equality, so another spelling of a factor
    // must give the same double.
    double factor;
};

// The position is the prefix code, and the rows are not sorted by size: codes 0 to 6 go down from
// 1 to 1e-12, then 7 to 12 go up from 10 to 1e12. Row 0 has empty texts, so a unit without a
// prefix needs no special case.
inline constexpr PrefixRow kPrefixRows[] = {
    {"", "", 1.0},        {"Deci", "d", 0.1},   {"Centi", "c", 0.01}, {"Milli", "m", 0.001},
    {"Micro", "\u00B5", 1e-6}, {"Nano", "n", 1e-9}, {"Pico", "p", 1e-12}, {"Deca", "da", 10.0},
    {"Hecto", "h", 100.0}, {"Kilo", "k", 1000.0}, {"Mega", "M", 1e6}, {"Giga", "G", 1e9},
    {"Tera", "T", 1e12},
};

inline const PrefixRow* PrefixRowOf(int prefix)
{
    // The bound comes from the array, so an added prefix is covered at once. The cast to int keeps
    // the comparison signed.
    return prefix >= 0 && prefix < static_cast<int>(sizeof(kPrefixRows) / sizeof(kPrefixRows[0]))
               ? &kPrefixRows[prefix]
               : nullptr;
}

} // namespace Zav::units
