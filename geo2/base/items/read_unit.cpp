// The UNIT node reader: authority codes first, then the names that older
// WKT writers use instead of codes, then the node's own name and factor.
#include "geo2/base/items/read_unit.h"
#include "geo2/base/wkt/keywords.h"

#include <locale>
#include <optional>
#include <string>

namespace Zav::geo2::wkt {
namespace {

// Codes that are not listed give nullopt, for example 1025, which the catalogue's millimeter
// carries. read_unit then tries the name and last the node's own factor.
std::optional<unit_of_measure> unit_by_code(std::int32_t code)
{
    using u = unit_of_measure;
    switch (code) {
    case 1028: return u::part_per_billion();
    case 1031: return u::milliarcsecond();
    case 1033: return u::unknown();
    case 9001: return u::metre();
    case 9002: return u::foot();
    case 9003: return u::us_survey_foot();
    case 9014: return u::fathom();
    case 9030: return u::nautical_mile();
    case 9096: return u::yard();
    case 9098: return u::link();
    case 9101: return u::radian();
    case 9102: return u::degree();
    case 9103: return u::arcminute();
    case 9104: return u::arcsecond();
    case 9105: return u::grad();
    case 9109: return u::microradian();
    // This second code for the degree returns the catalogue unit, so a node that says 9122 comes
    // back carrying 9102.
    case 9122: return u::degree();
    case 9201: return u::unity();
    case 9202: return u::part_per_million();
    default: return std::nullopt;
    }
}

std::string upper(const std::string& text)
{
    const std::locale locale;  // the global locale, which the library leaves "C"
    std::string out = text;
    for (char& c : out)
        c = std::toupper(c, locale);
    return out;
}

std::optional<unit_of_measure> unit_by_name(const std::string& name)
{
    const std::string key = upper(name);
    if (key == "METERS" || key == "METRES")
        return unit_of_measure::metre();
    // This has to stand before the "FEET" search: the key contains "FEET" too and would otherwise
    // become the 0.3048 foot instead of 0.304800609601219.
    if (key == "US SURVEY FEET")
        return unit_of_measure::us_survey_foot();
    // A substring test, so "International Feet" matches and the factor written in the node is
    // ignored. The singular "Foot" does not match and is read by name and factor.
    if (key.find("FEET") != std::string::npos)
        return unit_of_measure::foot();
    if (key == "DEGREES")
        return unit_of_measure::degree();
    if (key == "SECONDS")
        return unit_of_measure::arcsecond();
    if (key == "RADIANS")
        return unit_of_measure::radian();
    return std::nullopt;
}

}  // namespace

bool read_unit(const const_wkt_object_interface& node_in, unit_of_measure& unit)
{
    const const_wkt_object_interface* node = &node_in;
    if (node->is_root()) {
        node = node->first_child();
        if (node == nullptr)
            return false;
    }
    if (!node->is_keyword(keywords::unit))
        return false;
    std::optional<authority> read;
    if (const const_wkt_object_interface* a = node->find(keywords::authority);
        a != nullptr && a->is_keyword(keywords::authority) && a->value_count() == 2)
        read = authority(a->value(0), a->value_as_int(1));
    // An authority whose code is not in the table stays in `read`. A match by name still wins over
    // it and brings the catalogue's own authority, so the one read is attached only on the last
    // path.
    if (read) {
        if (auto known = unit_by_code(read->code())) {
            unit = std::move(*known);
            return true;
        }
    }
    const std::string name = node->name();
    if (auto known = unit_by_name(name)) {
        unit = std::move(*known);
        return true;
    }
    // This check comes before the first write to `unit`, which keeps the promise that a false
    // return leaves it untouched.
    if (node->value_count() < 2)
        return false;
    // Alias and type are not written here, so the caller's unit should already have the wanted
    // type when it is passed in.
    unit.set_name(name);
    // set_factor ignores a value within kFactorThreshold of zero, so for a factor of 0 the unit
    // keeps the one it came with.
    unit.set_factor(node->value_as_double(1));
    if (read)
        unit.set_authority(*read);
    return true;
}

}  // namespace Zav::geo2::wkt
