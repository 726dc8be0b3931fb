// WKT 1 texts of the dataset's coordinate reference systems, written straight
// from their rows: geographic (2D, 3D and geocentric, all as GEOGCS),
// projected, vertical and compound systems with their datums. Messages go to
// the caller's error text; SQLite failures only to last_error.
#include <cstdint>
#include <string>
#include <vector>

#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/epsg_statement.h"

namespace Zav::geo2 {
namespace {

// Builds each text from the inside out: crs_wkt selects a row, chooses a builder by kind, and the
// builders nest, with compound calling projected or geographic, and those calling the datum. A row
// passed as an argument is borrowed; the method that selected it holds the finalizer and must
// outlive the nested calls. Messages are appended to the error text, so several can pile up in one
// call. Some missing parts are merely left out of the text, while others make the builder return
// an empty string, so a non-empty result can still come with messages.
constexpr std::int64_t kDegree = 9102;

// SQLite reads a NULL column as 0, which the builders treat as a missing code.
std::int64_t column_code(sqlite3_stmt* row, int column) { return sqlite3_column_int64(row, column); }

}  // namespace

// An unknown code or an unlisted kind returns an empty string without adding a message, unlike the
// nested lookups below, which explain what they could not find.
std::string epsg_dataset::crs_wkt(std::int64_t code, bool towgs84, int style, std::string& error)
{
    sqlite3_stmt* row = select_crs(code);
    if (row == nullptr)
        return {};
    statement_finalizer finalizer{row};
    // Columns are read by position, so the order in the table matters: 1 name, 2 area, 3 kind, 4
    // coordinate system, 5 datum, 6 base, 7 conversion, 8 horizontal and 9 vertical part.
    const std::string kind = column_text(row, 3);
    if (kind == crs_kind_texts::compound)
        return compound_crs_wkt(code, towgs84, style, row, error);
    if (kind == crs_kind_texts::vertical)
        return vertical_crs_wkt(code, error);
    if (kind == crs_kind_texts::projected)
        return projected_crs_wkt(code, towgs84, style, row, error);
    // A system written on its own passes area 0. Inside a projected or compound system the outer
    // system's area of use is passed instead and reaches the choice of TOWGS84 parameters.
    if (kind == crs_kind_texts::geographic_2d)
        return geographic_2d_wkt(code, 0, towgs84, style, row, error);
    if (kind == crs_kind_texts::geographic_3d || kind == crs_kind_texts::geocentric)
        return geographic_3d_wkt(code, 0, towgs84, row, error);
    return {};
}

// Shared builder of the GEOGCS variants. The unit rule settles two things: whether the axes are
// written, and which unit closes the text. The styled flag decides whether the name is normalized
// or taken as the row has it.
std::string epsg_dataset::geographic_text(std::int64_t code, std::int64_t area, bool towgs84, bool styled,
                                          geographic_unit unit_rule, sqlite3_stmt* row, std::string& error)
{
    const name_style_settings style = current_name_style();
    std::string name = column_text(row, 1);
    if (styled)
        normalize_name(style.geographic_prefix, name, style.case_style);
    std::string text = "GEOGCS[" + quote(name) + ",";

    const std::int64_t datum = column_code(row, 5);
    const std::int64_t cs = column_code(row, 4);
    // Datum, prime meridian, axes and unit are written only when the datum row exists; without it
    // the text holds just the name and the authority.
    if (sqlite3_stmt* datum_row = select_datum(datum)) {
        statement_finalizer datum_finalizer{datum_row};
        text += datum_wkt(datum, code, area, towgs84, datum_row, error) + ",";

        std::int64_t unit = 0;
        // Called even under the rule that leaves the axes out, because it also fills in the unit.
        // When it finds none, that rule asks the axis table next.
        const std::string axes = axes_wkt(coordinate_system_name(cs), unit, error);
        if (unit == 0 && unit_rule == geographic_unit::coordinate_system)
            unit = axis_table_unit(cs);

        datum_meridian meridian;
        // The meridian belongs to the datum and not to the CRS, so its code comes from the datum
        // row, which datum_finalizer keeps open until the end of this block.
        if (find_prime_meridian(column_code(datum_row, 6), {}, meridian)) {
            unit_of_measure degree;
            // The meridian is formatted with the degree unit whatever unit the system itself ends
            // up with.
            find_unit(kDegree, degree);
            text += writer_->prime_meridian_to_string(meridian, degree) + ",";
        } else {
            error += "No prime m found. ";
        }
        // No comma is added here, so the axes text has to bring its own trailing one before the
        // unit follows.
        if (unit_rule != geographic_unit::coordinate_system)
            text += axes;
        // The degree rule overrides whatever unit the axes gave. Otherwise a known unit stays, and
        // a missing one becomes 9102 under the coordinate system rule and 9001 under the axes
        // rule.
        if (unit_rule == geographic_unit::degree)
            unit = kDegree;
        else if (unit == 0)
            unit = unit_rule == geographic_unit::coordinate_system ? kDegree : kMetre;
        const std::string unit_text = unit_wkt(unit, error);
        if (!unit_text.empty())
            text += unit_text + ",";
    }
    return text + authority_wkt(code) + "]";
}

// Writes no axes, and normalizes the name only for style 1. The other two wrappers normalize it
// regardless and do write axes.
std::string epsg_dataset::geographic_2d_wkt(std::int64_t code, std::int64_t area, bool towgs84, int style,
                                            sqlite3_stmt* row, std::string& error)
{
    return geographic_text(code, area, towgs84, style == 1, geographic_unit::coordinate_system, row, error);
}

std::string epsg_dataset::geographic_3d_wkt(std::int64_t code, std::int64_t area, bool towgs84, sqlite3_stmt* row,
                                            std::string& error)
{
    return geographic_text(code, area, towgs84, true, geographic_unit::degree, row, error);
}

// Differs from the 3D variant in the unit: it keeps the one found with the axes and falls back to
// the metre instead of forcing degrees.
std::string epsg_dataset::geographic_wkt_with_axes(std::int64_t code, std::int64_t area, bool towgs84,
                                                   sqlite3_stmt* row, std::string& error)
{
    return geographic_text(code, area, towgs84, true, geographic_unit::axes, row, error);
}

// The CRS code and the area serve only the TOWGS84 lookup; the datum's own data comes from its
// row. A missing ellipsoid adds a message, but the text is still completed.
std::string epsg_dataset::datum_wkt(std::int64_t datum, std::int64_t crs, std::int64_t area, bool towgs84,
                                    sqlite3_stmt* datum_row, std::string& error)
{
    const name_style_settings style = current_name_style();
    std::string name = column_text(datum_row, 1);
    normalize_name(style.datum_prefix, name, style.case_style);
    std::string text = "DATUM[" + quote(name) + ",";
    if (towgs84) {
        // A system with a non-Greenwich meridian takes the parameters of the
        // system its longitude rotation leads to.
        const auto rotated = rotation_targets_.find(crs);
        // Follows a single rotation step and uses find, so looking up a system without a rotation
        // adds nothing to the map.
        const std::int64_t system = rotated == rotation_targets_.end() ? crs : rotated->second;
        const std::string shift = towgs84_wkt(system, area, error);
        if (!shift.empty())
            text += shift + ",";
    }
    datum_ellipsoid ellipsoid;
    if (find_ellipsoid(column_code(datum_row, 5), {}, ellipsoid))
        text += writer_->ellipsoid_to_string(ellipsoid) + ",";
    else
        error += "No spheroid found. ";
    return text + authority_wkt(datum) + "]";
}

// Needs a base system, a cached conversion and a named method; if one is missing it returns an
// empty string with a message instead of a partial PROJCS.
std::string epsg_dataset::projected_crs_wkt(std::int64_t code, bool towgs84, int style, sqlite3_stmt* row,
                                            std::string& error)
{
    const name_style_settings names = current_name_style();
    std::string name = column_text(row, 1);
    normalize_name(names.projected_prefix, name, names.case_style);
    const std::int64_t base = column_code(row, 6);
    const std::int64_t area = column_code(row, 2);

    sqlite3_stmt* base_row = select_crs(base);
    if (base_row == nullptr) {
        error += "Geographic system not found.";
        return {};
    }
    statement_finalizer base_finalizer{base_row};
    // The projected system's own area goes down with the base, so the datum shift is looked up for
    // that area and not for the whole extent of the geographic system.
    const std::string base_text = geographic_2d_wkt(base, area, towgs84, style, base_row, error);
    if (base_text.empty()) {
        error += "Error in Geographic system. ";
        return {};
    }
    const auto conversion = conversion_methods_.find(column_code(row, 7));
    if (conversion == conversion_methods_.end()) {
        error += "projection conversion has no matching method. ";
        return {};
    }
    // The map entry supplies both codes used below: for CRS 32632 the key is conversion 16032,
    // which selects the parameter values, and the value is method 9807, which selects the
    // projection name and its authority.
    const std::int64_t method = conversion->second;
    // A method the dataset does not name cannot be written as a projection.
    const std::string projection = method_names_.count(method) == 0 ? std::string()
                                   : style == 1                      ? underscored_projection_name(method)
                                                                     : spaced_projection_name(method);
    if (projection.empty()) {
        error += "projection not supported. ";
        return {};
    }
    std::string text = "PROJCS[" + quote(name) + "," + base_text + ",";
    text += "PROJECTION[" + quote(projection) + "," + authority_wkt(method) + "],";
    // The parameter text must end with its own comma, since the authority is appended directly
    // after it.
    text += parameters_wkt(method, operation_parameters(conversion->first), error, true);
    return text + authority_wkt(code) + "]";
}

// Requires a horizontal part that is projected or geographic 2D. The vertical part is optional:
// when it cannot be written, the compound is still returned with the horizontal part alone.
std::string epsg_dataset::compound_crs_wkt(std::int64_t code, bool towgs84, int style, sqlite3_stmt* row,
                                           std::string& error)
{
    const name_style_settings names = current_name_style();
    std::string name = column_text(row, 1);
    normalize_name(names.compound_prefix, name, names.case_style);
    const std::int64_t horizontal = column_code(row, 8);
    const std::int64_t vertical = column_code(row, 9);
    const std::int64_t area = column_code(row, 2);

    sqlite3_stmt* horizontal_row = select_crs(horizontal);
    if (horizontal_row == nullptr) {
        error += "Horizontal system not found.";
        return {};
    }
    statement_finalizer horizontal_finalizer{horizontal_row};
    const std::string kind = column_text(horizontal_row, 3);
    std::string horizontal_text;
    if (kind == crs_kind_texts::projected) {
        // The projected builder reads the area from its own row, so the compound's area is used
        // only in the geographic branch below.
        horizontal_text = projected_crs_wkt(horizontal, towgs84, style, horizontal_row, error);
    } else if (kind == crs_kind_texts::geographic_2d) {
        horizontal_text = geographic_2d_wkt(horizontal, area, towgs84, style, horizontal_row, error);
    } else {
        error += "No horizontal system added - may be an unsupported 3D CRS.";
        return {};
    }
    // The horizontal builder's message says why; a compound without its
    // horizontal part is no compound.
    if (horizontal_text.empty())
        return {};
    std::string text = "COMPD_CS[" + quote(name) + "," + horizontal_text;
    const std::string vertical_text = vertical_crs_wkt(vertical, error);
    if (!vertical_text.empty())
        text += "," + vertical_text;
    return text + "," + authority_wkt(code) + "]";
}

// Selects its row itself, so both crs_wkt and the compound builder can call it with just a code.
std::string epsg_dataset::vertical_crs_wkt(std::int64_t code, std::string& error)
{
    sqlite3_stmt* row = select_crs(code);
    if (row == nullptr) {
        error += "Vertical system not found.";
        return {};
    }
    statement_finalizer finalizer{row};
    const name_style_settings names = current_name_style();
    std::string name = column_text(row, 1);
    normalize_name(names.vertical_prefix, name, names.case_style);
    const std::int64_t datum = column_code(row, 5);
    const std::int64_t cs = column_code(row, 4);
    // A row without a datum or a coordinate system gives an empty text and no message.
    if (datum == 0 || cs == 0)
        return {};
    const std::string datum_text = vertical_datum_wkt(datum, error);
    if (datum_text.empty()) {
        error += "Vertical system not found.";
        return {};
    }
    std::string text = "VERT_CS[" + quote(name) + "," + datum_text + ",";
    std::int64_t unit = 0;
    text += axes_wkt(coordinate_system_name(cs), unit, error);
    if (unit == 0)
        unit = axis_table_unit(cs);
    // The unit comes from the axes, then from the axis table, and finally defaults to the metre,
    // 9001.
    const std::string unit_text = unit_wkt(unit == 0 ? kMetre : unit, error);
    if (!unit_text.empty())
        text += unit_text + ",";
    return text + authority_wkt(code) + "]";
}

std::string epsg_dataset::vertical_datum_wkt(std::int64_t datum, std::string& /*error*/)
{
    sqlite3_stmt* row = select_datum(datum);
    if (row == nullptr)
        return {};
    statement_finalizer finalizer{row};
    const name_style_settings names = current_name_style();
    std::string name = column_text(row, 1);
    normalize_name(names.vertical_prefix, name, names.case_style);
    const std::string scope = column_text(row, 8);
    // The match is case-sensitive and covers the first 11 characters, so a scope starting
    // "Hydrography and" gives 2006, while an empty or shorter one gives 2005.
    const char* type = scope.compare(0, 11, "Hydrography") == 0 && scope.size() >= 11 ? "2006" : "2005";
    return "VERT_DATUM[" + quote(name) + "," + type + "," + authority_wkt(datum) + "]";
}

// Joins everything with commas in a fixed order: source, target, the transformations as listed,
// then one identity transformation per pair. Two transformations and one pair make five items.
// Both systems are written without TOWGS84.
std::string epsg_dataset::crs_pair_wkt(std::int64_t source, std::int64_t target,
                                       const std::vector<std::int64_t>& transformations, const code_pair_list& pairs,
                                       std::string& error)
{
    std::string text = crs_wkt(source, false, 0, error) + "," + crs_wkt(target, false, 0, error);
    for (const std::int64_t transformation : transformations)
        text += "," + geocentric_transformation_wkt(transformation, 0, error);
    for (const auto& [first, second] : pairs)
        text += "," + identity_transformation_wkt(0, first, second, error);
    return text;
}

}  // namespace Zav::geo2
