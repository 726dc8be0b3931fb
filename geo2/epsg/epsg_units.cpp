// Units of measure of the EPSG dataset: a unit by code, the angular and
// linear unit lists, and the EPSG code of a WKT UNIT node that may lack its
// AUTHORITY (by common names, the dataset's names, then the factor).
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "geo2/base/wkt/keywords.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/epsg_text.h"

namespace Zav::geo2 {
namespace {

// A decimal integer value of a WKT node, 0 when it is not one.
std::int64_t integer_value(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return 0;
    return value;
}

}  // namespace

bool epsg_dataset::find_unit(std::int64_t code, unit_of_measure& unit) const
{
    const auto found = units_by_code_.find(code);
    if (found == units_by_code_.end()) {
        unit.set_authority(authority(std::string(crs_kind_texts::authority), 0));
        return false;
    }
    assign_unit_keeping_type(unit, found->second);
    return true;
}

bool epsg_dataset::unit_codes_of(const std::string& condition, std::vector<std::int64_t>& codes)
{
    codes.clear();
    name_code_map by_name;
    if (!load_name_map(by_name, "uom_code", "unit_of_meas_name", "epsg_unitofmeasure", condition))
        return false;
    for (const auto& [name, code] : by_name) {
        if (units_by_code_.count(code) != 0)
            codes.push_back(code);
    }
    return true;
}

bool epsg_dataset::angular_unit_codes(std::vector<std::int64_t>& codes)
{
    return unit_codes_of("target_uom_code=9101 AND uom_code>9100 AND uom_code<9107", codes);
}

bool epsg_dataset::linear_unit_codes(std::vector<std::int64_t>& codes)
{
    return unit_codes_of("target_uom_code=9001 AND uom_code>9000 AND uom_code<9100", codes);
}

std::int64_t epsg_dataset::unit_code_of_name(const std::string& name)
{
    if (name == "meter" || name == "m" || name == "meters" || name == "metres")
        return 9001;
    if (name == "feet" || name == "ft" || name == "foot")
        return 9002;
    if ((text_has(name, "feet") || text_has(name, "ft") || text_has(name, "foot")) && text_has(name, "us"))
        return 9003;
    if (name == "degrees" || name == "degs" || name == "deg")
        return 9102;
    if (text_has(name, "grad"))
        return 9105;
    return 0;
}

std::int64_t epsg_dataset::unit_code_of_range(bool angular, double factor) const
{
    const std::int64_t first = angular ? 9101 : 9001;
    const std::int64_t last = angular ? 9199 : 9099;
    for (auto it = units_by_code_.lower_bound(first); it != units_by_code_.end() && it->first <= last; ++it) {
        if (std::fabs(it->second.factor() - factor) < 1e-9)
            return it->first;
    }
    return 0;
}

std::int64_t epsg_dataset::unit_code_by_factor(double factor, const wkt::wkt_object* node) const
{
    const bool angular = node != nullptr && node->name() == wkt::keywords::geogcs;
    return unit_code_of_range(angular, factor);
}

std::int64_t epsg_dataset::unit_code_of_wkt(const wkt::wkt_object* node) const
{
    if (node == nullptr)
        return 0;
    const wkt::wkt_object* unit = node->find(wkt::keywords::unit);
    if (unit == nullptr)
        return 0;
    std::int64_t code = 0;
    if (const wkt::wkt_object* authority = unit->child_with_value(wkt::keywords::authority, crs_kind_texts::authority))
        code = integer_value(authority->value(1));
    if (code != 0)
        return code;
    std::string name = unit->name();
    for (char& c : name)
        c = ascii_lower(c);
    code = unit_code_of_name(name);
    if (code == 0)
        code = find_code_by_name(unit_codes_by_name_, name);
    if (code == 0)
        code = unit_code_by_factor(unit->value_as_double(1), node);
    return code;
}

std::string epsg_dataset::axis_direction_text(const wkt::wkt_object* node)
{
    if (node == nullptr)
        return {};
    const wkt::wkt_object* axis = node->find(wkt::keywords::axis);
    if (axis == nullptr)
        return {};
    std::string direction = axis->value(1);
    for (char& c : direction)
        c = ascii_upper(c);
    return direction;
}

}  // namespace Zav::geo2
