// The spherical equidistant cylindrical projection (EPSG 1029) and its
// reverse twin: x = R·Δλ, y = R·(φ − φ0) on a sphere of radius R, with the
// cosine of the standard parallel and the scale factor in the axis factors.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class equidistant_cylindrical_spherical : public map_projection {
public:
    equidistant_cylindrical_spherical();
    /// Marks 7 to 10 (and 11 when k is not exactly 1); variant 1; φ0 copied
    /// into the standard parallel without marking.
    equidistant_cylindrical_spherical(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                      const vertex& false_origin, double k);
    equidistant_cylindrical_spherical(const datum_sphere& sphere, const vertex& natural_origin,
                                      const vertex& false_origin, double k);
    /// Marks 7 to 10 and 12 (and 11 when k is not exactly 1); variant 2.
    equidistant_cylindrical_spherical(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, double phi1,
                                      const vertex& false_origin, double k);
    equidistant_cylindrical_spherical(const datum_sphere& sphere, const vertex& natural_origin, double phi1,
                                      const vertex& false_origin, double k);
    equidistant_cylindrical_spherical(const equidistant_cylindrical_spherical&) = default;
    equidistant_cylindrical_spherical& operator=(const equidistant_cylindrical_spherical&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(equidistant_cylindrical_spherical); }
    std::int32_t epsg_code() const override { return 1029; }
    std::string name() const override { return "Equidistant Cylindrical Spherical"; }
    std::uint32_t tag() const override { return make_tag("feds"); }
    double meridian_convergence(const vertex&) const override { return 0; }
    /// (fx·k, fy) with k = 1/cos(φ − φ0) for variant 3, else 1/cos φ (1 on
    /// the equator); (0, 0) within 2e-5 rad of a pole.
    scale_factors point_scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return false; }

    /// R from the Gaussian radius at φ1 when parameter 17 is not positive
    /// (then kept), and the axis factors (k0·c, k0, 1): c = cos(φ1 − φ0) for
    /// variant 3, else cos φ1 (1 when φ1 is 0; a c of 0 becomes 1).
    void parameters_changed() override;
    /// Ids 6, 11, 12, 17 and 26.
    bool notifies_change(id parameter) const override;

protected:
    vertex project(const vertex& in) const;
    vertex unproject(const vertex& in) const;
};

class reverse_equidistant_cylindrical_spherical : public equidistant_cylindrical_spherical {
public:
    reverse_equidistant_cylindrical_spherical() = default;
    using equidistant_cylindrical_spherical::equidistant_cylindrical_spherical;
    reverse_equidistant_cylindrical_spherical(const reverse_equidistant_cylindrical_spherical&) = default;
    explicit reverse_equidistant_cylindrical_spherical(const equidistant_cylindrical_spherical& forward)
        : equidistant_cylindrical_spherical(forward)
    {
    }
    reverse_equidistant_cylindrical_spherical& operator=(const reverse_equidistant_cylindrical_spherical&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override
    {
        return typeid(reverse_equidistant_cylindrical_spherical);
    }
    std::int32_t epsg_code() const override { return -1029; }
    std::uint32_t tag() const override { return make_tag("reds"); }
};

}  // namespace Zav::geo2
