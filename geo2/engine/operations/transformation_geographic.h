// Datum transformations that work on geographic coordinates directly:
// constant offsets (variant 0), Molodensky (1), abridged Molodensky in one
// pass (2) or two (3). The definition creates the transform and the
// operation that applies it in radians and metres.
#pragma once

#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace Zav::geo2 {

enum geographic_variant : int {
    geographic_offsets = 0,
    geographic_molodensky = 1,
    geographic_abridged_molodensky = 2,
    geographic_abridged_molodensky_iterative = 3,
};

class transformation_geographic : public transformation {
public:
    /// Variant 0 with the offsets (radians, radians, metres) as parameters
    /// 12 to 14; default ellipsoids.
    explicit transformation_geographic(const vertex& offsets);
    /// Variant 1, or 2 when `abridged`, 3 when also `iterative`; the
    /// translations (metres) as parameters 12 to 14.
    transformation_geographic(const datum_ellipsoid& source, const datum_ellipsoid& target,
                              const vertex& translations, bool abridged, bool iterative);
    transformation_geographic(const transformation_geographic&) = default;
    ~transformation_geographic() override = default;

    /// A transformation_geo_operation over create_transform().
    std::unique_ptr<operation> create_operation() const override;
    /// 7.
    int operation_type() const override;
    std::unique_ptr<transformation> clone() const override;
    /// identity when is_identity(); variant 0 geographic_offset; 1
    /// molodensky; others molodensky_abridged (two passes for 3).
    std::unique_ptr<transform> create_transform() const override;
    /// Offsets within 2^−52 and equal ellipsoids (axes within 1e-4 m).
    bool is_identity() const override;
    /// The base reversal, scale and inverse scale exchanged, offsets negated.
    void reverse() override;
    /// 0 → 9619 (|dz| ≤ 2^−52) or 9660; 1 → 9604; 2, 3 → 9605; else −1.
    std::int32_t epsg_code() const override;
    std::string epsg_name() const override;
};

class transformation_geo_operation : public transformation_operation {
public:
    /// Type 7, 0x0112 on both sides; takes `forward` over and holds its
    /// inverse (none when null).
    explicit transformation_geo_operation(std::unique_ptr<transform> forward);
    explicit transformation_geo_operation(const transformation& definition);
    /// A bare operation without transforms.
    transformation_geo_operation(int type, std::string source_name, std::string target_name);
    transformation_geo_operation(const transformation_geo_operation& other);
    ~transformation_geo_operation() override = default;

    void release() override;
    std::unique_ptr<operation> clone() const override;
    void set_transform(std::unique_ptr<transform> forward);
    /// A geocentric point goes through apply_geographic of its datum index;
    /// any other as operation::apply.
    coordinate_point apply(const coordinate_point& point) override;
    /// invalid_transformation without the transform of the direction.
    coordinate_point forward(const coordinate_point& point) override;
    coordinate_point reverse(const coordinate_point& point) override;
    /// True at once for equal kinds; else to_geocentric or to_geographic by
    /// the reference's kind.
    bool to_reference_kind(coordinate_point& point, const coordinate_point& reference);

    const transform* forward_transform() const noexcept { return forward_.get(); }
    const transform* reverse_transform() const noexcept { return reverse_.get(); }

private:
    coordinate_point convert(const coordinate_point& point, bool forward);

    std::unique_ptr<transform> forward_;
    std::unique_ptr<transform> reverse_;
};

}  // namespace Zav::geo2
