// The transverse Mercator projection (EPSG 9807, and 9824 for the zoned grid
// system) by Krüger's series in n to the fourth order, with points more than
// 90° from the central meridian carried to the far side; its reverse twin;
// the UTM tests of a parameter set and the UTM default parameters.
// The point on the equator 90° from the central meridian has no image and is
// refused; every other point of that meridian has one (it lies beyond the
// reach of the series near the equator, where the round trip refuses it).
// The series round-trip exactly for a position within 30° of the central
// meridian (forward) and within η = 0.6 (some 3,800 km) of the central
// meridian and ξ = 1.55 of the equator on the grid (reverse); beyond, every
// answer is confirmed both ways (1.5e-7 rad forward, 1 m or 1e-6 of the
// reach in reverse) and refused when it fails. Those regions hold for the
// Earth's figures, up to 1/f = 50; on a flatter spheroid every answer is
// confirmed (map_projection's region bound). Northings repeat along the
// central meridian every 2π of ξ: a reverse answer whose forward lies whole
// turns from the input is kept.
#pragma once

#include <array>
#include <memory>

#include "geo2/engine/projections/map_projection.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

class transverse_mercator_base : public map_projection {
public:
    /// The closed formula; the sign of Δλ·sin φ.
    double meridian_convergence(const vertex& p) const override;
    /// The closed formula, (k, k).
    scale_factors point_scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return true; }
    bool is_utm() const override { return is_utm_north() || is_utm_south(); }
    /// k0 0.9996, FE 500000, FN 0, φ0 0 and λ0 a zone's central meridian
    /// (within the library's tolerances).
    virtual bool is_utm_north() const;
    /// The same with FN 10000000.
    virtual bool is_utm_south() const;
    /// Ids 6 and 7.
    bool notifies_change(id parameter) const override;

    bool north() const noexcept { return north_; }
    double radius_b() const noexcept { return radius_b_; }
    double origin_arc() const noexcept { return origin_arc_; }

protected:
    using map_projection::map_projection;
    transverse_mercator_base() = default;
    transverse_mercator_base(const transverse_mercator_base&) = default;
    transverse_mercator_base& operator=(const transverse_mercator_base&) = default;

    bool utm_with_northing(double northing) const;
    /// B, h1..h4, h1'..h4', the latitude series between geodetic and
    /// conformal both ways and M0 from the ellipsoid and φ0.
    void compute_series() noexcept;
    /// Geographic to grid for a position of the domain (map_projection's
    /// forward_checked); a result that is not finite, or wrong where the
    /// series do not reach, is left to the contract to refuse.
    vertex project(const vertex& in) const;
    /// Grid to geographic for finite coordinates; a northing beyond half a
    /// turn of ξ is taken whole turns nearer.
    vertex unproject(const vertex& in) const;

    bool north_ = true;
    double radius_b_ = 0;
    double origin_arc_ = 0;
    std::array<double, 4> forward_coefficients_{};
    std::array<double, 4> inverse_coefficients_{};
    conformal_series geodetic_coefficients_{};
    conformal_series conformal_coefficients_{};
};

class transverse_mercator : public transverse_mercator_base {
public:
    /// WGS 84, origins 0, k 1; constants computed.
    transverse_mercator();
    /// Marks exactly ids 7 to 11, then update_constants().
    transverse_mercator(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                        double k);
    transverse_mercator(const datum_sphere& sphere, const vertex& natural_origin, const vertex& false_origin,
                        double k);
    /// Parameters, variant and hemisphere copied; series recomputed.
    transverse_mercator(const transverse_mercator& other);
    transverse_mercator& operator=(const transverse_mercator&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    /// A reverse_transverse_mercator of the same parameters.
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(transverse_mercator); }
    /// 9824 for variant 5, else 9807.
    std::int32_t epsg_code() const override { return variant_ == 5 ? 9824 : 9807; }
    std::string name() const override { return "Transverse Mercator"; }
    std::uint32_t tag() const override { return make_tag("futm"); }

    /// The series, then the UTM tests: a UTM zone writes variant 4 (no flag,
    /// no notification) and its hemisphere; otherwise north is φ0 ≥ 0.
    void parameters_changed() override;
};

class reverse_transverse_mercator : public transverse_mercator {
public:
    reverse_transverse_mercator() = default;
    using transverse_mercator::transverse_mercator;
    reverse_transverse_mercator(const reverse_transverse_mercator&) = default;
    /// The reverse of the given forward projection.
    explicit reverse_transverse_mercator(const transverse_mercator& forward) : transverse_mercator(forward) {}
    reverse_transverse_mercator& operator=(const reverse_transverse_mercator&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    /// A transverse_mercator of the same parameters.
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_transverse_mercator); }
    std::int32_t epsg_code() const override { return -transverse_mercator::epsg_code(); }
    std::uint32_t tag() const override { return make_tag("rutm"); }
};

/// UTM defaults by id: 8 → 3 (degrees), 9 → 500000, 10 → 0 north or
/// 10000000 south, 11 → 0.9996, others 0.
double utm_default_parameter(projection_parameter_id_t id, bool north) noexcept;

}  // namespace Zav::geo2
