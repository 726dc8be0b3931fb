// The ellipsoidal Mercator projection in its three EPSG variants (9804 A,
// 9805 B, 1044 C) and its reverse twin. The variant decides the code, the
// name and how the scale factor or standard parallel becomes the grid
// scale, which this class sets through the axis factors itself.
// Latitudes within 1e-8 rad of a pole are refused (the pole has no image;
// nearer it the latitudes a double can hold soon lie too far apart to pin a
// northing: near ψ = 37, 2.36e8 m, neighbouring ones lie over a unit of ψ
// apart), and so is a northing whose latitude lies there: the reverse
// answers to an isometric latitude of 19.1 (1.22e8 m before the grid scale
// on the Earth's ellipsoids). The round trip is exact for a position within
// 89° of latitude (forward) and to an isometric latitude of 5 (89.4°) on the
// grid (reverse); beyond, every answer is confirmed both ways (1.5e-7 rad
// forward, 1 m or 1e-6 of the reach in reverse) and refused when it fails.
// Eastings repeat every 2πa: a reverse answer whose forward lies whole
// turns from the input is kept.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

/// Selects the variant C constructor that takes a scale factor.
struct mercator_c_by_scale_t {
    explicit mercator_c_by_scale_t() = default;
};
inline constexpr mercator_c_by_scale_t mercator_c_by_scale{};

class mercator : public map_projection {
public:
    /// Base defaults, no variant (reported as A).
    mercator();
    /// Variant A: natural origin (λ0, φ0), (FE, FN), k0. Marks 7 to 11.
    mercator(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin, double k);
    /// Variant B: λ0 and the standard parallel φ1; origin (λ0, 0), k 1.
    /// Marks 8, 9, 10 and 12.
    mercator(const datum_ellipsoid& ellipsoid, double lambda0, double phi1, const vertex& false_origin);
    /// Variant C: false origin (λF, φF), φ1, grid coordinates there (E_F,
    /// N_F). Marks 7, 8, 9, 10 and 12.
    mercator(const datum_ellipsoid& ellipsoid, const vertex& false_origin_position, double phi1,
             const vertex& false_origin);
    /// Variant C with a scale factor instead of φ1 (φ1 derived from it).
    mercator(mercator_c_by_scale_t, const datum_ellipsoid& ellipsoid, const vertex& false_origin_position,
             const vertex& false_origin, double k);
    mercator(const mercator&) = default;
    mercator& operator=(const mercator&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(mercator); }
    /// 9805 for variant 2, 1044 for 3, else 9804.
    std::int32_t epsg_code() const override { return method_code(); }
    /// The legacy wording.
    std::string name() const override { return variant_name(true); }
    std::uint32_t tag() const override { return make_tag("fmer"); }

    std::int32_t method_code() const noexcept;
    /// Legacy: "Mercator 1SP", "Mercator 2SP"; current: "Mercator (Variant
    /// A)", "Mercator (Variant B)"; "Mercator (Variant C)" either way.
    std::string variant_name(bool legacy) const;

    /// Always 0.
    double meridian_convergence(const vertex&) const override { return 0; }
    /// (fx·w, fy·w) with w = sqrt(1 − e² sin²φ)/cos φ; (0, 0) within 2e-5
    /// rad of a pole.
    scale_factors point_scale_factors(const vertex& p) const override;
    bool is_conformal() const override { return true; }

    /// Variant C: fy·a·ψ(φF); 0 otherwise.
    double origin_northing() const noexcept { return origin_northing_; }

    /// The axis factors by variant (and φ1 derived from k0 where needed),
    /// then the origin northing of variant C.
    void parameters_changed() override;
    /// Ids 6, 7, 11, 12 and 26.
    bool notifies_change(id parameter) const override;

protected:
    /// Raises undefined_result within 1e-8 rad of a pole, where the
    /// northing is infinite.
    vertex project(const vertex& in) const;
    vertex unproject(const vertex& in) const;
    /// The round trip is known to hold for positions within ±89° of
    /// latitude (forward) and grid points within 5a of the false origin's
    /// northing (before the axis factors; reverse); the grid repeats every
    /// 2πa of easting.
    void set_mercator_region() noexcept;

    double origin_northing_ = 0;
};

class reverse_mercator : public mercator {
public:
    reverse_mercator() = default;
    using mercator::mercator;
    reverse_mercator(const reverse_mercator&) = default;
    explicit reverse_mercator(const mercator& forward) : mercator(forward) {}
    reverse_mercator& operator=(const reverse_mercator&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_mercator); }
    std::int32_t epsg_code() const override { return -method_code(); }
    std::uint32_t tag() const override { return make_tag("rmer"); }
};

}  // namespace Zav::geo2
