// The Albers equal-area conic projection (EPSG 9822) and its reverse twin.
// Spheres (e = 0) use the spherical limits of the authalic functions.
// No region is known exact: every answer is confirmed both ways (a forward
// answer reverses within 1.5e-7 rad, a reverse answer projects back within
// 1 m, or 1e-6 of its distance from the false origin far out), and an input
// whose round trip fails is refused. The meridian λ0 ± 180°, however
// written, maps onto the edge of the cone's gap at Δλ = +180° (cone_seam.h);
// the other edge is no image and is refused.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class albers_equal_area : public map_projection {
public:
    albers_equal_area();
    /// False origin (λF, φF), grid coordinates there (E_F, N_F), k and the
    /// standard parallels. Marks 7, 8, 9, 10, 12, 13, and 11 when k is not
    /// exactly 1. Equal parallels (within 1e-8) or a cone constant of
    /// magnitude 1e-8 or less construct an object that cannot project.
    albers_equal_area(const datum_ellipsoid& ellipsoid, const vertex& false_origin_position,
                      const vertex& false_origin, double k, double phi1, double phi2);
    albers_equal_area(const albers_equal_area&) = default;
    albers_equal_area& operator=(const albers_equal_area&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(albers_equal_area); }
    std::int32_t epsg_code() const override { return 9822; }
    std::string name() const override { return "Albers Conic Equal Area"; }
    std::uint32_t tag() const override { return make_tag("faea"); }
    bool is_conformal() const override { return false; }

    double polar_q() const noexcept { return polar_q_; }
    double cone_constant() const noexcept { return cone_constant_; }
    double authalic_constant() const noexcept { return authalic_constant_; }
    double radius_scale() const noexcept { return radius_scale_; }
    double origin_radius() const noexcept { return origin_radius_; }

    void parameters_changed() override;
    /// Ids 6, 7, 12 and 13.
    bool notifies_change(id parameter) const override;

protected:
    /// Off the seam (clear_of_cone_seam).
    bool clear_of_thresholds(const vertex& p, const vertex& g) const noexcept override;
    /// undefined_result when the cone is degenerate.
    vertex project(const vertex& in) const;
    /// undefined_result when the cone is degenerate, and for a grid point
    /// beyond the pole's image (the apex included: it lies beyond the pole).
    vertex unproject(const vertex& in) const;

    double polar_q_ = 0;
    double cone_constant_ = 0;
    double authalic_constant_ = 0;
    double radius_scale_ = 0;
    double origin_radius_ = 0;
};

class reverse_albers_equal_area : public albers_equal_area {
public:
    reverse_albers_equal_area() = default;
    using albers_equal_area::albers_equal_area;
    reverse_albers_equal_area(const reverse_albers_equal_area&) = default;
    explicit reverse_albers_equal_area(const albers_equal_area& forward) : albers_equal_area(forward) {}
    reverse_albers_equal_area& operator=(const reverse_albers_equal_area&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_albers_equal_area); }
    std::int32_t epsg_code() const override { return -9822; }
    std::uint32_t tag() const override { return make_tag("raea"); }
};

}  // namespace Zav::geo2
