// The area-of-use aspect of a definition (radians), with the check that
// repairs bounds out of order through the definition's own reset.
#pragma once

#include "geo2/base/items/area_of_use.h"

namespace Zav::geo2 {

/// Bounds of two area items closer than this are equal.
inline constexpr double kAreaTolerance = 1.5696105811844187e-05;

class area_item {
public:
    /// Unnamed world area: west -π, south -π/2, east π, north π/2.
    area_item();
    area_item(const area_item&) = default;
    area_item(area_item&&) noexcept = default;
    area_item& operator=(const area_item&) = default;
    area_item& operator=(area_item&&) noexcept = default;
    virtual ~area_item() = default;

    const area_of_use<double>& area() const noexcept { return area_; }

    /// Nothing when east ≥ west and north ≥ south; otherwise (a NaN bound
    /// included) reset_area().
    virtual void check_area();
    /// Assigns the definition's default area (the World area) and checks it.
    virtual void reset_area() = 0;

    /// Each bound closer than kAreaTolerance; names are not compared.
    friend bool operator==(const area_item& a, const area_item& b) noexcept;

protected:
    area_of_use<double> area_;
};

}  // namespace Zav::geo2
