// The polar stereographic projection in its three EPSG variants (9810 A with
// a scale factor, 9829 B with a latitude of true scale, 9830 C with the
// false origin on that parallel), its reverse twin, and the tests for the
// two Universal Polar Stereographic grids.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class polar_stereographic : public map_projection {
public:
    /// Base defaults, north pole.
    polar_stereographic();
    /// Variant A: the pole is north when φ0 ≥ 0. Marks 7 to 11.
    polar_stereographic(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                        double k);
    /// Variant B: λ0, the latitude of true scale φc (north when φc ≥ 0) and
    /// (FE, FN). Marks 8, 9, 10 and 12.
    polar_stereographic(const datum_ellipsoid& ellipsoid, double lambda0, double phic, const vertex& false_origin);
    /// Variant C: as B with the grid coordinates (E_F, N_F) of the point
    /// (λ0, φc).
    polar_stereographic(const datum_ellipsoid& ellipsoid, double lambda0, double phic, double false_easting,
                        double false_northing);
    polar_stereographic(const polar_stereographic&) = default;
    polar_stereographic& operator=(const polar_stereographic&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(polar_stereographic); }
    /// 9829 for variant 2, 9830 for 3, else 9810.
    std::int32_t epsg_code() const override;
    std::string name() const override;
    std::uint32_t tag() const override { return make_tag("fpst"); }

    /// s·(λ − λ0) in [−π, π).
    double meridian_convergence(const vertex& p) const override;
    /// The closed formula (k, k); at the projection's own pole its limit,
    /// the grid scale (k0, kB, or mF·K/(2·tF) for variant C).
    scale_factors point_scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return true; }
    bool is_ups() const override { return is_ups_north() || is_ups_south(); }
    /// Origin (0°, 90°), false origin (2000000, 2000000), k0 0.994 within
    /// the library's tolerances; the variant is not tested.
    virtual bool is_ups_north() const;
    virtual bool is_ups_south() const;

    double pole_sign() const noexcept { return pole_sign_; }
    double rho_factor() const noexcept { return rho_factor_; }
    double northing_offset() const noexcept { return northing_offset_; }

    /// Orientation 1/2 from the pole (unmarked), ρ factor and the axis
    /// factors by variant.
    void parameters_changed() override;
    /// Ids 6, 11, 12 and 26; the pole is fixed by the constructor.
    bool notifies_change(id parameter) const override;

protected:
    /// Raises undefined_result within 1e-8 rad of the opposite pole, whose
    /// image is at infinity.
    vertex project(const vertex& in) const;
    /// Raises undefined_result where the answer lies within 1e-8 rad of the
    /// opposite pole, as the forward does (grid points beyond some 1e15 m).
    vertex unproject(const vertex& in) const;

    double pole_sign_ = 1;
    double rho_factor_ = 0;
    double northing_offset_ = 0;

private:
    bool ups_with_latitude(double degrees) const;
};

class reverse_polar_stereographic : public polar_stereographic {
public:
    reverse_polar_stereographic() = default;
    using polar_stereographic::polar_stereographic;
    reverse_polar_stereographic(const reverse_polar_stereographic&) = default;
    explicit reverse_polar_stereographic(const polar_stereographic& forward) : polar_stereographic(forward) {}
    reverse_polar_stereographic& operator=(const reverse_polar_stereographic&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_polar_stereographic); }
    std::int32_t epsg_code() const override { return -polar_stereographic::epsg_code(); }
    std::uint32_t tag() const override { return make_tag("rpst"); }
};

/// The UPS value of a parameter: 7 → ±90 (degrees, by `north`), 9 and 10 →
/// 2000000, 11 → 0.994, others 0.
double ups_default_parameter(projection_parameter_id_t id, bool north) noexcept;

}  // namespace Zav::geo2
