// Naming and parameter texts of the named prime meridian.
#include "geo2/engine/datums/datum_meridian.h"

#include "foundation/text/string_conversion.h"
#include "geo2/base/items/world_area.h"

namespace Zav::geo2 {

// Joins a prime meridian's longitude with the item fields; constructors store longitude and name,
// then reset_unit() sets the degree, and the default one adds the Greenwich authority last.
datum_meridian::datum_meridian() : datum_meridian("Greenwich", 0.0)
{
    set_authority(authority("EPSG", 8901));
}

datum_meridian::datum_meridian(const std::string& name, double longitude)
    : prime_meridian(longitude), geodetic_item(name)
{
    reset_unit();
}

datum_meridian::datum_meridian(const std::string& name, const prime_meridian& value)
    : prime_meridian(value), geodetic_item(name)
{
    reset_unit();
}

datum_meridian& datum_meridian::operator=(const datum_meridian& other)
{
    if (this == &other)
        return *this;
    prime_meridian::operator=(other);
    // Saved before the item assignment replaces unit_, so that a source unit of type 0 cannot
    // erase the type held here.
    const std::int32_t type = unit_.type();
    geodetic_item::operator=(other);
    if (other.unit().type() == 0)
        unit_.set_type(type);
    return *this;
}

void datum_meridian::reset_unit()
{
    assign_unit_keeping_type(unit_, unit_of_measure::degree());
    normalize_unit();
}

void datum_meridian::reset_area()
{
    area_ = world_area();
    check_area();
}

std::string datum_meridian::get_parameter_text(int id) const
{
    switch (id) {
    case 2: return authority_name();
    case 3: return int_to_text(authority_code());
    case 12: return name();
    // The degree unit is not applied: a longitude of 180 degrees is stored as π and reads
    // 3.1415926536.
    case 13: return double_to_fixed_text(longitude(), 10);
    case 14: return unit().name();
    case 15: return double_to_fixed_text(unit().factor(), 15);
    default: return "unknown parameter";
    }
}

}  // namespace Zav::geo2
