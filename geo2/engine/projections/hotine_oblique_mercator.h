// The Hotine oblique Mercator projection (EPSG 9812 variant A, 9815 variant
// B, 9814 the Swiss oblique cylindrical form) and its reverse twin. One
// class serves the three; the variant decides the code, the name and where
// the u coordinate is counted from. The scale on the initial line reaches
// the results only through the axis factors.
// No region is known exact: every answer is confirmed both ways (a forward
// answer reverses within 1.5e-7 rad, a reverse answer projects back within
// 1 m, or 1e-6 of its distance from the false origin far out), and an input
// whose round trip fails is refused. The grid repeats along the central
// line every 2π·A of u: a reverse answer whose forward lies whole turns
// along it from the input is kept.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class hotine_oblique_mercator : public map_projection {
public:
    hotine_oblique_mercator();
    /// Variant A: centre (λc, φc), (FE, FN), kc, azimuth αc and rectified
    /// grid angle γc. Marks 7, 8, 9, 10, 11, 14, 15 (and 26 by the variant).
    hotine_oblique_mercator(const datum_ellipsoid& ellipsoid, const vertex& centre, const vertex& false_origin,
                            double k, double azimuth, double rectified_grid_angle);
    /// Variant B, with the grid coordinates of the centre: the Swiss form
    /// (variant 3) when |αc − π/2| < 1e-9, else variant 2.
    hotine_oblique_mercator(const datum_ellipsoid& ellipsoid, const vertex& centre, double easting, double northing,
                            double k, double azimuth, double rectified_grid_angle);
    hotine_oblique_mercator(const hotine_oblique_mercator&) = default;
    hotine_oblique_mercator& operator=(const hotine_oblique_mercator&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(hotine_oblique_mercator); }
    /// 9815 for variant 2, 9814 for 3, else 9812.
    std::int32_t epsg_code() const override;
    std::string name() const override;
    std::uint32_t tag() const override { return make_tag("fhom"); }

    /// The numeric conformal pair with both elements set to their mean.
    scale_factors point_scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return true; }

    double a_factor() const noexcept { return a_factor_; }
    double b_factor() const noexcept { return b_factor_; }
    double h_factor() const noexcept { return h_factor_; }
    double centre_u() const noexcept { return centre_u_; }
    double lambda0() const noexcept { return lambda0_; }

    /// The constants of the oblique cylinder. An azimuth impossible at the
    /// centre latitude (|sin αc| > D) leaves them not numbers, and with them
    /// every result.
    void parameters_changed() override;
    /// Ids 6, 7, 8, 14, 15 and 26.
    bool notifies_change(id parameter) const override;

protected:
    vertex project(const vertex& in) const;
    vertex unproject(const vertex& in) const;

    double a_factor_ = 0;
    double b_factor_ = 0;
    double h_factor_ = 0;
    double sin_gamma0_ = 0;
    double cos_gamma0_ = 1;
    double sin_gammac_ = 0;
    double cos_gammac_ = 1;
    double centre_u_ = 0;
    double lambda0_ = 0;
};

class reverse_hotine_oblique_mercator : public hotine_oblique_mercator {
public:
    reverse_hotine_oblique_mercator() = default;
    using hotine_oblique_mercator::hotine_oblique_mercator;
    reverse_hotine_oblique_mercator(const reverse_hotine_oblique_mercator&) = default;
    explicit reverse_hotine_oblique_mercator(const hotine_oblique_mercator& forward) : hotine_oblique_mercator(forward)
    {
    }
    reverse_hotine_oblique_mercator& operator=(const reverse_hotine_oblique_mercator&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_hotine_oblique_mercator); }
    std::int32_t epsg_code() const override { return -hotine_oblique_mercator::epsg_code(); }
    std::uint32_t tag() const override { return make_tag("rhom"); }
};

}  // namespace Zav::geo2
