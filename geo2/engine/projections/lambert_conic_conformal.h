// The Lambert conic conformal family (EPSG 9801 1SP, 9826 1SP West, 9802
// 2SP, 9803 2SP Belgium, 1051 2SP Michigan): one base with the cone
// constants, the forward and reverse mathematics and the convergence; each
// method only computes its cone from its own parameters. Every member has a
// reverse twin that applies the inverse mathematics.
// The pole opposite the apex (within 1e-8 rad) has no image and is refused.
// The round trip is exact from 80° on the far side of the equator to the
// apex and within 0.7 of the apex's distance from the false origin (at most
// 5,000 km) on the grid; beyond, every answer is confirmed both ways
// (1.5e-7 rad forward, 1 m or 1e-6 of the reach in reverse) and refused
// when it fails, as a grid point in the gap of the developed cone, behind
// its apex or so far out that its latitude rounds to the far pole is.
// The meridian λ0 ± 180°, however written, maps onto the edge of the gap
// at Δλ = +180° (cone_seam.h); the other edge is no image and is refused.
#pragma once

#include <memory>

#include "geo2/engine/projections/map_projection.h"
#include "geo2/engine/projections/projection_math.h"

namespace Zav::geo2 {

class lambert_conic_conformal_base : public map_projection {
public:
    /// γ = n·Δλ − α with Δλ = λ − λ0 brought into [−π, π): meridians are
    /// straight lines through the apex, so no fold and no hemisphere sign.
    double meridian_convergence(const vertex& p) const override;
    bool is_conformal() const override { return true; }

    double origin_radius() const noexcept { return origin_radius_; }
    double cone_constant() const noexcept { return cone_constant_; }
    double radius_factor() const noexcept { return radius_factor_; }
    double angle_correction() const noexcept { return angle_correction_; }

protected:
    using map_projection::map_projection;
    lambert_conic_conformal_base() = default;
    lambert_conic_conformal_base(const lambert_conic_conformal_base&) = default;
    lambert_conic_conformal_base& operator=(const lambert_conic_conformal_base&) = default;

    /// n = sin φ0 (1 when |n| ≤ 1e-8), a·F and r_F from φ0 (and the
    /// latitude series of the reverse, as compute_2sp).
    void compute_1sp() noexcept;
    /// n from the two standard parallels (sin φ1 for a tangent cone, 1 for a
    /// degenerate one), a·F from φ1 and r_F from φF.
    void compute_2sp() noexcept;
    /// The round-trip region of the cone: forward for latitudes up to 80°
    /// towards the pole opposite the apex and longitudes clear of the seam;
    /// both ways within a box about the false origin clear of the apex (0.7
    /// of its distance, at most kExactReach).
    void set_cone_region() noexcept;
    /// Off the seam (clear_of_cone_seam) and more than twice the refused
    /// 1e-8 rad from the pole opposite the apex.
    bool clear_of_thresholds(const vertex& p, const vertex& g) const noexcept override;
    /// Geographic to grid (axis factors and false origin applied). Raises
    /// undefined_result at the pole opposite the apex (within 1e-8 rad),
    /// whose image lies at infinity.
    vertex project(const vertex& in) const;
    /// Grid to geographic (false origin and axis factors removed first).
    vertex unproject(const vertex& in) const;

    double origin_radius_ = 0;
    double cone_constant_ = 0;
    double radius_factor_ = 0;
    double angle_correction_ = 0;
    conformal_series geodetic_coefficients_{};
};

// --- 1SP ------------------------------------------------------------------

class lambert_conic_conformal_1sp : public lambert_conic_conformal_base {
public:
    /// WGS 84, origins 0, k 1; variant 1.
    lambert_conic_conformal_1sp();
    /// Marks exactly 7 to 11, then variant 1 (without notification).
    lambert_conic_conformal_1sp(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                const vertex& false_origin, double k);
    lambert_conic_conformal_1sp(const lambert_conic_conformal_1sp&) = default;
    lambert_conic_conformal_1sp& operator=(const lambert_conic_conformal_1sp&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(lambert_conic_conformal_1sp); }
    std::int32_t epsg_code() const override { return 9801; }
    std::string name() const override { return "Lambert Conformal Conic 1SP"; }
    std::uint32_t tag() const override { return make_tag("fl1p"); }

    /// The 1SP cone.
    void parameters_changed() override;
    /// Ids 6 and 7.
    bool notifies_change(id parameter) const override;
};

class reverse_lambert_conic_conformal_1sp : public lambert_conic_conformal_1sp {
public:
    reverse_lambert_conic_conformal_1sp() = default;
    using lambert_conic_conformal_1sp::lambert_conic_conformal_1sp;
    reverse_lambert_conic_conformal_1sp(const reverse_lambert_conic_conformal_1sp&) = default;
    explicit reverse_lambert_conic_conformal_1sp(const lambert_conic_conformal_1sp& forward)
        : lambert_conic_conformal_1sp(forward)
    {
    }
    reverse_lambert_conic_conformal_1sp& operator=(const reverse_lambert_conic_conformal_1sp&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_lambert_conic_conformal_1sp); }
    std::int32_t epsg_code() const override { return -9801; }
    std::uint32_t tag() const override { return make_tag("rl1p"); }
};

// --- 1SP West: eastings grow westwards --------------------------------------

class lambert_conic_conformal_1sp_west : public lambert_conic_conformal_1sp {
public:
    lambert_conic_conformal_1sp_west();
    /// As the 1SP, then orientation 3 (without notification) and the stored
    /// false easting negated: E = FE − fx·r·sin θ.
    lambert_conic_conformal_1sp_west(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                     const vertex& false_origin, double k);
    /// Orientation 1 and nothing negated: projects like the 1SP.
    lambert_conic_conformal_1sp_west(const datum_ellipsoid& ellipsoid, const vertex& natural_origin,
                                     double false_easting, double false_northing, double k);
    lambert_conic_conformal_1sp_west(const lambert_conic_conformal_1sp_west&) = default;
    /// From any 1SP: orientation 3 when the copied one is 0, the false
    /// easting as copied.
    explicit lambert_conic_conformal_1sp_west(const lambert_conic_conformal_1sp& other);
    /// The parameters as stored (the false easting already negated), so the
    /// copy projects exactly as its source.
    lambert_conic_conformal_1sp_west& operator=(const lambert_conic_conformal_1sp_west&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(lambert_conic_conformal_1sp_west); }
    std::int32_t epsg_code() const override { return 9826; }
    std::string name() const override { return "Lambert Conformal Conic 1SP West"; }
    std::uint32_t tag() const override { return make_tag("fl1w"); }

    /// The 1SP cone only: the false easting is negated once, at
    /// construction and when the orientation changes, never here (copy
    /// assignment calls this and would otherwise negate it twice).
    void parameters_changed() override;
    /// Id 27 negates the stored false easting; the others rebuild the cone.
    void notify_parameter(id parameter) override;
    /// Ids 6, 7 and 27.
    bool notifies_change(id parameter) const override;

protected:
    vertex project_west(const vertex& in) const;
    vertex unproject_west(const vertex& in) const;

private:
    /// The sign of the false easting's image: orientation 3 turns x.
    void orientation_changed() noexcept { false_origin_signs_ = {orientation_ == 3 ? -1.0 : 1.0, 1, 1}; }
};

class reverse_lambert_conic_conformal_1sp_west : public lambert_conic_conformal_1sp_west {
public:
    reverse_lambert_conic_conformal_1sp_west() = default;
    using lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west;
    reverse_lambert_conic_conformal_1sp_west(const reverse_lambert_conic_conformal_1sp_west&) = default;
    explicit reverse_lambert_conic_conformal_1sp_west(const lambert_conic_conformal_1sp_west& forward)
        : lambert_conic_conformal_1sp_west(forward)
    {
    }
    reverse_lambert_conic_conformal_1sp_west& operator=(const reverse_lambert_conic_conformal_1sp_west&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override
    {
        return typeid(reverse_lambert_conic_conformal_1sp_west);
    }
    std::int32_t epsg_code() const override { return -9826; }
    std::uint32_t tag() const override { return make_tag("rl1w"); }
};

// --- 2SP ------------------------------------------------------------------

class lambert_conic_conformal_2sp : public lambert_conic_conformal_base {
public:
    lambert_conic_conformal_2sp();
    /// False origin (λF, φF), its grid coordinates (E_F, N_F), k and the two
    /// standard parallels. Marks 7, 8, 9, 10, 12, 13, and 11 only when k is
    /// not exactly 1; variant 2.
    lambert_conic_conformal_2sp(const datum_ellipsoid& ellipsoid, const vertex& false_origin_position,
                                const vertex& false_origin, double k, double phi1, double phi2);
    lambert_conic_conformal_2sp(const lambert_conic_conformal_2sp&) = default;
    lambert_conic_conformal_2sp& operator=(const lambert_conic_conformal_2sp&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(lambert_conic_conformal_2sp); }
    std::int32_t epsg_code() const override { return 9802; }
    std::string name() const override { return "Lambert Conformal Conic 2SP"; }
    std::uint32_t tag() const override { return make_tag("fl2p"); }

    /// The 2SP cone.
    void parameters_changed() override;
    /// Ids 6, 7, 12 and 13.
    bool notifies_change(id parameter) const override;
};

class reverse_lambert_conic_conformal_2sp : public lambert_conic_conformal_2sp {
public:
    reverse_lambert_conic_conformal_2sp() = default;
    using lambert_conic_conformal_2sp::lambert_conic_conformal_2sp;
    reverse_lambert_conic_conformal_2sp(const reverse_lambert_conic_conformal_2sp&) = default;
    explicit reverse_lambert_conic_conformal_2sp(const lambert_conic_conformal_2sp& forward)
        : lambert_conic_conformal_2sp(forward)
    {
    }
    reverse_lambert_conic_conformal_2sp& operator=(const reverse_lambert_conic_conformal_2sp&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_lambert_conic_conformal_2sp); }
    std::int32_t epsg_code() const override { return -9802; }
    std::uint32_t tag() const override { return make_tag("rl2p"); }
};

// --- 2SP Belgium: the 1972 grid's rotation of 29.2985″ --------------------

/// α of the Belgian grid, 29.2985″ in radians.
inline constexpr double kBelgiumAngle = 0.0001420431363598774;

class lambert_conic_conformal_2sp_belgium : public lambert_conic_conformal_2sp {
public:
    lambert_conic_conformal_2sp_belgium();
    lambert_conic_conformal_2sp_belgium(const datum_ellipsoid& ellipsoid, const vertex& false_origin_position,
                                        const vertex& false_origin, double k, double phi1, double phi2);
    lambert_conic_conformal_2sp_belgium(const lambert_conic_conformal_2sp_belgium&) = default;
    lambert_conic_conformal_2sp_belgium& operator=(const lambert_conic_conformal_2sp_belgium&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(lambert_conic_conformal_2sp_belgium); }
    std::int32_t epsg_code() const override { return 9803; }
    std::string name() const override { return "Lambert Conformal Conic 2SP Belgium"; }
    std::uint32_t tag() const override { return make_tag("fl2b"); }

    /// α, then the 2SP cone.
    void parameters_changed() override;
};

class reverse_lambert_conic_conformal_2sp_belgium : public lambert_conic_conformal_2sp_belgium {
public:
    reverse_lambert_conic_conformal_2sp_belgium() = default;
    using lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium;
    reverse_lambert_conic_conformal_2sp_belgium(const reverse_lambert_conic_conformal_2sp_belgium&) = default;
    explicit reverse_lambert_conic_conformal_2sp_belgium(const lambert_conic_conformal_2sp_belgium& forward)
        : lambert_conic_conformal_2sp_belgium(forward)
    {
    }
    reverse_lambert_conic_conformal_2sp_belgium& operator=(const reverse_lambert_conic_conformal_2sp_belgium&) =
        default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override
    {
        return typeid(reverse_lambert_conic_conformal_2sp_belgium);
    }
    std::int32_t epsg_code() const override { return -9803; }
    std::uint32_t tag() const override { return make_tag("rl2b"); }
};

// --- 2SP Michigan: the ellipsoid enlarged by K through the axis factors ----

/// K of the Michigan grids.
inline constexpr double kMichiganScaling = 1.0000382;

class lambert_conic_conformal_2sp_michigan : public lambert_conic_conformal_2sp {
public:
    lambert_conic_conformal_2sp_michigan();
    /// As the 2SP; the axis factors become (K·k0, K·k0, 1).
    lambert_conic_conformal_2sp_michigan(const datum_ellipsoid& ellipsoid, const vertex& false_origin_position,
                                         const vertex& false_origin, double k, double phi1, double phi2);
    lambert_conic_conformal_2sp_michigan(const lambert_conic_conformal_2sp_michigan&) = default;
    /// From a plain 2SP: K and its axis factors applied.
    explicit lambert_conic_conformal_2sp_michigan(const lambert_conic_conformal_2sp& other);
    lambert_conic_conformal_2sp_michigan& operator=(const lambert_conic_conformal_2sp_michigan&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(lambert_conic_conformal_2sp_michigan); }
    std::int32_t epsg_code() const override { return 1051; }
    std::string name() const override { return "Lambert Conformal Conic 2SP Michigan"; }
    std::uint32_t tag() const override { return make_tag("fl2m"); }

    double ellipsoid_scaling() const noexcept { return ellipsoid_scaling_; }
    /// The Michigan axis factors, then the 2SP cone.
    void parameters_changed() override;
    /// Ids 6, 7, 11, 12 and 13.
    bool notifies_change(id parameter) const override;

protected:
    /// (K·k0, K·k0, 1), unless k0 already equals K (within 1e-9) and is not
    /// 1: then the factors already hold K once and are kept.
    void apply_michigan_scaling();

    double ellipsoid_scaling_ = kMichiganScaling;
};

class reverse_lambert_conic_conformal_2sp_michigan : public lambert_conic_conformal_2sp_michigan {
public:
    reverse_lambert_conic_conformal_2sp_michigan() = default;
    using lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan;
    reverse_lambert_conic_conformal_2sp_michigan(const reverse_lambert_conic_conformal_2sp_michigan&) = default;
    explicit reverse_lambert_conic_conformal_2sp_michigan(const lambert_conic_conformal_2sp_michigan& forward)
        : lambert_conic_conformal_2sp_michigan(forward)
    {
    }
    reverse_lambert_conic_conformal_2sp_michigan& operator=(const reverse_lambert_conic_conformal_2sp_michigan&) =
        default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override
    {
        return typeid(reverse_lambert_conic_conformal_2sp_michigan);
    }
    std::int32_t epsg_code() const override { return -1051; }
    std::uint32_t tag() const override { return make_tag("rl2m"); }
};

}  // namespace Zav::geo2
