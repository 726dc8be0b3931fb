// Plate carrée (EPSG 9825) and its reverse twin: the longitude and latitude
// in radians taken as the grid coordinates, in both directions; origin,
// false origin and axis factors have no effect. Like every projection it
// keeps the domain: NaN stays NaN, infinities and latitudes beyond a pole
// are refused, longitudes come within ±π of 0 by whole turns. Its round
// trip holds everywhere (the grid repeats every 2π along x).
#pragma once

#include <memory>
#include <numbers>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class plate_carree : public map_projection {
public:
    plate_carree() { set_identity_region(); }
    /// Origin and false origin 0, scale 1.
    explicit plate_carree(const datum_ellipsoid& ellipsoid) : map_projection(ellipsoid, {}, {}, 1)
    {
        set_identity_region();
    }
    explicit plate_carree(const datum_sphere& sphere) : map_projection(sphere, {}, {}, 1)
    {
        set_identity_region();
    }
    plate_carree(const plate_carree&) = default;
    plate_carree& operator=(const plate_carree&) = default;

    /// The input, its longitude within ±π.
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(plate_carree); }
    std::int32_t epsg_code() const override { return 9825; }
    std::string name() const override { return "Plate Carree"; }
    std::uint32_t tag() const override { return make_tag("fppc"); }
    double meridian_convergence(const vertex&) const override { return 0; }
    bool is_conformal() const override { return false; }

    /// Nothing to rebuild.
    void parameters_changed() override {}
    /// No id.
    bool notifies_change(id) const override { return false; }

private:
    // Longitudes come within ±π of 0, whatever the origin; the grid repeats
    // every 2π along x.
    void set_identity_region() noexcept
    {
        round_trip_region region = everywhere();
        region.period_x = 2 * std::numbers::pi;
        set_round_trip_region(region);
        set_central_longitude(0);
    }
};

class reverse_plate_carree : public plate_carree {
public:
    reverse_plate_carree() = default;
    using plate_carree::plate_carree;
    reverse_plate_carree(const reverse_plate_carree&) = default;
    explicit reverse_plate_carree(const plate_carree& forward) : plate_carree(forward) {}
    reverse_plate_carree& operator=(const reverse_plate_carree&) = default;

    /// The input, its longitude within ±π.
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_plate_carree); }
    std::int32_t epsg_code() const override { return -9825; }
    std::uint32_t tag() const override { return make_tag("rppc"); }
};

}  // namespace Zav::geo2
