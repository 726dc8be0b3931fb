// The small WKT pieces the dataset's CRS and transformation texts are made
// of: AXIS nodes and the unit read out of a coordinate-system name, the UNIT
// node of a unit code, PARAMETER lists and the TOWGS84 node of a datum.
// Numbers and UNIT nodes go through the accessor's own WKT writer.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_statement.h"
#include "geo2/base/trimmed_text.h"
#include "geo2/epsg/epsg_text.h"

namespace Zav::geo2 {
namespace {

// Splits at every `separator`, a run of separators counting as one; empty
// pieces appear only at the ends (as a compressing split gives them).
std::vector<std::string> split_merging(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != separator) {
            piece += text[i];
            continue;
        }
        pieces.push_back(piece);
        piece.clear();
        while (i + 1 < text.size() && text[i + 1] == separator)
            ++i;
    }
    pieces.push_back(piece);
    return pieces;
}

// Cuts at each ", " (the separator of the name's list items).
std::vector<std::string> list_items(const std::string& value)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = value.find(", ", start);
        if (at == std::string::npos) {
            items.push_back(value.substr(start));
            return items;
        }
        items.push_back(value.substr(start, at - start));
        start = at + 2;
    }
}

}  // namespace

std::string epsg_dataset::axes_wkt(const std::string& cs_name, std::int64_t& unit, std::string& /*error*/) const
{
    unit = 0;
    std::vector<std::string> names;
    std::vector<std::string> orientations;
    for (const std::string& part : split_merging(cs_name, '.')) {
        const std::vector<std::string> pieces = split_merging(part, ':');
        if (pieces.size() != 2)
            continue;
        const std::string key = trimmed(pieces[0]);
        std::string value = trimmed(pieces[1]);
        if (key == "Axes" || key == "Axis") {
            const std::size_t bracket = value.find('(');
            if (bracket != std::string::npos) {
                // A value that starts with '(' keeps its last character.
                const std::size_t count = std::min(value.size() - bracket, value.size() - 1);
                value.erase(bracket, count);
                while (!value.empty() && is_blank(value.back()))
                    value.pop_back();
            }
            names = list_items(value);
        } else if (key == "Orientation" || key == "Orientations") {
            orientations = list_items(value);
        } else if (key == "UoM") {
            const std::string name = ascii_lower_text(value);
            std::int64_t code = unit_code_of_name(name);
            if (code == 0) {
                std::string singular = name;
                if (!singular.empty() && singular.back() == 's')
                    singular.pop_back();
                code = find_code_by_name(unit_codes_by_name_, singular);
            }
            unit = code;
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < orientations.size(); ++i)
        text += "AXIS[" + quote(names[i]) + "," + ascii_upper_text(orientations[i]) + "],";
    return text;
}

std::int64_t epsg_dataset::axis_table_unit(std::int64_t cs)
{
    // Names such as "UoM: ft(Br36)." match no unit name; the axes record the
    // unit by code.
    sqlite3_stmt* statement = prepare("SELECT uom_code FROM epsg_coordinateaxis WHERE coord_sys_code=?;");
    if (statement == nullptr)
        return 0;
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, cs);
    std::int64_t shared = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        if (code == 0 || (shared != 0 && code != shared))
            return 0;
        shared = code;
    }
    return shared;
}

std::string epsg_dataset::unit_wkt(std::int64_t unit, std::string& error) const
{
    const auto found = units_by_code_.find(unit);
    if (found == units_by_code_.end()) {
        error += "Could not find units code. ";
        return {};
    }
    return writer_->unit_to_string(found->second);
}

std::string epsg_dataset::parameters_wkt(std::int64_t /*method*/, const named_parameters& values, std::string& error,
                                         bool with_unit) const
{
    if (values.empty()) {
        error += "No parameters. ";
        return {};
    }
    std::string text;
    for (const auto& [name, value] : values) {
        if (name == kUnitEntry)
            continue;
        text += "PARAMETER[" + quote(name) + ",";
        text += contains(name, "file") ? quoted_text({}) : writer_->format_number(value, -1);
        text += "],";
    }
    if (!with_unit)
        return text;
    const auto unit_entry = values.find(kUnitEntry);
    // A value outside the integer range names no unit.
    if (unit_entry != values.end() && std::isfinite(unit_entry->second) && std::fabs(unit_entry->second) < 1e18) {
        const auto code = static_cast<std::int64_t>(unit_entry->second);
        if (units_by_code_.count(code) != 0)
            text += unit_wkt(code, error) + ",";
    }
    return text;
}

double epsg_dataset::value_in_unit(double value, std::int64_t unit, std::int64_t target) const
{
    if (target == 0 || unit == target)
        return value;
    const auto from = units_by_code_.find(unit);
    const auto to = units_by_code_.find(target);
    // A unit the cache does not hold leaves the stored value.
    if (from == units_by_code_.end() || to == units_by_code_.end() || to->second.factor() == 0.0)
        return value;
    return value * from->second.factor() / to->second.factor();
}

std::string epsg_dataset::towgs84_wkt(std::int64_t crs, std::int64_t area, std::string& error)
{
    std::string text;
    std::string version;
    const std::int64_t operation = best_transformation(crs, 4326, area, 2, version);
    sqlite3_stmt* statement = nullptr;
    if (operation != 0 && db_ != nullptr &&
        sqlite3_prepare_v2(db_,
                           "SELECT coord_op_method_code,parameter_code,parameter_value,uom_code FROM "
                           "epsg_coordoperationparamvalue WHERE coord_op_code=?;",
                           -1, &statement, nullptr) == SQLITE_OK) {
        statement_finalizer finalizer{statement};
        sqlite3_bind_int64(statement, 1, operation);
        double values[7] = {0, 0, 0, 0, 0, 0, 0};
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::int64_t method = sqlite3_column_int64(statement, 0);
            const std::int64_t parameter = sqlite3_column_int64(statement, 1);
            if (parameter < 8605 || parameter > 8611)
                continue;
            const std::size_t slot = static_cast<std::size_t>(parameter - 8605);
            const std::int64_t target = slot < 3 ? 9001 : (slot < 6 ? 9104 : 9202);
            double value =
                value_in_unit(sqlite3_column_double(statement, 2), sqlite3_column_int64(statement, 3), target);
            // The node always carries position-vector rotations.
            if (method == 9607 && slot >= 3 && slot < 6)
                value = -value;
            // No "-0" in the text.
            values[slot] = value == 0.0 ? 0.0 : value;
        }
        text = "TOWGS84[";
        for (std::size_t i = 0; i < 7; ++i)
            text += (i == 0 ? "" : ",") + writer_->format_number(values[i], -1);
        text += "]";
    } else {
        sqlite3_finalize(statement);
    }
    if (text.empty())
        error += "No TOWGS84 found. ";
    return text;
}

}  // namespace Zav::geo2
