// The Lambert azimuthal equal-area projection (EPSG 9820) in its oblique
// form through the authalic sphere and its north and south polar forms,
// chosen from the latitude of origin; and its reverse twin. Spheres (e = 0)
// use the spherical limits of the authalic functions.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class lambert_azimuthal_equal_area : public map_projection {
public:
    lambert_azimuthal_equal_area();
    /// Marks 7 to 10, and 11 when k is not exactly 1.
    lambert_azimuthal_equal_area(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                 const vertex& false_origin, double k);
    lambert_azimuthal_equal_area(const lambert_azimuthal_equal_area&) = default;
    lambert_azimuthal_equal_area& operator=(const lambert_azimuthal_equal_area&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(lambert_azimuthal_equal_area); }
    std::int32_t epsg_code() const override { return 9820; }
    std::string name() const override { return "Lambert Azimuthal Equal Area"; }
    std::uint32_t tag() const override { return make_tag("flea"); }
    bool is_conformal() const override { return false; }

    double q_pole() const noexcept { return q_pole_; }
    double authalic_radius() const noexcept { return authalic_radius_; }
    double d_factor() const noexcept { return d_factor_; }
    double sin_beta0() const noexcept { return sin_beta0_; }

    /// The aspect into the orientation (1 north polar, 2 south polar, 0
    /// oblique; unmarked) and the authalic constants.
    void parameters_changed() override;
    /// Ids 6 and 7.
    bool notifies_change(id parameter) const override;

protected:
    /// Oblique: 1 + cos z past the refused cap's bound by 1e-6 of it, judged
    /// by the image (1 + cos z = 2 − ρ²/2R² on the authalic sphere); polar:
    /// more than twice the refused 1e-8 rad from the opposite pole.
    bool clear_of_thresholds(const vertex& p, const vertex& g) const noexcept override;
    /// undefined_result within some 0.8° of the antipode of an oblique
    /// origin (1 + cos z ≤ 1e-4 on the authalic sphere), where the formulas
    /// cannot confirm each other, and at the opposite pole of a polar one.
    vertex project(const vertex& in) const;
    /// Within 1e-4 of the false origin (unscaled): the origin itself. A grid
    /// point beyond the image (the rim circle) raises undefined_result.
    vertex unproject(const vertex& in) const;
    /// |φ0| beyond 90° (more than rounding): every point is refused.
    bool origin_beyond_pole() const noexcept;

    double q_pole_ = 0;
    double authalic_radius_ = 0;
    double half_inverse_radius_ = 0;
    double d_factor_ = 0;
    double sin_beta0_ = 0;
    double cos_beta0_ = 1;
};

class reverse_lambert_azimuthal_equal_area : public lambert_azimuthal_equal_area {
public:
    reverse_lambert_azimuthal_equal_area() = default;
    using lambert_azimuthal_equal_area::lambert_azimuthal_equal_area;
    reverse_lambert_azimuthal_equal_area(const reverse_lambert_azimuthal_equal_area&) = default;
    explicit reverse_lambert_azimuthal_equal_area(const lambert_azimuthal_equal_area& forward)
        : lambert_azimuthal_equal_area(forward)
    {
    }
    reverse_lambert_azimuthal_equal_area& operator=(const reverse_lambert_azimuthal_equal_area&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_lambert_azimuthal_equal_area); }
    std::int32_t epsg_code() const override { return -9820; }
    std::uint32_t tag() const override { return make_tag("rlea"); }
};

}  // namespace Zav::geo2
