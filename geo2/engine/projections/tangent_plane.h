// The library's own tangent-plane method (9995): a local east-north-up plane
// touching the ellipsoid at an origin with a height, turned and scaled. It
// applies a chain of the geographic-to-geocentric conversion and four
// affines; the reverse twin holds the inverted chain. Scale and false origin
// live inside the chain: the base's axis factors and false origin are not
// applied.
#pragma once

#include <memory>

#include "geo2/engine/operations/combine.h"
#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class tangent_plane : public map_projection {
public:
    /// WGS 84, origin 0, k 1, α 0, h0 0.
    tangent_plane();
    /// Origin (λ0, φ0) at height h0, (FE, FN), k0 and the rotation α.
    /// Marks 7, 8, 9, 10, 11, 15 and 18.
    tangent_plane(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                  double k, double origin_height, double rotation);
    /// The parameters; the chain is built anew, not copied.
    tangent_plane(const tangent_plane& other);
    /// The parameters; the chain rebuilt for this object's direction.
    tangent_plane& operator=(const tangent_plane& other);
    ~tangent_plane() override = default;

    /// The chain applied to the input (λ, φ, h), kept to the projections'
    /// domain (projection_domain.h); a missing position or height gives all
    /// NaN.
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(tangent_plane); }
    std::int32_t epsg_code() const override { return 9995; }
    std::string name() const override { return "Tangent Plane"; }
    std::uint32_t tag() const override { return make_tag("ftan"); }

    /// α at any points.
    double direction_correction(const vertex&, const vertex&) const override { return rectified_grid_angle_; }
    /// α at any point.
    double meridian_convergence(const vertex&) const override { return rectified_grid_angle_; }
    /// k0 for any two points.
    double line_scale_factor(const vertex&, const vertex&) const override { return scale_factor_; }
    bool is_conformal() const override { return true; }

    const vertex& geocentric_origin() const noexcept { return geocentric_origin_; }
    const combine& chain() const noexcept { return chain_; }

    /// Rebuilds the chain: geographic to geocentric at (λ0, φ0, h0), minus
    /// that origin, the local frame, minus (FE, FN, 0) (subtracted before
    /// the rotation and the scale: stored definitions rely on it), rotation
    /// about the vertical by −α, scale k0 on all three axes.
    void parameters_changed() override;
    /// Ids 6, 7, 8, 11, 15 and 18.
    bool notifies_change(id parameter) const override;

protected:
    void build_chain();

    vertex geocentric_origin_;
    combine chain_;
};

class reverse_tangent_plane : public tangent_plane {
public:
    reverse_tangent_plane();
    reverse_tangent_plane(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                          double k, double origin_height, double rotation);
    reverse_tangent_plane(const reverse_tangent_plane& other);
    /// The reverse of the given forward projection: its chain inverted.
    /// Throws geo_error "geo2::inverse matrix has zero determinant" for k0 0.
    explicit reverse_tangent_plane(const tangent_plane& forward);
    reverse_tangent_plane& operator=(const reverse_tangent_plane&) = default;

    /// The inverted chain applied to the grid point, kept to the
    /// projections' domain; a missing position gives all NaN.
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_tangent_plane); }
    std::int32_t epsg_code() const override { return -9995; }
    std::uint32_t tag() const override { return make_tag("rtan"); }

    /// The forward chain, inverted.
    void parameters_changed() override;
};

}  // namespace Zav::geo2
