// Geographic ↔ geocentric conversion on one ellipsoid (EPSG method 9602):
// (longitude, latitude in radians, ellipsoidal height in metres) to earth-
// centred X, Y, Z in metres and back. The reverse carries, beside the
// iteration its apply uses, three alternative conversions for comparison.
#pragma once

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

class geographic_to_geocentric : public transform {
public:
    /// Copies the ellipsoid; e² is taken from it.
    explicit geographic_to_geocentric(const ellipsoid& figure);

    /// (λ, φ, h) → (X, Y, Z): N from sin φ, r = cos φ (N + h),
    /// X = cos λ·r, Y = sin λ·r, Z = ((1 − e²) N + h) sin φ. A position with
    /// a NaN coordinate comes out NaN. Throws undefined_result carrying `in`
    /// for a position outside geographic_domain.h's domain (|λ| beyond
    /// kLongitudeLimit, |φ| beyond π/2 + kBeyondPole, infinite), an infinite
    /// height, or a height at or past the Earth's centre: h ≤ −a√(1 − e²sin²φ),
    /// where the point reaches the plane through the centre parallel to the
    /// tangent plane (−a at the equator, −b at the poles).
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    /// A geocentric_to_geographic on the same ellipsoid.
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_geocentric_metres; }
    const std::type_info& type_descriptor() const override { return typeid(geographic_to_geocentric); }
    std::int32_t epsg_code() const override { return 9602; }
    std::string name() const override { return "Geographic to Geocentric"; }
    std::uint32_t tag() const override { return make_tag("gtoc"); }

    const ellipsoid& figure() const noexcept { return ellipsoid_; }

protected:
    ellipsoid ellipsoid_;
    double e2_;
};

class geocentric_to_geographic : public geographic_to_geocentric {
public:
    explicit geocentric_to_geographic(const ellipsoid& figure);

    /// (X, Y, Z) → (λ, φ, h). |Z| < 0.001 m first: φ 0, h = p − a (even far
    /// from the surface); then p < 0.001 m: λ 0, φ ±π/2 by the sign of Z,
    /// h = |Z| − b; else at most 20 passes of φ' = atan(t / (1 − e²N/(N +
    /// h))), stopping when both |Δφ| < 1.5696105811844188e-11 and |Δh| <
    /// 0.0001 (the first pass compares h with 0). NaN propagates. The answer
    /// is the forward's domain: throws undefined_result carrying `in` for an
    /// infinite input or an answer that is not finite; and where the passes
    /// are not known to settle on the input's own position, within b/4 of
    /// the centre or within 8e²a (the larger; only on ellipsoids flatter
    /// than about 1/30 is that the second), for an answer at or past the
    /// centre or one whose forward lies more than 1 mm from the input. The
    /// origin is refused: its answer (atan2(0, 0), 0, −a) lies at the
    /// centre and names no point of its own.
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    /// A geographic_to_geocentric on the same ellipsoid.
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geocentric_metres; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(geocentric_to_geographic); }
    std::int32_t epsg_code() const override { return -9602; }
    std::string name() const override { return "Geocentric to Geographic"; }
    std::uint32_t tag() const override { return make_tag("ctog"); }

    /// Fixed-point latitude φ' = atan(N(φ)·(e²/p)·sin φ + Z/p) from
    /// φ0 = atan(t(1 + e²)), at most 20 passes; h from the last pass. Off the
    /// axis only (p > 0).
    vertex& apply_fixed_point(vertex& out, const vertex& in) const;
    /// Bowring's single-step form through the parametric latitude. Off the
    /// axis only.
    vertex& apply_bowring(vertex& out, const vertex& in) const;
    /// The closed (non-iterative) form; λ = 2 atan2(Y, X + p). Away from the
    /// centre of the earth only.
    vertex& apply_closed_form(vertex& out, const vertex& in) const;

private:
    // The iteration of apply, unchecked.
    vertex solve(const vertex& in) const;
    // apply's checks off the common path: returns for a missing input or a
    // true answer, else refuses.
    void check_answer(const vertex& answer, const vertex& in) const;

    // The distance from the centre within which an answer is checked.
    double checked_reach_;
};

}  // namespace Zav::geo2
