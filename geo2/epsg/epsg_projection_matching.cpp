// From a WKT PROJCS to EPSG codes and back: the methods a projection name
// may stand for, the method and parameter codes of a PROJCS tree, the
// parameters a method uses and the range the dataset holds for them, the
// parameters of a conversion by WKT keyword, their normal form and the
// PROJCS tree of a parameter map that the identification compares.
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "geo2/base/items/sexagesimal.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/epsg_statement.h"
#include "geo2/epsg/epsg_text.h"

namespace Zav::geo2 {
namespace kw = wkt::keywords;
namespace {

// Translates between WKT projections and EPSG codes. Reading a PROJCS, projection_parameters takes
// the method from the authority code or else from the first candidate for the projection's name,
// and parameter_code then resolves each parameter under that method. For a stored conversion,
// operation_parameters collects values by keyword, adjust_projection_parameters brings them to a
// common form and parameter_tree turns them into a PROJCS. The name lookups fall back on maps
// filled when the dataset is opened, so they find less before that.
bool has_any(const std::string& text, std::initializer_list<std::string_view> parts)
{
    for (std::string_view part : parts)
        if (text_has(text, part))
            return true;
    return false;
}

bool is_one_of(std::int64_t code, std::initializer_list<std::int64_t> codes)
{
    for (const std::int64_t c : codes)
        if (c == code)
            return true;
    return false;
}

// Method groups whose parameters share EPSG codes.
bool natural_origin(std::int64_t m) { return is_one_of(m, {9801, 9807, 9808, 9810, 9824}); }
bool mercator_group(std::int64_t m) { return is_one_of(m, {9804, 9805, 1026}); }
// These methods overlap with special cases in keyword_parameter_code: 1044 and 1051 are tested by
// number there before this group gets its turn.
bool false_origin(std::int64_t m) { return is_one_of(m, {1044, 1051, 9802, 9803, 9816, 9822, 9826}); }
bool krovak_group(std::int64_t m) { return is_one_of(m, {1041, 1042, 1043, 9819}); }
bool oblique_group(std::int64_t m) { return is_one_of(m, {9812, 9813, 9814, 9815}); }
bool polar_group(std::int64_t m) { return is_one_of(m, {9829, 9830}); }
bool spherical_group(std::int64_t m) { return is_one_of(m, {9821, 9823}); }

// The EPSG code of a WKT parameter keyword for a method; -1 for a name that
// is not one of the keywords.
std::int64_t keyword_parameter_code(std::int64_t m, const std::string& name)
{
    // The two keywords are synonyms and the method's group picks the code: 9815 gives 8811, 9802
    // gives 8821, and 9820, which is in no group, ends at 8801.
    if (name == kw::latitude_of_origin || name == kw::latitude_of_center) {
        if (natural_origin(m) || mercator_group(m))
            return 8801;
        if (oblique_group(m) || krovak_group(m))
            return 8811;
        if (false_origin(m))
            return 8821;
        if (polar_group(m))
            return 8832;
        return spherical_group(m) ? 8828 : 8801;
    }
    if (name == kw::central_meridian || name == kw::longitude_of_center || name == kw::longitude_of_origin) {
        // Method 1044 is also in the false origin group, so it must be caught here to get 8802 and
        // not 8822. Its latitude and its false easting and northing still take the false origin
        // codes.
        if (natural_origin(m) || mercator_group(m) || m == 1044)
            return 8802;
        if (oblique_group(m))
            return 8812;
        if (false_origin(m))
            return 8822;
        // Krovak shares its longitude code with the polar group, although its latitude code above
        // is that of the oblique group.
        if (polar_group(m) || krovak_group(m))
            return 8833;
        return spherical_group(m) ? 8829 : 8802;
    }
    if (name == kw::scale_factor) {
        // Without this test 1051 would fall through to the general 8805, as no group below
        // contains it.
        if (m == 1051)
            return 1038;
        if (natural_origin(m) || mercator_group(m))
            return 8805;
        if (oblique_group(m))
            return 8815;
        return krovak_group(m) ? 8819 : 8805;
    }
    if (name == kw::false_easting) {
        // 9812 and 9813 belong to the oblique group but use the natural origin codes, so they are
        // tested first; 9814 and 9815 go on to 8816. The false northing follows the same pattern.
        if (natural_origin(m) || mercator_group(m) || m == 9812 || m == 9813)
            return 8806;
        if (oblique_group(m))
            return 8816;
        return false_origin(m) || polar_group(m) ? 8826 : 8806;
    }
    if (name == kw::false_northing) {
        if (natural_origin(m) || mercator_group(m) || m == 9812 || m == 9813)
            return 8807;
        if (oblique_group(m))
            return 8817;
        return false_origin(m) || polar_group(m) ? 8827 : 8807;
    }
    if (name == kw::azimuth)
        return 8813;
    if (name == kw::rectified_grid_angle)
        return 8814;
    if (name == kw::pseudo_standard_parallel_1)
        return 8818;
    // For Krovak this keyword means the pseudo standard parallel, so both spellings lead to 8818.
    if (name == kw::standard_parallel_1)
        return krovak_group(m) ? 8818 : 8823;
    if (name == kw::standard_parallel_2)
        return 8824;
    if (name == kw::initial_longitude)
        return 8830;
    if (name == kw::zone_width)
        return 8831;
    return -1;
}

}  // namespace

// Replaces the contents of methods and returns the same vector, so a call can be chained. Order
// matters in the lists: projection_parameters and adjust_projection_parameters act on the first
// entry alone. The tests run from special to general within a family, so moving one changes which
// names it catches.
std::vector<std::int64_t>& epsg_dataset::projection_method_candidates(std::vector<std::int64_t>& methods,
                                                                      const std::string& name) const
{
    using list = std::vector<std::int64_t>;
    methods.clear();
    const std::string n = normalized_name({}, name, 2);
    if (text_has(n, kw::mercator)) {
        const bool transverse = text_has(n, kw::transverse);
        const bool south_orientated = text_has(n, kw::south) && text_has(n, kw::orientated);
        // Oblique names are settled first, before the transverse test and the plain Mercator lists
        // can claim them.
        if (has_any(n, {kw::hotine, kw::oblique}))
            methods = list{9812, 9813, 9814, 9815};
        else if (transverse && !south_orientated)
            methods = list{9807, 9824};
        else if (transverse)
            methods = list{9808};
        else if (has_any(n, {kw::pseudo, kw::spherical, kw::auxiliary}))
            methods = list{1024, 1026};
        else if (!has_any(n, {kw::one_sp, kw::variant}))
            methods = text_has(n, kw::two_sp) ? list{9805} : list{9805, 9804, 1044};
        else
            methods = list{9804, 1024};
    } else if (text_has(n, kw::lambert)) {
        // Azimuthal comes first because it names a different projection from the conformal ones,
        // whose lists follow. A bare conformal name without a parallel count gets all five, headed
        // by 9801.
        if (text_has(n, kw::azimuthal))
            methods = list{9820, 1027};
        else if (text_has(n, kw::one_sp))
            methods = list{9801, 9826, 9841};
        else if (text_has(n, kw::two_sp))
            methods = text_has(n, kw::belgium) ? list{9803} : list{9802};
        else if (text_has(n, kw::conformal))
            methods = list{9801, 9802, 9826, 9841, 9803};
    } else if (text_has(n, kw::stereographic)) {
        methods = text_has(n, kw::polar) ? list{9810, 9829, 9830} : list{9809};
    } else if (text_has(n, kw::new_zealand)) {
        // Kept for the decision list's order; no normalised name holds a blank.
        methods = list{9811};
    } else if (text_has(n, kw::cassini)) {
        methods = list{9806};
    } else if (text_has(n, kw::polyconic)) {
        methods = list{9818};
    } else if (text_has(n, kw::carree)) {
        methods = list{9825};
    } else if (text_has(n, kw::tangent)) {
        methods = list{9602, 9836, 9621};
    } else if (text_has(n, kw::albers)) {
        methods = list{9822};
    } else if (text_has(n, kw::cylindrical)) {
        methods = text_has(n, kw::spherical) ? list{1029, 9823} : list{1028, 9842};
    } else if (text_has(n, kw::gauss) && has_any(n, {kw::kruger, kw::boaga})) {
        methods = list{9807, 9824};
    } else if (const auto found = codes_by_method_name_.find(n); found != codes_by_method_name_.end()) {
        // The registry's own method names are consulted only when no family word matched; a match
        // above ends the search even if it leaves the list empty.
        methods = list{found->second};
    }
    return methods;
}

// Zero stands for a null node, a missing authority and a code without leading digits alike, as
// strtoll returns 0 for such text. Callers can then fall back on the name.
std::int64_t epsg_dataset::authority_code_of_node(const wkt::wkt_object* node)
{
    if (node == nullptr)
        return 0;
    const wkt::wkt_object* authority = node->child_with_value(kw::authority, crs_kind_texts::authority);
    if (authority == nullptr)
        return 0;
    return std::strtoll(authority->value(1).c_str(), nullptr, 10);
}

// The values are added to the map without clearing it. On failure the method may already be set
// and some parameters stored, so use the results only after true.
bool epsg_dataset::projection_parameters(const wkt::wkt_object* tree, std::int64_t& method,
                                         parameter_values& values) const
{
    if (tree == nullptr)
        return false;
    const wkt::wkt_object* projcs = tree->find(kw::projcs);
    const wkt::wkt_object* projection = tree->find(kw::projection);
    if (projcs == nullptr || projection == nullptr)
        return false;
    std::int64_t code = authority_code_of_node(projection);
    if (code == 0) {
        std::vector<std::int64_t> candidates;
        if (projection_method_candidates(candidates, projection->name()).empty())
            return false;
        // The first candidate stands for the whole family, so a name that yields 9807 and 9824 is
        // read with the parameter codes of 9807.
        code = candidates.front();
    }
    method = code;
    for (const wkt::wkt_object& child : projcs->children()) {
        if (child.keyword() != kw::parameter)
            continue;
        const std::int64_t parameter = parameter_code(code, child.name());
        // One unknown parameter fails the whole tree, since leaving it out would make a different
        // projection look complete.
        if (parameter == 0)
            return false;
        values[parameter] = child.value_as_double(1);
    }
    return true;
}

// Codes are appended to what the vector already holds. False covers a closed database, a failed
// prepare and a method without rows.
bool epsg_dataset::parameter_codes_of_method(std::int64_t method, std::vector<std::int64_t>& codes)
{
    if (db_ == nullptr)
        return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE coord_op_method_code=?;",
                           -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, method);
    bool found = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        codes.push_back(sqlite3_column_int64(statement, 0));
        found = true;
    }
    return found;
}

// An empty report means that nothing was missing or out of range. If the statement cannot be
// prepared the database error text is returned instead. Only parameters with stored values for the
// method are checked, so extra entries in values go unmentioned.
std::string epsg_dataset::parameter_range_report(std::int64_t method, const parameter_values& values,
                                                 int name_form)
{
    sqlite3_stmt* statement =
        prepare("SELECT PARAMETER_CODE, AVG(PARAMETER_VALUE), MIN(PARAMETER_VALUE), MAX(PARAMETER_VALUE) FROM "
                "epsg_coordoperationparamvalue WHERE COORD_OP_METHOD_CODE=? GROUP BY PARAMETER_CODE;");
    if (statement == nullptr)
        return last_error();
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, method);
    std::string report;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t parameter = sqlite3_column_int64(statement, 0);
        double minimum = sqlite3_column_double(statement, 2);
        double maximum = sqlite3_column_double(statement, 3);
        const std::string epsg_name =
            select_text("parameter_code", parameter, "parameter_name", "epsg_coordoperationparam");
        const std::string display = name_form == 1 ? parameter_keyword(parameter) : epsg_name;
        // Stored extremes only show where existing conversions lie, so longitudes get a fixed
        // range that admits both -180 to 180 and 0 to 360: 270 passes, -190 is reported. The EPSG
        // name is tested because a keyword such as central_meridian lacks the word.
        if (contains(epsg_name, "Longitude")) {
            minimum = -180.0;
            maximum = 360.0;
        }
        const auto found = values.find(parameter);
        if (found == values.end()) {
            report += parameter_name(parameter) + " parameter is missing. ";
        } else if (found->second < minimum) {
            report += display + " is below the minimum normals. ";
        } else if (found->second > maximum) {
            report += display + " is above the maximum normals. ";
        }
    }
    return report;
}

// An operation without rows and a failed prepare both give an empty map.
epsg_dataset::named_parameters epsg_dataset::operation_parameters(std::int64_t operation)
{
    named_parameters values;
    sqlite3_stmt* statement = prepare(
        "SELECT parameter_code,parameter_value,uom_code FROM epsg_coordoperationparamvalue WHERE coord_op_code=?");
    if (statement == nullptr)
        return values;
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, operation);
    std::int64_t linear_unit = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t parameter = sqlite3_column_int64(statement, 0);
        if (parameter == 0)
            continue;
        double value = sqlite3_column_double(statement, 1);
        // The unit decides how the value is read: 52.30 in unit 9110 becomes 52.5 degrees, while
        // 500000 in unit 9001 stays as it is and only the unit code is remembered.
        const std::int64_t unit = sqlite3_column_int64(statement, 2);
        // The tiny increase keeps values such as 52.30 from reading as
        // 52.29999... minutes and seconds.
        if (unit == 9110)
            value = sexagesimal_dms_to_degrees(value + value * 5e-16);
        else if (unit == 9121)
            value = sexagesimal_dmss_to_degrees(value + value * 5e-16);
        else if (unit >= 9001 && unit <= 9099)
            linear_unit = unit;
        // Any other unit stays as stored: WKT 1 reads angular parameters in
        // the unit of the geographic CRS.
        const std::string name = parameter_keyword(parameter);
        // A parameter without a WKT keyword is dropped, and if two share a keyword the later row
        // wins.
        if (!name.empty())
            values[name] = value;
    }
    // Linear values are not converted, so their unit travels with them as an extra entry, such as
    // 9001.0. One entry serves the whole map, taken from the last linear row.
    if (linear_unit != 0)
        values[std::string(kUnitEntry)] = static_cast<double>(linear_unit);
    return values;
}

void epsg_dataset::adjust_projection_parameters(const std::vector<std::int64_t>& methods, named_parameters& values)
{
    const std::string sp1(kw::standard_parallel_1);
    const std::string sp2(kw::standard_parallel_2);
    const auto first = values.find(sp1);
    const auto second = values.find(sp2);
    // The order of the two parallels does not change a conic projection, so 49 and 44 become 44
    // and 49 and compare equal to the other spelling.
    if (first != values.end() && second != values.end() && first->second > second->second)
        std::swap(first->second, second->second);

    if (!methods.empty()) {
        const std::int64_t method = methods.front();
        // These two methods are defined by a scale factor at the natural origin, so a first
        // standard parallel would only disturb the comparison.
        if (is_one_of(method, {9801, 9804}))
            values.erase(sp1);
        const auto move_entry = [&values](std::string_view from, std::string_view to) {
            const auto found = values.find(std::string(from));
            if (found == values.end())
                return;
            // The value is copied before the erase, which invalidates the iterator.
            const double value = found->second;
            values.erase(found);
            values[std::string(to)] = value;
        };
        if (method == 9820) {
            move_entry(kw::central_meridian, kw::longitude_of_center);
            move_entry(kw::latitude_of_origin, kw::latitude_of_center);
        }
        if (is_one_of(method, {9804, 9805, 1024})) {
            // Starts true, so an empty map counts as all default too. Any non-zero value, such as
            // a scale factor of 1, or a unit other than 9001 keeps the map as it is. Otherwise one
            // fixed set of entries replaces it, so that maps which leave out different zeros
            // compare equal.
            bool all_default = true;
            for (const auto& [name, value] : values)
                all_default = all_default && (name == kUnitEntry ? value == 9001.0 : value == 0.0);
            if (all_default)
                values = {{std::string(kUnitEntry), 9001.0},
                          {std::string(kw::central_meridian), 0.0},
                          {std::string(kw::false_easting), 0.0},
                          {std::string(kw::false_northing), 0.0},
                          {std::string(kw::latitude_of_origin), 0.0}};
        }
    }

    // A missing grid angle is taken to equal the azimuth, and an existing one is kept. This step
    // runs even when no method is known.
    const auto azimuth = values.find(std::string(kw::azimuth));
    if (azimuth != values.end() && values.count(std::string(kw::rectified_grid_angle)) == 0)
        values[std::string(kw::rectified_grid_angle)] = azimuth->second;
}

// The match is exact, so the name must already be in lower case with underscores.
void epsg_dataset::rename_plane_rotation(std::string& name)
{
    if (name == "xy_plane_rotation")
        name = kw::rectified_grid_angle;
}

// The keywords go first because their code depends on the method: central_meridian gives 8802 for
// 9807 but 8822 for 9802. Any other name is compared with the stored names, whatever the method,
// and 0 means unknown.
std::int64_t epsg_dataset::parameter_code(std::int64_t method, std::string name) const
{
    normalize_name({}, name, 2);
    if (const std::int64_t code = keyword_parameter_code(method, name); code >= 0)
        return code;
    const std::string styled = normalized_name({}, name, 4);
    for (const auto& [code, stored] : parameter_names_)
        if (stored == styled)
            return code;
    return 0;
}

bool epsg_dataset::parameter_tree(const named_parameters& values, wkt::wkt_object* tree) const
{
    if (tree == nullptr)
        return false;
    // An empty map is an empty PROJCS here, not a failure.
    std::string ignored;
    // Writing the text and parsing it gives a tree built by the same parser as one read from WKT,
    // so the two can be compared node by node.
    const std::string text = std::string(kw::projcs) + std::string(kw::open_bracket) +
                             parameters_wkt(0, values, ignored, true) + std::string(kw::close_bracket);
    return tree->parse(text);
}

}  // namespace Zav::geo2
