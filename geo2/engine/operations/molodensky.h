// Geographic-to-geographic datum shifts: the constant geographic offset and
// the standard and abridged Molodensky formulas, which move a position
// (longitude, latitude in radians, ellipsoidal height in metres) between two
// ellipsoids related by geocentric translations without passing through
// geocentric coordinates.
#pragma once

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

/// (λ + dx, φ + dy, h + dz); EPSG 9619 when dz is exactly 0.0, else 9660.
/// A position outside the geographic domain (geographic_domain.h) or with
/// an infinite height is refused (undefined_result); NaN passes through.
class geographic_offset final : public transform {
public:
    explicit geographic_offset(const vertex& shift) : shift_(shift) {}
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    /// The negated offsets.
    std::unique_ptr<transform> inverse() const override;
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    const std::type_info& type_descriptor() const override { return typeid(geographic_offset); }
    std::int32_t epsg_code() const override;
    std::string name() const override;
    std::uint32_t tag() const override { return make_tag("goff"); }
    const vertex& shift() const noexcept { return shift_; }

private:
    vertex shift_;
};

/// The two ellipsoids, the translations and da = a_target − a_source,
/// df = f_target − f_source. Positions within 2e-5 rad of a pole have no
/// result: the longitude terms divide by cos φ; nor have positions outside
/// the geographic domain (geographic_domain.h) or at or past the centre.
class molodensky_base : public transform {
public:
    coordinate_kind source_kind() const override { return kind_geographic_radians; }
    coordinate_kind target_kind() const override { return kind_geographic_radians; }
    /// Recomputes da and df (and the derived terms of the concrete class).
    virtual void recompute();
    /// |dX|, |dY|, |dZ|, |df| ≤ 2^−52 and da exactly 0.
    bool is_zero() const noexcept;

    const ellipsoid& source_ellipsoid() const noexcept { return source_; }
    const ellipsoid& target_ellipsoid() const noexcept { return target_; }
    const vertex& translation() const noexcept { return translation_; }
    double da() const noexcept { return da_; }
    double df() const noexcept { return df_; }

protected:
    molodensky_base(const ellipsoid& source, const ellipsoid& target, const vertex& translation);
    molodensky_base(const molodensky_base&) = default;
    /// Throws undefined_result with `in` for a position outside the
    /// geographic domain (require_geographic_position) or with φ within
    /// 2e-5 rad of ±π/2. The formulas refuse a height at or past the
    /// Earth's centre (at_or_past_centre on the source ellipsoid).
    static void require_off_pole(const vertex& in);

    ellipsoid source_;
    ellipsoid target_;
    vertex translation_;
    double da_ = 0;
    double df_ = 0;
};

/// The standard Molodensky formulas (EPSG 9604).
class molodensky final : public molodensky_base {
public:
    molodensky(const ellipsoid& source, const ellipsoid& target, const vertex& translation);
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    /// From the target to the source ellipsoid, negated translations.
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(molodensky); }
    std::int32_t epsg_code() const override { return 9604; }
    std::string name() const override { return "Molodensky"; }
    std::uint32_t tag() const override { return make_tag("fsmo"); }
    void recompute() override;

private:
    double k_a_b_df_ = 0;
    double k_b_a_df_ = 0;
    double k_e2_da_ = 0;
    double k_a_da_ = 0;
};

/// The abridged Molodensky formulas (EPSG 9605); `iterative` adds a second
/// pass at the first estimate with the target ellipsoid and takes the mean.
class molodensky_abridged final : public molodensky_base {
public:
    molodensky_abridged(const ellipsoid& source, const ellipsoid& target, const vertex& translation,
                        bool iterative = false);
    vertex& apply(vertex& out, const vertex& in) const override;
    std::unique_ptr<transform> clone() const override;
    std::unique_ptr<transform> inverse() const override;
    const std::type_info& type_descriptor() const override { return typeid(molodensky_abridged); }
    std::int32_t epsg_code() const override { return 9605; }
    std::string name() const override { return "Abridged Molodensky"; }
    std::uint32_t tag() const override { return make_tag("famo"); }
    void recompute() override;
    bool iterative() const noexcept { return iterative_; }
    /// ρ/sin ρ for one arc-second: 1.0000000000039173.
    double arc_factor() const noexcept { return arc_factor_; }

private:
    double arc_factor_ = 1.0;
    double k_source_ = 0;
    double k_target_ = 0;
    bool iterative_ = false;
};

}  // namespace Zav::geo2
