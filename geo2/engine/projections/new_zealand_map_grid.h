// The New Zealand map grid (EPSG 9811) and its reverse twin: a real power
// series from latitude to isometric latitude followed by a complex power
// series, with the published fixed coefficients; the reverse inverts the
// complex series by a starting series and two Newton steps. Only the
// semi-major axis of the ellipsoid is used; longitudes count modulo whole
// turns, as in every projection (projection_domain.h).
// The series round-trip (within 1.5e-7 rad) to 14.3° from the origin (the
// nearest failure lies 14.4° south of it); every answer is confirmed both
// ways and a point where the round trip fails is refused.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class new_zealand_map_grid : public map_projection {
public:
    new_zealand_map_grid() = default;
    /// Marks 7 to 10 (and 11 when k is not exactly 1).
    new_zealand_map_grid(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                         double k);
    new_zealand_map_grid(const new_zealand_map_grid&) = default;
    new_zealand_map_grid& operator=(const new_zealand_map_grid&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(new_zealand_map_grid); }
    std::int32_t epsg_code() const override { return 9811; }
    std::string name() const override { return "New Zealand Map Grid"; }
    std::uint32_t tag() const override { return make_tag("fnzm"); }
    bool is_conformal() const override { return true; }

    /// The grid's definition: 7 → −41, 8 → 173 (degrees), 9 → 2510000,
    /// 10 → 6023150, 11 → 1, others 0.
    static double default_parameter(projection_parameter_id_t id) noexcept;

    /// Nothing to rebuild.
    void parameters_changed() override {}
    /// No id.
    bool notifies_change(id) const override { return false; }

protected:
    vertex project(const vertex& in) const;
    /// A zero (or NaN) Newton denominator gives NaN in both coordinates.
    vertex unproject(const vertex& in) const;
};

class reverse_new_zealand_map_grid : public new_zealand_map_grid {
public:
    reverse_new_zealand_map_grid() = default;
    using new_zealand_map_grid::new_zealand_map_grid;
    reverse_new_zealand_map_grid(const reverse_new_zealand_map_grid&) = default;
    explicit reverse_new_zealand_map_grid(const new_zealand_map_grid& forward) : new_zealand_map_grid(forward) {}
    reverse_new_zealand_map_grid& operator=(const reverse_new_zealand_map_grid&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_new_zealand_map_grid); }
    std::int32_t epsg_code() const override { return -9811; }
    std::uint32_t tag() const override { return make_tag("rnzm"); }
};

/// One step of the reverse: the quotient of two complex numbers scaled by
/// the larger part of the denominator; NaN in both parts for a zero or NaN
/// denominator. Exposed for its tests.
void nzmg_divide(double ar, double ai, double br, double bi, double& qr, double& qi) noexcept;

}  // namespace Zav::geo2
