// Single-row questions about CRSs and datums that the caches do not answer:
// the dataset's version, a CRS's kind, a datum's realization epoch, the
// datum behind any CRS, the vertical CRS of a datum by unit and direction
// and the projected CRSs on a geographic CRS by method.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "geo2/base/wkt/keywords.h"
#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_statement.h"

namespace Zav::geo2 {
namespace {

// The vertical coordinate system of a unit and an axis direction, 0 for
// "any coordinate system".
std::int64_t vertical_coordinate_system(std::int64_t unit, const std::string& direction)
{
    // A direction equal to neither keyword leaves both flags false, so units 9001 to 9003 then
    // give 0 and vertical_crs_by_datum drops its coordinate system filter. Unit 9001 with the down
    // keyword gives 6498.
    const bool up = direction == wkt::keywords::axis_up;
    const bool down = direction == wkt::keywords::axis_down;
    switch (unit) {
    case 9001:
        return up ? 6499 : down ? 6498 : 0;
    case 9002:
        return up ? 1030 : down ? 6495 : 0;
    case 9003:
        return up ? 6497 : down ? 1043 : 0;
    case 9095:
        return 6496;
    default:
        return 0;
    }
}

}  // namespace

// Reads the history row with the highest code. The text is assigned only when that row is found;
// otherwise the caller's string keeps its content and the result is 0.0.
double epsg_dataset::dataset_version(std::string& text)
{
    if (db_ == nullptr)
        return 0.0;
    sqlite3_stmt* statement =
        prepare("SELECT version_date,version_number FROM epsg_versionhistory WHERE version_history_code=(SELECT "
                "MAX(version_history_code) FROM epsg_versionhistory);");
    if (statement == nullptr)
        return 0.0;
    statement_finalizer finalizer{statement};
    double number = 0.0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string date = column_text(statement, 0);
        const std::string version = column_text(statement, 1);
        text = "EPSG Geodetic Database v" + version + ", Release Date: " + date;
        // The leading numeric part: "9.5.5" reads 9.5.
        number = std::strtod(version.c_str(), nullptr);
    }
    return number;
}

// Runs a fresh query on each call. An unknown code and a failed prepare both give an empty string,
// which is how has_kind comes to reject them.
std::string epsg_dataset::crs_kind(std::int64_t code)
{
    sqlite3_stmt* statement =
        prepare("SELECT coord_ref_sys_kind FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;");
    if (statement == nullptr)
        return {};
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, code);
    std::string kind;
    while (sqlite3_step(statement) == SQLITE_ROW)
        kind = column_text(statement, 0);
    return kind;
}

int epsg_dataset::datum_realization_epoch(std::int64_t datum)
{
    if (db_ == nullptr)
        return 0;
    // The column holds text ("1989", "1994-11-24"); SQLite reads its leading
    // digits as the integer.
    const std::int64_t epoch = select_code("datum_code", datum, "realization_epoch", "epsg_datum");
    constexpr std::int64_t lowest = std::numeric_limits<int>::min();
    constexpr std::int64_t highest = std::numeric_limits<int>::max();
    // The 64-bit value is clamped before the cast so that an oversized number ends at the limit of
    // int instead of wrapping to an unrelated year.
    return static_cast<int>(std::clamp(epoch, lowest, highest));
}

// Turns the flag into the axis keyword that the coordinate system table compares with. Unit 9001
// upward, for instance, restricts the search to coordinate system 6499.
std::int64_t epsg_dataset::find_vertical_crs_code(std::int64_t datum, std::int64_t unit, bool upward)
{
    if (db_ == nullptr)
        return 0;
    return vertical_crs_by_datum(datum, std::string(upward ? wkt::keywords::axis_up : wkt::keywords::axis_down),
                                 unit);
}

// The kind condition is needed because geocentric and geographic 3D systems can carry the same
// datum code. Deprecated rows and codes from 32767 up are not filtered out here.
std::int64_t epsg_dataset::geographic_2d_crs_of_datum(std::int64_t datum)
{
    return select_code("datum_code", datum, kCrsKey, kCrsTable, "COORD_REF_SYS_KIND='geographic 2D'");
}

// Tries the CRS's own datum column, then that of its base, then that of the base of a compound
// system's horizontal part. Projected 32632 has no datum of its own and gets 6326 through 4326.
std::int64_t epsg_dataset::datum_of_crs(std::int64_t crs)
{
    if (const std::int64_t datum = select_code(kCrsKey, crs, "datum_code", kCrsTable); datum != 0)
        return datum;
    if (const std::int64_t base = select_code(kCrsKey, crs, "source_geogcrs_code", kCrsTable); base != 0)
        return select_code(kCrsKey, base, "datum_code", kCrsTable);
    // Reached when the CRS has neither a datum nor a base. Compound 7405 leads to 27700, then to
    // 4277 and its datum 6277, so the answer is the horizontal datum and not the vertical one.
    // Missing links carry 0 into the next lookup.
    const std::int64_t horizontal = select_code(kCrsKey, crs, "cmpd_horizcrs_code", kCrsTable);
    const std::int64_t base = select_code(kCrsKey, horizontal, "source_geogcrs_code", kCrsTable);
    return select_code(kCrsKey, base, "datum_code", kCrsTable);
}

// Answers only when exactly one row matches, because a datum can serve several vertical systems
// and picking one would be arbitrary. Deprecated rows count as matches too.
std::int64_t epsg_dataset::vertical_crs_by_datum(std::int64_t datum, const std::string& direction,
                                                 std::int64_t unit)
{
    const std::int64_t cs = vertical_coordinate_system(unit, direction);
    std::string sql =
        "SELECT coord_ref_sys_code,coord_sys_code FROM epsg_coordinatereferencesystem WHERE datum_code=?";
    // The second placeholder exists only under this condition, so the bind of parameter 2 below
    // must repeat the same test.
    if (cs != 0)
        sql += " AND coord_sys_code=?";
    sql += ";";
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return 0;
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, datum);
    if (cs != 0)
        sqlite3_bind_int64(statement, 2, cs);
    int rows = 0;
    std::int64_t code = 0;
    // The loop runs past the first hit because the row count decides the result: two matches give
    // 0, not the first code.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (++rows == 1)
            code = sqlite3_column_int64(statement, 0);
    }
    return rows == 1 ? code : 0;
}

// Returns pairs of CRS code and conversion code for the systems that are not deprecated and whose
// method is among those wanted. An empty method list selects nothing.
epsg_dataset::code_pair_list epsg_dataset::projected_crs_candidates(std::int64_t geographic,
                                                                    std::vector<std::int64_t> methods)
{
    code_pair_list candidates;
    sqlite3_stmt* statement =
        prepare("SELECT coord_ref_sys_code,projection_conv_code,deprecated FROM epsg_coordinatereferencesystem "
                "WHERE coord_ref_sys_kind='projected' AND source_geogcrs_code=? AND coord_ref_sys_code<32767;");
    if (statement == nullptr)
        return candidates;
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, geographic);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t crs = sqlite3_column_int64(statement, 0);
        const std::int64_t conversion = sqlite3_column_int64(statement, 1);
        if (crs == 0 || sqlite3_column_int64(statement, 2) == 1 || methods.empty())
            continue;
        // A conversion the cache lacks counts as method 0; the cache is not
        // written on the query path.
        const auto found = conversion_methods_.find(conversion);
        const std::int64_t method = found == conversion_methods_.end() ? 0 : found->second;
        // There is no break after a match, so a method listed twice adds the same pair twice. A
        // list containing 0 also picks up systems whose conversion is not cached.
        for (const std::int64_t wanted : methods)
            if (wanted == method)
                candidates.emplace_back(crs, conversion);
    }
    return candidates;
}

}  // namespace Zav::geo2
