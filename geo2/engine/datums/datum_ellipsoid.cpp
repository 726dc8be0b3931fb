// Naming, parameter texts and matching of the named ellipsoid.
#include "geo2/engine/datums/datum_ellipsoid.h"

#include <cmath>

#include "foundation/text/string_compare.h"
#include "foundation/text/string_conversion.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/base/items/world_area.h"

namespace Zav::geo2 {

// Joins an ellipsoid's constants with the name, authority, unit and area of a geodetic item.
// Construction sets the figure and the name first, then reset_unit() supplies the metre. The named
// checks (WGS 84, GRS 1980, ITRF) all go through matches(), where the mode decides whether axes,
// name or both count.
datum_ellipsoid::datum_ellipsoid() : datum_ellipsoid(wgs84()) {}

datum_ellipsoid::datum_ellipsoid(const std::string& name, double a, double rf)
    : ellipsoid(a, rf), geodetic_item(name)
{
    reset_unit();
}

datum_ellipsoid::datum_ellipsoid(const std::string& name, const ellipsoid& value)
    : ellipsoid(value), geodetic_item(name)
{
    reset_unit();
}

datum_ellipsoid& datum_ellipsoid::operator=(const datum_ellipsoid& other)
{
    if (this == &other)
        return *this;
    ellipsoid::operator=(other);
    // Read before the item assignment overwrites unit_. A source of type 0 then leaves the
    // target's type in place: target 2 and source 0 stays 2, while source 3 gives 3.
    const std::int32_t type = unit_.type();
    geodetic_item::operator=(other);
    if (other.unit().type() == 0)
        unit_.set_type(type);
    return *this;
}

datum_ellipsoid datum_ellipsoid::wgs84()
{
    datum_ellipsoid entry("WGS 84", ellipsoid::wgs84());
    entry.set_authority(authority("EPSG", 7030));
    return entry;
}

void datum_ellipsoid::wgs84(datum_ellipsoid& out)
{
    out = datum_ellipsoid("WGS 84", ellipsoid(6378137.0, 298.257223563));
    out.set_unit(unit_of_measure::metre());
    // Must follow the assignment above, which copies the temporary's empty authority into out.
    out.set_authority(authority("EPSG", 7030));
}

// The constructors call this virtual method; during construction it resolves to this class's
// version, even for a derived object.
void datum_ellipsoid::reset_unit()
{
    assign_unit_keeping_type(unit_, unit_of_measure::metre());
    normalize_unit();
}

void datum_ellipsoid::reset_area()
{
    area_ = world_area();
    check_area();
}

std::string datum_ellipsoid::get_parameter_text(int id) const
{
    switch (id) {
    case 2: return authority_name();
    case 3: return int_to_text(authority_code());
    case 4: return name();
    case 6: return double_to_fixed_text(semi_major_axis(), 4);
    case 7: return double_to_fixed_text(semi_minor_axis(), 4);
    case 8: return double_to_fixed_text(flattening(), 10);
    // A sphere has f = 0, so the test avoids dividing by zero and reports 0.
    case 9: return double_to_fixed_text(flattening() == 0 ? 0.0 : 1 / flattening(), 10);
    case 10: return double_to_fixed_text(eccentricity(), 10);
    case 11: return double_to_fixed_text(second_eccentricity(), 10);
    case 14: return unit().name();
    case 15: return double_to_fixed_text(unit().factor(), 15);
    default: return "unknown parameter";
    }
}

bool datum_ellipsoid::axes_within(const ellipsoid& other, double tolerance) const noexcept
{
    // A NaN axis fails both comparisons, and a tolerance of 0 matches nothing, not even identical
    // axes.
    return std::fabs(semi_major_axis() - other.semi_major_axis()) < tolerance &&
           std::fabs(semi_minor_axis() - other.semi_minor_axis()) < tolerance;
}

bool datum_ellipsoid::matches_after_name(bool name_passed, const ellipsoid& other, int mode, double tolerance) const
{
    if (!name_passed)
        return false;
    if (mode == 1)
        return true;
    return axes_within(other, tolerance);
}

bool datum_ellipsoid::matches(const std::string& word, const ellipsoid& other, int mode, double tolerance) const
{
    // Modes 0 and 2 are settled before the name is looked at. Mode 0 also ignores the tolerance
    // argument and uses the fixed kAxisTolerance.
    if (mode == 0)
        return static_cast<const ellipsoid&>(*this) == other;
    if (mode == 2)
        return axes_within(other, tolerance);
    return matches_after_name(str_contains(name(), word, true), other, mode, tolerance);
}

bool datum_ellipsoid::matches(const std::vector<std::string>& words, const ellipsoid& other, int mode,
                              double tolerance) const
{
    if (mode == 0)
        return static_cast<const ellipsoid&>(*this) == other;
    if (mode == 2)
        return axes_within(other, tolerance);
    return matches_after_name(str_contains_any(name(), words, true, true), other, mode, tolerance);
}

bool datum_ellipsoid::is_wgs84(int mode, double tolerance) const
{
    return matches(std::vector<std::string>{"WGS", "84"}, wgs84(), mode, tolerance);
}

bool datum_ellipsoid::is_grs80(int mode, double tolerance) const
{
    // The semi-minor axes of GRS 1980 and WGS 84 differ by only about 0.000105 m. Mode 0, with its
    // limit of 0.0001 m, still separates them, but mode 2 with a tolerance of 0.001 accepts either
    // one.
    return matches(std::vector<std::string>{"GRS", "80"}, predefined_ellipsoid_grs1980(), mode, tolerance);
}

bool datum_ellipsoid::is_itrf(int mode, double tolerance) const
{
    return matches(std::string("ITRF"), predefined_ellipsoid_grs1980(), mode, tolerance);
}

}  // namespace Zav::geo2
