// The level table and the vertical CRS texts written for its levels.

#include "geo2/catalogues/vertical_datum_table.h"

#include <charconv>

#include "geo2/base/items/unit_of_measure.h"
#include "geo2/catalogues/quote_doubling.h"
#include "geo2/epsg/epsg_dataset.h"

namespace Zav::geo2 {

namespace {

// Holds a fixed list of water levels and writes vertical CRS names and WKT for them. The
// constructor copies the constant rows into levels_ and gives rows without an EPSG datum a code of
// their own, and the look-ups then scan that list in order. level_crs_wkt ties the parts together:
// it finds the level, asks the dataset for a ready definition, and otherwise assembles one from
// the datum, the name of level_crs_name, the unit and the axis. Codes below 1024 mark the
// library's own levels throughout.
struct level_row {
    std::int64_t epsg_code;  // 0: the level has no EPSG datum
    const char* name;
    const char* abbreviation;
};

// Table order is part of the contract: levels without an EPSG datum take
// their position plus 2 as their code.
constexpr level_row kLevels[] = {
    {0, "Approximate Lowest Astronomical Tide", "ALAT"},
    {0, "Approximate Mean Low Water Springs", "AMLS"},
    {0, "Approximate Mean Low Water Tide", "AMLT"},
    {0, "Approximate Mean Low Water", "AMLW"},
    {0, "Approximate Mean Sea Level", "AMSL"},
    {0, "Equinoctial Spring Low Water", "ESLW"},
    {1082, "Highest Astronomical Tide", "HAT"},
    {1084, "Higher High Water Large Tide", "HHLT"},
    {0, "Highest Normal High Water", "HNHR"},
    {0, "Higher High Water", "HRHW"},
    {0, "Highest High Water", "HTHW"},
    {1094, "High Water", "HW"},
    {0, "High Water Springs", "HWS"},
    {0, "Indian Spring High Water", "ISHW"},
    {1085, "Indian Spring Low Water", "ISLW"},
    {1080, "Lowest Astronomical Tide", "LAT"},
    {1083, "Lower Low Water Large Tide", "LLLT"},
    {0, "Lowest Low Water Springs", "LLWS"},
    {0, "Lower Low Water", "LRLW"},
    {0, "Lowest Low Water", "LTLW"},
    {1093, "Low Water", "LW"},
    {0, "Low Water Springs", "LWS"},
    {1090, "Mean Higher High Water", "MHHW"},
    {0, "Mean Higher Water", "MHRW"},
    {1092, "Mean High Water", "MHW"},
    {0, "Mean High Water Neaps", "MHWN"},
    {1088, "Mean High Water Springs", "MHWS"},
    {1086, "Mean Lower Low Water Springs", "MLLS"},
    {1089, "Mean Lower Low Water", "MLLW"},
    {1091, "Mean Low Water", "MLW"},
    {0, "Mean Low Water Neaps", "MLWN"},
    {1087, "Mean Low Water Springs", "MLWS"},
    {5100, "Mean Sea", "MSL"},
    {0, "Mean Tide Level", "MTL"},
    {0, "Nearly Lowest Low Water", "NLLW"},
    {0, "Neap Tide", "NT"},
    {0, "Spring Tide", "ST"},
    {5113, "Instantaneous Water Level", "UNCORRECTED"},
};

}  // namespace

vertical_datum_table::vertical_datum_table(epsg_dataset& dataset) : dataset_(dataset)
{
    levels_.reserve(std::size(kLevels));
    // Counts all rows, not just those without an EPSG datum. "ALAT" at position 0 gets code 2, and
    // "HNHR" at position 8 gets 10 although two EPSG rows stand before it. Inserting or moving a
    // row therefore changes the codes of the own levels behind it.
    std::int64_t position = 0;
    for (const auto& row : kLevels) {
        vertical_level level;
        level.is_epsg = row.epsg_code != 0;
        level.code = level.is_epsg ? row.epsg_code : position + 2;
        level.name = row.name;
        level.abbreviation = row.abbreviation;
        levels_.push_back(std::move(level));
        ++position;
    }
}

std::optional<vertical_level> vertical_datum_table::level_at(std::size_t index) const
{
    if (index >= levels_.size())
        return std::nullopt;
    return levels_[index];
}

std::optional<vertical_level> vertical_datum_table::find_level(std::uint32_t code) const
{
    // Both sides are compared as 64-bit values, so a code above the signed 32-bit range cannot
    // turn negative and match by accident.
    for (const auto& level : levels_)
        if (level.code == static_cast<std::int64_t>(code))
            return level;
    return std::nullopt;
}

std::optional<vertical_level> vertical_datum_table::find_level(const std::string& text) const
{
    for (const auto& level : levels_)
        if (level.name == text || level.abbreviation == text)
            return level;
    return std::nullopt;
}

std::vector<std::string> vertical_datum_table::select(int filter, bool names) const
{
    std::vector<std::string> out;
    if (filter < 0 || filter > 2)
        return out;
    for (const auto& level : levels_) {
        // With the present rows both filters select the same levels: own codes run from 2 to 38
        // and the lowest EPSG code is 1080. They would part only if an EPSG row below 1024 were
        // added.
        if ((filter == 1 && level.code < 1024) || (filter == 2 && !level.is_epsg))
            continue;
        out.push_back(names ? level.name : level.abbreviation);
    }
    return out;
}

std::vector<std::string> vertical_datum_table::level_names(int filter) const { return select(filter, true); }

std::vector<std::string> vertical_datum_table::level_abbreviations(int filter) const
{
    return select(filter, false);
}

std::string vertical_datum_table::level_crs_name(const std::string& level_name, std::int64_t unit_code, bool up,
                                                 bool normalize, const std::string& location,
                                                 std::int32_t epoch_start, std::int32_t epoch_years) const
{
    std::string name = level_name + (up ? " height" : " depth");
    if (!location.empty())
        name += " at " + location;
    // A start of 0 means that no epoch is given. The end year is inclusive: 1983 with 19 years
    // gives "1983-2001". The sum is made in 64 bits so that large arguments cannot overflow.
    if (epoch_start != 0) {
        const std::int64_t end = static_cast<std::int64_t>(epoch_start) + epoch_years - 1;
        name += " " + std::to_string(epoch_start) + "-" + std::to_string(end);
    }
    // Feet and US survey feet have fixed short forms, and the metre (9001) adds nothing. For other
    // units the dataset's name is used, and a unit it does not know leaves the name without a
    // suffix.
    if (unit_code == 9002) {
        name += " (ft)";
    } else if (unit_code == 9003) {
        name += " (ftUS)";
    } else if (unit_code != 9001) {
        unit_of_measure unit;
        if (dataset_.find_unit(unit_code, unit))
            name += " (" + unit.name() + ")";
    }
    // Done last, so it covers the location and the unit suffix as well as the level.
    if (normalize)
        epsg_dataset::normalize_name("", name, 0);
    return name;
}

std::string vertical_datum_table::level_crs_wkt(const std::string& level, std::int64_t unit_code, bool up,
                                                bool normalize, const std::string& location,
                                                std::int32_t epoch_start, std::int32_t epoch_years) const
{
    // From here on the table's own name is used, not the caller's text: "MSL" and "Mean Sea" both
    // lead to "Mean Sea height".
    const auto found = find_level(level);
    if (!found)
        return {};
    std::string error;
    // A definition from the dataset wins. It is returned as it stands, so normalize, location and
    // the epoch have no effect on it.
    const std::int64_t crs = dataset_.find_vertical_crs_code(found->code, unit_code, up);
    if (crs != 0)
        return dataset_.vertical_crs_wkt(crs, error);

    std::string datum;
    // An own level has no datum in the dataset, so its text is written here with the table code
    // under "ZAV". The table names contain no quotes and need no doubling.
    if (found->code < 1024) {
        datum = "VERT_DATUM[" + epsg_dataset::quote(found->name) + ",2006,AUTHORITY[\"ZAV\",\"" +
                std::to_string(found->code) + "\"]]";
    } else {
        datum = dataset_.vertical_datum_wkt(found->code, error);
    }
    const std::string name =
        level_crs_name(found->name, unit_code, up, normalize, location, epoch_start, epoch_years);
    // The location can bring quotes into the name: Pier "A" is written as Pier ""A"". Doubling has
    // to come before quote(), or the enclosing quotes would be doubled too.
    return "VERT_CS[" + epsg_dataset::quote(double_quotes(name)) + "," + datum + "," +
           dataset_.unit_wkt(unit_code, error) + "," + (up ? "AXIS[\"height\",UP]" : "AXIS[\"depth\",DOWN]") + "]";
}

std::int32_t vertical_datum_table::to_int(const std::string& text)
{
    std::int32_t value = 0;
    // Reads the leading number and ignores what follows: "12 m" gives 12 and "-5" gives -5.
    // Leading spaces and a plus sign are not accepted, so " 7" gives 0.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // A value out of range, such as "3000000000", is reported through ec and also gives 0, so
    // callers cannot tell a failure from a real zero.
    return ec == std::errc() ? value : 0;
}

}  // namespace Zav::geo2
