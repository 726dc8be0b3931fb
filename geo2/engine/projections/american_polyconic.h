// The American polyconic projection (EPSG 9818) and its reverse twin. The
// forward applies the published formulas at every longitude difference
// (there is no singularity at 90° and nothing to fold); the reverse is a
// Newton iteration on the latitude that refuses grid points it cannot bring
// back rather than return a point that does not project back; on the
// central meridian, where next to a pole that iteration fails, the meridian
// arc is inverted instead.
// The series round-trip (within 1.5e-7 rad) to 81° from the central
// meridian at every latitude (88° near the poles, all along the equator);
// every answer is confirmed both ways and a point where the round trip
// fails is refused.
#pragma once

#include <array>
#include <memory>

#include "geo2/engine/projections/map_projection.h"

namespace Zav::geo2 {

class american_polyconic : public map_projection {
public:
    american_polyconic();
    /// Marks 7 to 10 (and 11 when k is not exactly 1).
    american_polyconic(const datum_ellipsoid& ellipsoid, const vertex& natural_origin, const vertex& false_origin,
                       double k);
    american_polyconic(const american_polyconic&) = default;
    american_polyconic& operator=(const american_polyconic&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_projected_metres; }
    const std::type_info& type_descriptor() const override { return typeid(american_polyconic); }
    std::int32_t epsg_code() const override { return 9818; }
    std::string name() const override { return "Polyconic"; }
    std::uint32_t tag() const override { return make_tag("fapc"); }
    bool is_conformal() const override { return false; }

    double origin_arc() const noexcept { return origin_arc_; }
    /// S(φ) = A0·φ + A1 sin 2φ + A2 sin 4φ + A3 sin 6φ; M(φ) = a·S(φ).
    double arc_series(double phi) const noexcept;
    double meridian_arc(double phi) const noexcept;
    /// S′(φ).
    double arc_slope(double phi) const noexcept;

    void parameters_changed() override;
    /// Ids 6 and 7.
    bool notifies_change(id parameter) const override;

protected:
    vertex project(const vertex& in) const;
    /// undefined_result when the iteration ends on its 20th correction
    /// without meeting its tolerance, on a vanishing derivative, or beyond
    /// ±90° of latitude (the stop at the equator counts as met).
    vertex unproject(const vertex& in) const;
    /// The latitude whose arc series S(φ) is `arc` (M(φ)/a): what unproject
    /// answers on the central meridian where its iteration fails (next to a
    /// pole); undefined_result carrying `in` beyond a pole's arc or without
    /// convergence.
    double meridian_latitude(double arc, const vertex& in) const;

    double origin_arc_ = 0;
    std::array<double, 4> arc_coefficients_{};
    std::array<double, 4> arc_slope_coefficients_{};
};

class reverse_american_polyconic : public american_polyconic {
public:
    reverse_american_polyconic() = default;
    using american_polyconic::american_polyconic;
    reverse_american_polyconic(const reverse_american_polyconic&) = default;
    explicit reverse_american_polyconic(const american_polyconic& forward) : american_polyconic(forward) {}
    reverse_american_polyconic& operator=(const reverse_american_polyconic&) = default;

    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_projected_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(reverse_american_polyconic); }
    std::int32_t epsg_code() const override { return -9818; }
    std::uint32_t tag() const override { return make_tag("rapc"); }
};

}  // namespace Zav::geo2
