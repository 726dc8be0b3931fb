// Naming and parameter texts of the named sphere.
#include "geo2/engine/datums/datum_sphere.h"

#include "foundation/text/string_conversion.h"
#include "geo2/base/items/world_area.h"

namespace Zav::geo2 {

// Joins a sphere's radius with the item fields; constructors store radius and name, then
// reset_unit() sets the metre, and text queries answer the ellipsoid's ids.
datum_sphere::datum_sphere(const std::string& name, double radius) : sphere(radius), geodetic_item(name)
{
    reset_unit();
}

datum_sphere::datum_sphere(const std::string& name, const sphere& value) : sphere(value), geodetic_item(name)
{
    reset_unit();
}

datum_sphere& datum_sphere::operator=(const datum_sphere& other)
{
    if (this == &other)
        return *this;
    sphere::operator=(other);
    // Taken before the item assignment replaces unit_; it is put back when the source's unit type
    // is 0.
    const std::int32_t type = unit_.type();
    geodetic_item::operator=(other);
    if (other.unit().type() == 0)
        unit_.set_type(type);
    return *this;
}

void datum_sphere::reset_unit()
{
    assign_unit_keeping_type(unit_, unit_of_measure::metre());
    normalize_unit();
}

void datum_sphere::reset_area()
{
    area_ = world_area();
    check_area();
}

std::string datum_sphere::get_parameter_text(int id) const
{
    switch (id) {
    case 2: return authority_name();
    case 3: return int_to_text(authority_code());
    case 4: return name();
    case 6:
    // Both axes of a sphere equal its radius, so the two ids share one answer.
    case 7: return double_to_fixed_text(radius(), 4);
    case 8:
    case 9:
    case 10:
    // Flattening and eccentricities are constant text here, without the ten decimals an
    // ellipsoid's values are given.
    case 11: return "0.0";
    case 14: return unit().name();
    case 15: return double_to_fixed_text(unit().factor(), 15);
    default: return "unknown parameter";
    }
}

}  // namespace Zav::geo2
