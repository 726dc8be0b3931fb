// The leaf readers every WKT node reader shares: numbers, AUTHORITY, AREA
// with BBOX, UNIT children, PARAMETER lists, the definitions completed from
// predefined WKT, and the name tests that recognise method and model names.
// They report absence by an empty entry or an untouched target; only AREA and
// the authorized-definition search write messages.
#include <charconv>
#include <cmath>
#include <system_error>

#include "foundation/text/string_compare.h"
#include "geo2/base/trimmed_text.h"
#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_item.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/base/items/read_unit.h"
#include "geo2/base/items/unit_item.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/wkt_reader.h"

namespace Zav::geo2::wkt {
namespace {

std::string_view trim_front(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    return text.substr(i);
}

// The digits of a number after leading blanks and one optional sign; the
// sign '-' is kept for from_chars, '+' dropped (from_chars refuses it).
std::string_view leading_number_text(std::string_view text)
{
    text = trim_front(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

}  // namespace

// ---- Numbers ----------------------------------------------------------------

double wkt_reader::to_double(std::string_view text) noexcept
{
    const std::string_view digits = leading_number_text(text);
    double x = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), x,
                                              std::chars_format::general);
    if (error != std::errc() || end == digits.data() || !std::isfinite(x))
        return 0.0;
    return x;
}

int wkt_reader::to_int(std::string_view text) noexcept
{
    const std::string_view digits = leading_number_text(text);
    int x = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), x, 10);
    if (error != std::errc() || end == digits.data())
        return 0;
    return x;
}

double wkt_reader::value_as_double(const wkt_object& node, std::uint32_t index)
{
    return index < node.value_count() ? to_double(node.values()[index].text()) : 0.0;
}

int wkt_reader::value_as_int(const wkt_object& node, std::uint32_t index)
{
    return index < node.value_count() ? to_int(node.values()[index].text()) : 0;
}

// ---- Names --------------------------------------------------------------------

std::string wkt_reader::lower_case(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string wkt_reader::parameter_name(std::string_view text)
{
    std::string out = lower_case(text);
    for (char& c : out)
        if (c == ' ')
            c = keywords::joiner.front();
    return out;
}

bool wkt_reader::begins_with(std::string_view text, std::string_view word)
{
    return trim_front(text).starts_with(word);
}

bool wkt_reader::loosely_equals(std::string_view text, std::string_view word)
{
    return str_equals_ex(std::string(trim_front(text)), std::string(word), true, true, true);
}

bool wkt_reader::contains(std::string_view text, std::string_view word)
{
    return str_contains(std::string(text), std::string(word), true);
}

bool wkt_reader::is_horizontal_offset_model(std::string_view name)
{
    return loosely_equals(name, keywords::horizontal_offset_model) || begins_with(name, keywords::grid_shift);
}

bool wkt_reader::is_fixed_offset_model(std::string_view name)
{
    return loosely_equals(name, keywords::fixed_height_offset) || loosely_equals(name, keywords::vertical_offset_model);
}

bool wkt_reader::is_geoid_model(std::string_view name)
{
    return loosely_equals(name, keywords::geoid_height_model) || loosely_equals(name, keywords::height_correction_model);
}

// ---- Children and units -------------------------------------------------------------

int wkt_reader::child_index(const wkt_object& node, std::string_view keyword, int start)
{
    const auto& children = node.children();
    for (std::size_t i = start < 0 ? 0 : static_cast<std::size_t>(start); i < children.size(); ++i)
        if (children[i].is_keyword(keyword))
            return static_cast<int>(i);
    return -1;
}

const wkt_object* wkt_reader::first_child(const wkt_object& node, std::string_view keyword)
{
    const int i = child_index(node, keyword, 0);
    return i < 0 ? nullptr : &node.children()[static_cast<std::size_t>(i)];
}

bool wkt_reader::read_usable_unit(const wkt_object& unit_node, unit_of_measure& unit)
{
    // A fresh unit has type 0; the catalogue units all carry a type, so a
    // type still 0 afterwards means the node's own name and factor were taken.
    unit_of_measure read;
    if (!read_unit(unit_node, read))
        return false;
    if (read.type() == unit_of_measure::unset) {
        const double factor = value_as_double(unit_node, 1);
        if (!(factor > kFactorThreshold) || read.name().empty())
            return false;
        read.set_factor(factor);
    }
    unit = std::move(read);
    return true;
}

bool wkt_reader::read_unit_child(const wkt_object& node, unit_item& item)
{
    const wkt_object* unit_node = first_child(node, keywords::unit);
    if (unit_node == nullptr)
        return true;
    unit_of_measure unit;
    if (!read_usable_unit(*unit_node, unit))
        return false;
    item.set_unit(unit);
    return true;
}

// ---- PARAMETER lists ----------------------------------------------------------

parameter_list wkt_reader::read_parameters(const wkt_object& node)
{
    parameter_list list;
    for (const wkt_object& child : node.children()) {
        if (!child.is_keyword(keywords::parameter))
            continue;
        parameter_entry entry;
        entry.name = parameter_name(child.name_text());
        if (child.value_count() > 1)
            entry.value = child.values()[1].text();
        // A unit whose factor is no finite positive number stays unnamed, so
        // it never scales a value.
        if (const wkt_object* unit_node = child.child(keywords::unit))
            read_usable_unit(*unit_node, entry.unit);
        if (!entry.name.empty() && (!entry.value.empty() || entry.has_unit()))
            list.push_back(std::move(entry));
    }
    return list;
}

const parameter_entry& wkt_reader::find_parameter(const parameter_list& list, std::string_view key)
{
    static const parameter_entry kEmpty;
    const std::string wanted = lower_case(key);
    for (const parameter_entry& entry : list)
        if (entry.name == wanted)
            return entry;
    return kEmpty;
}

bool wkt_reader::has_parameter(const parameter_list& list, std::string_view key)
{
    const std::string wanted = lower_case(key);
    for (const parameter_entry& entry : list)
        if (entry.name == wanted)
            return true;
    return false;
}

double wkt_reader::parameter_value(const parameter_entry& entry) { return to_double(entry.value); }

double wkt_reader::parameter_value(const parameter_entry& entry, const unit_of_measure& target)
{
    const double value = to_double(entry.value);
    if (!entry.has_unit() || !(std::fabs(target.factor()) > kFactorThreshold))
        return value;
    return value * entry.unit.factor() / target.factor();
}

// ---- AUTHORITY and AREA ------------------------------------------------------------

bool wkt_reader::read_authority(const wkt_object& node, authority& target)
{
    const wkt_object* a = first_child(node, keywords::authority);
    if (a == nullptr || a->value_count() != 2)
        return false;
    target = authority(a->values()[0].text(), to_int(a->values()[1].text()));
    return true;
}

bool wkt_reader::read_datum_authority(const wkt_object& node, datum_item& target)
{
    authority read;
    if (!read_authority(node, read))
        return false;
    target.set_authority(read.name(), std::to_string(read.code()));
    return true;
}

bool wkt_reader::read_area_of_use(const wkt_object& node, area_of_use<double>& target)
{
    const wkt_object* area = node.keyword() == keywords::area ? &node : node.child(keywords::area);
    const wkt_object* box = area != nullptr ? area->child(keywords::bbox) : nullptr;
    if (box == nullptr) {
        append("Failed to create area of use. ");
        return false;
    }
    // The dialect's own order: west, east, south, north.
    area_of_use<double> read(area->name(), value_as_double(*box, 0), value_as_double(*box, 1),
                             value_as_double(*box, 2), value_as_double(*box, 3));
    authority a;
    if (read_authority(*area, a))
        read.set_authority(a);
    target = std::move(read);
    return true;
}

// ---- Definitions completed from predefined WKT -----------------------------------

bool wkt_reader::find_authorized_definition(std::string_view keyword, const std::string& authority_name, int code,
                                            const std::vector<const_wkt_object>& definitions, wkt_object& found)
{
    for (const const_wkt_object& definition : definitions) {
        const wkt_object node = editable_node(definition);
        if (!node.is_keyword(keyword))
            continue;
        for (const wkt_object& child : node.children()) {
            if (!child.is_keyword(keywords::authority) || child.value_count() != 2)
                continue;
            if (child.values()[0].text() == authority_name && to_int(child.values()[1].text()) == code) {
                found = node;
                return true;
            }
        }
    }
    append("Not enough parameters in authorized definition. ");
    return false;
}

bool wkt_reader::read_authorized_ellipsoid(const std::string& authority_name, int code,
                                           const std::vector<const_wkt_object>& definitions,
                                           datum_ellipsoid& target)
{
    wkt_object node;
    return find_authorized_definition(keywords::spheroid, authority_name, code, definitions, node) &&
           read_ellipsoid(node, target);
}

bool wkt_reader::read_authorized_meridian(const std::string& authority_name, int code,
                                          const std::vector<const_wkt_object>& definitions,
                                          datum_meridian& target)
{
    wkt_object node;
    return find_authorized_definition(keywords::primem, authority_name, code, definitions, node) &&
           read_prime_meridian(node, target, unit_of_measure::degree());
}

// ---- Reader state ------------------------------------------------------------------

wkt_object wkt_reader::editable_node(const const_wkt_object_node& node)
{
    wkt_object tree = node.to_wkt_object();
    if (tree.is_root() && !tree.children().empty()) {
        wkt_object first = tree.children().front();
        return first;
    }
    return tree;
}

bool wkt_reader::room_for(const coordinate_manager& manager, std::size_t datums, std::size_t definitions)
{
    if (manager.datum_count() + datums <= kMaxDatums && manager.definition_count() + definitions <= kMaxDefinitions)
        return true;
    if (!limit_reached_)
        append("Too many coordinate reference systems in WKT document. ");
    limit_reached_ = true;
    return false;
}

}  // namespace Zav::geo2::wkt
