// An area of use: a named, authorised rectangle of longitudes and latitudes
// (west, south, east, north) in the angle unit T: tagged degrees, tagged
// radians or a plain double. Bounds are inclusive; there is no wrap-around
// at the antimeridian.
#pragma once

#include <cstdint>
#include <string>

#include "geo2/base/items/alias_item.h"
#include "geo2/base/items/angle_unit_value.h"

namespace Zav::geo2 {

template <typename T>
class area_of_use : public authorized_alias_item {
public:
    area_of_use() = default;
    /// Unnamed, empty alias, no authority. Arguments come west, east, south,
    /// north; they are stored west, south, east, north.
    area_of_use(T west, T east, T south, T north) : west_(west), south_(south), east_(east), north_(north) {}
    area_of_use(std::string name, T west, T east, T south, T north)
        : authorized_alias_item(std::move(name), std::string()),
          west_(west), south_(south), east_(east), north_(north)
    {
    }
    area_of_use(const area_of_use&) = default;
    area_of_use(area_of_use&&) noexcept = default;
    area_of_use& operator=(const area_of_use&) = default;
    area_of_use& operator=(area_of_use&&) noexcept = default;
    ~area_of_use() override = default;

    T west() const noexcept { return west_; }
    T south() const noexcept { return south_; }
    T east() const noexcept { return east_; }
    T north() const noexcept { return north_; }
    /// Replaces the four bounds (given west, east, south, north).
    void set_bounds(T west, T east, T south, T north)
    {
        west_ = west;
        south_ = south;
        east_ = east;
        north_ = north;
    }

    /// The same area name with the bounds multiplied by `factor`, empty alias,
    /// no authority.
    area_of_use<double> scaled(double factor) const
    {
        return area_of_use<double>(name(), unit::raw_value(west_) * factor, unit::raw_value(east_) * factor,
                                   unit::raw_value(south_) * factor, unit::raw_value(north_) * factor);
    }

    /// west ≤ longitude ≤ east and south ≤ latitude ≤ north (area's unit).
    bool contains(T longitude, T latitude) const
    {
        return west_ <= longitude && longitude <= east_ && south_ <= latitude && latitude <= north_;
    }

private:
    T west_{};
    T south_{};
    T east_{};
    T north_{};
};

extern template class area_of_use<double>;
extern template class area_of_use<unit::degrees>;
extern template class area_of_use<unit::radians>;

}  // namespace Zav::geo2
