// A named prime meridian: the longitude (always radians) with name, status,
// authority, the angular unit it was defined in and an area of use.
#pragma once

#include <string>

#include "geo2/engine/datums/prime_meridian.h"
#include "geo2/base/items/geodetic_item.h"

namespace Zav::geo2 {

class datum_meridian : public prime_meridian, public geodetic_item {
public:
    /// Greenwich: longitude 0, degree, "EPSG" 8901.
    datum_meridian();
    /// Item defaults, then the degree through reset_unit(). Radians.
    datum_meridian(const std::string& name, double longitude);
    datum_meridian(const std::string& name, const prime_meridian& value);
    datum_meridian(const datum_meridian&) = default;
    /// Longitude and every item field; the unit type only when the source's
    /// is non-zero. Nothing on self-assignment.
    datum_meridian& operator=(const datum_meridian& other);
    ~datum_meridian() override = default;

    /// The degree (EPSG 9102), then normalize_unit().
    void reset_unit() override;
    /// The World area, then check_area().
    void reset_area() override;

    /// 2 authority text, 3 code, 12 name, 13 longitude in radians (10
    /// decimals), 14 unit name, 15 unit factor (15 decimals); "unknown
    /// parameter" otherwise.
    std::string get_parameter_text(int id) const;

    /// The prime-meridian equality; names, codes and units do not count.
    friend bool operator==(const datum_meridian& x, const datum_meridian& y) noexcept
    {
        return static_cast<const prime_meridian&>(x) == static_cast<const prime_meridian&>(y);
    }
    friend bool operator!=(const datum_meridian& x, const datum_meridian& y) noexcept { return !(x == y); }
};

}  // namespace Zav::geo2
