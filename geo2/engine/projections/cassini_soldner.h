// The Cassini-Soldner projection (EPSG 9806) in the series form of the
// published method, and its reverse twin. Points on the back half of the
// globe are reflected over the pole before the series apply; a point 90°
// from the central meridian has no image.
// The series round-trip (within 1.5e-7 rad) to 7.1° from the central
// meridian at every latitude (the nearest failure lies 7.18° out, at 55° of
// latitude), and along the equator, the poles and the opposite meridian
// beyond; every answer is confirmed both ways and a point where the round
// trip fails is refused.
#pragma once

#include <array>
#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class cassini_soldner : public map_projection {
public:
    cassini_soldner();
    /// Marks 7 to 10, and 11 when k is not exactly 1.
    cassini_soldner(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                    double k);
    cassini_soldner(const cassini_soldner&) = default;
    cassini_soldner& operator=(const cassini_soldner&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(cassini_soldner); }
    std::int32_t epsg_code() const override { return 9806; }
    std::string name() const override { return "Cassini Soldner"; }
    std::uint32_t tag() const override { return make_tag("fcas"); }
    bool is_conformal() const override { return false; }

    double meridian_arc_origin() const noexcept { return meridian_arc_origin_; }

    /// The arc series (through e⁶), the footpoint series (through n⁵) and
    /// M0.
    void parameters_changed() override;
    /// Ids 6 and 7.
    bool notifies_change(id parameter) const override;

protected:
    /// undefined_result within 1e-8 rad of 90° from λ0.
    vertex project(const vertex& in) const;
    vertex unproject(const vertex& in) const;

    double meridian_arc_origin_ = 0;
    std::array<double, 5> arc_coefficients_{};
    std::array<double, 4> footpoint_coefficients_{};

private:
    double arc(double phi) const noexcept;
};

class reverse_cassini_soldner : public cassini_soldner {
public:
    reverse_cassini_soldner() = default;
    using cassini_soldner::cassini_soldner;
    reverse_cassini_soldner(const reverse_cassini_soldner&) = default;
    explicit reverse_cassini_soldner(const cassini_soldner& forward) : cassini_soldner(forward) {}
    reverse_cassini_soldner& operator=(const reverse_cassini_soldner&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_cassini_soldner); }
    std::int32_t epsg_code() const override { return -9806; }
    std::uint32_t tag() const override { return make_tag("rcas"); }
};

}  // namespace Zav::geo2
