// The WKT writer's core: the clock of METADATA timestamps, number texts by
// precision policy, and the small nodes every larger writer uses
// (AUTHORITY, UNIT, the PARAMETER forms, AXIS, AREA with BBOX, METADATA).
#include "geo2/wkt/wkt_writer.h"

#include <cstdio>
#include <locale>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "geo2/base/wkt/precision.h"
#include "geo2/base/wkt/keywords.h"

namespace Zav::geo2::wkt {

namespace {

constexpr std::string_view kMetreName = "metre";
constexpr std::string_view kMeterName = "meter";
constexpr std::string_view kUnknownName = "***UNKNOWN NAME***";
constexpr std::string_view kDefaultAreaName = "Area";
// Decimals for a UNIT factor. write_unit passes this with 0 extra decimals, so set_extra_decimals
// has no effect on how factors are written.
constexpr int kUnitFactorDigits = 16;

// A function-local static is built on first use, so code running during another translation unit's
// static initialisation can already take the lock.
std::mutex& clock_mutex()
{
    static std::mutex m;
    return m;
}

std::tm default_local_time() { return local_time_of(std::time(nullptr)); }

// Hands out a reference to state shared by the whole process, so the caller must hold
// clock_mutex() for as long as it uses the reference.
local_time_clock& installed_clock()
{
    static local_time_clock clock = default_local_time;
    return clock;
}

std::string timestamp_text(const std::tm& t)
{
    char text[64];
    // std::tm counts years from 1900 and months from 0, hence the two additions: tm_year 124,
    // tm_mon 0, day 5 at 09:07:03 gives 20240105T090703.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace

// ---- Clock ----------------------------------------------------------------------

std::tm local_time_of(std::time_t t)
{
    std::tm out{};
    // localtime_r fills the caller's own struct, whereas std::localtime returns a static buffer
    // that other threads may overwrite.
    if (localtime_r(&t, &out) == nullptr)
        throw std::runtime_error("could not convert calendar time to local time");
    return out;
}

std::tm current_local_time()
{
    // The clock is copied under the lock but called after its release. The mutex is not recursive,
    // so a clock that itself came back to these functions would deadlock if called while it was
    // held.
    local_time_clock clock;
    {
        std::lock_guard lock(clock_mutex());
        clock = installed_clock();
    }
    // Calling an empty std::function would throw std::bad_function_call, so an empty installed
    // clock means the system time.
    return clock ? clock() : default_local_time();
}

scoped_local_time_clock::scoped_local_time_clock(local_time_clock clock)
{
    std::lock_guard lock(clock_mutex());
    // Moving leaves the installed clock in an unspecified state. The next line replaces it under
    // the same lock, so no reader can see it in between.
    previous_ = std::move(installed_clock());
    installed_clock() = std::move(clock);
}

scoped_local_time_clock::~scoped_local_time_clock()
{
    std::lock_guard lock(clock_mutex());
    // Puts back whatever was installed at construction, so overlapping guards must end in reverse
    // order. If A is made before B but destroyed first, B's destructor reinstalls A's clock.
    installed_clock() = std::move(previous_);
}

// ---- Numbers ----------------------------------------------------------------------

std::string wkt_writer::format_number(double x, int digits) const
{
    return wkt::format_number(x, digits, extra_decimals_);
}

std::string wkt_writer::format_number_text(const std::string& text) const
{
    // Read in the classic locale whatever the process locale; a text that is
    // not a number throws as std::stod would.
    std::istringstream in(text);
    // Under a decimal-comma locale "1.5" would stop at the point and read as 1.
    in.imbue(std::locale::classic());
    double x = 0;
    in >> x;
    // Only the start of the text has to be a number: "12.5 m" passes as 12.5, while an empty text
    // fails.
    if (in.fail())
        throw std::invalid_argument("format_number_text: not a number: " + text);
    return balanced(x);
}

std::string wkt_writer::balanced(double x) const { return wkt::format_number(x, -1, extra_decimals_); }

std::string wkt_writer::unit_based(double x, const unit_of_measure& unit, int more_decimals) const
{
    // The writer's own extra decimals and the caller's are summed before the unit decides the
    // precision: a setting of 2 plus 3 for a rate passes 5.
    return number_text(x, unit_based_precision(&unit, extra_decimals_ + more_decimals));
}

unit_of_measure wkt_writer::resolve_unit(const unit_of_measure& unit, std::int32_t unit_type)
{
    return unit_of_measure::resolve(unit, unit_type);
}

unit_of_measure wkt_writer::choose_unit(const unit_of_measure& unit, const unit_of_measure& fallback)
{
    if (unit.factor() > kFactorThreshold && !unit.name().empty())
        return unit;
    return fallback;
}

// ---- AUTHORITY and UNIT -------------------------------------------------------------

bool wkt_writer::write_authority(const authority& a, wkt_object& node) const
{
    // Clearing before the check means a refused authority leaves an empty node, not the previous
    // content.
    node.clear();
    if (a.code() <= 0 || a.name().empty())
        return false;
    node.set_keyword(std::string(keywords::authority));
    node.add_quoted_value(a.name());
    node.add_quoted_value(std::to_string(a.code()));
    return true;
}

std::string wkt_writer::authority_to_string(const authority& a) const
{
    return node_text([&](wkt_object& node) { return write_authority(a, node); });
}

bool wkt_writer::write_unit(const unit_of_measure& unit, wkt_object& node) const
{
    node.clear();
    // The exact comparison singles out a unit with no name and a neutral factor, which says
    // nothing worth writing. An unnamed unit of factor 0.3048 is still written, under the
    // placeholder name.
    if (unit.name().empty() && unit.factor() == 1.0)
        return false;
    node.set_keyword(std::string(keywords::unit));
    if (unit.name() == kMetreName)
        node.add_quoted_value(std::string(kMeterName));
    else if (unit.name().empty())
        node.add_quoted_value(std::string(kUnknownName));
    else
        node.add_quoted_value(unit.name());
    node.add_plain_value(wkt::format_number(unit.factor(), kUnitFactorDigits, 0));
    add_authority(unit.get_authority(), node);
    return true;
}

std::string wkt_writer::unit_to_string(const unit_of_measure& unit) const
{
    return node_text([&](wkt_object& node) { return write_unit(unit, node); });
}

void wkt_writer::add_authority(const authority& a, wkt_object& parent) const
{
    // The child is built apart and attached only on success, so a refused authority leaves the
    // parent unchanged.
    wkt_object child;
    if (write_authority(a, child))
        parent.add_child(child);
}

void wkt_writer::add_unit(const unit_of_measure& unit, wkt_object& parent) const
{
    wkt_object child;
    if (write_unit(unit, child))
        parent.add_child(child);
}

void wkt_writer::add_axis(std::string_view name, std::string_view direction, wkt_object& parent) const
{
    wkt_object child;
    child.set_keyword(std::string(keywords::axis));
    child.add_quoted_value(std::string(name));
    // The direction is a bare WKT keyword such as NORTH, so it goes in unquoted, unlike the name.
    child.add_plain_value(std::string(direction));
    parent.add_child(child);
}

// ---- PARAMETER forms ----------------------------------------------------------------

namespace {

// Common start of the PARAMETER forms. The name must be the first value, so callers append their
// number, text or UNIT afterwards.
wkt_object parameter_node(std::string_view name)
{
    wkt_object node;
    node.set_keyword(std::string(keywords::parameter));
    node.add_quoted_value(std::string(name));
    return node;
}

}  // namespace

void wkt_writer::add_text_parameter(std::string_view name, const std::string& text, wkt_object& parent) const
{
    wkt_object node = parameter_node(name);
    node.add_quoted_value(text);
    parent.add_child(node);
}

void wkt_writer::add_number_parameter(std::string_view name, double x, wkt_object& parent) const
{
    wkt_object node = parameter_node(name);
    node.add_plain_value(balanced(x));
    parent.add_child(node);
}

// Shared body of the unit, rate and mode forms, which differ only in the added decimals and in
// whether the UNIT child is requested.
void wkt_writer::add_unit_parameter_impl(std::string_view name, double x, const unit_of_measure& unit,
                                         int more_decimals, bool with_unit, wkt_object& parent) const
{
    wkt_object node = parameter_node(name);
    node.add_plain_value(unit_based(x, unit, more_decimals));
    if (with_unit)
        add_unit(unit, node);
    parent.add_child(node);
}

void wkt_writer::add_unit_parameter(std::string_view name, double x, const unit_of_measure& unit,
                                    wkt_object& parent) const
{
    add_unit_parameter_impl(name, x, unit, 0, true, parent);
}

void wkt_writer::add_rate_parameter(std::string_view name, double x, const unit_of_measure& unit,
                                    wkt_object& parent) const
{
    add_unit_parameter_impl(name, x, unit, 3, true, parent);
}

void wkt_writer::add_mode_unit_parameter(std::string_view name, double x, const unit_of_measure& unit,
                                         wkt_object& parent) const
{
    // Only mode 1 asks for the UNIT child; mode 0 and a value such as 2 both leave it out.
    add_unit_parameter_impl(name, x, unit, 0, output_mode_ == 1, parent);
}

void wkt_writer::add_unit_only_parameter(std::string_view name, const unit_of_measure& unit,
                                         wkt_object& parent) const
{
    wkt_object node = parameter_node(name);
    add_unit(unit, node);
    parent.add_child(node);
}

void wkt_writer::add_accuracy_parameter(double x, const unit_of_measure& unit, wkt_object& parent) const
{
    // A negative accuracy stands for "not set"; 0 is a real value and is written.
    if (x < 0)
        return;
    wkt_object node = parameter_node(keywords::transformation_accuracy);
    node.add_plain_value(balanced(x));
    add_unit(unit, node);
    parent.add_child(node);
}

// ---- AREA and METADATA --------------------------------------------------------------

bool wkt_writer::write_area(const area_of_use<double>& area, wkt_object& node) const
{
    node.clear();
    // Phrased as a negated >= so that a NaN bound is refused too, since its comparisons are false.
    // Equal bounds pass. A box across the 180° meridian, west 170 and east -170, is refused.
    if (!(area.east() >= area.west() && area.north() >= area.south()))
        return false;
    node.set_keyword(std::string(keywords::area));
    node.add_quoted_value(area.name().empty() ? std::string(kDefaultAreaName) : area.name());
    wkt_object bbox;
    bbox.set_keyword(std::string(keywords::bbox));
    // The order is by axis, not by corner: west 3, east 7, south 50, north 54 are added as 3, 7,
    // 50, 54.
    bbox.add_plain_value(balanced(area.west()));
    bbox.add_plain_value(balanced(area.east()));
    bbox.add_plain_value(balanced(area.south()));
    bbox.add_plain_value(balanced(area.north()));
    node.add_child(bbox);
    add_authority(area.get_authority(), node);
    return true;
}

std::string wkt_writer::area_to_string(const area_of_use<double>& area) const
{
    return node_text([&](wkt_object& node) { return write_area(area, node); });
}

bool wkt_writer::write_metadata(const metadata_info& info, wkt_object& node) const
{
    node.clear();
    node.set_keyword(std::string(keywords::metadata));
    node.add_quoted_value(info.name);
    // The keyword and name are already in the node here, so callers must go by the return value
    // and not by whether the node is empty; node_text does so.
    if (info.version == 0)
        return false;
    add_number_parameter(keywords::version, info.version, node);
    // The code is written only together with a source, and then even when it is 0.
    if (!info.source.empty()) {
        add_text_parameter(keywords::source, info.source, node);
        add_number_parameter(keywords::code, info.code, node);
    }
    // The clock is consulted only for an empty timestamp; a given one is written unchanged,
    // without a format check. If the clock throws, the node stays partly filled.
    add_text_parameter(keywords::timestamp,
                       info.timestamp.empty() ? timestamp_text(current_local_time()) : info.timestamp, node);
    if (info.t != 0)
        add_unit_parameter(keywords::t, info.t, unit_of_measure::year(), node);
    // The area's name decides whether it is considered at all, so write_area's default name is
    // never used from here. A named area with refused bounds is dropped and the rest of the record
    // is still written.
    if (!info.area.name().empty()) {
        wkt_object area;
        if (write_area(info.area, area))
            node.add_child(area);
    }
    if (!info.comment.empty())
        add_text_parameter(keywords::comment, info.comment, node);
    return true;
}

std::string wkt_writer::metadata_to_string(const metadata_info& info) const
{
    return node_text([&](wkt_object& node) { return write_metadata(info, node); });
}

}  // namespace Zav::geo2::wkt
