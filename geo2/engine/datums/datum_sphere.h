// A named sphere: the sphere value with name, status, authority, length unit
// and area of use, as the spherical projections receive it. The unit is
// metadata: the radius is always metres.
#pragma once

#include <string>

#include "geo2/base/items/geodetic_item.h"
#include "geo2/engine/projections/sphere.h"

namespace Zav::geo2 {

class datum_sphere : public sphere, public geodetic_item {
public:
    /// Item defaults, then the metre through reset_unit().
    datum_sphere(const std::string& name, double radius);
    datum_sphere(const std::string& name, const sphere& value);
    datum_sphere(const datum_sphere&) = default;
    /// Radius and every item field; the unit type only when the source's is
    /// non-zero. Nothing on self-assignment.
    datum_sphere& operator=(const datum_sphere& other);
    ~datum_sphere() override = default;

    /// The metre (EPSG 9001), then normalize_unit().
    void reset_unit() override;
    /// The World area, then check_area().
    void reset_area() override;

    /// The ellipsoid's ids answered as a sphere: 2 authority text, 3 code, 4
    /// name, 6 and 7 the radius (4 decimals), 8 to 11 "0.0", 14 unit name, 15
    /// unit factor (15 decimals); "unknown parameter" otherwise.
    std::string get_parameter_text(int id) const;

    /// The sphere equality; names, codes and units do not count.
    friend bool operator==(const datum_sphere& x, const datum_sphere& y) noexcept
    {
        return static_cast<const sphere&>(x) == static_cast<const sphere&>(y);
    }
    friend bool operator!=(const datum_sphere& x, const datum_sphere& y) noexcept { return !(x == y); }
};

}  // namespace Zav::geo2
