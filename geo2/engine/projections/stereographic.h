// The oblique stereographic projection (EPSG 9809): the ellipsoid mapped
// conformally onto the Gauss sphere of the origin, then projected
// stereographically from the point opposite the origin; and its reverse
// twin.
#pragma once

#include <memory>

#include "geo2/engine/projections/gauss_sphere.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class stereographic : public map_projection {
public:
    stereographic();
    /// Marks 7 to 11.
    stereographic(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                  double k);
    stereographic(const stereographic&) = default;
    stereographic& operator=(const stereographic&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(stereographic); }
    std::int32_t epsg_code() const override { return 9809; }
    std::string name() const override { return "Oblique Stereographic"; }
    std::uint32_t tag() const override { return make_tag("fost"); }

    /// The closed formula on the conformal sphere.
    double meridian_convergence(const vertex& p) const override;
    /// (k, k), k = 2R·n·cos χ/(cos φ·ν·D)·k0.
    scale_factors point_scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return true; }

    const gauss_sphere& sphere() const noexcept { return sphere_; }
    double double_radius() const noexcept { return double_radius_; }

    /// The sphere, 2R and χ0 of the origin.
    void parameters_changed() override;
    /// Ids 6, 7 and 8.
    bool notifies_change(id parameter) const override;

protected:
    /// A sphere longitude n·|Δλ| short of the refused band by its own width
    /// (the antipode lies in it), or a latitude 1e-8 rad from the polar
    /// bound that answers in the band.
    bool clear_of_thresholds(const vertex& p, const vertex& g) const noexcept override;
    /// Raises undefined_result at the antipode of the origin on the sphere,
    /// whose image lies at infinity, and where the sphere longitude
    /// Λ = n·Δλ comes within 1e-8 of ±π or passes it (a strip of some
    /// 0.17° on either side of λ0 ± 180° when n − 1 is 5e-4), off the
    /// poles: the strip's images are those of other points.
    vertex project(const vertex& in) const;
    /// (FE, FN) and any point within 1e-4 of it (unscaled) give exactly
    /// (λ0, φ0). Spherical longitudes use the two-argument arctangent, so
    /// points more than 90° of sphere longitude away come back on their side.
    /// A sphere longitude within 1e-8 of ±π, off the poles, is refused as
    /// in the forward.
    vertex unproject(const vertex& in) const;

    gauss_sphere sphere_;
    double double_radius_ = 0;
    double sin_chi0_ = 0;
    double cos_chi0_ = 1;
};

class reverse_stereographic : public stereographic {
public:
    reverse_stereographic() = default;
    using stereographic::stereographic;
    reverse_stereographic(const reverse_stereographic&) = default;
    explicit reverse_stereographic(const stereographic& forward) : stereographic(forward) {}
    reverse_stereographic& operator=(const reverse_stereographic&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_stereographic); }
    std::int32_t epsg_code() const override { return -9809; }
    std::uint32_t tag() const override { return make_tag("rost"); }
};

}  // namespace Zav::geo2
