// Grid-name tests, authority nodes and the parameter list.
#include "geo2/engine/operations/reading_support.h"

#include <algorithm>
#include <cmath>

#include "foundation/text/string_compare.h"
#include "foundation/text/string_conversion.h"
#include "geo2/base/wkt/keywords.h"

namespace Zav::geo2 {

namespace {

std::string ascii_upper(std::string text)
{
    // Maps a to z by hand instead of calling toupper, whose result depends on the C locale.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

}  // namespace

bool is_ostn02_grid(const std::string& name)
{
    return str_contains(name, "ostn02", true);
}

bool is_hpgn_grid(const std::string& name)
{
    return str_contains(name, "hpgn", true);
}

bool is_ostn15_grid(const std::string& name)
{
    return str_contains(name, "ostn15", true);
}

void assign_unit(unit_of_measure& target, const unit_of_measure& source)
{
    // Saved first because the assignment below overwrites the whole unit. A source of type 0 then
    // gives the target its other data without wiping out a type already set there.
    const std::int32_t type = target.type();
    target = source;
    if (source.type() == 0)
        target.set_type(type);
}

bool read_authority(const wkt::const_wkt_object_interface& node, authority& out)
{
    // Both conditions are tested before anything is written, which keeps `out` as it was on
    // failure.
    if (!node.is_keyword(wkt::keywords::authority) || node.value_count() != 2)
        return false;
    out = authority(node.value(0), node.value_as_int(1));
    return true;
}

bool find_authority(const wkt::const_wkt_object_node& parent, authority& out)
{
    // The first AUTHORITY child decides: if it is malformed the result is false, and later
    // siblings are not tried.
    for (const auto& child : parent.children())
        if (child.is_keyword(wkt::keywords::authority))
            return read_authority(child, out);
    return false;
}

bool append_error(std::string& error_text, const std::string& message)
{
    error_text += message;
    return false;
}

parameter_list::const_iterator find_parameter(const parameter_list& list, const std::string& name)
{
    // Only the wanted name is upper-cased. Record names are compared as stored, so a record
    // entered with lower-case letters is not found.
    const std::string wanted = ascii_upper(name);
    return std::find_if(list.begin(), list.end(), [&](const parameter_record& r) { return r.name == wanted; });
}

bool take_parameter(const parameter_list& list, const std::string& name, parameter_record& out)
{
    const auto it = find_parameter(list, name);
    if (it == list.end())
        return false;
    out.name = it->name;
    out.value = it->value;
    // Goes through assign_unit, so a unit type the caller has preset in `out` survives a record
    // whose unit has type 0. parameter() instead returns the record's unit unchanged.
    assign_unit(out.unit, it->unit);
    return true;
}

parameter_record parameter(const parameter_list& list, const std::string& name)
{
    const auto it = find_parameter(list, name);
    if (it == list.end())
        return parameter_record{std::string(), std::string(), unit_of_measure()};
    return *it;
}

double value_in(const parameter_record& record, const unit_of_measure& unit)
{
    const double number = str_to_double(record.value, 0.0);
    // A unit without a usable factor cannot be converted into.
    if (record.unit.name().empty() || !(record.unit.factor() > kFactorThreshold) ||
        !(unit.factor() > kFactorThreshold))
        return number;
    // 500 in a unit of factor 0.001, asked for in a unit of factor 1, gives 0.5. Only the factors
    // are looked at, so both units must measure the same quantity. The negated comparisons above
    // also turn away a NaN factor.
    return number * record.unit.factor() / unit.factor();
}

}  // namespace Zav::geo2
